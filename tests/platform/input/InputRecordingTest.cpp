// What replays need of the input: every event queued is seen by the tap as queued, a
// recorded event queued again acts as the original did without making its emulated touch a
// second time, and a saved state continues exactly where the original input stood.

#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Input;
using engine::Key;
using engine::TouchPhase;
using Event = Input::QueuedEvent;

// What a frame of input looks like to the game.
struct Seen {
    bool w = false;
    bool spaceDown = false;
    glm::vec2 mouse{0.0f};
    glm::vec2 delta{0.0f};
    float horizontal = 0.0f;
    float vertical = 0.0f;
    std::vector<engine::Touch> touches;

    bool operator==(const Seen& o) const {
        if (touches.size() != o.touches.size()) {
            return false;
        }
        for (size_t i = 0; i < touches.size(); ++i) {
            const auto& a = touches[i];
            const auto& b = o.touches[i];
            if (a.fingerId != b.fingerId || a.position != b.position ||
                a.deltaPosition != b.deltaPosition || a.phase != b.phase) {
                return false;
            }
        }
        return w == o.w && spaceDown == o.spaceDown && mouse == o.mouse && delta == o.delta &&
               horizontal == o.horizontal && vertical == o.vertical;
    }
};

Seen Look(const Input& input) {
    Seen s;
    s.w = input.GetKey(Key::W);
    s.spaceDown = input.GetKeyDown(Key::Space);
    s.mouse = input.mousePosition();
    s.delta = input.mouseDelta();
    s.horizontal = input.GetAxis("Horizontal");
    s.vertical = input.GetAxis("Vertical");
    for (int i = 0; i < input.touchCount(); ++i) {
        s.touches.push_back(input.GetTouch(i));
    }
    return s;
}

// A few frames of keys, a held mouse button that drags its finger, and a second finger.
void Drive(Input& input, int frame) {
    switch (frame) {
        case 0:
            input.QueueKey(Key::W, true);
            input.QueueMouseMove({100.0f, 100.0f});
            input.QueueMouseButton(0, true);
            break;
        case 2:
            input.QueueMouseMove({130.0f, 90.0f});
            input.QueueKey(Key::Space, true);
            input.QueueKey(Key::Space, false);  // down and up in one frame
            input.QueueTouch(1, TouchPhase::Began, {500.0f, 300.0f});
            break;
        case 4:
            input.QueueKey(Key::D, true);
            input.QueueTouch(1, TouchPhase::Moved, {520.0f, 310.0f});
            break;
        case 6:
            input.QueueMouseButton(0, false);
            input.QueueKey(Key::W, false);
            input.QueueTouch(1, TouchPhase::Ended, {520.0f, 310.0f});
            break;
        default:
            break;
    }
}

TEST(InputRecordingTest, RecordedEventsQueuedAgainActAsTheOriginals) {
    Input original;
    std::vector<std::vector<Event>> recorded(10);
    int frame = 0;
    original.SetQueueTap(
        [&](const Event& e) { recorded[static_cast<size_t>(frame)].push_back(e); });
    std::vector<Seen> seen;
    for (frame = 0; frame < 10; ++frame) {
        Drive(original, frame);
        original.Poll(0.05f);
        seen.push_back(Look(original));
    }
    // The emulated finger of the mouse button was queued, and so recorded, too.
    EXPECT_EQ(recorded[0].size(), 4u);

    Input replayed;
    for (frame = 0; frame < 10; ++frame) {
        for (const Event& e : recorded[static_cast<size_t>(frame)]) {
            replayed.QueueRecorded(e);
        }
        replayed.Poll(0.05f);
        EXPECT_TRUE(Look(replayed) == seen[static_cast<size_t>(frame)]) << "frame " << frame;
    }
}

TEST(InputRecordingTest, SavedStateContinuesWhereTheOriginalStood) {
    Input original;
    for (int frame = 0; frame < 5; ++frame) {
        Drive(original, frame);
        original.Poll(0.05f);
    }
    // Events still waiting, a key held with its axis half-way, a finger down.
    original.QueueKey(Key::S, true);
    original.SetVirtualAxis("Steer", 0.25f);
    Input continued;
    continued.RestoreState(original.SaveState());
    EXPECT_TRUE(Look(continued) == Look(original));
    for (int frame = 5; frame < 12; ++frame) {
        Drive(original, frame);
        Drive(continued, frame);
        original.Poll(0.05f);
        continued.Poll(0.05f);
        EXPECT_TRUE(Look(continued) == Look(original)) << "frame " << frame;
        EXPECT_EQ(continued.GetAxis("Steer"), original.GetAxis("Steer"));
    }
}

TEST(InputRecordingTest, RecordedEventsNamingNothingAreDropped) {
    Input input;
    std::vector<Event> queued;
    input.SetQueueTap([&](const Event& e) { queued.push_back(e); });
    const auto key = [](int code) {
        return Event{Input::EventType::Key, code, true, TouchPhase::Began, {}};
    };
    input.QueueRecorded(key(0));                             // Key::None
    input.QueueRecorded(key(static_cast<int>(Key::Count)));  // past the last key
    input.QueueRecorded({Input::EventType::MouseButton, 7, true, TouchPhase::Began, {}});
    input.QueueRecorded({Input::EventType::Touch, 1, false, static_cast<TouchPhase>(9), {}});
    EXPECT_TRUE(queued.empty());
    input.Poll(0.05f);
    EXPECT_FALSE(input.anyKey());
    EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace
