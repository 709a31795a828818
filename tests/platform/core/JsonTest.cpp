// The JSON reader on hostile text: nesting, numbers, bytes, repeated keys and odd files.

#include "platform/core/Json.h"
#include "platform/core/Utf8.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using engine::Json;
using engine::Value;

// Nested(3) gives "[[[]]]", so the bracket at column n opens level n.
std::string Nested(size_t depth, char open = '[', char close = ']') {
    return std::string(depth, open) + std::string(depth, close);
}

std::string ParseError(std::string_view text) {
    std::string error;
    // Text that is wrongly accepted shows up as "parsed" in the failed comparison.
    return Json::Parse(text, error) ? "parsed" : error;
}

TEST(JsonTest, NestingIsBoundedWithThePlaceOfTheFirstLevelTooDeep) {
    std::string error;
    ASSERT_TRUE(Json::Parse(Nested(Json::kMaxDepth), error)) << error;
    EXPECT_EQ(ParseError(Nested(Json::kMaxDepth + 1)),
              "line 1, column 513: nested deeper than 512 levels");
    // Far deeper than any stack: refused, not crashed.
    EXPECT_EQ(ParseError(Nested(100000)), "line 1, column 513: nested deeper than 512 levels");
    std::string objects;
    for (int i = 0; i < 2000; ++i) {
        // Each repeat is 14 characters long and opens two levels, an object and an array.
        objects += "{\"children\": [";
    }
    // Level 513 is the 257th object, 14 bytes apart.
    EXPECT_EQ(ParseError("\n " + objects), "line 2, column 3586: nested deeper than 512 levels");
}

TEST(JsonTest, ErrorsKeepTheirReasonAndStayValidUtf8) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Each error is a part of the full message. An overflow is placed at the last character of the
    // number (column 18), a repeated key at its opening quote (column 10).
    const Case cases[] = {
        {R"({"duration": 1e400})", "line 1, column 18: number overflow parsing '1e400'"},
        {R"([-1e400])", "number overflow parsing '-1e400'"},
        {R"({"a": NaN})",
         "invalid literal; last read: '\"a\": N' (NaN and Infinity are not JSON numbers)"},
        {R"({"a": nan})", "(NaN and Infinity are not JSON numbers)"},
        {R"([Infinity])", "(NaN and Infinity are not JSON numbers)"},
        {R"([-Infinity])", "(NaN and Infinity are not JSON numbers)"},
        {"[\"a\xff\"]", "invalid string: ill-formed UTF-8 byte; last read: '\"a\\xff'"},
        {"[1] x",
         "line 1, column 5: syntax error while parsing value - invalid literal; last "
         "read: '1] x'; expected end of input"},
        {R"({"a": 1, "a": 2})", "line 1, column 10: duplicate key \"a\""},
        {"{\"a\": {\"b\": 1,\n \"b\": 2}}", "line 2, column 2: duplicate key \"b\""},
        {"", "unexpected end of input"},
    };
    for (const Case& c : cases) {
        const std::string error = ParseError(c.text);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n" << error;
        // The message quotes the input, so a bad byte such as 0xFF has to appear in it as the
        // escaped text \xff.
        EXPECT_TRUE(engine::Utf8::IsValid(error)) << error;
    }
    // 1e-400 is merely tiny.
    std::string error;
    // Too small for a double, it reads as 0 without an error, unlike 1e400.
    EXPECT_EQ(Json::Parse("[1e-400]", error), Value(Value::Array{Value(0.0)}));
}

TEST(JsonTest, RepeatedKeysCanBeAcceptedWithTheLastWinning) {
    std::string error;
    std::string duplicate;
    auto value =
        Json::Parse(R"({"Coins": 1, "Tank0": 1, "Coins": 2, "Tank0": 3})", error, &duplicate);
    ASSERT_TRUE(value) << error;
    EXPECT_EQ(*value->Find("Coins"), Value(2));
    EXPECT_EQ(*value->Find("Tank0"), Value(3));
    EXPECT_EQ(duplicate, "Coins");
    ASSERT_TRUE(Json::Parse(R"({"a": 1})", error, &duplicate));
    // A parse without repeats clears the name left by the call before.
    EXPECT_EQ(duplicate, "");
}

