#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Little-endian fixed-size values, varints and length-prefixed strings, written to and read
/// from byte buffers; the byte layer of replay files. Reads never run past the end: a read
/// that does not fit fails and leaves the reader failed.
class ReplayBytes {
  public:
    /// CRC-32 (IEEE) of `size` bytes, continuing from `crc` (0 to start). Safe to call from a
    /// signal handler.
    static uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);
    /// Zig-zag form of a signed value, so that small magnitudes make short varints.
    static uint64_t ZigZag(int64_t value) {
        return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
    }
    static int64_t UnZigZag(uint64_t value) {
        return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
    }
    /// Writes a varint of `value` into `out` (at most 10 bytes); returns the bytes written.
    static size_t PutVarint(uint64_t value, uint8_t* out);

    /// Appends to a growing buffer.
    class Writer {
      public:
        void U8(uint8_t value) { bytes.push_back(value); }
        void U16(uint16_t value);
        void U32(uint32_t value);
        void U64(uint64_t value);
        void F32(float value);
        void F64(double value);
        void Varint(uint64_t value);
        /// A varint length, then the bytes.
        void String(std::string_view text);

        std::vector<uint8_t> bytes;
    };

    /// Reads from a buffer it does not own.
    class Reader {
      public:
        Reader(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}
        bool U8(uint8_t& out);
        bool U16(uint16_t& out);
        bool U32(uint32_t& out);
        bool U64(uint64_t& out);
        bool F32(float& out);
        bool F64(double& out);
        bool Varint(uint64_t& out);
        /// A string written by Writer::String of at most `maxLength` bytes.
        bool String(std::string& out, size_t maxLength);
        /// Bytes left.
        size_t remaining() const { return failed_ ? 0 : static_cast<size_t>(end_ - at_); }
        /// Where the reader stands.
        const uint8_t* position() const { return at_; }
        /// True once a read did not fit.
        bool failed() const { return failed_; }

      private:
        bool Take(void* out, size_t size);
        const uint8_t* at_;
        const uint8_t* end_;
        bool failed_ = false;
    };
};

}  // namespace engine
