#pragma once

#include "platform/core/Value.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// The game's collision and rendering layers by name, and the project-wide table of layer
/// pairs that do not collide. Declared once in data (the "layers" and "ignoredLayerPairs"
/// members of the game's settings file), loaded at start; every PhysicsWorld starts from
/// its pair table. Until something is loaded, the built-in names "Default" (0),
/// "TransparentFX" (1), "Ignore Raycast" (2), "Water" (4) and "UI" (5) stand and every pair
/// collides.
class LayerTable {
  public:
    /// Number of layers.
    static constexpr int kCount = 32;

    LayerTable();

    /// The process's table: what data files and new physics worlds use.
    static LayerTable& Global();

    /// Replaces the table from the settings object: {"layers": {"Name": number, ...},
    /// "ignoredLayerPairs": [["Name or number", "Name or number"], ...]} (both optional).
    /// On a fault nothing changes and `error` says where and why.
    bool Load(const Value& settings, std::string& error);

    /// Number of the named layer, or -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    /// Name of a layer; empty when it has none.
    const std::string& LayerToName(int layer) const;

    /// Reads a layer given as a number from 0 to 31 or as a name.
    bool ReadLayer(const Value& in, int& out, std::string& error) const;
    /// Reads a layer mask: a 32-bit integer (bit n for layer n; -1 is every layer), a list
    /// of layers (names or numbers), or {"except": [layers]} for every layer but those.
    bool ReadMask(const Value& in, uint32_t& out, std::string& error) const;

    /// Mask of the layers that `layer` collides with in the project-wide pair table.
    uint32_t CollisionMask(int layer) const;
    /// Every layer's collision mask, indexed by layer.
    const std::array<uint32_t, kCount>& collisionMasks() const { return collide_; }

  private:
    std::array<std::string, kCount> names_;
    std::array<uint32_t, kCount> collide_;
};

}  // namespace engine
