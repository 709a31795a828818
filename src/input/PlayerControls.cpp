/*
 * Puts the player's settings and touch layout onto the battle overlay, deriving every placement
 * from a snapshot of the template rectangles taken in Awake. Start and Refresh load the settings
 * and then lay out; Update lays out again when the screen's pixel size changes. LayOut goes back
 * to the template, measures the controls, then applies a stored layout, a mirrored one or neither.
 * `touched_` records that ApplyLayout has moved the controls, so RestoreTemplate is needed before
 * the template can be measured. While `editing` is set, Start and Update leave the controls alone.
 */
#include "input/PlayerControls.h"

#include "input/MobileInput.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiRect.h"

#include <string>

void PlayerControls::DeclareFields(engine::FieldList<PlayerControls>& f) {
    f("customLayout", &PlayerControls::customLayout)("mirrored", &PlayerControls::mirrored)(
        "editing", &PlayerControls::editing);
    f.Op("Refresh", &PlayerControls::Refresh);
}

void PlayerControls::Awake() {
    for (size_t i = 0; i < TouchLayout::kCount; ++i) {
        engine::Transform* t = transform().Find(std::string(TouchLayout::kControls[i]));
        engine::UiRect* rect =
            t != nullptr ? t->gameObject().GetComponent<engine::UiRect>() : nullptr;
        // A control missing from this overlay keeps a null rect in its slot, so each loop over
        // `rects_` has to test for null.
        if (rect == nullptr) {
            continue;
        }
        rects_[i] = {rect,           rect->anchorMin,        rect->anchorMax,
                     rect->pivot,    rect->anchoredPosition, rect->sizeDelta,
                     t->localScale()};
    }
}

void PlayerControls::Start() {
    if (!editing) {
        Refresh();
    }
}

void PlayerControls::Update() {
    const engine::Screen& screen = world().screen();
    // The size is not recorded while editing, so a change made meanwhile is still noticed by the
    // first Update afterwards.
    if (!editing && (screen.width != width_ || screen.height != height_)) {
        LayOut();
    }
}

void PlayerControls::OnDestroy() {
    // The menus read the keys as they are.
    if (auto* input = world().GetSystem<engine::Input>()) {
        input->ClearKeyRemaps();
    }
}

void PlayerControls::Refresh() {
    // Settings come first: they set `mirrored`, which LayOut reads.
    ApplySettings();
    LayOut();
}

void PlayerControls::SetEditing(bool on) {
    auto* canvas = GetComponent<engine::Canvas>();
    // A repeated call must stop here: a second switch-on would save the lifted sort order and the
    // forced visibility as if they were the originals.
    if (on == editing) {
        return;
    }
    if (canvas != nullptr) {
        if (on) {
            sortOrder_ = canvas->sortOrder;
        }
        canvas->sortOrder = on ? 115 : sortOrder_;
    }
    for (size_t i = 0; i < TouchLayout::kCount; ++i) {
        if (engine::UiRect* rect = rects_[i].rect) {
            engine::GameObject& object = rect->gameObject();
            if (on) {
                shown_[i] = object.activeSelf();
            }
            // Switching on shows every control; switching off gives each one the active state
            // recorded just before.
            object.SetActive(on || shown_[i]);
        }
    }
    editing = on;
}

void PlayerControls::ApplySettings() {
    const ControlSettings settings = ControlSettings::Load(prefs());
    mirrored = settings.leftHanded;
    if (auto* input = world().GetSystem<engine::Input>()) {
        KeyBindings bindings;
        bindings.Load(prefs());
        bindings.Apply(*input);
        // Settings are percentages: 150 becomes a factor of 1.5. The vertical mouse factor also
        // carries the sign, while the hub gets inversion as a separate flag.
        const float mouse = static_cast<float>(settings.mouseLook) / 100.0f;
        input->SetMouseLookScale({mouse, mouse * settings.verticalSign()});
    }
    if (auto* hub = GetComponent<MobileInput>()) {
        hub->touchLookSensitivity = static_cast<float>(settings.touchLook) / 100.0f;
        hub->padLookSensitivity = static_cast<float>(settings.padLook) / 100.0f;
        hub->invertLook = settings.invertLook;
    }
}

float PlayerControls::CanvasScale() const {
    const auto* canvas = GetComponent<engine::Canvas>();
    const engine::Screen& screen = world().screen();
    return canvas != nullptr ? canvas->scaleFactor(screen.width, screen.height) : 1.0f;
}

glm::vec2 PlayerControls::CanvasSize() const {
    const engine::Screen& screen = world().screen();
    // Pixels divided by pixels per unit: 1920 x 1080 at a scale of 1.5 is 1280 x 720 units.
    return glm::vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)) /
           CanvasScale();
}

