/*
 * Turns JSON text into a Value and back. For reading, the nlohmann parser sends events to a
 * builder that keeps the open containers on its own stack; a handler that returns false stops the
 * parse, and the builder remembers why. On failure Parse scans the text a second time to turn that
 * record into a line and column, so a successful parse does no position scan. Writing copies the
 * Value into a nlohmann tree and dumps that.
 */
#include "platform/core/Json.h"

#include "platform/core/FileIo.h"
#include "platform/core/Utf8.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <utility>
#include <vector>

namespace engine {
namespace {

using nlohmann::json;

// Builds a Value straight from the parser's events, with an explicit stack instead of
// recursion, so no nesting can overflow the call stack.
class ValueBuilder {
  public:
    explicit ValueBuilder(bool allowDuplicates) : allowDuplicates_(allowDuplicates) {}

    bool null() { return Add(Value()); }
    bool boolean(bool b) { return Add(Value(b)); }
    bool number_integer(json::number_integer_t i) { return Add(Value(static_cast<int64_t>(i))); }
    // The parser sends integers without a minus sign here and negative ones to number_integer, so
    // 7 arrives unsigned and -7 signed.
    bool number_unsigned(json::number_unsigned_t u) { return Add(Value(static_cast<uint64_t>(u))); }
    bool number_float(json::number_float_t d, const json::string_t&) { return Add(Value(d)); }
    bool string(json::string_t& s) { return Add(Value(std::move(s))); }
    bool binary(json::binary_t&) { return false; }  // not produced by JSON text
    bool start_object(std::size_t) { return Open(Value(Value::Object{})); }
    // The key waits in its frame until its value is finished, because a nested container is added
    // to its parent at Close, not at Open. The count runs over the whole text, not per object, as
    // it does in OffsetOfKey.
    bool key(json::string_t& k) {
        ++keysSeen_;
        frames_.back().key = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Value(Value::Array{})); }
    bool end_array() { return Close(); }
    // sax_parse itself returns just a bool, so the details of a syntax error must be kept here for
    // Parse to report.
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) {
        errorPosition_ = position;
        errorToken_ = token;
        errorText_ = e.what();
        return false;
    }

    std::optional<Value>& root() { return root_; }
    bool tooDeep() const { return tooDeep_; }
    /// 1-based number of the key that was repeated, 0 if none was refused.
    std::size_t refusedKey() const { return refusedKey_; }
    const std::string& firstDuplicate() const { return firstDuplicate_; }
    std::size_t errorPosition() const { return errorPosition_; }
    const std::string& errorToken() const { return errorToken_; }
    const std::string& errorText() const { return errorText_; }

  private:
    // An open container. The frame owns it until it closes, so a parent never holds an unfinished
    // child.
    struct Frame {
        Value container;
        std::string key;  // the pending key, in objects
    };

    // Stores a finished value: as the root when nothing is open, at the end of the innermost
    // array, or under the pending key of the innermost object.
    bool Add(Value value) {
        if (frames_.empty()) {
            root_ = std::move(value);
            return true;
        }
        Frame& top = frames_.back();
        if (top.container.isArray()) {
            top.container.asArray().push_back(std::move(value));
            return true;
        }
        Value::Object& object = top.container.asObject();
        // One lookup both detects a repeated key and yields the slot to fill. The key is passed as
        // an lvalue, so `top.key` is still readable below.
        auto [it, inserted] = object.try_emplace(top.key);
        if (!inserted) {
            if (!allowDuplicates_) {
                refusedKey_ = keysSeen_;
                firstDuplicate_ = top.key;
                return false;
            }
            // Keeps the first repeat while later values still overwrite: {"a":1,"a":2,"b":3,"b":4}
            // reports "a" and ends with a = 2 and b = 4.
            if (firstDuplicate_.empty()) {
                firstDuplicate_ = top.key;
            }
        }
        it->second = std::move(value);
        return true;
    }
    bool Open(Value container) {
        // Tested before the push, so 512 containers may be open at once and the 513th is refused.
        if (frames_.size() >= Json::kMaxDepth) {
            tooDeep_ = true;
            return false;
        }
        frames_.push_back(Frame{std::move(container), {}});
        return true;
    }
    // The order matters: the container is moved out before the pop destroys its frame, and the pop
    // comes before Add so that the value lands in the parent, or becomes the root when the stack
    // is empty.
    bool Close() {
        Value done = std::move(frames_.back().container);
        frames_.pop_back();
        return Add(std::move(done));
    }

    bool allowDuplicates_;
    std::vector<Frame> frames_;
    // Filled as soon as the outermost value ends. Text such as "1 2" fills it and then fails, so
    // Parse checks the parser's result as well.
    std::optional<Value> root_;
    bool tooDeep_ = false;
    std::size_t keysSeen_ = 0;
    std::size_t refusedKey_ = 0;
    std::string firstDuplicate_;
    std::size_t errorPosition_ = 0;
    std::string errorToken_;
    std::string errorText_;
};

