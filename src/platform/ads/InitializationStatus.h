#pragma once

#include <string>

namespace engine::ads {

/// What the ads service reports once it has started.
struct InitializationStatus {
    /// Every ad source is ready to serve.
    bool ready = false;
    /// A description of the sources and their state.
    std::string description;

    /// One line for logs.
    const std::string& ToString() const { return description; }
};

}  // namespace engine::ads
