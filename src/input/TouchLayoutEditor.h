#pragma once

#include "input/TouchLayout.h"
#include "platform/ui/PointerHandler.h"

namespace engine {
class GameObject;
class Image;
class Text;
class World;
}  // namespace engine

class PlayerControls;

/// The touch layout editor, over the battle (or, from the start menu, over a preview of the
/// battle HUD): drag a control to move it, the toolbar resizes it (never below a 9 mm touch
/// target), fades it, snaps to a grid, mirrors the overlay, resets to the default, saves
/// for this screen's shape or cancels.
class TouchLayoutEditor : public engine::PointerHandler {
  public:
    /// The control being edited (index into TouchLayout::kControls), or -1.
    int selected = -1;
    /// Grid spacing in canvas units when snapping (0: off).
    float grid = 40.0f;

    static void DeclareFields(engine::FieldList<TouchLayoutEditor>& f);

    /// Opens the editor on the battle's HUD, or on a preview of it when there is no battle.
    static TouchLayoutEditor& Open(engine::World& world);
    /// The open editor, or null.
    static TouchLayoutEditor* Current();

    /// The layout as edited so far (as shown: mirrored when the overlay is).
    const TouchLayout& working() const { return working_; }
    /// Selects the control under a screen point (pixels); false when there is none.
    bool SelectAt(glm::vec2 screenPoint);
    /// Moves the selected control's centre to a screen point, snapped and kept on screen.
    void MoveTo(glm::vec2 screenPoint);
    /// Scales the selected control by `factor`, within its bounds.
    void Resize(float factor);
    /// Changes the selected control's opacity by `delta`, within its bounds.
    void Fade(float delta);
    /// Turns the grid snap on or off.
    void ToggleGrid();
    /// Mirrors the overlay (the left-handed switch).
    void ToggleMirror();
    /// Back to the default layout.
    void ResetLayout();
    /// Stores the layout for this screen's shape and closes.
    void Save();
    /// Closes without storing.
    void Cancel();

    bool HandlesPointer(engine::PointerEventType type) const override;
    void OnPointer(engine::PointerEventType type, const engine::PointerEventData& data) override;

  protected:
    void OnDestroy() override;

  private:
    void Attach(PlayerControls& controls, engine::GameObject* preview);
    void Preview();
    void Finish();
    float MinScale(size_t control) const;

    PlayerControls* controls_ = nullptr;
    engine::GameObject* preview_ = nullptr;  // a HUD made for the editor, destroyed with it
    TouchLayout working_;
    bool mirrored_ = false;
    bool resetPending_ = false;
    glm::vec2 grabOffset_{0.0f};
    engine::Image* highlight_ = nullptr;
    engine::Text* info_ = nullptr;
    engine::Text* gridLabel_ = nullptr;
};
