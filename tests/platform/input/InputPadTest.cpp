// The game controller as the input sees it (SDL's controller events, queued pad events and
// their recording), key remaps for the player's bindings, the mouse look factor and the
// rumble seam.

#include "platform/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using engine::Input;
using engine::InputDevice;
using engine::Key;
using engine::PadAxis;
using engine::PadButton;

constexpr float kFrame = 1.0f / 60.0f;

// The fields not set here, the controller's id among them, stay zero.
SDL_Event PadAxisEvent(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

// The event's own pressed state stays zero for both types, so the type alone tells a press from a
// release.
SDL_Event PadButtonEvent(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    return e;
}

// `value` is the number SDL reports, `expected` what the game should read after scaling and any
// change of sign.
struct SdlAxisCase {
    const char* name;
    Uint8 sdlAxis;
    Sint16 value;
    PadAxis axis;
    float expected;
};

class InputPadSdlAxisTest : public testing::TestWithParam<SdlAxisCase> {};

TEST_P(InputPadSdlAxisTest, ControllerAxesReadUpAndRightPositive) {
    const SdlAxisCase& c = GetParam();
    Input input;
    const SDL_Event e = PadAxisEvent(c.sdlAxis, c.value);
    input.HandleSdlEvent(&e, 800, 600);
    input.Poll(kFrame);
    // No connect event was sent: an axis event is enough to mark the pad as connected.
    EXPECT_TRUE(input.padConnected());
    // The tolerance is needed for the half-way cases, as 16384 / 32767 is slightly more than 0.5.
    EXPECT_NEAR(input.GetPadAxis(c.axis), c.expected, 1e-4f);
}

// SDL counts stick Y downwards, so its sign is turned: -32768 is pushed up and reads 1, and 16384
// is half down and reads -0.5. X and the triggers keep their sign.
INSTANTIATE_TEST_SUITE_P(
    Axes, InputPadSdlAxisTest,
    testing::Values(
        SdlAxisCase{"LeftStickRight", SDL_CONTROLLER_AXIS_LEFTX, 32767, PadAxis::LeftX, 1.0f},
        SdlAxisCase{"LeftStickPushedUp", SDL_CONTROLLER_AXIS_LEFTY, -32768, PadAxis::LeftY, 1.0f},
        SdlAxisCase{"RightStickHalfDown", SDL_CONTROLLER_AXIS_RIGHTY, 16384, PadAxis::RightY,
                    -0.5f},
        SdlAxisCase{"RightStickLeft", SDL_CONTROLLER_AXIS_RIGHTX, -16384, PadAxis::RightX, -0.5f},
        SdlAxisCase{"RightTriggerFull", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767,
                    PadAxis::RightTrigger, 1.0f},
        SdlAxisCase{"LeftTriggerHalf", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384, PadAxis::LeftTrigger,
                    0.5f}),
    [](const testing::TestParamInfo<SdlAxisCase>& info) { return std::string(info.param.name); });

TEST(InputPadTest, ButtonsGoDownAndUpOnceAndMarkThePadAsInUse) {
    Input input;
    // Makes the keyboard the device in use first, so that the change to the pad below can be seen.
    input.QueueKey(Key::W, true);
    input.Poll(kFrame);
    EXPECT_EQ(input.lastDevice(), InputDevice::KeyboardMouse);

    SDL_Event down = PadButtonEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    input.HandleSdlEvent(&down, 800, 600);
    input.Poll(kFrame);
    EXPECT_TRUE(input.GetPadButtonDown(PadButton::RightShoulder));
    EXPECT_TRUE(input.GetPadButton(PadButton::RightShoulder));
    EXPECT_FALSE(input.GetPadButton(PadButton::LeftShoulder));
    EXPECT_EQ(input.lastDevice(), InputDevice::Pad);
    // No event arrives in this frame: the down edge ends, but the button stays held until its
    // release.
    input.Poll(kFrame);
    EXPECT_FALSE(input.GetPadButtonDown(PadButton::RightShoulder));
    EXPECT_TRUE(input.GetPadButton(PadButton::RightShoulder));

    SDL_Event up = PadButtonEvent(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    input.HandleSdlEvent(&up, 800, 600);
    input.Poll(kFrame);
    EXPECT_TRUE(input.GetPadButtonUp(PadButton::RightShoulder));
    EXPECT_FALSE(input.GetPadButton(PadButton::RightShoulder));

    // A press and release within one frame are both seen, a frame apart.
    input.QueuePadButton(PadButton::A, true);
    input.QueuePadButton(PadButton::A, false);
    input.Poll(kFrame);
    EXPECT_TRUE(input.GetPadButtonDown(PadButton::A));
    input.Poll(kFrame);
    EXPECT_TRUE(input.GetPadButtonUp(PadButton::A));
}

TEST(InputPadTest, AStickAtRestDoesNotTakeOverFromTheKeyboard) {
    Input input;
    input.QueueKey(Key::W, true);
    input.QueuePadAxis(PadAxis::LeftX, 0.1f);  // the noise of a stick at rest
    // The key and the small stick value are applied in the same Poll, and only the key counts as
    // use.
    input.Poll(kFrame);
    EXPECT_EQ(input.lastDevice(), InputDevice::KeyboardMouse);
    // 0.6 is a real push, so the point where a stick takes over lies somewhere between 0.1 and
    // 0.6.
    input.QueuePadAxis(PadAxis::LeftX, 0.6f);
    input.Poll(kFrame);
    EXPECT_EQ(input.lastDevice(), InputDevice::Pad);
    // Touching the screen makes touch the device in use.
    input.SetMouseEmulatesTouch(false);
    // With the mouse emulation off, touches come only from events like this one.
    input.QueueTouch(3, engine::TouchPhase::Began, {10.0f, 10.0f});
    input.Poll(kFrame);
    EXPECT_EQ(input.lastDevice(), InputDevice::Touch);
}

TEST(InputPadTest, PullingThePadOutLetsGoOfEverythingItHeld) {
    Input input;
    input.QueuePadConnected(true);
    input.QueuePadAxis(PadAxis::LeftY, 0.8f);
    input.QueuePadAxis(PadAxis::RightTrigger, 1.0f);
    input.QueuePadButton(PadButton::A, true);
    input.Poll(kFrame);
    // The checks after the disconnect mean something only if the button was really held before it.
    ASSERT_TRUE(input.GetPadButton(PadButton::A));

    // No release and no axis reset is queued here. The disconnect alone has to bring the axes to 0
    // and give the held button its up edge, so that game code waiting for a release still gets
    // one.
    input.QueuePadConnected(false);
    input.Poll(kFrame);
    EXPECT_FALSE(input.padConnected());
    EXPECT_EQ(input.GetPadAxis(PadAxis::LeftY), 0.0f);
    EXPECT_EQ(input.GetPadAxis(PadAxis::RightTrigger), 0.0f);
    EXPECT_FALSE(input.GetPadButton(PadButton::A));
    EXPECT_TRUE(input.GetPadButtonUp(PadButton::A));
    EXPECT_EQ(input.lastDevice(), InputDevice::KeyboardMouse);

    // Plugged in again, it starts from rest.
    input.QueuePadConnected(true);
    input.Poll(kFrame);
    EXPECT_TRUE(input.padConnected());
    // The press from before the disconnect must not come back with the pad.
    EXPECT_FALSE(input.GetPadButton(PadButton::A));
}

TEST(InputPadTest, AxisValuesAreClampedAndNonFiniteOnesDropped) {
    Input input;
    input.QueuePadAxis(PadAxis::LeftX, 3.0f);
    // Triggers have no negative side, so -0.5 becomes 0, while a stick value of 3 becomes 1.
    input.QueuePadAxis(PadAxis::LeftTrigger, -0.5f);
    // NaN compares false with everything, so clamping cannot be relied on to catch it. The event
    // is dropped and the axis keeps its 0.
    input.QueuePadAxis(PadAxis::RightX, std::numeric_limits<float>::quiet_NaN());
    input.Poll(kFrame);
    EXPECT_EQ(input.GetPadAxis(PadAxis::LeftX), 1.0f);
    EXPECT_EQ(input.GetPadAxis(PadAxis::LeftTrigger), 0.0f);
    EXPECT_EQ(input.GetPadAxis(PadAxis::RightX), 0.0f);
}

TEST(InputPadTest, RecordedPadEventsPlayBackAndMalformedOnesAreDropped) {
    Input recorder;
    std::vector<Input::QueuedEvent> recorded;
    // The tap runs while an event is being queued, which is why both events are there below
    // without a Poll. It holds `recorded` by reference, so the list has to exist for as long as
    // events are queued.
    recorder.SetQueueTap([&](const Input::QueuedEvent& e) { recorded.push_back(e); });
    // -0.75 has an exact float value, so the played back axis can be compared without a tolerance.
    recorder.QueuePadAxis(PadAxis::LeftX, -0.75f);
    recorder.QueuePadButton(PadButton::B, true);
    ASSERT_EQ(recorded.size(), 2u);

    Input player;
    for (const auto& e : recorded) {
        player.QueueRecorded(e);
    }
    // Codes no pad has, and axis values out of range, never reach the state.
    player.QueueRecorded({Input::EventType::Pad, 99, true, engine::TouchPhase::Began, {}});
    player.QueueRecorded(
        {Input::EventType::Pad, 0, false, engine::TouchPhase::Began, {5.0f, 0.0f}});
    player.Poll(kFrame);
    EXPECT_EQ(player.GetPadAxis(PadAxis::LeftX), -0.75f);
    EXPECT_TRUE(player.GetPadButton(PadButton::B));
}

TEST(InputRemapTest, ARemappedKeyActsAsItsTargetAndTheSwallowedKeyDoesNothing) {
    Input input;
    input.SetKeyRemap(Key::I, Key::W);     // I now drives forward
    input.SetKeyRemap(Key::W, Key::None);  // W no longer does
    input.QueueKey(Key::I, true);
    input.Poll(kFrame);
    EXPECT_TRUE(input.GetKey(Key::W));
    EXPECT_FALSE(input.GetKey(Key::I));
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 1.0f);  // the axis table follows too
    input.QueueKey(Key::I, false);
    input.QueueKey(Key::W, true);
    input.Poll(kFrame);
    EXPECT_FALSE(input.GetKey(Key::W));
    // A swallowed key does not count for anyKey either.
    EXPECT_FALSE(input.anyKey());
}

TEST(InputRemapTest, AKeyHeldWhileTheMappingChangesIsReleasedAsWhatItPressed) {
    Input input;
    input.SetKeyRemap(Key::I, Key::W);
    input.QueueKey(Key::I, true);
    input.Poll(kFrame);
    ASSERT_TRUE(input.GetKey(Key::W));
    input.ClearKeyRemaps();
    input.QueueKey(Key::I, false);
    input.Poll(kFrame);
    EXPECT_FALSE(input.GetKey(Key::W)) << "W would stay held for ever";
    EXPECT_FALSE(input.GetKey(Key::I));
    // A key without a remap maps to itself.
    EXPECT_EQ(input.MappedKey(Key::I), Key::I);
}

TEST(InputRemapTest, RecordedEventsHoldWhatTheKeysMeant) {
    Input recorder;
    std::vector<Input::QueuedEvent> recorded;
    recorder.SetQueueTap([&](const Input::QueuedEvent& e) { recorded.push_back(e); });
    recorder.SetKeyRemap(Key::K, Key::Space);
    recorder.QueueKey(Key::K, true);
    ASSERT_EQ(recorded.size(), 1u);
    // The remap is applied before the tap sees the event, so the recording holds the target key,
    // not the one that was pressed.
    EXPECT_EQ(recorded[0].code, static_cast<int>(Key::Space));

    // Played back without any remap, it is still Space; a remap does not touch it either.
    Input player;
    player.SetKeyRemap(Key::Space, Key::None);
    // A Space sent through QueueKey would be swallowed by this remap. QueueRecorded does not apply
    // it, so a recording plays the same whatever the player's own bindings are.
    player.QueueRecorded(recorded[0]);
    player.Poll(kFrame);
    EXPECT_TRUE(player.GetKey(Key::Space));
}

TEST(InputLookScaleTest, TheFactorScalesAndInvertsMouseMovementButNotThePointer) {
    Input input;
    // Sets the starting point before the factor is in place, so that only the next move is scaled.
    input.QueueMouseMove({100.0f, 100.0f});
    input.Poll(kFrame);
    input.SetMouseLookScale({2.0f, -0.5f});
    input.QueueMouseMove({110.0f, 120.0f});
    input.Poll(kFrame);
    EXPECT_EQ(input.mousePosition(), glm::vec2(110.0f, 120.0f));
    // The pointer moved by (10, 20), and times (2, -0.5) that gives (20, -10). The position above
    // stays unscaled.
    EXPECT_EQ(input.mouseDelta(), glm::vec2(20.0f, -10.0f));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -1.0f);  // 10 px × -0.5 × 0.1 per pixel
}

TEST(InputRumbleTest, RumblesGoToTheTapClampedAndEmptyOnesAreRefused) {
    Input input;
    std::vector<std::tuple<float, float, int>> played;
    input.SetRumbleTap([&](float low, float high, int ms) { played.emplace_back(low, high, ms); });
    // The high strength of 2 is cut to 1 before it reaches the tap; the low one and the duration
    // pass unchanged.
    EXPECT_TRUE(input.Rumble(0.5f, 2.0f, 80));
    // A rumble of 0 ms is refused before the tap is called, so the list below still holds a single
    // entry.
    EXPECT_FALSE(input.Rumble(1.0f, 1.0f, 0));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], std::make_tuple(0.5f, 1.0f, 80));
    // With no tap and no pad open there is nothing to play it.
    input.SetRumbleTap(nullptr);
    EXPECT_FALSE(input.Rumble(1.0f, 1.0f, 50));
}

}  // namespace