void PlayerControls::RestoreTemplate() {
    for (const TemplateRect& r : rects_) {
        if (r.rect == nullptr) {
            continue;
        }
        r.rect->anchorMin = r.anchorMin;
        r.rect->anchorMax = r.anchorMax;
        r.rect->pivot = r.pivot;
        r.rect->anchoredPosition = r.anchoredPosition;
        r.rect->sizeDelta = r.sizeDelta;
        r.rect->transform().SetLocalScale(r.scale);
        // A group added by ApplyLayout stays on the control, so its opacity has to be reset here.
        if (auto* group = r.rect->GetComponent<engine::CanvasGroup>()) {
            group->alpha = 1.0f;
        }
    }
    touched_ = false;
}

// Reading the default really moves the controls back to the template and leaves them there; a
// caller that wants another layout on screen must apply it again.
TouchLayout PlayerControls::DefaultLayout() {
    if (touched_) {
        RestoreTemplate();
    }
    return CurrentLayout();
}

TouchLayout PlayerControls::CurrentLayout() const {
    TouchLayout layout;
    const float scale = CanvasScale();
    for (size_t i = 0; i < TouchLayout::kCount; ++i) {
        const engine::UiRect* rect = rects_[i].rect;
        if (rect == nullptr) {
            continue;
        }
        const auto corners = rect->GetWorldCorners();
        TouchLayout::Place& p = layout.places[i];
        // The midpoint of two opposite corners is the centre whatever the pivot. Corners (300,
        // 150) and (450, 300) at a scale of 1.5 give (250, 150) units.
        p.centre = 0.5f * (corners[0] + corners[2]) / scale;
        p.scale = rect->transform().localScale().x;
        const auto* group = rect->GetComponent<engine::CanvasGroup>();
        p.alpha = group != nullptr ? group->alpha : 1.0f;
    }
    return layout;
}

void PlayerControls::ApplyLayout(const TouchLayout& layout) {
    for (size_t i = 0; i < TouchLayout::kCount; ++i) {
        engine::UiRect* rect = rects_[i].rect;
        if (rect == nullptr) {
            continue;
        }
        const TouchLayout::Place& p = layout.places[i];
        // The controls' parents span the whole canvas: place from its bottom-left corner.
        rect->anchorMin = rect->anchorMax = glm::vec2(0.0f);
        // With a central pivot the anchored position is the centre itself, the point CurrentLayout
        // reads back.
        rect->pivot = glm::vec2(0.5f);
        rect->anchoredPosition = p.centre;
        rect->sizeDelta = normal_[i];
        rect->transform().SetLocalScale({p.scale, p.scale, 1.0f});
        auto* group = rect->GetComponent<engine::CanvasGroup>();
        // A group is added only for a see-through control, but an existing one is always written,
        // so that opacity can return to 1.
        if (group == nullptr && p.alpha < 1.0f) {
            group = rect->gameObject().AddComponent<engine::CanvasGroup>();
        }
        if (group != nullptr) {
            group->alpha = p.alpha;
        }
    }
    touched_ = true;
}

void PlayerControls::LayOut() {
    const engine::Screen& screen = world().screen();
    // Recorded before anything else, so that Update does not lay out again every frame, even after
    // the early return below.
    width_ = screen.width;
    height_ = screen.height;
    // Sizes must be measured on the template: ApplyLayout gives controls fixed anchors and sizes,
    // which no longer follow the screen.
    if (touched_) {
        RestoreTemplate();
    }
    // Sizes at scale 1 on this screen: a stretched control (the look panel) changes with it.
    const float scale = CanvasScale();
    for (size_t i = 0; i < TouchLayout::kCount; ++i) {
        if (const engine::UiRect* rect = rects_[i].rect) {
            normal_[i] = rect->size() * glm::vec2(rects_[i].scale);
        }
    }
    const std::string aspect = TouchLayout::AspectKey(screen.width, screen.height);
    customLayout = false;
    TouchLayout layout;
    // Stored is true for even one saved value while Load needs them all, so a partial layout gets
    // the warning and an absent one passes silently.
    if (TouchLayout::Stored(prefs(), aspect)) {
        // Load gives no reason, so this text stands for its failure; Fits replaces it with its
        // own.
        std::string why = "a value is missing";
        if (TouchLayout::Load(prefs(), aspect, layout) &&
            layout.Fits(normal_, CanvasSize(), TouchLayout::MinSide(screen.dpi, scale), &why)) {
            customLayout = true;
        } else {
            engine::Log::Warning(
                "Controls: the saved touch layout for this screen is unusable "
                "({}); the default layout is used",
                why);
            // With the keys gone, the next layout pass finds nothing stored and does not warn
            // again.
            TouchLayout::Forget(prefs(), aspect);
        }
    }
    if (!customLayout && !mirrored) {
        return;  // the template as it is
    }
    if (!customLayout) {
        // Replaces whatever a failed Load or Fits left in `layout` with the template's places,
        // which the controls hold at this point.
        layout = CurrentLayout();
    }
    // Mirroring comes after loading, so stored layouts are kept in their unmirrored form.
    ApplyLayout(mirrored ? layout.Mirrored(CanvasSize().x) : layout);
}
