/*
 * Turns queued device events into per-frame state for keys, mouse, pad and touches, and reads
 * named axes and buttons from that state. The Queue methods only append to queue_; Poll clears the
 * one-frame flags, applies the events in order and then updates the axes. An event that would hide
 * an earlier change of the same button or finger moves to carried_ and is tried first in the next
 * Poll. The axis table is two parallel lists, settings_ and axisStates_, which must change
 * together.
 */
#include "platform/input/Input.h"

#include "platform/core/Log.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

float MoveTowards(float value, float target, float maxStep) {
    if (std::fabs(target - value) <= maxStep) {
        return target;
    }
    return value + (target > value ? maxStep : -maxStep);
}

InputAxisSettings KeyAxis(std::string name, Key negative, Key positive, Key altNegative,
                          Key altPositive) {
    InputAxisSettings axis;
    axis.name = std::move(name);
    axis.negative = negative;
    axis.positive = positive;
    axis.altNegative = altNegative;
    axis.altPositive = altPositive;
    return axis;
}

// Buttons react at once: common engines give them a huge sensitivity and gravity.
InputAxisSettings ButtonAxis(std::string name, Key positive, int mouseButton = -1) {
    InputAxisSettings axis;
    axis.name = std::move(name);
    axis.positive = positive;
    axis.positiveMouseButton = mouseButton;
    // Both are rates per second, so a frame of 1 ms or more covers the whole way between 0 and 1
    // in one step.
    axis.gravity = 1000.0f;
    axis.sensitivity = 1000.0f;
    return axis;
}

InputAxisSettings MouseAxis(std::string name, AxisSource source) {
    InputAxisSettings axis;
    axis.name = std::move(name);
    axis.source = source;
    // Scales the movement: a mouse delta of 30 reads as 3. UpdateAxes copies this kind of axis
    // without smoothing, so gravity, dead and snap have no effect on it.
    axis.sensitivity = 0.1f;
    axis.gravity = 0.0f;
    axis.dead = 0.0f;
    axis.snap = false;
    return axis;
}

// GetTouch returns a reference to this for a bad index, so it has to outlive the call.
const Touch kNoTouch{};

}  // namespace

Input::Input() {
    queue_.reserve(64);
    carried_.reserve(16);
    working_.reserve(64);
    touches_.reserve(10);
    deferredFingers_.reserve(10);
    // Both key tables must be filled before the first QueueKey: each key maps to itself, and
    // Key::Count in keyDownAs_ means that no press of that physical key is outstanding.
    ClearKeyRemaps();
    keyDownAs_.fill(Key::Count);
    for (auto& axis : DefaultAxes()) {
        AddAxis(std::move(axis));
    }
}

std::vector<InputAxisSettings> Input::DefaultAxes() {
    std::vector<InputAxisSettings> axes;
    axes.push_back(KeyAxis("Horizontal", Key::Left, Key::Right, Key::A, Key::D));
    axes.push_back(KeyAxis("Vertical", Key::Down, Key::Up, Key::S, Key::W));
    // The key and the mouse button are alternatives within one entry: either of them presses
    // Fire1.
    axes.push_back(ButtonAxis("Fire1", Key::LeftControl, 0));
    axes.push_back(ButtonAxis("Fire2", Key::LeftAlt, 1));
    axes.push_back(ButtonAxis("Fire3", Key::LeftShift, 2));
    axes.push_back(ButtonAxis("Jump", Key::Space));
    axes.push_back(ButtonAxis("Submit", Key::Return));
    axes.push_back(ButtonAxis("Cancel", Key::Escape));
    axes.push_back(MouseAxis("Mouse X", AxisSource::MouseX));
    axes.push_back(MouseAxis("Mouse Y", AxisSource::MouseY));
    axes.push_back(MouseAxis("Mouse ScrollWheel", AxisSource::ScrollWheel));
    // Gamepad triggers and bumpers: no gamepad is read, so they stay 0 unless bound to keys
    // or driven as virtual axes.
    for (const char* name : {"L_Trigger", "R_Trigger", "L_Button", "R_Button"}) {
        // GetKey reads Key::None as not held, so the entry yields 0, yet it makes the name known
        // and reading it logs no warning.
        axes.push_back(ButtonAxis(name, Key::None));
    }
    return axes;
}

