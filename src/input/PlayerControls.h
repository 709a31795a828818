#pragma once

#include "input/ControlSettings.h"
#include "input/KeyBindings.h"
#include "input/TouchLayout.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

#include <array>

namespace engine {
class UiRect;
}

/// Puts the player's control choices into force on the battle HUD it sits on (beside the
/// input hub): the key bindings and mouse look factor on the input, the look sensitivities
/// on the hub, and the touch layout stored for the screen's shape, mirrored for the
/// left-handed. A stored layout that does not fit the screen is dropped for the default
/// with one warning. Lays the controls out again when the screen changes shape.
class PlayerControls : public engine::Component {
  public:
    /// A stored layout is in use.
    bool customLayout = false;
    /// The overlay is mirrored left to right.
    bool mirrored = false;
    /// The layout editor has the controls: they stay where it puts them.
    bool editing = false;

    static void DeclareFields(engine::FieldList<PlayerControls>& f);

    /// Reads the choices from the preference store again and applies them.
    void Refresh();
    /// Hands the controls to the layout editor (every one shown, drawn above the menus) or
    /// takes them back as they were.
    void SetEditing(bool on);
    /// The template's layout on the current screen (unmirrored).
    TouchLayout DefaultLayout();
    /// The layout as the controls stand now.
    TouchLayout CurrentLayout() const;
    /// Each control's size at scale 1, canvas units.
    const std::array<glm::vec2, TouchLayout::kCount>& NormalSizes() const { return normal_; }
    /// Places the controls as the layout says (for the editor's preview too).
    void ApplyLayout(const TouchLayout& layout);
    /// Puts every control back where the template has it, fully opaque.
    void RestoreTemplate();
    /// The canvas in reference units, and its pixels per unit.
    glm::vec2 CanvasSize() const;
    float CanvasScale() const;
    /// A control's rectangle by its index in TouchLayout::kControls (null if missing).
    engine::UiRect* ControlRect(size_t index) const { return rects_[index].rect; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct TemplateRect {
        engine::UiRect* rect = nullptr;
        glm::vec2 anchorMin{0.0f};
        glm::vec2 anchorMax{0.0f};
        glm::vec2 pivot{0.5f};
        glm::vec2 anchoredPosition{0.0f};
        glm::vec2 sizeDelta{0.0f};
        glm::vec3 scale{1.0f};
    };

    void ApplySettings();
    void LayOut();

    std::array<TemplateRect, TouchLayout::kCount> rects_{};
    std::array<glm::vec2, TouchLayout::kCount> normal_{};
    bool touched_ = false;  // the controls were moved off the template
    int sortOrder_ = 0;     // the canvas's own order, while the editor lifts it
    std::array<bool, TouchLayout::kCount> shown_{};  // each control's own state while editing
    int width_ = 0;
    int height_ = 0;
};
