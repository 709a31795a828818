#pragma once

#include "platform/scene/FieldTraits.h"
#include "platform/scene/LayerTable.h"

#include <cstdint>

namespace engine {

/// A set of layers, bit n for layer n. In data it is an integer, a list of layer names (or
/// numbers), or {"except": [layers]}; it reads and converts as its bits.
struct LayerMask {
    uint32_t value = 0xFFFFFFFFu;  ///< Bit n set: layer n is in the set.

    constexpr LayerMask() = default;
    /// From bits; a signed int keeps its bit pattern (-1 is every layer).
    constexpr LayerMask(uint32_t bits) : value(bits) {}
    constexpr LayerMask(int bits) : value(static_cast<uint32_t>(bits)) {}
    /// The bits.
    constexpr operator uint32_t() const { return value; }
    /// True when `layer` is in the set.
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (value & (1u << layer)) != 0;
    }
    bool operator==(const LayerMask&) const = default;
};

template <>
struct FieldTraits<LayerMask> {
    /// Written as the signed integer of its bits, as masks are usually given.
    static Value Write(const LayerMask& v) {
        return Value(static_cast<int64_t>(static_cast<int32_t>(v.value)));
    }
    static bool Read(const Value& in, LayerMask& out, FieldReadContext&, std::string& error) {
        return LayerTable::Global().ReadMask(in, out.value, error);
    }
};

}  // namespace engine
