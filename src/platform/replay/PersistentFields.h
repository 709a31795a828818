#pragma once

#include <string>
#include <string_view>

namespace engine {

class World;

/// The declared fields of the components on objects kept across scene loads (the game's
/// root, the carrier, the sound bank...), written down when a recording starts at a scene
/// load and set again on the fresh objects of a replay, so that the scene meets the same
/// hand-over values.
class PersistentFields {
  public:
    /// Every such field as JSON: a list of {"path", "type", "index", "fields"}.
    static std::string Capture(World& world);
    /// Sets the fields on the components of the same object paths, types and places among
    /// their kind. Returns how many could not be set (their object or component is missing,
    /// or the value no longer fits); `error` is set when the text is not such a list.
    static int Apply(World& world, std::string_view text, std::string& error);
};

}  // namespace engine
