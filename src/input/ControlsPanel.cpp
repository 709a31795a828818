/*
 * Builds and runs the controls screen: one panel is created on first use, then hidden and shown
 * again. The preference store is the source of truth: a change edits the in-memory settings or
 * bindings, saves them, then reloads everything and rewrites the labels through Show. Rebinding
 * takes two steps: BeginRebind records the waiting action, and a later Update passes the first key
 * that goes down to TakeKey. Closing refreshes the battle controls if a hub carries them.
 */
#include "input/ControlsPanel.h"

#include "input/MenuBuilder.h"
#include "input/MobileInput.h"
#include "input/PlayerControls.h"
#include "input/TouchLayoutEditor.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <string>

namespace {

// The one panel, shown or hidden. Awake sets it and OnDestroy clears it, so it must not be used
// across the panel's destruction.
ControlsPanel* current = nullptr;

constexpr glm::vec4 kCardColor{0.10f, 0.13f, 0.19f, 0.97f};
constexpr glm::vec4 kWarnColor{1.0f, 0.55f, 0.45f, 1.0f};
constexpr glm::vec4 kOkColor{0.75f, 0.95f, 0.75f, 1.0f};

std::string Percent(int value) {
    return std::to_string(value) + " %";
}

// Null when there is no hub or the hub's object carries no PlayerControls; callers must check.
PlayerControls* BattleControls() {
    return MobileInput::instance != nullptr ? MobileInput::instance->GetComponent<PlayerControls>()
                                            : nullptr;
}

}  // namespace

void ControlsPanel::DeclareFields(engine::FieldList<ControlsPanel>& f) {
    f("capturing", &ControlsPanel::capturing)("status", &ControlsPanel::status);
    f.Op("BeginRebind", &ControlsPanel::BeginRebind)
        .Op("ResetKeys", &ControlsPanel::ResetKeys)
        .Op("Close", &ControlsPanel::Close);
}

ControlsPanel& ControlsPanel::Open(engine::World& world) {
    if (current == nullptr) {
        engine::GameObject& root = MenuBuilder::Canvas(world, "ControlsPanel", 120);
        current = root.AddComponent<ControlsPanel>();
    }
    current->gameObject().SetActive(true);
    // Show writes to texts that Build creates from Awake, so Awake must have run by this point.
    current->Show();
    return *current;
}

// Null also while the panel exists but is hidden, unlike Made, which stays true until it is
// destroyed.
ControlsPanel* ControlsPanel::Current() {
    return current != nullptr && current->gameObject().activeSelf() ? current : nullptr;
}

bool ControlsPanel::Made() {
    return current != nullptr;
}

void ControlsPanel::Awake() {
    current = this;
    Build();
}

void ControlsPanel::OnDestroy() {
    // Compared first so that destroying an older panel does not clear the pointer to one that has
    // since taken its place.
    if (current == this) {
        current = nullptr;
    }
}

