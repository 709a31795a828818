#pragma once

#include <string>

namespace engine::ads {

/// What the ads service answered to one load: which source served (or tried to) and its
/// response id.
struct ResponseInfo {
    /// The source that handled the request.
    std::string adapter;
    /// Identifies the response, for support requests.
    std::string responseId;

    /// One line for logs.
    std::string ToString() const {
        return "{ResponseId: " + responseId + ", Adapter: " + adapter + "}";
    }
};

}  // namespace engine::ads
