/*
 * Lets the player rearrange the touch controls of a battle HUD. Open finds or makes a HUD and
 * Attach copies its layout into working_, the one copy that dragging and the toolbar change. After
 * a change to that copy, Preview applies it to the live controls and redraws the highlight and the
 * info line. Stored preferences stay untouched until Save, and both Save and Cancel end in Finish,
 * which gives the HUD back or destroys the preview. Places are kept in canvas units with the
 * centre as position, while pointer positions come in screen pixels and are divided by
 * CanvasScale.
 */
#include "input/TouchLayoutEditor.h"

#include "input/ControlSettings.h"
#include "input/ControlsPanel.h"
#include "input/MenuBuilder.h"
#include "input/MobileInput.h"
#include "input/PlayerControls.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The one open editor. Open sets it, and both Finish and OnDestroy clear it, so a second Open
// while it is set returns the same editor.
TouchLayoutEditor* current = nullptr;

// Keeps the part after the last slash for the info line: "TouchControls/TouchPanel" becomes
// "TouchPanel". A path with no slash is used whole.
std::string ShortName(size_t control) {
    const std::string_view path = TouchLayout::kControls[control];
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

void TouchLayoutEditor::DeclareFields(engine::FieldList<TouchLayoutEditor>& f) {
    f("selected", &TouchLayoutEditor::selected)("grid", &TouchLayoutEditor::grid);
    f.Op("Resize", &TouchLayoutEditor::Resize)
        .Op("Fade", &TouchLayoutEditor::Fade)
        .Op("ToggleGrid", &TouchLayoutEditor::ToggleGrid)
        .Op("ToggleMirror", &TouchLayoutEditor::ToggleMirror)
        .Op("ResetLayout", &TouchLayoutEditor::ResetLayout)
        .Op("Save", &TouchLayoutEditor::Save)
        .Op("Cancel", &TouchLayoutEditor::Cancel);
}

TouchLayoutEditor* TouchLayoutEditor::Current() {
    return current;
}

// Edits the running battle's controls when the MobileInput hub has a PlayerControls beside it,
// otherwise those of a fresh BattleHud. Only in the second case is preview set, and Finish relies
// on that to tell a HUD it must destroy from one it must leave alive.
TouchLayoutEditor& TouchLayoutEditor::Open(engine::World& world) {
    if (current != nullptr) {
        return *current;
    }
    PlayerControls* controls = MobileInput::instance != nullptr
                                   ? MobileInput::instance->GetComponent<PlayerControls>()
                                   : nullptr;
    engine::GameObject* preview = nullptr;
    if (controls == nullptr) {
        // No battle: a HUD of its own, with the touch controls shown.
        std::string error;
        if (auto templ = world.templates().FindTemplate("BattleHud", error)) {
            preview = world.Instantiate(*templ);
            if (engine::Transform* touch = preview->transform().Find("TouchControls")) {
                touch->gameObject().SetActive(true);
            }
            controls = preview->GetComponent<PlayerControls>();
        } else {
            engine::Log::Error("Controls: no battle HUD to edit: {}", error);
        }
    }
    engine::GameObject& root = MenuBuilder::Canvas(world, "TouchLayoutEditor", 125);
    auto* editor = root.AddComponent<TouchLayoutEditor>();
    current = editor;
    if (controls != nullptr) {
        editor->Attach(*controls, preview);
    }
    return *editor;
}

void TouchLayoutEditor::Attach(PlayerControls& controls, engine::GameObject* preview) {
    controls_ = &controls;
    preview_ = preview;
    controls.SetEditing(true);
    controls.Refresh();  // from the stored choices, as the battle would lay it out
    // Read only after Refresh, so that editing starts from the stored layout. CurrentLayout is the
    // layout as shown, already mirrored for a left-handed overlay, so mirrored_ has to be taken at
    // the same moment.
    working_ = controls.CurrentLayout();
    mirrored_ = controls.mirrored;

    // A see-through sheet over the whole screen takes the drags.
    engine::UiRect& sheet = MenuBuilder::Rect(gameObject(), "Sheet", {0.0f, 0.0f}, {0.0f, 0.0f});
    // Anchors in opposite corners with no size of its own stretch the sheet over its whole parent,
    // whatever the resolution.
    sheet.anchorMin = glm::vec2(0.0f);
    sheet.anchorMax = glm::vec2(1.0f);
    sheet.gameObject().AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.15f};
    gameObject().SetActive(true);

    engine::UiRect& mark =
        MenuBuilder::Rect(gameObject(), "Highlight", {0.0f, 0.0f}, {10.0f, 10.0f});
    highlight_ = mark.gameObject().AddComponent<engine::Image>();
    highlight_->color = {1.0f, 0.85f, 0.2f, 0.35f};
    // The highlight lies over the selected control and must not catch the pointer meant for the
    // sheet.
    highlight_->raycastTarget = false;
    highlight_->gameObject().SetActive(false);

    engine::GameObject& bar = MenuBuilder::Card(gameObject(), "Toolbar", {0.0f, 470.0f},
                                                {1500.0f, 110.0f}, {0.08f, 0.1f, 0.15f, 0.92f})
                                  .gameObject();
    struct Tool {
        const char* name;
        const char* label;
        float width;
    };
    const Tool tools[] = {{"Smaller", "Smaller", 150.0f}, {"Bigger", "Bigger", 150.0f},
                          {"Fainter", "Fainter", 150.0f}, {"Bolder", "Bolder", 150.0f},
                          {"Grid", "Grid: On", 170.0f},   {"Mirror", "Mirror", 150.0f},
                          {"Reset", "Reset", 140.0f},     {"Save", "Save", 140.0f},
                          {"Cancel", "Cancel", 150.0f}};
    // Left edge of the next button, in units from the middle of the bar. The first one is 150
    // wide, so its centre is at -700 + 75 = -625, and it is drawn 138 wide to leave a gap of 12.
    // The nine widths add up to 1350, so the row ends at 650, inside the bar's half width of 750.
    float x = -700.0f;
    for (const Tool& tool : tools) {
        engine::Button& button = MenuBuilder::Button(
            bar, tool.name, tool.label, {x + 0.5f * tool.width, 0.0f}, {tool.width - 12.0f, 80.0f});
        // The handler keeps its own copy of the name, because the tools array is gone by the time
        // a button is clicked.
        const std::string name = tool.name;
        button.onClick.Subscribe(*this, [this, name] {
            if (name == "Smaller") {
                // The inverse of the Bigger step, so one press of each brings back the same size,
                // apart from rounding, unless a bound was reached.
                Resize(1.0f / 1.1f);
            } else if (name == "Bigger") {
                Resize(1.1f);
            } else if (name == "Fainter") {
                Fade(-0.1f);
            } else if (name == "Bolder") {
                Fade(0.1f);
            } else if (name == "Grid") {
                ToggleGrid();
            } else if (name == "Mirror") {
                ToggleMirror();
            } else if (name == "Reset") {
                ResetLayout();
            } else if (name == "Save") {
                Save();
            } else {
                Cancel();
            }
        });
        if (name == "Grid") {
            gridLabel_ = MenuBuilder::ButtonText(button);
        }
        x += tool.width;
    }
    info_ = &MenuBuilder::Label(gameObject(), "Info", "Drag a control to move it", {0.0f, 380.0f},
                                {1400.0f, 56.0f}, 34);
    // Has to come last: Preview uses highlight_ without a null check, and info_ as soon as
    // something is selected.
    Preview();
}

