#pragma once

#include "platform/core/Value.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Reads and writes Values as JSON text. Every data file of the game (scenes, templates,
/// the tank catalogue, scenarios, preferences) is read here, so these limits hold for all.
class Json {
  public:
    /// Deepest nesting of arrays and objects accepted.
    static constexpr std::size_t kMaxDepth = 512;
    /// Largest data file read, in bytes.
    static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

    /// Parses text; on failure returns nothing and sets `error` to "line L, column C: reason".
    /// Numbers beyond the double range, nesting deeper than kMaxDepth and (unless
    /// `duplicateKey` is given) a key repeated in one object are errors. With `duplicateKey`,
    /// the last of repeated keys wins and the first repeated key is stored there (empty when
    /// there was none).
    static std::optional<Value> Parse(std::string_view text, std::string& error,
                                      std::string* duplicateKey = nullptr);
    /// Reads and parses a regular file of at most kMaxFileBytes; on failure `error` names the
    /// file, the place and the reason.
    static std::optional<Value> ParseFile(const std::filesystem::path& file, std::string& error,
                                          std::string* duplicateKey = nullptr);
    /// Writes compact JSON on one line; bytes of strings that are not valid UTF-8 are
    /// replaced, so the output is always valid JSON.
    static std::string Write(const Value& value);
};

}  // namespace engine