TEST(JsonTest, WholeNumbersKeepAllSixtyFourBits) {
    std::string error;
    auto value = Json::Parse(
        "[18446744073709551615, 9223372036854775807, -9223372036854775808,"
        " 99999999999999999999]",
        error);
    ASSERT_TRUE(value) << error;
    const Value::Array& a = value->asArray();
    // 2^64 - 1 fits only unsigned, 2^63 - 1 fits both kinds, and -2^63 fits only signed.
    EXPECT_FALSE(a[0].isInt());
    EXPECT_TRUE(a[0].isUint64());
    EXPECT_EQ(a[0].asUint64(), UINT64_MAX);
    EXPECT_TRUE(a[1].isInt());
    EXPECT_TRUE(a[1].isUint64());
    EXPECT_TRUE(a[2].isInt());
    EXPECT_FALSE(a[2].isUint64());
    // Beyond 64 bits the parser gives a double.
    EXPECT_FALSE(a[3].isUint64());
    EXPECT_DOUBLE_EQ(a[3].asNumber(), 1e20);
    // The 64-bit values come back digit for digit; the double is written in its short form.
    EXPECT_EQ(Json::Write(*value),
              "[18446744073709551615,9223372036854775807,-9223372036854775808,1e+20]");
}

TEST(JsonTest, WritingBytesThatAreNotUtf8GivesValidJson) {
    // 0xFF and 0xFE never occur in valid UTF-8, so they cannot be copied to the output as they
    // are.
    const std::string written = Json::Write(Value(Value::Object{{"log", Value("path \xff\xfe")}}));
    std::string error;
    EXPECT_TRUE(Json::Parse(written, error)) << written << "\n" << error;
    EXPECT_TRUE(engine::Utf8::IsValid(written));
}

// Gives each test its own folder, named after the process and the test so that runs side by side
// do not collide, and deletes it with its contents afterwards.
class JsonFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tb-json-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(JsonFileTest, OnlyRegularFilesOfBoundedSizeAreRead) {
    std::string error;
    EXPECT_FALSE(Json::ParseFile(folder / "missing.json", error));
    EXPECT_EQ(error, (folder / "missing.json").string() + ": cannot be read (no such file)");

    // A FIFO with no writer would block a plain open forever.
    const std::filesystem::path fifo = folder / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Json::ParseFile(fifo, error));
    // Refusing must also be quick: an open that waited for a writer and then gave up would fail
    // here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(error, fifo.string() + ": cannot be read (not a regular file)");

    EXPECT_FALSE(Json::ParseFile(folder, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos);

    const std::filesystem::path big = folder / "big.json";
    {
        std::ofstream out(big);
        out << "[";
        const std::string chunk(1 << 20, ' ');
        // The limit is 16 MiB, so i runs from 0 to 16 and writes 17 chunks of 1 MiB. The text is a
        // valid empty array, which leaves its size as the only ground for refusal.
        for (size_t i = 0; i <= Json::kMaxFileBytes >> 20; ++i) {
            out << chunk;
        }
        out << "]";
    }
    EXPECT_FALSE(Json::ParseFile(big, error));
    EXPECT_EQ(error, big.string() + ": cannot be read (larger than 16777216 bytes)");

    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is parsed.
    std::ofstream(folder / "bad.json") << "{\n  \"a\": [1, 2,]\n}";
    EXPECT_FALSE(Json::ParseFile(folder / "bad.json", error));
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    // Column 14 is the "]" after the trailing comma.
    EXPECT_EQ(error.rfind((folder / "bad.json").string() + ": line 2, column 14: ", 0), 0u)
        << error;
}

}  // namespace