// ---- Axis table ----

void Input::AddAxis(InputAxisSettings settings) {
    settings_.push_back(std::move(settings));
    // A fresh state at the same index as its settings; UpdateAxes and ReadAxis use one index for
    // both lists.
    axisStates_.emplace_back();
}

void Input::SetAxis(InputAxisSettings settings) {
    // Drops every entry with this name, so the new one stands alone and its smoothing starts
    // afresh. The name must be read before settings is moved from.
    RemoveAxis(settings.name);
    AddAxis(std::move(settings));
}

bool Input::RemoveAxis(std::string_view name) {
    bool removed = false;
    // Runs from the back, so an erase does not shift entries still to be checked.
    for (size_t i = settings_.size(); i-- > 0;) {
        if (settings_[i].name == name) {
            settings_.erase(settings_.begin() + static_cast<std::ptrdiff_t>(i));
            axisStates_.erase(axisStates_.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    return removed;
}

// ---- Virtual axes ----

void Input::SetVirtualAxis(std::string_view name, float value) {
    // Keeps one entry per name. Poll does not reset the value: it stays until it is set again or
    // cleared.
    for (auto& axis : virtualAxes_) {
        if (axis.name == name) {
            axis.value = value;
            return;
        }
    }
    virtualAxes_.push_back({std::string(name), value});
}

void Input::ClearVirtualAxis(std::string_view name) {
    std::erase_if(virtualAxes_, [name](const VirtualAxis& axis) { return axis.name == name; });
}

// The pointer holds only until virtualAxes_ is next changed.
const Input::VirtualAxis* Input::FindVirtual(std::string_view name) const {
    for (const auto& axis : virtualAxes_) {
        if (axis.name == name) {
            return &axis;
        }
    }
    return nullptr;
}

// ---- Queued events ----

void Input::QueueKey(Key key, bool down) {
    // Key::None and out-of-range keys stop here, as the value indexes both tables below.
    if (key <= Key::None || key >= Key::Count) {
        return;
    }
    const auto index = static_cast<size_t>(key);
    // A release goes out as whatever the press went out as.
    const bool pressed = keyDownAs_[index] != Key::Count;
    // If A is remapped to D, pressed, and the remap is cleared while it is held, the release still
    // goes out as D; sent as A, it would leave D held. A release with no known press uses the
    // current remap.
    const Key sent = !down && pressed ? keyDownAs_[index] : keyRemap_[index];
    keyDownAs_[index] = down ? sent : Key::Count;
    // A key mapped to None is swallowed. Its press was recorded as None above, so the release is
    // swallowed too, even if the remap changes in between.
    if (sent == Key::None) {
        return;
    }
    Push({EventType::Key, static_cast<int>(sent), down, TouchPhase::Began, {}});
}

void Input::SetKeyRemap(Key from, Key to) {
    // Only the target may be Key::None, which switches the key off. A key that is already down
    // keeps the old mapping for its release.
    if (from <= Key::None || from >= Key::Count || to < Key::None || to >= Key::Count) {
        return;
    }
    keyRemap_[static_cast<size_t>(from)] = to;
}

void Input::ClearKeyRemaps() {
    for (size_t i = 0; i < keyRemap_.size(); ++i) {
        keyRemap_[i] = static_cast<Key>(i);
    }
}

Key Input::MappedKey(Key physical) const {
    const auto index = static_cast<size_t>(physical);
    // A negative value turns into a huge index in the cast, so this one check covers both ends.
    return index < keyRemap_.size() ? keyRemap_[index] : Key::None;
}

void Input::QueuePadAxis(PadAxis axis, float value) {
    const int code = static_cast<int>(axis);
    // NaN has to be dropped here, because clamp would let it through.
    if (code < 0 || code >= static_cast<int>(PadAxis::Count) || !std::isfinite(value)) {
        return;
    }
    const bool trigger = axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger;
    // Triggers run from 0 to 1, sticks from -1 to 1.
    value = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    Push({EventType::Pad, code, false, TouchPhase::Began, {value, 0.0f}});
}

void Input::QueuePadButton(PadButton button, bool down) {
    const int index = static_cast<int>(button);
    if (index < 0 || index >= static_cast<int>(PadButton::Count)) {
        return;
    }
    // Axes, buttons and the connect event share one integer code: axes count from 0, buttons from
    // kPadButtonCode. QueueRecorded and ApplyPad tell them apart by the same ranges, so the ranges
    // must not overlap.
    Push({EventType::Pad, kPadButtonCode + index, down, TouchPhase::Began, {}});
}

void Input::QueuePadConnected(bool connected) {
    Push({EventType::Pad, kPadConnectCode, connected, TouchPhase::Began, {}});
}

void Input::QueueMouseButton(int button, bool down) {
    QueueMouseButtonFrom(button, down, true);
}

void Input::QueueMouseMove(glm::vec2 position) {
    QueueMouseMoveFrom(position, true);
}

void Input::QueueScroll(glm::vec2 delta) {
    Push({EventType::Scroll, 0, false, TouchPhase::Began, delta});
}

void Input::QueueTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
    Push({EventType::Touch, fingerId, false, phase, position});
}

// Each queueing path ends here, so the tap sees keys after remapping and emulated touches as
// events of their own.
void Input::Push(const QueuedEvent& event) {
    queue_.push_back(event);
    if (tap_) {
        tap_(event);
    }
}

// Takes events in the form the tap receives: keys are already remapped and emulated touches are
// separate events, so neither step is repeated. The checks are needed because Poll indexes its
// arrays with event.code unchecked; an event that fails them is dropped without a message.
void Input::QueueRecorded(const QueuedEvent& event) {
    switch (event.type) {
        case EventType::Key:
            if (event.code <= static_cast<int>(Key::None) ||
                event.code >= static_cast<int>(Key::Count)) {
                return;
            }
            break;
        case EventType::MouseButton:
            if (event.code < 0 || event.code >= kMouseButtons) {
                return;
            }
            if (event.code == 0) {
                // Keeps the queue-side mouse state current, so a live mouse event that follows
                // starts from the right button state.
                queuedLeftDown_ = event.down;
            }
            break;
        case EventType::MouseMove:
            queuedMousePosition_ = event.value;
            break;
        case EventType::Scroll:
            break;
        case EventType::Touch:
            if (event.phase < TouchPhase::Began || event.phase > TouchPhase::Canceled) {
                return;
            }
            break;
        case EventType::Pad: {
            const bool axis = event.code >= 0 && event.code < static_cast<int>(PadAxis::Count);
            const bool button = event.code >= kPadButtonCode &&
                                event.code < kPadButtonCode + static_cast<int>(PadButton::Count);
            // Written as a negated comparison so that NaN, which compares false, is rejected as
            // well.
            if ((!axis && !button && event.code != kPadConnectCode) ||
                (axis && !(std::fabs(event.value.x) <= 1.0f))) {
                return;
            }
            break;
        }
        default:
            return;
    }
    Push(event);
}

namespace {

// Bit 0 is held, bit 1 down, bit 2 up: a key pressed in the last poll packs to 3, one still held
// to 1, one just released to 4. The unpacking in RestoreState must use the same bits.
uint8_t PackButton(bool held, bool down, bool up) {
    return static_cast<uint8_t>((held ? 1 : 0) | (down ? 2 : 0) | (up ? 4 : 0));
}

}  // namespace

Input::State Input::SaveState() const {
    State s;
    s.keys.reserve(keys_.size());
    for (const ButtonState& key : keys_) {
        s.keys.push_back(PackButton(key.held, key.down, key.up));
    }
    for (const ButtonState& button : mouseButtons_) {
        s.mouseButtons.push_back(PackButton(button.held, button.down, button.up));
    }
    s.mousePosition = mousePosition_;
    s.mouseDelta = mouseDelta_;
    s.scrollDelta = scrollDelta_;
    s.mousePresent = mousePresent_;
    s.mouseEmulatesTouch = mouseEmulatesTouch_;
    // Both lists of events not yet applied are kept apart, since the carried ones must still run
    // before the queued ones.
    s.queued = queue_;
    s.carried = carried_;
    s.touches = touches_;
    s.queuedMousePosition = queuedMousePosition_;
    s.queuedLeftDown = queuedLeftDown_;
    // Values go out in table order without names, so they fit only a table with the same entries
    // in the same order.
    for (const AxisState& axis : axisStates_) {
        s.axes.emplace_back(axis.value, axis.raw);
    }
    for (const VirtualAxis& axis : virtualAxes_) {
        s.virtualAxes.emplace_back(axis.name, axis.value);
    }
    s.screenWidth = screenWidth_;
    return s;
}

void Input::RestoreState(const State& s) {
    const auto unpack = [](uint8_t bits, ButtonState& state) {
        state.held = (bits & 1) != 0;
        state.down = (bits & 2) != 0;
        state.up = (bits & 4) != 0;
        // This flag matters only while Poll runs, and Poll clears it first, so it is not part of
        // the saved bits.
        state.changed = false;
    };
    for (size_t i = 0; i < keys_.size(); ++i) {
        // Keys beyond the end of a shorter saved list become released.
        unpack(i < s.keys.size() ? s.keys[i] : 0, keys_[i]);
    }
    for (size_t i = 0; i < mouseButtons_.size(); ++i) {
        unpack(i < s.mouseButtons.size() ? s.mouseButtons[i] : 0, mouseButtons_[i]);
    }
    mousePosition_ = s.mousePosition;
    mouseDelta_ = s.mouseDelta;
    scrollDelta_ = s.scrollDelta;
    mousePresent_ = s.mousePresent;
    mouseEmulatesTouch_ = s.mouseEmulatesTouch;
    queue_.clear();
    carried_.clear();
    // Restored events were seen by any tap when they were first queued.
    auto tap = std::move(tap_);
    // Moving from tap_ does not promise to leave it empty, and Push would call whatever remains.
    tap_ = nullptr;
    // Through the same checks as recorded events.
    for (const QueuedEvent& event : s.carried) {
        QueueRecorded(event);
    }
    // QueueRecorded appends only to queue_, so the carried events are built there and then swapped
    // over, which leaves queue_ empty for the queued ones.
    std::swap(queue_, carried_);
    for (const QueuedEvent& event : s.queued) {
        QueueRecorded(event);
    }
    tap_ = std::move(tap);
    touches_ = s.touches;
    // These two must be set after the replay above, because QueueRecorded changes them as it goes.
    queuedMousePosition_ = s.queuedMousePosition;
    queuedLeftDown_ = s.queuedLeftDown;
    // With a different number of axes the indices would not match, so the current axis states are
    // left alone.
    if (s.axes.size() == axisStates_.size()) {
        for (size_t i = 0; i < axisStates_.size(); ++i) {
            axisStates_[i].value = s.axes[i].first;
            axisStates_[i].raw = s.axes[i].second;
        }
    }
    virtualAxes_.clear();
    for (const auto& [name, value] : s.virtualAxes) {
        virtualAxes_.push_back({name, value});
    }
    screenWidth_ = s.screenWidth;
}

void Input::QueueMouseButtonFrom(int button, bool down, bool emulate) {
    if (button < 0 || button >= kMouseButtons) {
        return;
    }
    // The mouse event must go in before the touch it causes: Poll relies on this order to tell an
    // emulated finger from a real one.
    Push({EventType::MouseButton, button, down, TouchPhase::Began, {}});
    if (button != 0) {
        return;
    }
    // Tracks the button as queued, not as polled, so several clicks between two polls are still
    // paired correctly.
    const bool wasDown = queuedLeftDown_;
    queuedLeftDown_ = down;
    // Only a real change makes a touch; a repeated press does not begin finger 0 again. The touch
    // is placed at the last queued mouse position.
    if (emulate && mouseEmulatesTouch_ && wasDown != down) {
        QueueTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, queuedMousePosition_);
    }
}

void Input::QueueMouseMoveFrom(glm::vec2 position, bool emulate) {
    Push({EventType::MouseMove, 0, false, TouchPhase::Began, position});
    queuedMousePosition_ = position;
    // A finger exists only while the left button is down, so plain hovering makes no touch.
    if (emulate && mouseEmulatesTouch_ && queuedLeftDown_) {
        QueueTouch(0, TouchPhase::Moved, position);
    }
}

void Input::SetMouseEmulatesTouch(bool on) {
    if (mouseEmulatesTouch_ && !on && queuedLeftDown_) {
        // The emulated finger must not stay down forever.
        QueueTouch(0, TouchPhase::Canceled, queuedMousePosition_);
    }
    // If this is turned on while the button is down, the next move queues Moved for finger 0,
    // which ApplyTouch starts as a new finger if it has none with that id.
    mouseEmulatesTouch_ = on;
}

// ---- Polling ----

void Input::PollInput(World& world) {
    // Saved and restored with the rest of the state, so it is refreshed on each poll from the
    // world's screen.
    screenWidth_ = world.screen().width;
    // Unscaled time keeps the smoothing of axes independent of the game's time scale.
    Poll(world.time().unscaledDeltaTime());
}

void Input::Poll(float deltaTime) {
    // Down and up last for exactly one poll, while held carries over. Clearing changed allows each
    // button one new transition.
    for (auto& key : keys_) {
        key.down = key.up = key.changed = false;
    }
    for (auto& button : mouseButtons_) {
        button.down = button.up = button.changed = false;
    }
    for (auto& button : padButtons_) {
        button.down = button.up = button.changed = false;
    }
    // Kept so that mouseDelta_ covers all moves of this poll: going from 10 to 14 to 20 gives 10,
    // before scaling.
    const glm::vec2 previousMouse = mousePosition_;
    scrollDelta_ = glm::vec2(0.0f);

    // Fingers that ended last frame leave; the others stand still until told otherwise.
    std::erase_if(touches_, [](const Touch& touch) {
        return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    });
    for (auto& touch : touches_) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = glm::vec2(0.0f);
    }
    // Holding back applies to one poll only; the events themselves wait in carried_.
    deferredFingers_.clear();

    // Events held back last poll come first, in their order.
    working_.clear();
    // Leaves carried_ empty, so the loop can add held-back events to it while it walks working_.
    // Swapping also keeps both buffers for reuse.
    std::swap(working_, carried_);
    working_.insert(working_.end(), queue_.begin(), queue_.end());
    queue_.clear();

    bool mouseButtonSeen = false;  // the mouse's emulated finger is not a touch player
    for (const QueuedEvent& event : working_) {
        bool applied = true;
        switch (event.type) {
            case EventType::Key:
                applied = ApplyButton(keys_[static_cast<size_t>(event.code)], event.down);
                lastDevice_ = InputDevice::KeyboardMouse;
                break;
            case EventType::MouseButton:
                applied = ApplyButton(mouseButtons_[static_cast<size_t>(event.code)], event.down);
                lastDevice_ = InputDevice::KeyboardMouse;
                mouseButtonSeen = true;
                break;
            case EventType::MouseMove:
                mousePosition_ = event.value;
                break;
            case EventType::Pad:
                applied = ApplyPad(event);
                break;
            case EventType::Scroll:
                scrollDelta_ += event.value;
                break;
            case EventType::Touch:
                applied = ApplyTouch(event);
                // An emulated Began comes after its mouse button event, so the flag is already set
                // and the device stays keyboard and mouse.
                if (event.phase == TouchPhase::Began && !mouseButtonSeen) {
                    lastDevice_ = InputDevice::Touch;
                }
                break;
        }
        // Held-back events keep their relative order, which ApplyButton and ApplyTouch depend on.
        if (!applied) {
            carried_.push_back(event);
        }
    }
    working_.clear();
    mouseDelta_ = (mousePosition_ - previousMouse) * mouseLookScale_;
    // Must come last: the axes read the held keys, mouse delta and scroll worked out above.
    UpdateAxes(deltaTime);
}

