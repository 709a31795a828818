/*
 * Converts between keys and their names through one table whose row number is the enum value.
 * KeyFromName scans the table and casts the matching row number to a Key, while KeyName casts the
 * key back to a row number. Both therefore depend on the table keeping the enum's order: a key
 * inserted in one and not at the same place in the other shifts the names after it.
 */
#include "platform/input/Key.h"

#include <array>

namespace engine {

namespace {

// Names in enum order, starting at Key::None.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "",           "a",           "b",         "c",          "d",         "e",         "f",
    "g",          "h",           "i",         "j",          "k",         "l",         "m",
    "n",          "o",           "p",         "q",          "r",         "s",         "t",
    "u",          "v",           "w",         "x",          "y",         "z",         "0",
    "1",          "2",           "3",         "4",          "5",         "6",         "7",
    "8",          "9",           "space",     "escape",     "return",    "tab",       "backspace",
    "left shift", "right shift", "left ctrl", "right ctrl", "left alt",  "right alt", "up",
    "down",       "left",        "right",     "page up",    "page down", "home",      "end",
    "insert",     "delete",      "f1",        "f2",         "f3",        "f4",        "f5",
    "f6",         "f7",          "f8",        "f9",         "f10",       "f11",       "f12",
};

// Shifts just the ASCII capitals and ignores the locale, so other bytes must match exactly.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Letter case does not matter: "Left Shift" matches row 42 and gives Key::LeftShift.
Key KeyFromName(std::string_view name) {
    if (name.empty()) {
        return Key::None;
    }
    for (size_t i = 1; i < kNames.size(); ++i) {
        if (EqualsIgnoreCase(name, kNames[i])) {
            return static_cast<Key>(i);
        }
    }
    return Key::None;
}

std::string_view KeyName(Key key) {
    // The unsigned cast turns a negative value into a huge one, so the single upper check covers
    // both ends.
    const auto index = static_cast<size_t>(key);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

}  // namespace engine
