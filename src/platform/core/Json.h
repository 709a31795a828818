#pragma once

#include "platform/core/Value.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Reads and writes Values as JSON text.
class Json {
  public:
    /// Parses text; on failure returns nothing and sets `error` to "line L, column C: reason".
    static std::optional<Value> Parse(std::string_view text, std::string& error);
    /// Reads and parses a file; on failure `error` names the file, the place and the reason.
    static std::optional<Value> ParseFile(const std::filesystem::path& file, std::string& error);
    /// Writes compact JSON on one line.
    static std::string Write(const Value& value);
};

}  // namespace engine