bool Input::ApplyButton(ButtonState& state, bool down) {
    // Press, release and press queued together take three polls: the first applies the press and
    // holds back the other two, the second applies the release, the third the last press.
    if (state.changed) {
        // A second transition in one poll waits for the next, so none is lost.
        return false;
    }
    // A repeat of the current state, such as keyboard auto-repeat, is used up without raising down
    // again and without blocking a real change later in this poll.
    if (state.held == down) {
        return true;
    }
    state.held = down;
    state.down = down;
    state.up = !down;
    state.changed = true;
    return true;
}

bool Input::ApplyPad(const QueuedEvent& event) {
    if (event.code == kPadConnectCode) {
        padConnected_ = event.down;
        if (!event.down) {
            // Pulled out: nothing stays held.
            padAxes_.fill(0.0f);
            for (auto& button : padButtons_) {
                if (button.held && !button.changed) {
                    button.held = false;
                    button.up = true;
                }
            }
            if (lastDevice_ == InputDevice::Pad) {
                lastDevice_ = InputDevice::KeyboardMouse;
            }
        }
        return true;
    }
    // An axis or button event counts as proof of a pad, even when no connect event was queued.
    padConnected_ = true;
    if (event.code < kPadButtonCode) {
        padAxes_[static_cast<size_t>(event.code)] = event.value.x;
        // Small values are stored but do not switch the device: 0.2 from a resting stick leaves it
        // as it was, 0.3 makes it the pad.
        if (std::fabs(event.value.x) >= 0.25f) {
            lastDevice_ = InputDevice::Pad;
        }
        return true;
    }
    lastDevice_ = InputDevice::Pad;
    return ApplyButton(padButtons_[static_cast<size_t>(event.code - kPadButtonCode)], event.down);
}

