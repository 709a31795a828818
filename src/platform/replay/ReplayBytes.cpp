/*
 * Encodes and decodes the basic values of replay files byte by byte, so the format does not depend
 * on the byte order of the machine. Floating-point values travel as their bit patterns through the
 * integer methods. On the reading side the fixed-size values and the bytes of a varint pass
 * through Take, which checks the bounds; String tests its own length before it copies. A failure
 * sticks: later reads fail as well, so callers can chain reads and test the chain once.
 */
#include "platform/replay/ReplayBytes.h"

#include <array>
#include <cstring>

namespace engine {

namespace {

// Entry i is the result of eight single-bit steps on the byte i, which lets Crc32 take a whole
// byte per lookup. Entry 128, for example, shifts down to 1 in seven steps and becomes 0xEDB88320
// in the eighth.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

// Built at compile time: the crash handler checksums replays and must not initialise anything.
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// The lowest byte goes first: a 16-bit 0x1234 is appended as 0x34, 0x12.
template <class T>
void PutLittle(std::vector<uint8_t>& bytes, T value) {
    for (size_t i = 0; i < sizeof(T); ++i) {
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

uint32_t ReplayBytes::Crc32(const void* data, size_t size, uint32_t crc) {
    const auto* p = static_cast<const uint8_t*>(data);
    // Undoes the inversion at the end of an earlier call, so data may be summed in pieces with the
    // same result as in one call.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc = kCrcTable[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
    }
    return ~crc;
}

size_t ReplayBytes::PutVarint(uint64_t value, uint8_t* out) {
    size_t n = 0;
    while (value >= 0x80) {
        // The low seven bits go out with the top bit set to say that more follow: 300 becomes
        // 0xAC, 0x02.
        out[n++] = static_cast<uint8_t>(value | 0x80);
        value >>= 7;
    }
    out[n++] = static_cast<uint8_t>(value);
    return n;
}

void ReplayBytes::Writer::U16(uint16_t value) {
    PutLittle(bytes, value);
}

void ReplayBytes::Writer::U32(uint32_t value) {
    PutLittle(bytes, value);
}

void ReplayBytes::Writer::U64(uint64_t value) {
    PutLittle(bytes, value);
}

void ReplayBytes::Writer::F32(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    U32(bits);
}

void ReplayBytes::Writer::F64(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    U64(bits);
}

void ReplayBytes::Writer::Varint(uint64_t value) {
    // Ten groups of seven bits are enough for 64 bits.
    uint8_t buffer[10];
    const size_t n = PutVarint(value, buffer);
    bytes.insert(bytes.end(), buffer, buffer + n);
}

void ReplayBytes::Writer::String(std::string_view text) {
    Varint(text.size());
    bytes.insert(bytes.end(), text.begin(), text.end());
}

bool ReplayBytes::Reader::Take(void* out, size_t size) {
    // Compares with the bytes left and forms no pointer past the end. A refused read leaves `at_`
    // where it was.
    if (failed_ || static_cast<size_t>(end_ - at_) < size) {
        failed_ = true;
        return false;
    }
    std::memcpy(out, at_, size);
    at_ += size;
    return true;
}

bool ReplayBytes::Reader::U8(uint8_t& out) {
    return Take(&out, 1);
}

bool ReplayBytes::Reader::U16(uint16_t& out) {
    uint8_t b[2];
    if (!Take(b, sizeof(b))) {
        return false;
    }
    out = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool ReplayBytes::Reader::U32(uint32_t& out) {
    uint8_t b[4];
    if (!Take(b, sizeof(b))) {
        return false;
    }
    out = 0;
    // Goes from the last byte to the first, so the first byte read ends up lowest.
    for (int i = 3; i >= 0; --i) {
        out = (out << 8) | b[i];
    }
    return true;
}

bool ReplayBytes::Reader::U64(uint64_t& out) {
    uint8_t b[8];
    if (!Take(b, sizeof(b))) {
        return false;
    }
    out = 0;
    for (int i = 7; i >= 0; --i) {
        out = (out << 8) | b[i];
    }
    return true;
}

bool ReplayBytes::Reader::F32(float& out) {
    uint32_t bits = 0;
    if (!U32(bits)) {
        return false;
    }
    std::memcpy(&out, &bits, sizeof(out));
    return true;
}

bool ReplayBytes::Reader::F64(double& out) {
    uint64_t bits = 0;
    if (!U64(bits)) {
        return false;
    }
    std::memcpy(&out, &bits, sizeof(out));
    return true;
}

bool ReplayBytes::Reader::Varint(uint64_t& out) {
    out = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        uint8_t byte = 0;
        if (!U8(byte)) {
            return false;
        }
        // The tenth byte may only hold the top bit of a 64-bit value.
        if (shift == 63 && byte > 1) {
            failed_ = true;
            return false;
        }
        out |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            return true;
        }
    }
    failed_ = true;
    return false;
}

bool ReplayBytes::Reader::String(std::string& out, size_t maxLength) {
    uint64_t length = 0;
    // The length is tested against the bytes left before the string is sized from it. The flag is
    // set by hand because an overlong length was itself read without failing.
    if (!Varint(length) || length > maxLength || length > remaining()) {
        failed_ = true;
        return false;
    }
    out.assign(reinterpret_cast<const char*>(at_), static_cast<size_t>(length));
    at_ += length;
    return true;
}

}  // namespace engine
