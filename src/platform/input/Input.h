#pragma once

#include "platform/input/InputAxisSettings.h"
#include "platform/input/Key.h"
#include "platform/input/Pad.h"
#include "platform/input/Touch.h"
#include "platform/scene/WorldSystem.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// Keyboard, mouse, touch and named axes. Events are queued by the window (HandleSdlEvent)
/// or by tests and scenario timelines (Queue*) and take effect at the next PollInput; the
/// polled state then holds for the whole frame.
class Input : public WorldSystem {
  public:
    /// Number of mouse buttons tracked (left, right, middle, back, forward).
    static constexpr int kMouseButtons = 5;

    /// Starts with the default axis table (DefaultAxes).
    Input();
    /// Closes the pads it opened.
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // ---- Polled state, valid for the current frame ----

    /// The key is held.
    bool GetKey(Key key) const;
    /// The key went down this frame.
    bool GetKeyDown(Key key) const;
    /// The key went up this frame.
    bool GetKeyUp(Key key) const;
    /// Some key is held.
    bool anyKey() const;
    /// Some key went down this frame.
    bool anyKeyDown() const;
    /// The mouse button (0 left, 1 right, 2 middle) is held.
    bool GetMouseButton(int button) const;
    /// The mouse button went down this frame.
    bool GetMouseButtonDown(int button) const;
    /// The mouse button went up this frame.
    bool GetMouseButtonUp(int button) const;
    /// Pointer position in pixels from the bottom-left corner.
    glm::vec2 mousePosition() const { return mousePosition_; }
    /// Pointer movement this frame in pixels.
    glm::vec2 mouseDelta() const { return mouseDelta_; }
    /// Scroll of this frame (notches; y positive away from the user).
    glm::vec2 mouseScrollDelta() const { return scrollDelta_; }

    /// Smoothed named axis: key axes move towards their target by sensitivity per second and
    /// back by gravity; mouse axes are this frame's movement × sensitivity. A set virtual
    /// axis of the same name is added (clamped to [-1, 1] for key axes). 0 with a warning
    /// for an unknown name.
    float GetAxis(std::string_view name) const;
    /// Unsmoothed named axis: -1, 0 or 1 for keys; as GetAxis for mouse axes.
    float GetAxisRaw(std::string_view name) const;
    /// A positive key or mouse button of the named axis is held.
    bool GetButton(std::string_view name) const;
    /// A positive key or mouse button of the named axis went down this frame.
    bool GetButtonDown(std::string_view name) const;
    /// A positive key or mouse button of the named axis went up this frame.
    bool GetButtonUp(std::string_view name) const;

    /// Fingers on the screen this frame (including those that ended this frame).
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// The touch at an index below touchCount(); a blank touch with an error otherwise.
    const Touch& GetTouch(int index) const;
    /// A mouse is attached (true on desktop unless told otherwise).
    bool mousePresent() const { return mousePresent_; }
    /// Tells whether a mouse is attached.
    void SetMousePresent(bool present) { mousePresent_ = present; }

    // ---- Game controller (the pads in use merged into one) ----

    /// Some game controller is plugged in.
    bool padConnected() const { return padConnected_; }
    /// A pad axis: sticks -1 to 1 with up and right positive, triggers 0 to 1; 0 with no pad.
    float GetPadAxis(PadAxis axis) const;
    /// The pad button is held.
    bool GetPadButton(PadButton button) const;
    /// The pad button went down this frame.
    bool GetPadButtonDown(PadButton button) const;
    /// The pad button went up this frame.
    bool GetPadButtonUp(PadButton button) const;
    /// What the player touched last: keys or mouse, a finger, or the pad (a stick counts
    /// once it leaves its rest by a quarter).
    InputDevice lastDevice() const { return lastDevice_; }
    /// Plays a rumble on the pads (and, in the browser, the device's vibration) for
    /// `milliseconds`, motor strengths 0 to 1; false when nothing could play it.
    bool Rumble(float lowFrequency, float highFrequency, int milliseconds);
    /// Calls `tap` with every rumble asked for instead of playing it (an empty function
    /// plays them again); for tests and headless runs.
    void SetRumbleTap(std::function<void(float, float, int)> tap) { rumbleTap_ = std::move(tap); }
    /// Starts the platform's game-controller support: pads plugged in now or later are
    /// opened as their events arrive. A window build calls it once.
    static bool StartGamepads();

    // ---- Key bindings ----