float Input::GetPadAxis(PadAxis axis) const {
    const auto index = static_cast<size_t>(axis);
    // An index outside the array, including a negative one after the cast, reads as a centred
    // axis.
    return index < padAxes_.size() ? padAxes_[index] : 0.0f;
}

bool Input::GetPadButton(PadButton button) const {
    const auto index = static_cast<size_t>(button);
    return index < padButtons_.size() && padButtons_[index].held;
}

bool Input::GetPadButtonDown(PadButton button) const {
    const auto index = static_cast<size_t>(button);
    return index < padButtons_.size() && padButtons_[index].down;
}

bool Input::GetPadButtonUp(PadButton button) const {
    const auto index = static_cast<size_t>(button);
    return index < padButtons_.size() && padButtons_[index].up;
}

bool Input::ApplyTouch(const QueuedEvent& event) {
    const int id = event.code;
    // Once one event of a finger is held back, its later ones must wait too, or they would
    // overtake it. Other fingers go on as normal.
    if (std::find(deferredFingers_.begin(), deferredFingers_.end(), id) != deferredFingers_.end()) {
        return false;
    }
    auto defer = [&] {
        // Remembers the finger for the rest of this poll; the false result makes Poll carry the
        // event over.
        deferredFingers_.push_back(id);
        return false;
    };
    size_t index = 0;
    while (index < touches_.size() && touches_[index].fingerId != id) {
        ++index;
    }
    const bool known = index < touches_.size();
    const bool ending = event.phase == TouchPhase::Ended || event.phase == TouchPhase::Canceled;

    if (!known) {
        // Adding the finger here would show a touch that had already ended.
        if (ending) {
            return true;  // a finger we never saw: nothing to end
        }
        // Began, or a move of a finger we missed the start of.
        touches_.push_back({id, event.value, glm::vec2(0.0f), TouchPhase::Began});
        return true;
    }

    Touch& touch = touches_[index];
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        // Began, Ended and Began again for one id thus spread over three polls: the ended touch
        // has to be shown for a frame and erased before the id can start anew.
        return defer();  // the id comes back next frame as a new finger
    }
    if (ending && touch.phase == TouchPhase::Began) {
        // A quick tap within one poll shows Began in this frame and Ended in the next.
        return defer();  // let the frame of Began be seen
    }
    const glm::vec2 moved = event.value - touch.position;
    touch.position = event.value;
    // In its first frame a finger takes the newest position but stays Began with a delta of zero.
    if (touch.phase != TouchPhase::Began) {
        // Adds up over the poll: moves from 10 to 13 to 18 give a delta of 8.
        touch.deltaPosition += moved;
        // The end wins over Moved, while the delta still holds the last stretch of movement.
        if (ending) {
            touch.phase = event.phase;
        } else if (moved != glm::vec2(0.0f)) {
            touch.phase = TouchPhase::Moved;
        }
    }
    return true;
}

