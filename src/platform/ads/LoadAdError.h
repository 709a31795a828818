#pragma once

#include "platform/ads/ResponseInfo.h"

#include <optional>
#include <string>

namespace engine::ads {

/// Why an ad did not load.
struct LoadAdError {
    /// Error code (0 internal error, 1 invalid request, 2 network error, 3 no fill).
    int code = 0;
    /// Human-readable reason.
    std::string message;
    /// The service's response, when the request reached it.
    std::optional<ResponseInfo> responseInfo;

    /// The reason.
    const std::string& GetMessage() const { return message; }
    /// The response, or null when the request never got one.
    const ResponseInfo* GetResponseInfo() const { return responseInfo ? &*responseInfo : nullptr; }
};

}  // namespace engine::ads