    /// From now on the physical key `from` acts as `to` (Key::None: it does nothing). Keys
    /// queued by the window, QueueKey and scenarios are translated; recorded events are not,
    /// so a replay holds what the keys meant. A key held while its mapping changes is still
    /// released as what it went down as.
    void SetKeyRemap(Key from, Key to);
    /// Every key acts as itself again.
    void ClearKeyRemaps();
    /// What the physical key acts as.
    Key MappedKey(Key physical) const;

    // ---- Look scaling ----

    /// Factor on mouseDelta() and the mouse axes (a negative y inverts vertical look);
    /// (1, 1) by default.
    void SetMouseLookScale(glm::vec2 scale) { mouseLookScale_ = scale; }
    /// The factor on mouse movement.
    glm::vec2 mouseLookScale() const { return mouseLookScale_; }

    // ---- Axis table ----

    /// The built-in table: Horizontal, Vertical, Fire1-3, Jump, Submit, Cancel, Mouse X,
    /// Mouse Y, Mouse ScrollWheel and the trigger/bumper axes (unbound by default).
    static std::vector<InputAxisSettings> DefaultAxes();
    /// Adds an entry; an entry with an existing name adds a second source for that axis.
    void AddAxis(InputAxisSettings settings);
    /// Replaces every entry of this name with one entry (adds it if absent).
    void SetAxis(InputAxisSettings settings);
    /// Removes every entry of this name; false if there was none.
    bool RemoveAxis(std::string_view name);
    /// The current table.
    std::span<const InputAxisSettings> axes() const { return settings_; }

    // ---- Virtual axes (on-screen joysticks) ----

    /// Sets a virtual axis; it is added to the named axis of the same name until cleared.
    /// A virtual axis needs no table entry.
    void SetVirtualAxis(std::string_view name, float value);
    /// Removes a virtual axis.
    void ClearVirtualAxis(std::string_view name);

    // ---- Events; they take effect at the next PollInput ----

    /// A key went down or up.
    void QueueKey(Key key, bool down);
    /// A mouse button went down or up at the current pointer position.
    void QueueMouseButton(int button, bool down);
    /// The pointer moved to a position in pixels from the bottom-left corner.
    void QueueMouseMove(glm::vec2 position);
    /// The wheel scrolled.
    void QueueScroll(glm::vec2 delta);
    /// A finger began, moved, stayed, ended or was cancelled at a position in pixels from
    /// the bottom-left corner.
    void QueueTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    /// A pad axis moved to `value` (clamped to its range).
    void QueuePadAxis(PadAxis axis, float value);
    /// A pad button went down or up.
    void QueuePadButton(PadButton button, bool down);
    /// The first pad was plugged in, or the last one pulled out (which lets go of its
    /// sticks and buttons).
    void QueuePadConnected(bool connected);
    /// Desktop: the left mouse button acts as finger 0 (default true).
    void SetMouseEmulatesTouch(bool on);
    /// Whether the left mouse button acts as finger 0.
    bool mouseEmulatesTouch() const { return mouseEmulatesTouch_; }

    /// Translates a raw SDL_Event (passed as const void*) into queued events; the window
    /// size in pixels is needed to flip y and to scale finger positions.
    void HandleSdlEvent(const void* sdlEvent, int windowWidth, int windowHeight);
    /// As above, with the width of the screen seen at the last PollInput.
    void HandleSdlEvent(const void* sdlEvent, int windowHeight);

    /// Applies the queued events and advances the axes by the frame's real time.
    void PollInput(World& world) override;
    /// Applies the queued events and advances the axes by `deltaTime` seconds.
    void Poll(float deltaTime);

    // ---- Recording and replaying input ----

