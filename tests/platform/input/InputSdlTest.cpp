/*
 * Feeds hand-made SDL events to a fresh Input and checks what game code would read back. Small
 * builders fill the events, and HandleSdlEvent takes each one with the window size, which is
 * needed to turn SDL's top-left mouse pixels and normalised finger positions into pixels counted
 * from the bottom left. Poll then turns what has arrived into the state of one frame, so a test
 * sends its events first, polls, and reads after that. "Down", "up" and touch phases describe the
 * latest Poll, which is why the longer tests poll between steps.
 */
#include "platform/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using engine::Input;
using engine::Key;
using engine::TouchPhase;

constexpr float kFrame = 1.0f / 60.0f;
// Odd sizes make the middle a whole pixel: the last column is 800, so a finger at 0.5 lands on
// exactly 400 and positions can be compared without a tolerance.
constexpr int kWidth = 801;
constexpr int kHeight = 601;

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint8 repeat = 0) {
    // SDL_Event is a union; the braces zero it, so fields a test does not set hold no leftovers.
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.repeat = repeat;
    return e;
}

// A `which` of 0 stands for an ordinary mouse; SDL_TOUCH_MOUSEID marks a click that SDL made out
// of a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// Positions are fractions of the window from 0 to 1, with y growing downwards. The default touch
// id is arbitrary and must merely differ from SDL_MOUSE_TOUCHID, which marks fingers SDL made from
// the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The keycode is what the layout prints and the scancode is where the key sits. Both are given so
// that cases can let them disagree.
struct KeyCase {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    Key key;
};

class InputSdlKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(InputSdlKeyTest, KeycodesMapToKeys) {
    Input input;
    SDL_Event e = KeyEvent(SDL_KEYDOWN, GetParam().sym, GetParam().scancode);
    input.HandleSdlEvent(&e, kWidth, kHeight);
    input.Poll(kFrame);
    EXPECT_TRUE(input.GetKeyDown(GetParam().key)) << engine::KeyName(GetParam().key);
}

// Two rows may lead to the same Key, as Z and Escape do, but the scancodes must differ: the test
// name starts with the scancode's name, and names within a suite have to be unique.
INSTANTIATE_TEST_SUITE_P(Keys, InputSdlKeyTest,
                         testing::Values(KeyCase{SDLK_a, SDL_SCANCODE_A, Key::A},
                                         KeyCase{SDLK_z, SDL_SCANCODE_Z, Key::Z},
                                         // Layout decides: the key printed "z" in the place of "y".
                                         KeyCase{SDLK_z, SDL_SCANCODE_Y, Key::Z},
                                         KeyCase{SDLK_0, SDL_SCANCODE_0, Key::Digit0},
                                         KeyCase{SDLK_9, SDL_SCANCODE_9, Key::Digit9},
                                         KeyCase{SDLK_SPACE, SDL_SCANCODE_SPACE, Key::Space},
                                         KeyCase{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::Escape},
                                         KeyCase{SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, Key::Escape},
                                         KeyCase{SDLK_LCTRL, SDL_SCANCODE_LCTRL, Key::LeftControl},
                                         KeyCase{SDLK_UP, SDL_SCANCODE_UP, Key::Up},
                                         KeyCase{SDLK_F12, SDL_SCANCODE_F12, Key::F12},
                                         // A symbol unknown here falls back to the physical key.
                                         KeyCase{0x00e9, SDL_SCANCODE_2, Key::Digit2}),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             // The physical key, then the key it means here.
                             std::string name =
                                 std::string(SDL_GetScancodeName(info.param.scancode)) + "_means_" +
                                 std::string(KeyName(info.param.key));
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so "Left Ctrl" becomes "Left_Ctrl". The cast matters because
                             // isalnum is undefined for negative char values.
                             for (char& ch : name) {
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
                             }
                             return name;
                         });

TEST(InputSdlTest, KeyRepeatIsIgnoredAndKeyUpReleases) {
    Input input;
    SDL_Event down = KeyEvent(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W);
    input.HandleSdlEvent(&down, kWidth, kHeight);
    input.Poll(kFrame);
    // SDL reports auto-repeat as another SDL_KEYDOWN, told apart from a real press by this flag
    // alone.
    SDL_Event repeat = KeyEvent(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W, 1);
    SDL_Event up = KeyEvent(SDL_KEYUP, SDLK_w, SDL_SCANCODE_W);
    input.HandleSdlEvent(&repeat, kWidth, kHeight);
    input.Poll(kFrame);
    EXPECT_TRUE(input.GetKey(Key::W));
    // Still held, yet not pressed anew: counting the repeat would make a one-shot action fire
    // again while the key stays down.
    EXPECT_FALSE(input.GetKeyDown(Key::W));
    input.HandleSdlEvent(&up, kWidth, kHeight);
    input.Poll(kFrame);
    EXPECT_TRUE(input.GetKeyUp(Key::W));
}