void TouchLayoutEditor::OnDestroy() {
    if (current == this) {
        current = nullptr;
    }
}

// Finds the smallest scale at which the control's shorter side still reaches MinSide, but not less
// than kMinScale. For a control of 100 by 80 units and a MinSide of 60, the size asks for 60 / 80
// = 0.75. The result is capped at kMaxScale, since Resize passes it to std::clamp as the lower
// bound, which must not exceed the upper one.
float TouchLayoutEditor::MinScale(size_t control) const {
    if (controls_ == nullptr) {
        return TouchLayout::kMinScale;
    }
    const glm::vec2 normal = controls_->NormalSizes()[control];
    const float side = std::min(normal.x, normal.y);
    const float minSide = TouchLayout::MinSide(world().screen().dpi, controls_->CanvasScale());
    const float bySize = side > 0.0f ? minSide / side : 0.0f;
    return std::min(TouchLayout::kMaxScale, std::max(TouchLayout::kMinScale, bySize));
}

// Replaces the selection, also when nothing is hit, so a tap on an empty place deselects. Hidden
// or disabled controls are passed over, and among overlapping buttons the one with the lowest
// index wins.
bool TouchLayoutEditor::SelectAt(glm::vec2 screenPoint) {
    selected = -1;
    if (controls_ == nullptr) {
        return false;
    }
    // Buttons before the look panel, which lies under several of them.
    for (size_t pass = 0; pass < 2 && selected < 0; ++pass) {
        // The first pass tests everything but the look panel, the second the look panel alone, and
        // the second runs only if the first found nothing.
        for (size_t i = 0; i < TouchLayout::kCount; ++i) {
            const bool panel = TouchLayout::kControls[i] == "TouchControls/TouchPanel";
            const engine::UiRect* rect = controls_->ControlRect(i);
            if (panel == (pass == 1) && rect != nullptr && rect->isActiveAndEnabled() &&
                rect->Contains(screenPoint)) {
                selected = static_cast<int>(i);
                break;
            }
        }
    }
    if (selected >= 0) {
        // Distance from the control's centre to the finger, in canvas units, so that the control
        // doesn't jump under the finger when a drag begins. With a canvas scale of 2, a touch at
        // pixel (300, 200) is (150, 100); for a centre at (140, 90) the offset is (10, 10), which
        // MoveTo takes off again.
        grabOffset_ = screenPoint / controls_->CanvasScale() -
                      working_.places[static_cast<size_t>(selected)].centre;
    }
    Preview();
    return selected >= 0;
}

