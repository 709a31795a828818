#pragma once

#include "input/ControlSettings.h"
#include "input/KeyBindings.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <array>

namespace engine {
class Button;
class Text;
class World;
}  // namespace engine

/// The controls screen, opened from the settings panel and the battle menu: the left-handed
/// mirror, inverted look, haptics, the three look sensitivities, the touch layout editor,
/// and the key bindings (press a binding, then the new key; a key another action holds is
/// refused and named; Escape cancels). Every change is stored at once.
class ControlsPanel : public engine::Component {
  public:
    /// The action waiting for its new key, or -1.
    int capturing = -1;
    /// The last message of the rebinding ("" when none).
    std::string status;

    static void DeclareFields(engine::FieldList<ControlsPanel>& f);

    /// Opens the screen (making it on first use); returns it.
    static ControlsPanel& Open(engine::World& world);
    /// The open screen, or null.
    static ControlsPanel* Current();
    /// Whether the screen was made (open or hidden).
    static bool Made();
    /// Closes the screen; the battle, if any, takes up the new choices.
    void Close();
    /// Starts waiting for a new key for the action.
    void BeginRebind(int action);
    /// Gives the waiting action this key (what a key press does while waiting).
    void TakeKey(engine::Key key);
    /// Puts every action back on its default key.
    void ResetKeys();
    /// Flips a switch by its preference key (LeftHanded, InvertLook, Haptics).
    void Flip(std::string_view key);
    /// Moves a sensitivity (by preference key) by `steps` of 10 percent.
    void Nudge(std::string_view key, int steps);

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Build();
    void Show();
    void Store();

    ControlSettings settings_;
    KeyBindings bindings_;
    std::array<engine::Button*, KeyBindings::kCount> keyButtons_{};
    engine::Text* statusText_ = nullptr;
    engine::Text* leftHanded_ = nullptr;
    engine::Text* invert_ = nullptr;
    engine::Text* haptics_ = nullptr;
    engine::Text* touchLook_ = nullptr;
    engine::Text* mouseLook_ = nullptr;
    engine::Text* padLook_ = nullptr;
};