// SDL counts buttons left 1, middle 2, right 3, while Input has left 0, right 1, middle 2, so the
// last two swap places besides moving down.
TEST(InputSdlTest, MouseIsFlippedToBottomLeftAndButtonsRenumbered) {
    Input input;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 40;
    motion.motion.y = 0;  // top row
    input.HandleSdlEvent(&motion, kWidth, kHeight);
    SDL_Event right = MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 40, 0);
    SDL_Event middle = MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 40, 0);
    input.HandleSdlEvent(&right, kWidth, kHeight);
    input.HandleSdlEvent(&middle, kWidth, kHeight);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // The whole-number wheel.y stays 0, so the scroll expected below can come from preciseY alone.
    // The flipped direction turns its sign: 1 becomes -1.
    wheel.wheel.preciseY = 1.0f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    input.HandleSdlEvent(&wheel, kWidth, kHeight);
    input.Poll(kFrame);
    // Row 0 from the top is row 601 - 1 - 0 = 600 from the bottom.
    EXPECT_EQ(input.mousePosition(), glm::vec2(40.0f, kHeight - 1));
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    EXPECT_TRUE(input.GetMouseButtonDown(2));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.mouseScrollDelta(), glm::vec2(0.0f, -1.0f));
}

TEST(InputSdlTest, LeftClickBecomesFingerZeroUnlessMadeFromATouch) {
    Input input;
    // No motion event comes first: the position has to be taken from the click itself. The bottom
    // row, y = 600, becomes 601 - 1 - 600 = 0.
    SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, kHeight - 1);
    input.HandleSdlEvent(&down, kWidth, kHeight);
    input.Poll(kFrame);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(10.0f, 0.0f));
    EXPECT_EQ(input.mousePosition(), glm::vec2(10.0f, 0.0f));

    // A second Input, because the first still holds its button and its finger.
    Input touchDevice;
    SDL_Event fromTouch =
        MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID);
    touchDevice.HandleSdlEvent(&fromTouch, kWidth, kHeight);
    touchDevice.Poll(kFrame);
    // The click still counts as a mouse button, but makes no finger: SDL reports the touch itself
    // as a finger event, and it would otherwise count twice.
    EXPECT_TRUE(touchDevice.GetMouseButton(0));
    EXPECT_EQ(touchDevice.touchCount(), 0);
}

TEST(InputSdlTest, FingersGetSmallIdsAndPixelPositions) {
    Input input;
    SDL_Event a = Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.0f);
    SDL_Event b = Finger(SDL_FINGERDOWN, 4242, 1.0f, 1.0f);
    // Marked as made from the mouse, so it must add no third finger; the left button is turned
    // into a finger elsewhere.
    SDL_Event fake = Finger(SDL_FINGERDOWN, 1, 0.2f, 0.2f, SDL_MOUSE_TOUCHID);
    input.HandleSdlEvent(&a, kWidth, kHeight);
    input.HandleSdlEvent(&b, kWidth, kHeight);
    input.HandleSdlEvent(&fake, kWidth, kHeight);
    input.Poll(kFrame);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    // 0.5 * 800 = 400 across; 0 is the top, so y is 600 - 0 * 600 = 600.
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(400.0f, 600.0f));
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    EXPECT_EQ(input.GetTouch(1).position, glm::vec2(800.0f, 0.0f));

    SDL_Event upA = Finger(SDL_FINGERUP, 9001, 0.5f, 0.0f);
    SDL_Event moveB = Finger(SDL_FINGERMOTION, 4242, 0.5f, 1.0f);
    input.HandleSdlEvent(&upA, kWidth, kHeight);
    input.HandleSdlEvent(&moveB, kWidth, kHeight);
    input.Poll(kFrame);
    // A lifted finger stays in the list for the frame in which it ends, so the other one is still
    // at index 1.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Moved);
    // From x = 800 to 0.5 * 800 = 400, hence -400.
    EXPECT_EQ(input.GetTouch(1).deltaPosition, glm::vec2(-400.0f, 0.0f));

    SDL_Event c = Finger(SDL_FINGERDOWN, 77, 0.0f, 0.0f);  // takes the freed id 0
    input.HandleSdlEvent(&c, kWidth, kHeight);
    input.Poll(kFrame);
    ASSERT_EQ(input.touchCount(), 2);
    // The index is not the finger id: finger 1 has moved up to index 0, and the newcomer follows
    // it with id 0. Code that tracks a finger over frames must compare fingerId.
    EXPECT_EQ(input.GetTouch(1).fingerId, 0);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
}

}  // namespace