void TouchLayoutEditor::MoveTo(glm::vec2 screenPoint) {
    if (controls_ == nullptr || selected < 0) {
        return;
    }
    const auto i = static_cast<size_t>(selected);
    TouchLayout::Place& p = working_.places[i];
    const glm::vec2 half = 0.5f * controls_->NormalSizes()[i] * p.scale;
    const glm::vec2 canvas = controls_->CanvasSize();
    glm::vec2 centre =
        TouchLayout::Snap(screenPoint / controls_->CanvasScale() - grabOffset_, grid);
    // Clamped after snapping, so at an edge staying on screen wins over staying on the grid. A
    // control 200 wide at scale 1.5 has a half width of 150, and on a canvas 1920 wide its centre
    // stays within 150 to 1770. The inner max keeps the bounds in order when the control is larger
    // than the canvas.
    centre = glm::clamp(centre, half, glm::max(half, canvas - half));
    p.centre = centre;
    Preview();
}

void TouchLayoutEditor::Resize(float factor) {
    // Written as a negation so that a factor that is not a number is refused along with zero and
    // negative ones.
    if (controls_ == nullptr || selected < 0 || !(factor > 0.0f)) {
        return;
    }
    const auto i = static_cast<size_t>(selected);
    TouchLayout::Place& p = working_.places[i];
    p.scale = std::clamp(p.scale * factor, MinScale(i), TouchLayout::kMaxScale);
    // Growing near an edge keeps the control on the screen.
    const glm::vec2 half = 0.5f * controls_->NormalSizes()[i] * p.scale;
    p.centre = glm::clamp(p.centre, half, glm::max(half, controls_->CanvasSize() - half));
    Preview();
}

void TouchLayoutEditor::Fade(float delta) {
    if (selected < 0) {
        return;
    }
    TouchLayout::Place& p = working_.places[static_cast<size_t>(selected)];
    p.alpha = std::clamp(p.alpha + delta, TouchLayout::kMinAlpha, 1.0f);
    Preview();
}

void TouchLayoutEditor::ToggleGrid() {
    // Switching on gives a spacing of 40, whatever value was set before. Controls already placed
    // stay where they are until the next MoveTo snaps them.
    grid = grid > 0.0f ? 0.0f : 40.0f;
    if (gridLabel_ != nullptr) {
        gridLabel_->SetText(grid > 0.0f ? "Grid: On" : "Grid: Off");
    }
}

// The layout and the flag must flip together: working_ is kept as shown, and Save uses mirrored_
// to decide whether to turn it back.
void TouchLayoutEditor::ToggleMirror() {
    if (controls_ == nullptr) {
        return;
    }
    working_ = working_.Mirrored(controls_->CanvasSize().x);
    mirrored_ = !mirrored_;
    Preview();
}

// Loads the defaults into the working copy, mirrored if the overlay is, because DefaultLayout is
// for the unmirrored side. The stored layout is dropped only when Save sees resetPending_, so
// Cancel after a reset still keeps it.
void TouchLayoutEditor::ResetLayout() {
    if (controls_ == nullptr) {
        return;
    }
    working_ = controls_->DefaultLayout();
    if (mirrored_) {
        working_ = working_.Mirrored(controls_->CanvasSize().x);
    }
    resetPending_ = true;
    Preview();
}

