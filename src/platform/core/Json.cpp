#include "platform/core/Json.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace engine {
namespace {

Value FromNlohmann(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return Value();
        case nlohmann::json::value_t::boolean:
            return Value(j.get<bool>());
        case nlohmann::json::value_t::number_integer:
            return Value(j.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned:
            return Value(static_cast<int64_t>(j.get<uint64_t>()));
        case nlohmann::json::value_t::number_float:
            return Value(j.get<double>());
        case nlohmann::json::value_t::string:
            return Value(j.get<std::string>());
        case nlohmann::json::value_t::array: {
            Value::Array array;
            array.reserve(j.size());
            for (const auto& item : j) {
                array.push_back(FromNlohmann(item));
            }
            return Value(std::move(array));
        }
        case nlohmann::json::value_t::object: {
            Value::Object object;
            for (auto it = j.begin(); it != j.end(); ++it) {
                object.emplace(it.key(), FromNlohmann(it.value()));
            }
            return Value(std::move(object));
        }
        default:
            return Value();
    }
}

nlohmann::json ToNlohmann(const Value& v) {
    if (v.isNull()) {
        return nullptr;
    }
    if (v.isBool()) {
        return v.asBool();
    }
    if (v.isInt()) {
        return v.asInt();
    }
    if (v.isNumber()) {
        return v.asNumber();
    }
    if (v.isString()) {
        return v.asString();
    }
    if (v.isArray()) {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& item : v.asArray()) {
            array.push_back(ToNlohmann(item));
        }
        return array;
    }
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, item] : v.asObject()) {
        object[key] = ToNlohmann(item);
    }
    return object;
}

// Line and column (both from 1) of a byte offset.
std::string Place(std::string_view text, size_t offset) {
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::optional<Value> Json::Parse(std::string_view text, std::string& error) {
    try {
        return FromNlohmann(nlohmann::json::parse(text.begin(), text.end()));
    } catch (const nlohmann::json::parse_error& e) {
        // The library's message repeats the place; keep only its reason.
        std::string reason = e.what();
        const auto colon = reason.rfind(": ");
        if (colon != std::string::npos) {
            reason = reason.substr(colon + 2);
        }
        error = Place(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + reason;
        return std::nullopt;
    }
}

std::optional<Value> Json::ParseFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::string reason;
    auto value = Parse(text, reason);
    if (!value) {
        error = file.string() + ": " + reason;
    }
    return value;
}

std::string Json::Write(const Value& value) {
    return ToNlohmann(value).dump();
}

}  // namespace engine
