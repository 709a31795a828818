/*
 * Parses a double from a character range that needs no terminator. FromChars uses the standard
 * library where it supports this and FromCharsPortable elsewhere. The portable path first lets
 * ScanNumber decide how much of the text is a number, then gives strtod a copy of just that part.
 * Alone, strtod would also accept leading spaces, a plus sign and hex.
 */
#include "platform/core/CharConv.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the longest prefix in the plain decimal form from_chars reads: [-]digits[.digits]
// [e[+-]digits], or [-]inf[inity] / [-]nan[(chars)]; 0 when there is none.
size_t ScanNumber(const char* p, const char* last) {
    const char* start = p;
    if (p != last && *p == '-') {
        ++p;
    }
    auto matches = [&](const char* word) {
        const size_t n = std::strlen(word);
        // Checked first, since the comparison below must not read past last.
        if (static_cast<size_t>(last - p) < n) {
            return false;
        }
        for (size_t i = 0; i < n; ++i) {
            // Setting bit 0x20 lower-cases ASCII letters, so "INF" and "NaN" match too.
            if ((p[i] | 0x20) != word[i]) {
                return false;
            }
        }
        return true;
    };
    // The longer word goes first; otherwise "infinity" would stop after "inf".
    if (matches("infinity")) {
        return static_cast<size_t>(p + 8 - start);
    }
    if (matches("inf")) {
        return static_cast<size_t>(p + 3 - start);
    }
    if (matches("nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last &&
                   (IsDigit(*q) || std::isalpha(static_cast<unsigned char>(*q)) || *q == '_')) {
                ++q;
            }
            // Without a closing bracket only the word counts: "nan(x" gives 3.
            if (q != last && *q == ')') {
                p = q + 1;
            }
        }
        return static_cast<size_t>(p - start);
    }
    const char* digits = p;
    while (p != last && IsDigit(*p)) {
        ++p;
    }
    bool any = p != digits;
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        while (p != last && IsDigit(*p)) {
            ++p;
        }
        any = any || p != fraction;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, while "." and "-" do
    // not.
    if (!any) {
        return 0;
    }
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) {
            ++q;
        }
        // The exponent counts only if it has a digit, so "1e+" gives 1 and leaves "e+" unread.
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q)) {
                ++q;
            }
            p = q;
        }
    }
    return static_cast<size_t>(p - start);
}

}  // namespace

std::from_chars_result FromCharsPortable(const char* first, const char* last, double& value) {
    const size_t length = ScanNumber(first, last);
    if (length == 0) {
        return {first, std::errc::invalid_argument};
    }
    // strtod reads the same text once it is cut to what the scan accepted.
    const std::string text(first, length);
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // mislead the test below.
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // ERANGE may also accompany a tiny but usable result such as 1e-310. Only overflow to infinity
    // (1e999) or underflow to zero (1e-999) is reported, with the pointer still moved past the
    // number.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0.0)) {
        return {first + length, std::errc::result_out_of_range};
    }
    value = parsed;
    return {first + length, std::errc()};
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#ifdef __cpp_lib_to_chars
    return std::from_chars(first, last, value);
#else
    return FromCharsPortable(first, last, value);
#endif
}

}  // namespace engine
