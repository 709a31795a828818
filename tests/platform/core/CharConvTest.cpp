/*
 * Checks the number parser against std::from_chars, used as the reference, and then the FromChars
 * wrapper on text with a tail and on text that is no number. Both results matter to a caller: the
 * error code, and the pointer to where reading stopped.
 */
#include "platform/core/CharConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The portable parser must read exactly what the standard library's from_chars reads: the
// same stop, the same error, the same value (NaN compared as NaN).
TEST(CharConvTest, PortableParserMatchesTheStandardLibrary) {
    // The cases mix full matches, partial ones and refusals. "1e" reads 1 and stops before the e,
    // "0x10" reads 0 and stops at the x, "+1" and " 1" are invalid, and "1e400" is out of range.
    const char* cases[] = {"1.5",
                           "-2",
                           "1e3",
                           "1e",
                           ".5",
                           "5.",
                           "+1",
                           " 1",
                           "0x10",
                           "inf",
                           "-inf",
                           "nan",
                           "NaN(1)",
                           "abc",
                           "",
                           "1e400",
                           "-1e400",
                           "-",
                           "1.5abc",
                           "infinity",
                           "1e-5",
                           "0",
                           "-0",
                           "12.25e+2",
                           "3.e2",
                           "e5",
                           ".",
                           "1e+",
                           "7 8",
                           "0.1",
                           "123456789012345678901234567890"};
    for (const std::string text : cases) {
        SCOPED_TRACE("\"" + text + "\"");
        // Both start at the same marker value. On an error from_chars leaves its output alone, so
        // the comparison below also catches a portable parser that writes something on failure.
        double expected = -42.0;
        double actual = -42.0;
        const char* first = text.data();
        const char* last = text.data() + text.size();
        const auto want = std::from_chars(first, last, expected);
        const auto got = engine::FromCharsPortable(first, last, actual);
        EXPECT_EQ(got.ec, want.ec);
        EXPECT_EQ(got.ptr - first, want.ptr - first);
        // NaN is unequal even to itself, so it needs its own check.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(actual));
        } else {
            EXPECT_EQ(actual, expected);
        }
    }
}

TEST(CharConvTest, FromCharsReadsAWholeNumberAndLeavesTheValueOnError) {
    double value = 0.0;
    const std::string text = "2.5s";
    const auto read = engine::FromChars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(read.ec, std::errc());
    // Three characters are read; the pointer is left on the "s".
    EXPECT_EQ(read.ptr, text.data() + 3);
    EXPECT_EQ(value, 2.5);

    const std::string bad = "seconds";
    const auto refused = engine::FromChars(bad.data(), bad.data() + bad.size(), value);
    EXPECT_EQ(refused.ec, std::errc::invalid_argument);
    EXPECT_EQ(refused.ptr, bad.data());
    // Still the number from the first read, as the refused one must not touch it.
    EXPECT_EQ(value, 2.5);
}

}  // namespace
