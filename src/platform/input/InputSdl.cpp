// Translation of SDL events into queued input; the only file of this library that sees SDL.
#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace engine {

namespace {

// Turns an SDL key symbol into a Key. The three range checks add the offset from the start of
// SDL's run to the first Key of ours, so SDLK_c, two past SDLK_a, becomes Key::A + 2. This holds
// only while the letters, digits and F keys each stay consecutive and in this order in Key. A
// symbol matched by neither a range nor the switch gives Key::None, which makes HandleSdlEvent try
// the scancode instead.
Key FromKeycode(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    }
    if (code >= SDLK_0 && code <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    }
    if (code >= SDLK_F1 && code <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    }
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Escape;  // the phone's back button
        case SDLK_RETURN:
            return Key::Return;
        // Keypad Enter and the main Return key become the same Key, so bindings cannot tell them
        // apart.
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_INSERT:
            return Key::Insert;
        case SDLK_DELETE:
            return Key::Delete;
        default:
            return Key::None;
    }
}

// Keys the layout gives no known symbol fall back to their physical position.
Key FromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    }
    // Scancodes run 1 to 9 with 0 after them, unlike the keycodes, so the offset counts from
    // Digit1 (scancode 4 is Digit1 + 3) and 0 needs its own test below.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    }
    if (code == SDL_SCANCODE_0) {
        return Key::Digit0;
    }
    // For a key without a character, SDL's keycode is its scancode with a marker bit set. Building
    // that value lets the arrows, F keys and modifiers reuse the switch in FromKeycode.
    return FromKeycode(SDL_SCANCODE_TO_KEYCODE(code));
}

// SDL numbers buttons 1 left, 2 middle, 3 right, 4 back, 5 forward.
int FromSdlButton(Uint8 button) {
    // The result is the button index used by the rest of Input, where right comes before middle:
    // SDL's 3 becomes 1 and its 2 becomes 2.
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            // HandleSdlEvent drops the event on a negative index, so extra mouse buttons never
            // reach the queue.
            return -1;
    }
}

// Count stands for "no such axis". It is also the length of the pad axis array, so a caller must
// test for it before using the result as an index.
PadAxis FromSdlAxis(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return PadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return PadAxis::RightTrigger;
        default:
            return PadAxis::Count;
    }
}

// As with the axes, Count marks a button that Input does not track, and HandleSdlPadEvent queues
// nothing for it.
PadButton FromSdlPadButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DPadRight;
        default:
            return PadButton::Count;
    }
}

// Pixel rows are numbered from 0, hence the - 1: in a window 720 high, row 0 at the top becomes
// 719 and row 719 becomes 0. Nothing is clamped, so a pointer outside the window can give a
// negative position.
glm::vec2 FlipY(int x, int y, int windowHeight) {
    return {static_cast<float>(x), static_cast<float>(windowHeight - 1 - y)};
}

}  // namespace

void Input::HandleSdlEvent(const void* sdlEvent, int windowHeight) {
    // The width is used only to scale finger positions, so for other events a stale screenWidth_
    // makes no difference.
    HandleSdlEvent(sdlEvent, screenWidth_, windowHeight);
}

