#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Checks and repairs of UTF-8 text: log lines, JSON output and names must stay valid UTF-8
/// whatever bytes a path or a data file brings in.
class Utf8 {
  public:
    /// Strict UTF-8 as JSON requires: no overlong forms, surrogates or code points past
    /// U+10FFFF.
    static bool IsValid(std::string_view text);
    /// The text with every byte that is not part of valid UTF-8 written as "\xNN"; valid text
    /// comes back unchanged.
    static std::string Repair(std::string_view text);

  private:
    // Length of the valid sequence starting at text[at], or 0 when the byte there starts none.
    static std::size_t SequenceLength(std::string_view text, std::size_t at);
};

}  // namespace engine