// Offset of the opening bracket that first goes deeper than the limit. The text before it
// parsed, so strings are well formed there.
std::size_t OffsetOfTooDeep(std::string_view text) {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Brackets inside strings are not nesting, so the whole string is skipped. A backslash
            // also skips the character after it, so an escaped quote does not end the string.
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                i += text[i] == '\\' ? 1 : 0;
            }
        } else if (c == '{' || c == '[') {
            // Counts before comparing, which matches Open: the 513th bracket open at once is the
            // one returned.
            if (++depth > Json::kMaxDepth) {
                return i;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return text.size();
}

// Offset of the n-th object key (from 1) of a text that parsed up to it.
std::size_t OffsetOfKey(std::string_view text, std::size_t n) {
    std::size_t keys = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') {
            continue;
        }
        const std::size_t start = i;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            i += text[i] == '\\' ? 1 : 0;
        }
        // A string is a key when a colon follows it, with optional whitespace between. In
        // {"a":"b","c":1} the value "b" is not counted, so key 2 is found at offset 9.
        std::size_t next = i + 1;
        while (next < text.size() && (text[next] == ' ' || text[next] == '\t' ||
                                      text[next] == '\n' || text[next] == '\r')) {
            ++next;
        }
        if (next < text.size() && text[next] == ':' && ++keys == n) {
            return start;
        }
    }
    return text.size();
}

// Line and column (both from 1) of a byte offset.
std::string Place(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library's message without its id and its own statement of the place.
std::string Reason(const ValueBuilder& builder) {
    std::string reason = builder.errorText();
    // Cuts a leading "[json.exception...] " tag. The place after "parse error" goes next, because
    // Parse puts its own in front; messages without that prefix, such as number overflow, keep
    // their wording.
    if (const auto bracket = reason.find("] ");
        reason.rfind("[json.exception", 0) == 0 && bracket != std::string::npos) {
        reason = reason.substr(bracket + 2);
    }
    if (reason.rfind("parse error", 0) == 0) {
        if (const auto colon = reason.find(": "); colon != std::string::npos) {
            reason = reason.substr(colon + 2);
        }
    }
    // Names people try that JSON does not have: the letters the lexer stopped in.
    const std::string& token = builder.errorToken();
    size_t start = token.size();
    // The cast is needed because isalpha is undefined for negative values, which non-ASCII bytes
    // can have as plain char.
    while (start > 0 && std::isalpha(static_cast<unsigned char>(token[start - 1])) != 0) {
        --start;
    }
    const std::string_view word = std::string_view(token).substr(start);
    // The lexer stops at the first character that does not fit, so the word is often cut short:
    // "nan" leaves "na" and "-Infinity" leaves "I" after the minus sign.
    if (!word.empty() &&
        (word[0] == 'N' || word[0] == 'I' || word[0] == 'i' || word.rfind("na", 0) == 0)) {
        reason += " (NaN and Infinity are not JSON numbers)";
    }
    // The message can quote raw bytes of the input, so it may not be valid UTF-8.
    return Utf8::Repair(reason);
}

// Recurses once per nesting level; a Value that came from Parse is at most kMaxDepth deep. The
// integer tests come before isNumber so that integers go out through asInt or asUint64, and
// whatever passes every test is taken to be an object.
json ToNlohmann(const Value& v) {
    if (v.isNull()) {
        return nullptr;
    }
    if (v.isBool()) {
        return v.asBool();
    }
    if (v.isInt()) {
        return v.asInt();
    }
    if (v.isUint64()) {
        return v.asUint64();
    }
    if (v.isNumber()) {
        return v.asNumber();
    }
    if (v.isString()) {
        return v.asString();
    }
    if (v.isArray()) {
        json array = json::array();
        for (const auto& item : v.asArray()) {
            array.push_back(ToNlohmann(item));
        }
        return array;
    }
    json object = json::object();
    for (const auto& [key, item] : v.asObject()) {
        object[key] = ToNlohmann(item);
    }
    return object;
}

}  // namespace

std::optional<Value> Json::Parse(std::string_view text, std::string& error,
                                 std::string* duplicateKey) {
    ValueBuilder builder(duplicateKey != nullptr);
    // The parser reports every failure, number overflow included, through parse_error.
    const bool ok = json::sax_parse(text.begin(), text.end(), &builder);
    if (ok && builder.root()) {
        if (duplicateKey != nullptr) {
            *duplicateKey = builder.firstDuplicate();
        }
        // `root()` returns a reference, so without the explicit move the whole tree would be
        // copied.
        return std::move(builder.root());
    }
    // A handler that returns false stops the parser without a parse_error call, which leaves the
    // error position at 0. These two causes must therefore be ruled out before that position is
    // used.
    if (builder.tooDeep()) {
        error = Place(text, OffsetOfTooDeep(text)) + ": nested deeper than " +
                std::to_string(kMaxDepth) + " levels";
    } else if (builder.refusedKey() != 0) {
        error = Place(text, OffsetOfKey(text, builder.refusedKey())) + ": duplicate key \"" +
                Utf8::Repair(builder.firstDuplicate()) + "\"";
    } else {
        const std::size_t position = builder.errorPosition();
        error = Place(text, position > 0 ? position - 1 : 0) + ": " + Reason(builder);
    }
    return std::nullopt;
}

std::optional<Value> Json::ParseFile(const std::filesystem::path& file, std::string& error,
                                     std::string* duplicateKey) {
    std::string text;
    std::string reason;
    switch (FileIo::Read(file, kMaxFileBytes, text, reason)) {
        case FileIo::ReadStatus::Ok:
            break;
        case FileIo::ReadStatus::Missing:
            error = file.string() + ": cannot be read (no such file)";
            return std::nullopt;
        default:
            error = file.string() + ": cannot be read (" + reason + ")";
            return std::nullopt;
    }
    // `reason` now receives the place and cause from Parse, and the file name is put in front of
    // them.
    auto value = Parse(text, reason, duplicateKey);
    if (!value) {
        error = file.string() + ": " + reason;
    }
    return value;
}

std::string Json::Write(const Value& value) {
    // An indent of -1 keeps the output on one line, and false leaves non-ASCII characters
    // unescaped. The default error handler would throw on invalid UTF-8 instead of replacing it.
    return ToNlohmann(value).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace engine