void Input::HandleSdlEvent(const void* sdlEvent, int windowWidth, int windowHeight) {
    if (sdlEvent == nullptr) {
        return;
    }
    const auto& event = *static_cast<const SDL_Event*>(sdlEvent);
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat != 0) {
                return;  // auto-repeat is not a new press
            }
            // The symbol comes first so that a key means what the user's layout prints on it. The
            // physical position is consulted only if the symbol is unknown, and when that fails
            // too, QueueKey is called with Key::None.
            Key key = FromKeycode(event.key.keysym.sym);
            if (key == Key::None) {
                key = FromScancode(event.key.keysym.scancode);
            }
            QueueKey(key, event.type == SDL_KEYDOWN);
            return;
        }
        case SDL_MOUSEMOTION: {
            // Mouse events SDL makes from touches move the pointer but are no extra finger.
            QueueMouseMoveFrom(FlipY(event.motion.x, event.motion.y, windowHeight),
                               event.motion.which != SDL_TOUCH_MOUSEID);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = FromSdlButton(event.button.button);
            if (button < 0) {
                return;
            }
            const bool emulate = event.button.which != SDL_TOUCH_MOUSEID;
            const glm::vec2 position = FlipY(event.button.x, event.button.y, windowHeight);
            // The move is queued ahead of the button so that the click happens where SDL reported
            // it, not where the pointer was last seen. The comparison uses the queue-time
            // position, since the polled one may lag behind by the events still waiting.
            if (position != queuedMousePosition_) {
                QueueMouseMoveFrom(position, emulate);
            }
            QueueMouseButtonFrom(button, event.type == SDL_MOUSEBUTTONDOWN, emulate);
            return;
        }
        case SDL_MOUSEWHEEL: {
            glm::vec2 delta{event.wheel.preciseX, event.wheel.preciseY};
            // With a flipped ("natural") wheel SDL reports the opposite signs; negating them gives
            // the same direction for both settings.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                delta = -delta;
            }
            QueueScroll(delta);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
                return;  // SDL's own mouse-made touches; the mouse emulates its finger here
            }
            // Normalised 0..1 from the top-left; pixels from the bottom-left.
            const glm::vec2 position{
                event.tfinger.x * static_cast<float>(windowWidth - 1),
                (1.0f - event.tfinger.y) * static_cast<float>(windowHeight - 1)};
            const int64_t finger = event.tfinger.fingerId;
            if (event.type == SDL_FINGERUP) {
                // Passing false looks the finger up without giving it an id, so lifting a finger
                // that was never mapped yields -1 and queues nothing.
                const int id = MapSdlFinger(finger, false);
                if (id >= 0) {
                    QueueTouch(id, TouchPhase::Ended, position);
                    // The id is freed as soon as the end is queued, not when it is polled. Another
                    // finger landing before the next poll can therefore get the same id, with its
                    // Began queued behind this Ended.
                    ReleaseSdlFinger(finger);
                }
                return;
            }
            const bool began = event.type == SDL_FINGERDOWN;
            // Passing true means a motion from a finger without an id also gets one, and is still
            // queued as Moved.
            QueueTouch(MapSdlFinger(finger, true), began ? TouchPhase::Began : TouchPhase::Moved,
                       position);
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            HandleSdlPadEvent(sdlEvent);
            return;
        default:
            return;
    }
}

// Must run while SDL's controller subsystem is still up, because shutting that down invalidates
// the handles kept in openPads_.
Input::~Input() {
    for (const auto& [id, pad] : openPads_) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    }
}

// SDL returns 0 on success. No Input is touched here; pads reach openPads_ later, through their
// device-added events.
bool Input::StartGamepads() {
    return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// Keeps openPads_ in step with the plugged-in pads and queues their input. Axis and button events
// are queued without the id of their pad, which is how several pads merge into one. The event is
// not checked for null here; HandleSdlEvent has already done so.
void Input::HandleSdlPadEvent(const void* sdlEvent) {
    const auto& event = *static_cast<const SDL_Event*>(sdlEvent);
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is a device index here, an instance id in every later event.
            SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
            if (pad == nullptr) {
                return;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            for (const auto& [openId, handle] : openPads_) {
                if (openId == id) {
                    // SDL counts how often a device is opened, so this gives back only the extra
                    // reference and the stored handle stays usable.
                    SDL_GameControllerClose(pad);  // the same pad announced twice
                    return;
                }
            }
            openPads_.emplace_back(id, pad);
            // Only the step from no pad to one is announced; a second pad joins silently.
            if (openPads_.size() == 1) {
                QueuePadConnected(true);
            }
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto it = std::find_if(openPads_.begin(), openPads_.end(), [&](const auto& e) {
                return e.first == event.cdevice.which;
            });
            // A pad that could not be opened has no entry, so its removal is ignored.
            if (it == openPads_.end()) {
                return;
            }
            SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
            openPads_.erase(it);
            // Tested after the erase, so the disconnect is queued only when the last pad goes.
            if (openPads_.empty()) {
                QueuePadConnected(false);
            }
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const PadAxis axis = FromSdlAxis(event.caxis.axis);
            if (axis == PadAxis::Count) {
                return;
            }
            // The raw range is -32768 to 32767, so the lowest value comes out slightly below -1;
            // QueuePadAxis clamps it. Triggers report 0 to 32767 and become 0 to 1.
            float value = static_cast<float>(event.caxis.value) / 32767.0f;
            // SDL's sticks point down for positive y; ours point up.
            if (axis == PadAxis::LeftY || axis == PadAxis::RightY) {
                value = -value;
            }
            QueuePadAxis(axis, value);
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const PadButton button = FromSdlPadButton(event.cbutton.button);
            if (button != PadButton::Count) {
                QueuePadButton(button, event.type == SDL_CONTROLLERBUTTONDOWN);
            }
            return;
        }
        default:
            return;
    }
}