    /// Kinds of queued events.
    enum class EventType : uint8_t { Key, MouseButton, MouseMove, Scroll, Touch, Pad };
    /// Pad events: `code` below this is an axis (value.x), from it a button (down), and
    /// kPadConnectCode the plugging in or out (down).
    static constexpr int kPadButtonCode = 16;
    /// The code of a pad's plugging in or out.
    static constexpr int kPadConnectCode = 255;
    /// One event as it waits for PollInput: what a replay stores and queues again.
    struct QueuedEvent {
        EventType type;
        int code;  // key, button or finger id
        bool down;
        TouchPhase phase;
        glm::vec2 value;
    };
    /// Everything polling depends on, to continue the same input elsewhere (a replay that
    /// starts in the middle of a run).
    struct State {
        /// Per key, then per mouse button: bit 0 held, 1 went down, 2 went up this frame.
        std::vector<uint8_t> keys;
        std::vector<uint8_t> mouseButtons;
        glm::vec2 mousePosition{0.0f};
        glm::vec2 mouseDelta{0.0f};
        glm::vec2 scrollDelta{0.0f};
        bool mousePresent = true;
        bool mouseEmulatesTouch = true;
        std::vector<QueuedEvent> queued;
        std::vector<QueuedEvent> carried;
        std::vector<Touch> touches;
        glm::vec2 queuedMousePosition{0.0f};
        bool queuedLeftDown = false;
        /// Smoothed and raw value of each entry of the axis table, in table order.
        std::vector<std::pair<float, float>> axes;
        std::vector<std::pair<std::string, float>> virtualAxes;
        int screenWidth = 1280;
    };
    /// Calls `tap` with every event as it is queued, emulated touches included (an empty
    /// function stops it).
    void SetQueueTap(std::function<void(const QueuedEvent&)> tap) { tap_ = std::move(tap); }
    /// Queues an event exactly as recorded (no emulated touch is made of it again); events
    /// naming no key, button or phase are dropped.
    void QueueRecorded(const QueuedEvent& event);
    /// The state as it stands.
    State SaveState() const;
    /// Continues from a saved state; axis values apply only when the axis table has as many
    /// entries as when they were saved.
    void RestoreState(const State& state);

  private:
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
        bool changed = false;  // had a transition this poll; later events wait a frame
    };
    struct AxisState {
        float value = 0.0f;
        float raw = 0.0f;
    };
    struct VirtualAxis {
        std::string name;
        float value = 0.0f;
    };

    void Push(const QueuedEvent& event);
    void QueueMouseButtonFrom(int button, bool down, bool emulate);
    void QueueMouseMoveFrom(glm::vec2 position, bool emulate);
    static bool ApplyButton(ButtonState& state, bool down);
    bool ApplyTouch(const QueuedEvent& event);
    void UpdateAxes(float deltaTime);
    float PositiveRaw(const InputAxisSettings& axis) const;
    float EntryRaw(const InputAxisSettings& axis) const;
    const VirtualAxis* FindVirtual(std::string_view name) const;
    float ReadAxis(std::string_view name, bool smoothed) const;
    template <class Pred>
    bool AnyPositive(std::string_view name, Pred pred) const;
    void WarnUnknown(std::string_view name) const;
    int MapSdlFinger(int64_t sdlFinger, bool create);
    void ReleaseSdlFinger(int64_t sdlFinger);
    bool ApplyPad(const QueuedEvent& event);
    void HandleSdlPadEvent(const void* sdlEvent);

    std::array<ButtonState, static_cast<size_t>(Key::Count)> keys_{};
    std::array<ButtonState, kMouseButtons> mouseButtons_{};
    glm::vec2 mousePosition_{0.0f};
    glm::vec2 mouseDelta_{0.0f};
    glm::vec2 scrollDelta_{0.0f};
    bool mousePresent_ = true;
    bool mouseEmulatesTouch_ = true;

    std::vector<QueuedEvent> queue_;
    std::vector<QueuedEvent> carried_;  // events held back to the next poll
    std::vector<QueuedEvent> working_;
    std::vector<Touch> touches_;
    std::vector<int> deferredFingers_;  // fingers whose events wait for the next poll

    // Queue-time view of the mouse, for the emulated finger.
    glm::vec2 queuedMousePosition_{0.0f};
    bool queuedLeftDown_ = false;

    std::array<ButtonState, static_cast<size_t>(PadButton::Count)> padButtons_{};
    std::array<float, static_cast<size_t>(PadAxis::Count)> padAxes_{};
    bool padConnected_ = false;
    InputDevice lastDevice_ = InputDevice::KeyboardMouse;
    std::vector<std::pair<int32_t, void*>> openPads_;  // SDL instance id, controller
    std::function<void(float, float, int)> rumbleTap_;

    std::array<Key, static_cast<size_t>(Key::Count)> keyRemap_{};
    std::array<Key, static_cast<size_t>(Key::Count)> keyDownAs_{};  // sent while down, else Count
    glm::vec2 mouseLookScale_{1.0f, 1.0f};

    std::vector<InputAxisSettings> settings_;
    std::vector<AxisState> axisStates_;  // parallel to settings_
    std::vector<VirtualAxis> virtualAxes_;
    mutable std::vector<std::string> warned_;

    // SDL finger ids mapped to small ids.
    std::vector<std::pair<int64_t, int>> sdlFingers_;
    int screenWidth_ = 1280;
    std::function<void(const QueuedEvent&)> tap_;
};

}  // namespace engine