void ControlsPanel::Build() {
    engine::GameObject& root = gameObject();
    engine::UiRect& veil = MenuBuilder::Rect(root, "Veil", {0.0f, 0.0f}, {0.0f, 0.0f});
    // Anchors at opposite corners with zero size and offset stretch the veil over the whole
    // canvas.
    veil.anchorMin = glm::vec2(0.0f);
    veil.anchorMax = glm::vec2(1.0f);
    veil.gameObject().AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.6f};
    engine::GameObject& card =
        MenuBuilder::Card(root, "Card", {0.0f, 0.0f}, {1640.0f, 1040.0f}, kCardColor).gameObject();
    MenuBuilder::Label(card, "Title", "Controls", {0.0f, 460.0f}, {600.0f, 80.0f}, 56);
    MenuBuilder::Button(card, "Close", "Close", {700.0f, 450.0f}, {200.0f, 140.0f})
        .onClick.Subscribe(*this, [this] { Close(); });

    // Left: switches, sensitivities and the layout editor.
    struct Switch {
        const char* name;
        const char* label;
        std::string_view key;
        // Address of the member that receives the created text, which lets one loop fill three
        // different fields for Show to write to later.
        engine::Text** text;
    };
    const Switch switches[] = {
        {"LeftHanded", "Left-handed controls", ControlSettings::kLeftHandedKey, &leftHanded_},
        {"InvertLook", "Invert vertical look", ControlSettings::kInvertLookKey, &invert_},
        {"Haptics", "Vibration", ControlSettings::kHapticsKey, &haptics_}};
    // Shared by both loops: the switches take rows 320, 175 and 30, and the sliders continue at
    // -115, -260 and -405.
    float y = 320.0f;
    for (const Switch& s : switches) {
        MenuBuilder::Label(card, std::string(s.name) + "Label", s.label, {-560.0f, y},
                           {400.0f, 70.0f}, 36, false);
        engine::Button& button =
            MenuBuilder::Button(card, s.name, "", {-230.0f, y}, {200.0f, 140.0f});
        // Copied for the lambda because the table is local and gone by the time of a click; the
        // characters it views are static constants.
        const std::string_view key = s.key;
        button.onClick.Subscribe(*this, [this, key] { Flip(key); });
        *s.text = MenuBuilder::ButtonText(button);
        y -= 145.0f;
    }
    struct Slider {
        const char* name;
        const char* label;
        std::string_view key;
        engine::Text** text;
    };
    const Slider sliders[] = {
        {"TouchLook", "Touch look speed", ControlSettings::kTouchLookKey, &touchLook_},
        {"MouseLook", "Mouse look speed", ControlSettings::kMouseLookKey, &mouseLook_},
        {"PadLook", "Pad look speed", ControlSettings::kPadLookKey, &padLook_}};
    for (const Slider& s : sliders) {
        MenuBuilder::Label(card, std::string(s.name) + "Label", s.label, {-560.0f, y},
                           {400.0f, 70.0f}, 36, false);
        const std::string_view key = s.key;
        MenuBuilder::Button(card, std::string(s.name) + "Less", "-", {-330.0f, y}, {140.0f, 140.0f})
            .onClick.Subscribe(*this, [this, key] { Nudge(key, -1); });
        *s.text = &MenuBuilder::Label(card, s.name, "", {-200.0f, y}, {120.0f, 70.0f}, 34);
        MenuBuilder::Button(card, std::string(s.name) + "More", "+", {-70.0f, y}, {140.0f, 140.0f})
            .onClick.Subscribe(*this, [this, key] { Nudge(key, 1); });
        y -= 145.0f;
    }
    MenuBuilder::Button(card, "EditLayout", "Edit touch layout", {-560.0f, 450.0f},
                        {400.0f, 140.0f})
        .onClick.Subscribe(*this, [this] {
            // Only hides the panel: `current` stays set, so a later Open reuses the same widgets.
            gameObject().SetActive(false);
            TouchLayoutEditor::Open(world());
        });

    // Right: the key bindings.
    MenuBuilder::Label(card, "KeysTitle", "Keys: click one, then press the new key",
                       {440.0f, 380.0f}, {700.0f, 60.0f}, 34);
    y = 310.0f;
    for (int i = 0; i < KeyBindings::kCount; ++i) {
        const auto& action = KeyBindings::kActions[static_cast<size_t>(i)];
        MenuBuilder::Label(card, std::string(action.name) + "Label", std::string(action.label),
                           {280.0f, y}, {400.0f, 54.0f}, 30, false);
        engine::Button& button = MenuBuilder::Button(card, "Key" + std::string(action.name), "",
                                                     {650.0f, y}, {300.0f, 56.0f});
        button.onClick.Subscribe(*this, [this, i] { BeginRebind(i); });
        // Indexed by action, so Show and BeginRebind can find the button whose label they change.
        keyButtons_[static_cast<size_t>(i)] = &button;
        y -= 62.0f;
    }
    MenuBuilder::Button(card, "ResetKeys", "Reset keys", {650.0f, y - 20.0f}, {300.0f, 80.0f})
        .onClick.Subscribe(*this, [this] { ResetKeys(); });
    statusText_ = &MenuBuilder::Label(card, "Status", "", {440.0f, -480.0f}, {760.0f, 56.0f}, 28);
}

// Discards whatever is in memory and reloads it from the store, so edits must be saved before this
// is called.
void ControlsPanel::Show() {
    settings_ = ControlSettings::Load(prefs());
    bindings_.Load(prefs());
    // Redrawing also ends a pending capture, matching the key labels, which are all rewritten
    // below.
    capturing = -1;
    // The keys are read as they are while the screen is up.
    if (auto* input = world().GetSystem<engine::Input>()) {
        input->ClearKeyRemaps();
    }
    const auto onOff = [](bool on) { return std::string(on ? "On" : "Off"); };
    leftHanded_->SetText(onOff(settings_.leftHanded));
    invert_->SetText(onOff(settings_.invertLook));
    haptics_->SetText(onOff(settings_.haptics));
    touchLook_->SetText(Percent(settings_.touchLook));
    mouseLook_->SetText(Percent(settings_.mouseLook));
    padLook_->SetText(Percent(settings_.padLook));
    for (int i = 0; i < KeyBindings::kCount; ++i) {
        if (engine::Text* text = MenuBuilder::ButtonText(*keyButtons_[static_cast<size_t>(i)])) {
            text->SetText(KeyBindings::KeyLabel(bindings_.Bound(i)));
        }
    }
    statusText_->SetText(status);
}

