#pragma once

#include <charconv>

namespace engine {

/// std::from_chars for doubles on every target: the browser toolchain's standard library
/// (libc++ 13) has it only for integers. Same contract: no leading spaces or '+', no hex
/// prefix, "inf" and "nan" accepted; `ptr` is the first character not parsed, `ec` is
/// std::errc::invalid_argument when nothing matched and std::errc::result_out_of_range when
/// the value does not fit (the value is left alone in both cases).
std::from_chars_result FromChars(const char* first, const char* last, double& value);

/// The portable form behind FromChars where the library lacks it (tested against the
/// library's own where it exists).
std::from_chars_result FromCharsPortable(const char* first, const char* last, double& value);

}  // namespace engine