void Input::UpdateAxes(float deltaTime) {
    for (size_t i = 0; i < settings_.size(); ++i) {
        const InputAxisSettings& axis = settings_[i];
        AxisState& state = axisStates_[i];
        state.raw = EntryRaw(axis);
        // Mouse and wheel values are already amounts per frame, so they are taken as they are;
        // only button axes are smoothed.
        if (axis.source != AxisSource::Buttons) {
            state.value = state.raw;
            continue;
        }
        const float target = state.raw;
        if (target != 0.0f) {
            // A negative product means the value and the target lie on opposite sides. With snap,
            // turning from -0.6 to 1 starts at 0 instead of first working back through the
            // negative side.
            if (axis.snap && state.value * target < 0.0f) {
                state.value = 0.0f;
            }
            // With a sensitivity of 3 and a frame of 0.02 s the value moves by 0.06.
            state.value = MoveTowards(state.value, target, axis.sensitivity * deltaTime);
        } else {
            // Gravity applies only once the raw value is 0, that is with nothing held or both
            // directions held.
            state.value = MoveTowards(state.value, 0.0f, axis.gravity * deltaTime);
        }
    }
}

float Input::PositiveRaw(const InputAxisSettings& axis) const {
    // Unused bindings need no special case: Key::None and mouse button -1 both read as not held.
    const bool held = GetKey(axis.positive) || GetKey(axis.altPositive) ||
                      GetMouseButton(axis.positiveMouseButton);
    return held ? 1.0f : 0.0f;
}