// Tries the outputs in order: the tap if one is set, otherwise every open pad, and in the browser
// the device's vibration if no pad played.
bool Input::Rumble(float lowFrequency, float highFrequency, int milliseconds) {
    // Checked before the tap, so a tap never sees a duration of zero or less.
    if (!(milliseconds > 0)) {
        return false;
    }
    // Clamping first keeps the scaled value within 16 bits, where it would otherwise wrap. For
    // example 0.5 gives 32767.5, rounded to 32768.
    const auto strength = [](float value) {
        return static_cast<Uint16>(std::lround(std::clamp(value, 0.0f, 1.0f) * 65535.0f));
    };
    // The tap receives the clamped strengths as floats, and the call counts as played even with no
    // pad connected.
    if (rumbleTap_) {
        rumbleTap_(std::clamp(lowFrequency, 0.0f, 1.0f), std::clamp(highFrequency, 0.0f, 1.0f),
                   milliseconds);
        return true;
    }
    bool played = false;
    for (const auto& [id, pad] : openPads_) {
        // The rumble call stands left of || on purpose: with `played` first, the loop would skip
        // the remaining pads after one success. A pad that fails does not undo an earlier success.
        played = SDL_GameControllerRumble(static_cast<SDL_GameController*>(pad),
                                          strength(lowFrequency), strength(highFrequency),
                                          static_cast<Uint32>(milliseconds)) == 0 ||
                 played;
    }
#ifdef __EMSCRIPTEN__
    // Only the duration carries over here; the two strengths have no effect on this path.
    if (!played) {
        // The browser's vibration interface, where the device has one.
        played = emscripten_vibrate(milliseconds) == EMSCRIPTEN_RESULT_SUCCESS;
    }
#endif
    return played;
}

// Gives each SDL finger a small id that stays the same until ReleaseSdlFinger. A finger already
// mapped returns its id whatever `create` says.
int Input::MapSdlFinger(int64_t sdlFinger, bool create) {
    for (const auto& [sdl, id] : sdlFingers_) {
        if (sdl == sdlFinger) {
            return id;
        }
    }
    if (!create) {
        return -1;
    }
    // The lowest id not held by another finger; 0 stays with the mouse while it emulates one.
    int id = (mouseEmulatesTouch_ && queuedLeftDown_) ? 1 : 0;
    auto taken = [&](int candidate) {
        return std::any_of(sdlFingers_.begin(), sdlFingers_.end(),
                           [candidate](const auto& entry) { return entry.second == candidate; });
    };
    // Counts up to the first gap: with ids 0 and 2 held, a new finger gets 1. While the mouse
    // holds finger 0 the search starts at 1, so 0 is not handed out.
    while (taken(id)) {
        ++id;
    }
    sdlFingers_.emplace_back(sdlFinger, id);
    return id;
}

// Does nothing for an unknown finger. Afterwards the same SDL id counts as a new finger and may
// get a different small id.
void Input::ReleaseSdlFinger(int64_t sdlFinger) {
    std::erase_if(sdlFingers_, [sdlFinger](const auto& entry) { return entry.first == sdlFinger; });
}

}  // namespace engine