// Saving has to come before Show, which would otherwise reload the old values and lose the change.
void ControlsPanel::Store() {
    settings_.Save(prefs());
    bindings_.Save(prefs());
    Show();
}

void ControlsPanel::Close() {
    capturing = -1;
    gameObject().SetActive(false);
    if (PlayerControls* controls = BattleControls()) {
        controls->Refresh();
    }
}

// An unknown key changes nothing, but the current choices are still saved and redrawn.
void ControlsPanel::Flip(std::string_view key) {
    if (key == ControlSettings::kLeftHandedKey) {
        settings_.leftHanded = !settings_.leftHanded;
    } else if (key == ControlSettings::kInvertLookKey) {
        settings_.invertLook = !settings_.invertLook;
    } else if (key == ControlSettings::kHapticsKey) {
        settings_.haptics = !settings_.haptics;
    }
    Store();
}

// Each step is 10 percentage points, clamped to the allowed range: 100 with -1 gives 90, and 295
// with +1 gives 300 rather than 305.
void ControlsPanel::Nudge(std::string_view key, int steps) {
    int* value = key == ControlSettings::kTouchLookKey   ? &settings_.touchLook
                 : key == ControlSettings::kMouseLookKey ? &settings_.mouseLook
                 : key == ControlSettings::kPadLookKey   ? &settings_.padLook
                                                         : nullptr;
    if (value != nullptr) {
        *value = std::clamp(*value + 10 * steps, ControlSettings::kMinSensitivity,
                            ControlSettings::kMaxSensitivity);
    }
    Store();
}

void ControlsPanel::BeginRebind(int action) {
    // Also registered as an operation in DeclareFields, so the index need not come from a button;
    // outside 0 to kCount - 1 it would overrun the action and button tables.
    if (action < 0 || action >= KeyBindings::kCount) {
        return;
    }
    capturing = action;
    status = "Press the new key for \"" +
             std::string(KeyBindings::kActions[static_cast<size_t>(action)].label) +
             "\" (Escape cancels)";
    statusText_->color = kOkColor;
    statusText_->SetText(status);
    if (engine::Text* text = MenuBuilder::ButtonText(*keyButtons_[static_cast<size_t>(action)])) {
        // Placeholder while waiting; the next Show puts the bound key's label back.
        text->SetText("...");
    }
}

void ControlsPanel::TakeKey(engine::Key key) {
    if (capturing < 0) {
        return;
    }
    // Kept locally because the capture ends here whatever the outcome, so one key press answers
    // one request.
    const int action = capturing;
    capturing = -1;
    const std::string label(KeyBindings::kActions[static_cast<size_t>(action)].label);
    // Tested before Rebind, so Escape always cancels and can't be bound from this panel. Nothing
    // is saved; Show restores the label.
    if (key == engine::Key::Escape) {
        status = "";
        statusText_->color = kOkColor;
        Show();
        return;
    }
    // Rebind must set this to a valid action when it reports Conflict, since it then indexes the
    // action table.
    int holder = -1;
    switch (bindings_.Rebind(action, key, &holder)) {
        case KeyBindings::Result::Done:
            status = "\"" + label + "\" is on " + KeyBindings::KeyLabel(key);
            statusText_->color = kOkColor;
            break;
        case KeyBindings::Result::Conflict:
            status = KeyBindings::KeyLabel(key) + " is taken by \"" +
                     std::string(KeyBindings::kActions[static_cast<size_t>(holder)].label) +
                     "\"; move that first";
            statusText_->color = kWarnColor;
            break;
        case KeyBindings::Result::Reserved:
        case KeyBindings::Result::Unknown:
            status = KeyBindings::KeyLabel(key) + " cannot be bound";
            statusText_->color = kWarnColor;
            break;
    }
    // Runs for refusals too: Show prints the status set above and replaces the "..." with the key
    // actually bound.
    Store();
}

void ControlsPanel::ResetKeys() {
    bindings_.Reset();
    // Set before Store, because the Show inside it is what puts the message on screen.
    status = "Every key is back on its default";
    statusText_->color = kOkColor;
    Store();
}

void ControlsPanel::Update() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr || capturing < 0) {
        return;
    }
    // Starts at 1, so the key with value 0 is never captured. If two keys go down in the same
    // frame, the lower value wins and the other is ignored.
    for (int k = 1; k < static_cast<int>(engine::Key::Count); ++k) {
        if (input->GetKeyDown(static_cast<engine::Key>(k))) {
            TakeKey(static_cast<engine::Key>(k));
            return;
        }
    }
}