float Input::EntryRaw(const InputAxisSettings& axis) const {
    switch (axis.source) {
        case AxisSource::MouseX:
            // No delta time here: the delta is already the whole movement of this poll, and
            // scaling it by time would make it depend on the frame rate.
            return mouseDelta_.x * axis.sensitivity;
        case AxisSource::MouseY:
            return mouseDelta_.y * axis.sensitivity;
        case AxisSource::ScrollWheel:
            return scrollDelta_.y * axis.sensitivity;
        case AxisSource::Buttons:
            break;
    }
    const float negative = (GetKey(axis.negative) || GetKey(axis.altNegative)) ? 1.0f : 0.0f;
    // Opposite keys held together cancel out to 0.
    return PositiveRaw(axis) - negative;
}

// ---- Reading ----

bool Input::GetKey(Key key) const {
    const auto index = static_cast<size_t>(key);
    // Key::None stands for an unused binding in the axis table, so it is ruled out before the
    // lookup.
    return key != Key::None && index < keys_.size() && keys_[index].held;
}

bool Input::GetKeyDown(Key key) const {
    const auto index = static_cast<size_t>(key);
    return key != Key::None && index < keys_.size() && keys_[index].down;
}

bool Input::GetKeyUp(Key key) const {
    const auto index = static_cast<size_t>(key);
    return key != Key::None && index < keys_.size() && keys_[index].up;
}

