/*
 * Checks keys, mouse buttons and named buttons frame by frame. The Queue calls only store events;
 * Poll applies them and settles what is held, what went down and what went up, and the getters
 * report that until the next Poll. When one key gets a press and a release in the same frame, the
 * later event waits for a following Poll so that no edge is lost. The last test lets a World do
 * the polling instead of calling Poll itself.
 */
#include "platform/input/Input.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Input;
using engine::Key;

constexpr float kFrame = 1.0f / 60.0f;

// The expected answers of GetKey, GetKeyDown and GetKeyUp. The tests fill it by position, so the
// order of the fields matters.
struct KeyFrame {
    bool held;
    bool down;
    bool up;
};

// `frame` only labels a failure, since a test repeats these checks for several frames.
void ExpectKey(const Input& input, Key key, KeyFrame expected, int frame) {
    EXPECT_EQ(input.GetKey(key), expected.held) << "frame " << frame;
    EXPECT_EQ(input.GetKeyDown(key), expected.down) << "frame " << frame;
    EXPECT_EQ(input.GetKeyUp(key), expected.up) << "frame " << frame;
}

TEST(InputKeysTest, PressHoldReleaseReportEachEdgeInItsOwnFrame) {
    Input input;
    input.QueueKey(Key::W, true);
    ExpectKey(input, Key::W, {false, false, false}, 0);  // queued, not yet polled
    input.Poll(kFrame);
    ExpectKey(input, Key::W, {true, true, false}, 1);
    input.Poll(kFrame);
    ExpectKey(input, Key::W, {true, false, false}, 2);
    input.QueueKey(Key::W, false);
    input.Poll(kFrame);
    ExpectKey(input, Key::W, {false, false, true}, 3);
    input.Poll(kFrame);
    ExpectKey(input, Key::W, {false, false, false}, 4);
}

TEST(InputKeysTest, DownAndUpInOneFrameAreBothSeen) {
    Input input;
    input.QueueKey(Key::Space, true);
    input.QueueKey(Key::Space, false);
    input.QueueKey(Key::Space, true);  // a third tap waits one more frame
    input.Poll(kFrame);
    ExpectKey(input, Key::Space, {true, true, false}, 1);
    // Nothing new was queued: this Poll applies the release left over from the first frame, and
    // the next one applies the third tap.
    input.Poll(kFrame);
    ExpectKey(input, Key::Space, {false, false, true}, 2);
    input.Poll(kFrame);
    ExpectKey(input, Key::Space, {true, true, false}, 3);
}

TEST(InputKeysTest, RepeatedDownIsNoNewPressAndKeysAreIndependent) {
    Input input;
    input.QueueKey(Key::A, true);
    input.Poll(kFrame);
    input.QueueKey(Key::A, true);  // auto-repeat style duplicate
    input.QueueKey(Key::D, true);
    input.Poll(kFrame);
    // A was already held, so the second press sets no down edge, while D gets its own.
    ExpectKey(input, Key::A, {true, false, false}, 2);
    ExpectKey(input, Key::D, {true, true, false}, 2);
    EXPECT_TRUE(input.anyKey());
    EXPECT_TRUE(input.anyKeyDown());
    // None does not count as held, even while other keys are.
    EXPECT_FALSE(input.GetKey(Key::None));
}

TEST(InputKeysTest, MouseButtonsFollowTheSameFrameRules) {
    Input input;
    input.QueueMouseButton(1, true);
    input.QueueMouseButton(1, false);
    input.Poll(kFrame);
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    // The release waits for the next Poll, so the button still reads as held in the frame of its
    // press.
    EXPECT_TRUE(input.GetMouseButton(1));
    EXPECT_FALSE(input.GetMouseButton(0));
    input.Poll(kFrame);
    EXPECT_TRUE(input.GetMouseButtonUp(1));
    EXPECT_FALSE(input.GetMouseButton(1));
    EXPECT_FALSE(input.GetMouseButton(7));  // out of range reads as up
}

TEST(InputKeysTest, NamedButtonsReadKeysAndMouseButtons) {
    Input input;
    input.QueueMouseButton(0, true);
    input.QueueKey(Key::Space, true);
    input.Poll(kFrame);
    EXPECT_TRUE(input.GetButtonDown("Fire1"));
    EXPECT_TRUE(input.GetButton("Jump"));
    EXPECT_FALSE(input.GetButton("Fire2"));
    input.QueueMouseButton(0, false);
    input.QueueKey(Key::LeftControl, true);  // the other Fire1 source keeps it held
    input.Poll(kFrame);
    EXPECT_TRUE(input.GetButton("Fire1"));
    // Held and up are both true in this frame: up reports that one source was let go, while held
    // asks whether some source is still down.
    EXPECT_TRUE(input.GetButtonUp("Fire1"));
    EXPECT_FALSE(input.GetButton("No Such Button"));
}

TEST(InputKeysTest, KeyNamesRoundTrip) {
    // Starts at 1 to skip Key::None, which is also the answer for a name that is not known and so
    // could not prove a round trip.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        const auto key = static_cast<Key>(i);
        ASSERT_FALSE(engine::KeyName(key).empty()) << i;
        EXPECT_EQ(engine::KeyFromName(engine::KeyName(key)), key) << engine::KeyName(key);
    }
    EXPECT_EQ(engine::KeyFromName("Escape"), Key::Escape);
    // This spelling is accepted for LeftControl as well.
    EXPECT_EQ(engine::KeyFromName("left ctrl"), Key::LeftControl);
    EXPECT_EQ(engine::KeyFromName("nonsense"), Key::None);
}

// Remembers whether an Update saw the press. The flag has to stick because GetKeyDown is true for
// a single frame only.
class EscapeReader : public engine::Component {
  public:
    bool sawDown = false;

  protected:
    void Update() override {
        // The system is used straight away, so the world needs an Input before its first frame.
        sawDown = sawDown || world().GetSystem<Input>()->GetKeyDown(Key::Escape);
    }
};

TEST(InputKeysTest, WorldFramePollsBeforeUpdate) {
    engine::World world;
    Input& input = world.AddSystem(std::make_unique<Input>());
    auto* reader = world.CreateObject("Reader").AddComponent<EscapeReader>();
    input.QueueKey(Key::Escape, true);
    // Only one frame runs. If Update came before the polling, the press would still be queued and
    // the reader would miss it.
    world.Frame(kFrame);
    EXPECT_TRUE(reader->sawDown);
}

}  // namespace
