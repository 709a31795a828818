// Translation of SDL events into queued input; the only file of this library that sees SDL.
#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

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
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    }
    if (code == SDL_SCANCODE_0) {
        return Key::Digit0;
    }
    return FromKeycode(SDL_SCANCODE_TO_KEYCODE(code));
}

// SDL numbers buttons 1 left, 2 middle, 3 right, 4 back, 5 forward.
int FromSdlButton(Uint8 button) {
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
            return -1;
    }
}

glm::vec2 FlipY(int x, int y, int windowHeight) {
    return {static_cast<float>(x), static_cast<float>(windowHeight - 1 - y)};
}

}  // namespace

void Input::HandleSdlEvent(const void* sdlEvent, int windowHeight) {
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
            if (position != queuedMousePosition_) {
                QueueMouseMoveFrom(position, emulate);
            }
            QueueMouseButtonFrom(button, event.type == SDL_MOUSEBUTTONDOWN, emulate);
            return;
        }
        case SDL_MOUSEWHEEL: {
            glm::vec2 delta{event.wheel.preciseX, event.wheel.preciseY};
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
                const int id = MapSdlFinger(finger, false);
                if (id >= 0) {
                    QueueTouch(id, TouchPhase::Ended, position);
                    ReleaseSdlFinger(finger);
                }
                return;
            }
            const bool began = event.type == SDL_FINGERDOWN;
            QueueTouch(MapSdlFinger(finger, true), began ? TouchPhase::Began : TouchPhase::Moved,
                       position);
            return;
        }
        default:
            return;
    }
}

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
    while (taken(id)) {
        ++id;
    }
    sdlFingers_.emplace_back(sdlFinger, id);
    return id;
}

void Input::ReleaseSdlFinger(int64_t sdlFinger) {
    std::erase_if(sdlFingers_, [sdlFinger](const auto& entry) { return entry.first == sdlFinger; });
}

}  // namespace engine