bool Input::anyKey() const {
    // Looks at keys only; mouse buttons, pad buttons and touches do not count.
    return std::any_of(keys_.begin(), keys_.end(), [](const ButtonState& s) { return s.held; });
}

bool Input::anyKeyDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const ButtonState& s) { return s.down; });
}

bool Input::GetMouseButton(int button) const {
    // The range check also makes -1, the default for axes without a mouse button, read as not
    // held.
    return button >= 0 && button < kMouseButtons && mouseButtons_[static_cast<size_t>(button)].held;
}

bool Input::GetMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtons && mouseButtons_[static_cast<size_t>(button)].down;
}

bool Input::GetMouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons && mouseButtons_[static_cast<size_t>(button)].up;
}

float Input::ReadAxis(std::string_view name, bool smoothed) const {
    bool found = false;
    bool clamp = false;
    float best = 0.0f;
    for (size_t i = 0; i < settings_.size(); ++i) {
        const InputAxisSettings& axis = settings_[i];
        if (axis.name != name) {
            continue;
        }
        found = true;
        float value = smoothed ? axisStates_[i].value : axisStates_[i].raw;
        if (axis.source == AxisSource::Buttons) {
            // One button entry is enough to limit the result to -1 to 1; pure mouse and wheel axes
            // can go beyond it.
            clamp = true;
            // The dead zone applies to the smoothed value only; GetAxisRaw skips it.
            if (smoothed && std::fabs(value) < axis.dead) {
                value = 0.0f;
            }
        }
        if (axis.invert) {
            value = -value;
        }
        // Entries with the same name do not add up, the strongest wins: 0.4 and -0.7 give -0.7. On
        // a tie in size the earlier entry stays.
        if (std::fabs(value) > std::fabs(best)) {
            best = value;
        }
    }
    if (const VirtualAxis* axis = FindVirtual(name)) {
        // The virtual value is added on top: a held key at 1 plus a virtual 0.5 makes 1.5, which
        // the clamp brings back to 1.
        best += axis->value;
        // A name that exists only as a virtual axis is clamped too, but one that shares its name
        // with a mouse axis is not.
        clamp = clamp || !found;
        found = true;
    }
    if (!found) {
        WarnUnknown(name);
        return 0.0f;
    }
    return clamp ? std::clamp(best, -1.0f, 1.0f) : best;
}

