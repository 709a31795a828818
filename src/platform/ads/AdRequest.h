#pragma once

namespace engine::ads {

/// What an ad load asks for. The game only ever sends the default request: no targeting,
/// keywords or extras.
struct AdRequest {
    /// The default request.
    static AdRequest Default() { return {}; }
};

}  // namespace engine::ads
