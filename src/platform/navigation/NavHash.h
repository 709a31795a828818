#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace engine {

/// A streaming 64-bit hash for cache keys and file checks: eight bytes at a time through a
/// multiply-xorshift mix. Not for security; it only has to tell different inputs apart.
class NavHash {
  public:
    /// Adds raw bytes.
    void AddBytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        length_ += size;
        while (size >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            Mix(word);
            p += 8;
            size -= 8;
        }
        if (size > 0) {
            uint64_t word = 0;
            std::memcpy(&word, p, size);
            Mix(word ^ (static_cast<uint64_t>(size) << 56));
        }
    }
    /// Adds a plain value by its bytes.
    template <class T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        AddBytes(&value, sizeof(T));
    }
    /// Adds a string with its length, so "ab"+"c" differs from "a"+"bc".
    void AddString(std::string_view text) {
        Add(static_cast<uint64_t>(text.size()));
        AddBytes(text.data(), text.size());
    }
    /// The hash of everything added so far.
    uint64_t Value() const { return Finish(state_ ^ length_); }

  private:
    static uint64_t Finish(uint64_t x) {
        x ^= x >> 31;
        x *= 0x7fb5d329728ea185ull;
        x ^= x >> 27;
        x *= 0x81dadef4bc2dd44dull;
        x ^= x >> 33;
        return x;
    }
    void Mix(uint64_t word) { state_ = Finish(state_ ^ (word + 0x9e3779b97f4a7c15ull)) * 5 + 1; }

    uint64_t state_ = 0x243f6a8885a308d3ull;
    uint64_t length_ = 0;
};

}  // namespace engine
