#pragma once

#include <glm/vec2.hpp>

#include <span>
#include <vector>

namespace engine {

class GameObject;
class Input;
class MenuFocus;
class Selectable;
class UiMeshBuilder;
class UiSystem;

/// One widget the pad can focus: a visible, uncovered, interactable button or toggle inside
/// a menu screen, with its screen box in pixels from the bottom-left.
struct FocusTarget {
    /// The widget.
    Selectable* widget = nullptr;
    /// The menu screen it belongs to.
    MenuFocus* scope = nullptr;
    /// Lower-left corner of its screen box.
    glm::vec2 lo{0.0f};
    /// Upper-right corner of its screen box.
    glm::vec2 hi{0.0f};
};

/// Menu navigation with a game controller: the D-pad or the left stick moves a focus to the
/// nearest widget in that direction (wrapping along the row or column at its end), A clicks
/// the focused widget exactly as a pointer would, and the UI system outlines it. The focus
/// shows only while the pad is the device in use; the first pad press after the mouse or a
/// finger only brings it back. A screen that opens takes the focus on its first widget.
class FocusNavigator {
  public:
    /// Stick deflection that counts as a direction.
    float stickThreshold = 0.5f;
    /// Seconds a held direction waits before it repeats.
    float repeatDelay = 0.4f;
    /// Seconds between repeats of a held direction.
    float repeatInterval = 0.15f;

    /// Works on the widgets of `ui`.
    explicit FocusNavigator(UiSystem& ui);

    /// Reads the pad and moves, shows or hides the focus; the UI system calls it once a
    /// frame after the pointers, with the frame's unscaled seconds.
    void Update(const Input* input, float deltaTime);
    /// The focus is drawn (the pad is in use and some menu is up).
    bool visible() const { return visible_; }
    /// The focused widget, or null.
    Selectable* focused() const;
    /// The focused widget's object, or null.
    GameObject* focusedObject() const;
    /// Moves the focus one step in a screen direction (x right, y up); true if it moved.
    bool Move(glm::vec2 direction);
    /// Clicks the focused widget; true when the click reached it.
    bool Submit();
    /// Outlines the focused widget's screen box (pixels) in the draw list.
    void DrawHighlight(UiMeshBuilder& mesh, glm::vec2 lo, glm::vec2 hi) const;

    /// The widget a step from `from` in `direction` lands on: the nearest whose centre lies
    /// ahead, sideways distance counting double; at the end of a row or column, the farthest
    /// one back along it; -1 when there is none. Indices into `targets`.
    static int FindStep(std::span<const FocusTarget> targets, int from, glm::vec2 direction);

  private:
    int IndexOf(const Selectable* widget) const;
    int DefaultIndex(std::span<const MenuFocus* const> scopes) const;

    UiSystem* ui_;
    std::vector<FocusTarget> targets_;
    const Selectable* focused_ = nullptr;       // checked against targets_ before every use
    std::vector<const MenuFocus*> scopes_;      // the screens up this frame, drawing order
    std::vector<const MenuFocus*> lastScopes_;  // those of the frame before
    std::vector<const MenuFocus*> opened_;      // up now, not the frame before
    bool visible_ = false;
    bool mouseMoved_ = false;  // the mouse moved since the pad was last pressed
    glm::ivec2 held_{0, 0};
    float repeatTimer_ = 0.0f;
};

}  // namespace engine