void TouchLayoutEditor::Preview() {
    if (controls_ == nullptr) {
        return;
    }
    controls_->ApplyLayout(working_);
    if (selected < 0) {
        highlight_->gameObject().SetActive(false);
        return;
    }
    const auto i = static_cast<size_t>(selected);
    const TouchLayout::Place& p = working_.places[i];
    engine::UiRect* rect = highlight_->GetComponent<engine::UiRect>();
    // Both anchors go to the lower left corner, the origin that the places are measured from, so a
    // centre can be used directly as the position.
    rect->anchorMin = rect->anchorMax = glm::vec2(0.0f);
    rect->anchoredPosition = p.centre;
    // The frame stands out 8 units on each side: a control of 200 by 100 at scale 1.5 gets one of
    // 316 by 166.
    rect->sizeDelta = controls_->NormalSizes()[i] * p.scale + glm::vec2(16.0f);
    highlight_->gameObject().SetActive(true);
    info_->SetText(ShortName(i) + ": size " + std::to_string(std::lround(p.scale * 100.0f)) +
                   " %, opacity " + std::to_string(std::lround(p.alpha * 100.0f)) + " %");
}

// Stores the layout unmirrored under a key for the screen's shape, and the hand in a setting of
// its own, so one stored layout serves both sides.
void TouchLayoutEditor::Save() {
    if (controls_ != nullptr) {
        const engine::Screen& screen = world().screen();
        const std::string aspect = TouchLayout::AspectKey(screen.width, screen.height);
        const TouchLayout plain =
            mirrored_ ? working_.Mirrored(controls_->CanvasSize().x) : working_;
        const TouchLayout defaults = controls_->DefaultLayout();
        bool same = true;
        for (size_t i = 0; i < TouchLayout::kCount && same; ++i) {
            // Centres may differ by just under 0.05 units, which absorbs small rounding
            // differences, while scale and opacity must be exactly 1.
            same =
                glm::all(glm::lessThan(glm::abs(plain.places[i].centre - defaults.places[i].centre),
                                       glm::vec2(0.05f))) &&
                plain.places[i].scale == 1.0f && plain.places[i].alpha == 1.0f;
        }
        // A layout equal to the default is stored as no entry at all. Forget must run before the
        // save below, or it would drop what was just written.
        if (same || resetPending_) {
            TouchLayout::Forget(prefs(), aspect);
        }
        if (!same) {
            plain.Save(prefs(), aspect);
        }
        // Right-handed is the absence of the key, not a stored zero.
        if (mirrored_) {
            prefs().SetInt(ControlSettings::kLeftHandedKey, 1);
        } else {
            prefs().DeleteKey(ControlSettings::kLeftHandedKey);
        }
    }
    Finish();
}

void TouchLayoutEditor::Cancel() {
    Finish();
}

// Common end of Save and Cancel. On a battle HUD, Refresh lays the controls out from the stored
// choices again, so after Save it shows the new layout and after Cancel it undoes the preview.
// Save must therefore write its preferences before calling this.
void TouchLayoutEditor::Finish() {
    if (preview_ != nullptr) {
        world().Destroy(*preview_);
        preview_ = nullptr;
    } else if (controls_ != nullptr) {
        controls_->SetEditing(false);
        controls_->Refresh();
    }
    controls_ = nullptr;
    // Cleared here so that Current() is null before the controls screen opens, without depending
    // on when OnDestroy runs.
    if (current == this) {
        current = nullptr;
    }
    world().Destroy(gameObject());
    // Back to the controls screen it was opened from, if any.
    if (ControlsPanel::Made()) {
        ControlsPanel::Open(world());
    }
}

// Pointer-up is not asked for: the selection outlasts the touch, so that the toolbar has a control
// to work on.
bool TouchLayoutEditor::HandlesPointer(engine::PointerEventType type) const {
    return type == engine::PointerEventType::PointerDown ||
           type == engine::PointerEventType::BeginDrag || type == engine::PointerEventType::Drag;
}

// The press must come first, because SelectAt sets both the selection and the grab offset that the
// drag events use. A drag that began on an empty place moves nothing.
void TouchLayoutEditor::OnPointer(engine::PointerEventType type,
                                  const engine::PointerEventData& data) {
    if (type == engine::PointerEventType::PointerDown) {
        SelectAt(data.position);
    } else {
        MoveTo(data.position);
    }
}
