/*
 * Keeps one key for each action in keys_, which runs parallel to kActions, so an action's index is
 * good for both. Rebind is the way to move a single action and refuses a key that another one
 * holds, so no two actions share a key. Changes stay in this object until Save writes them to the
 * preferences and Apply turns them into remaps on the input.
 */
#include "input/KeyBindings.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"

#include <cctype>

namespace {

bool Reserved(engine::Key key) {
    // Escape opens the battle menu and cancels a rebinding; it stays where it is.
    return key <= engine::Key::None || key >= engine::Key::Count || key == engine::Key::Escape;
}

}  // namespace

KeyBindings::KeyBindings() {
    Reset();
}

KeyBindings::Key KeyBindings::Bound(int action) const {
    return action >= 0 && action < kCount ? keys_[static_cast<size_t>(action)] : Key::None;
}

int KeyBindings::ActionOn(Key key) const {
    for (int i = 0; i < kCount; ++i) {
        if (keys_[static_cast<size_t>(i)] == key) {
            return i;
        }
    }
    return -1;
}

int KeyBindings::Find(std::string_view name) {
    for (int i = 0; i < kCount; ++i) {
        if (kActions[static_cast<size_t>(i)].name == name) {
            return i;
        }
    }
    return -1;
}

// All checks come before the write, so a refused call leaves the bindings untouched. With the
// defaults, putting Forward (0) on S returns Conflict and reports 1, the index of Back.
KeyBindings::Result KeyBindings::Rebind(int action, Key key, int* conflictWith) {
    if (action < 0 || action >= kCount) {
        return Result::Unknown;
    }
    if (Reserved(key)) {
        return Result::Reserved;
    }
    const int holder = ActionOn(key);
    if (holder >= 0 && holder != action) {
        if (conflictWith != nullptr) {
            *conflictWith = holder;
        }
        return Result::Conflict;
    }
    keys_[static_cast<size_t>(action)] = key;
    return Result::Done;
}

void KeyBindings::Reset() {
    for (size_t i = 0; i < kActions.size(); ++i) {
        keys_[i] = kActions[i].defaultKey;
    }
}

bool KeyBindings::IsDefault() const {
    for (size_t i = 0; i < kActions.size(); ++i) {
        if (keys_[i] != kActions[i].defaultKey) {
            return false;
        }
    }
    return true;
}

// The index is not checked here, so it must lie from 0 to kCount - 1.
std::string KeyBindings::PrefKey(int action) {
    return std::string(kPrefix) + std::string(kActions[static_cast<size_t>(action)].name);
}

void KeyBindings::Load(const engine::PreferenceStore& prefs) {
    Reset();
    bool damaged = false;
    for (int i = 0; i < kCount; ++i) {
        const std::string key = PrefKey(i);
        if (!prefs.HasKey(key)) {
            continue;
        }
        const int stored = prefs.GetInt(key, 0);
        // The raw number is range-checked before the cast, so only a value inside the Key range
        // reaches Rebind.
        if (stored <= 0 || stored >= static_cast<int>(Key::Count) ||
            Rebind(i, static_cast<Key>(stored)) != Result::Done) {
            damaged = true;
        }
    }
    if (damaged) {
        engine::Log::Warning("Controls: damaged key bindings; those actions keep their keys");
    }
}

void KeyBindings::Save(engine::PreferenceStore& prefs) const {
    for (int i = 0; i < kCount; ++i) {
        const Key key = keys_[static_cast<size_t>(i)];
        if (key == kActions[static_cast<size_t>(i)].defaultKey) {
            // Deleting clears what an earlier Save left behind; Load then finds no entry and stays
            // on the default.
            prefs.DeleteKey(PrefKey(i));
        } else {
            prefs.SetInt(PrefKey(i), static_cast<int>(key));
        }
    }
}

// Takes two passes because one action's new key can be another's old one. Say Fire moves from
// Space to F and TiltCamera from F to a free key: in a single pass TiltCamera, which comes later,
// would silence F after Fire had claimed it.
void KeyBindings::Apply(engine::Input& input) const {
    input.ClearKeyRemaps();
    // Moved actions' default keys go quiet first; a key another action moved onto is then
    // remapped to that action's key.
    for (size_t i = 0; i < kActions.size(); ++i) {
        if (keys_[i] != kActions[i].defaultKey) {
            input.SetKeyRemap(kActions[i].defaultKey, Key::None);
        }
    }
    for (size_t i = 0; i < kActions.size(); ++i) {
        if (keys_[i] != kActions[i].defaultKey) {
            input.SetKeyRemap(keys_[i], kActions[i].defaultKey);
        }
    }
}

// Capitalises the first letter and each letter after a space, so "left shift" becomes "Left
// Shift". The cast to unsigned char is needed because toupper is undefined for negative char
// values.
std::string KeyBindings::KeyLabel(Key key) {
    std::string name(engine::KeyName(key));
    bool start = true;
    for (char& c : name) {
        if (start) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        start = c == ' ';
    }
    return name;
}
