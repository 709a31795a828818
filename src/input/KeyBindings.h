#pragma once

#include "platform/input/Key.h"

#include <array>
#include <string>
#include <string_view>

namespace engine {
class Input;
class PreferenceStore;
}  // namespace engine

/// The player's keyboard bindings: each action the keys trigger in battle, the key it is on
/// now, and the changes remembered in the preference store ("Bind" + the action's name, the
/// key's number). Applied to the input as key remaps, so every reader of the default key
/// follows the binding and the default key itself goes quiet.
class KeyBindings {
  public:
    /// A keyboard key.
    using Key = engine::Key;

    /// One rebindable action.
    struct Action {
        /// Name in the preference key ("Fire" -> "BindFire").
        std::string_view name;
        /// Label of the rebinding screen.
        std::string_view label;
        /// The key the game reads for it.
        Key defaultKey;
    };
    /// Every rebindable action, in the order of the rebinding screen.
    static constexpr std::array<Action, 11> kActions = {{
        {"Forward", "Forward", Key::W},
        {"Back", "Reverse", Key::S},
        {"Left", "Steer left", Key::A},
        {"Right", "Steer right", Key::D},
        {"Fire", "Fire / gun view", Key::Space},
        {"LockPointer", "Lock at pointer", Key::G},
        {"FreeAim", "Free aim", Key::Z},
        {"Shell", "Change shell", Key::V},
        {"GunCamera", "Gun camera", Key::R},
        {"TiltCamera", "Tilt gun camera", Key::F},
        {"Help", "Controls help", Key::F1},
    }};
    /// Number of actions.
    static constexpr int kCount = static_cast<int>(kActions.size());
    /// The prefix of the preference keys.
    static constexpr std::string_view kPrefix = "Bind";

    /// What a rebinding came to.
    enum class Result { Done, Conflict, Reserved, Unknown };

    /// Every action on its default key.
    KeyBindings();

    /// The key an action is on now; Key::None for an unknown index.
    Key Bound(int action) const;
    /// The action on a key now, or -1.
    int ActionOn(Key key) const;
    /// Index of the action of this name, or -1.
    static int Find(std::string_view name);
    /// Puts an action on a key. A key another action holds is refused as a Conflict (with
    /// that action's index in `conflictWith`), the menu key and keys that name nothing as
    /// Reserved; nothing changes then. Binding an action to its own key is Done.
    Result Rebind(int action, Key key, int* conflictWith = nullptr);
    /// Every action back on its default key.
    void Reset();
    /// No action is off its default key.
    bool IsDefault() const;

    /// Reads the stored bindings; a stored key that is unknown, reserved or taken twice
    /// leaves that action on its default, with one warning for the lot.
    void Load(const engine::PreferenceStore& prefs);
    /// Stores the actions off their defaults and deletes the keys of the others.
    void Save(engine::PreferenceStore& prefs) const;
    /// Sets the input's key remaps to these bindings (none at all when every action is on
    /// its default key).
    void Apply(engine::Input& input) const;

    /// The preference key of an action.
    static std::string PrefKey(int action);
    /// A key's name for the screen ("Space", "F1", "Left Shift").
    static std::string KeyLabel(Key key);

  private:
    std::array<Key, kActions.size()> keys_{};
};