float Input::GetAxis(std::string_view name) const {
    return ReadAxis(name, true);
}

float Input::GetAxisRaw(std::string_view name) const {
    return ReadAxis(name, false);
}

// Shared search behind the three button reads: pred tests one entry, and the first match among
// entries of this name ends the search. Only the axis table counts, so a virtual axis does not
// press a button.
template <class Pred>
bool Input::AnyPositive(std::string_view name, Pred pred) const {
    bool found = false;
    for (const InputAxisSettings& axis : settings_) {
        if (axis.name != name) {
            continue;
        }
        found = true;
        if (pred(axis)) {
            return true;
        }
    }
    if (!found) {
        WarnUnknown(name);
    }
    return false;
}

bool Input::GetButton(std::string_view name) const {
    // Only the positive side is a button: holding the negative key of Horizontal moves the axis
    // but does not make this true.
    return AnyPositive(name, [this](const InputAxisSettings& axis) {
        return GetKey(axis.positive) || GetKey(axis.altPositive) ||
               GetMouseButton(axis.positiveMouseButton);
    });
}

bool Input::GetButtonDown(std::string_view name) const {
    // Each binding is tested by itself, so clicking the mouse while the key of the same entry is
    // already held reports down again.
    return AnyPositive(name, [this](const InputAxisSettings& axis) {
        return GetKeyDown(axis.positive) || GetKeyDown(axis.altPositive) ||
               GetMouseButtonDown(axis.positiveMouseButton);
    });
}

bool Input::GetButtonUp(std::string_view name) const {
    return AnyPositive(name, [this](const InputAxisSettings& axis) {
        // In the same way, letting go of one binding reports up even while another still holds the
        // button.
        return GetKeyUp(axis.positive) || GetKeyUp(axis.altPositive) ||
               GetMouseButtonUp(axis.positiveMouseButton);
    });
}

const Touch& Input::GetTouch(int index) const {
    // The index is a place in the current list, not a finger id, and it can shift when Poll
    // removes ended touches. For the same reason the returned reference should not be kept past
    // the next Poll.
    if (index < 0 || index >= touchCount()) {
        Log::Error("Input: touch index {} out of range (touch count {})", index, touchCount());
        return kNoTouch;
    }
    return touches_[static_cast<size_t>(index)];
}

void Input::WarnUnknown(std::string_view name) const {
    // Once per name: the same read usually repeats every frame.
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) {
        return;
    }
    // Grows by one for each distinct unknown name, and stores a copy because the caller's view may
    // not last.
    warned_.emplace_back(name);
    Log::Warning("Input: no axis or button named '{}'", name);
}

}  // namespace engine
