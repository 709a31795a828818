// Replay files: what a recorder writes reads back record for record; a file with any byte
// changed, cut anywhere, of another format or another version of the game is refused with
// a reason and never half-read; a replay written from a signal handler is a sound file.

#include "platform/replay/Replay.h"
#include "platform/replay/ReplayBytes.h"
#include "platform/replay/ReplayEvents.h"
#include "platform/replay/ReplayFolder.h"
#include "platform/replay/ReplayRecorder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using engine::Input;
using engine::Replay;
using engine::ReplayHeader;
using engine::ReplayRecorder;
using engine::ReplayScreen;
using Event = Input::QueuedEvent;
using Type = Input::EventType;

constexpr const char* kVersion = "9.8.7";

// Gives the fields values that differ from one another, so that one dropped or read in the wrong
// order shows up in the comparison. The fractions and the negative numbers also exercise signs and
// exact floating-point storage.
ReplayHeader SceneHeader() {
    ReplayHeader h;
    h.gameVersion = kVersion;
    h.start = ReplayHeader::Start::Scene;
    h.recordedAt = 1766500000;
    h.seed = 0xFEEDFACE12345678ull;
    h.scene = "02GameScene";
    h.tank = 7;
    h.noEnemy = true;
    h.ads = {"fill=3", "latency=2.5"};
    h.prefs = {{"Coins", 6834}, {"HpLevel7", 3}, {"Negative", -12}};
    h.screen = {1920, 1080, 144, 110.0f, true};
    h.random = {1u, 2u, 3u, 4u};
    h.clock.time = 123.456;
    h.clock.fixedTime = 123.44;
    h.clock.unscaledTime = 130.5;
    h.clock.fixedAccumulator = 0.016;
    h.clock.timeScale = 2.0f;
    h.clock.targetFrameRate = 300;
    h.clock.frameCount = 9000;
    h.clock.fixedStepCount = 6172;
    h.input.keys.assign(static_cast<size_t>(engine::Key::Count), 0);
    h.input.keys[static_cast<size_t>(engine::Key::W)] = 1;
    h.input.mouseButtons = {0, 1, 0, 0, 0};
    h.input.mousePosition = {640.0f, 360.0f};
    h.input.queued = {Event{
        Type::Key, static_cast<int>(engine::Key::Space), true, engine::TouchPhase::Began, {}}};
    h.input.touches = {engine::Touch{1, {10.0f, 20.0f}, {1.0f, 0.0f}, engine::TouchPhase::Moved}};
    h.input.axes = {{0.5f, 1.0f}, {0.0f, 0.0f}};
    h.input.virtualAxes = {{"Horizontal", -0.25f}};
    h.persistentFields = R"([{"path":"PassID","type":"PassID","index":0,"fields":{}}])";
    return h;
}

// Every kind of event, frames of changing and equal times, and a screen change.
std::vector<Event> SomeEvents() {
    return {Event{Type::Key, static_cast<int>(engine::Key::A), true, engine::TouchPhase::Began, {}},
            Event{Type::MouseButton, 1, false, engine::TouchPhase::Began, {}},
            Event{Type::MouseMove, 0, false, engine::TouchPhase::Began, {12.5f, -3.0f}},
            Event{Type::Scroll, 0, false, engine::TouchPhase::Began, {0.0f, 1.0f}},
            Event{Type::Touch, 3, false, engine::TouchPhase::Ended, {100.0f, 200.0f}}};
}

// Records 200 frames. Input goes to the recorder before OnFrame, which closes the frame it belongs
// to. The events come at frames 0, 37, 74, 111, 148 and 185, and the width drops to 800 from frame
// 120 on, so events, times and screen all change at different frames.
std::vector<uint8_t> Record(const ReplayHeader& header, std::optional<uint64_t> hash = 42) {
    ReplayRecorder recorder(header);
    const ReplayScreen screen = header.screen;
    float delta = 1.0f / 60.0f;
    for (int frame = 0; frame < 200; ++frame) {
        if (frame % 37 == 0) {
            for (const Event& e : SomeEvents()) {
                recorder.OnInput(e);
            }
        }
        // Runs at frames 49, 99, 149 and 199, before that frame is recorded, so the new time
        // already counts for it. 49 % 7 is 0 and leaves 1/60 as it was; 99 gives 1/61, 149 gives
        // 1/62 and 199 gives 1/63.
        if (frame % 50 == 49) {
            delta = 1.0f / (60.0f + static_cast<float>(frame % 7));
        }
        ReplayScreen now = screen;
        if (frame >= 120) {
            now.width = 800;
        }
        recorder.OnFrame(delta, now);
    }
    return recorder.Finish(hash);
}

// What the cursor gives: every event it queued and every frame time.
struct Played {
    std::vector<Event> events;
    std::vector<float> deltas;
    std::vector<int> widths;
};

// Plays the replay into a fresh Input whose tap copies each event as the cursor queues it. Next
// changes screen and delta in place and returns false once the frames are used up, so one entry is
// kept per frame.
Played Play(const Replay& replay) {
    Played played;
    Input input;
    input.SetQueueTap([&](const Event& e) { played.events.push_back(e); });
    Replay::Cursor cursor(replay);
    // Starts from the header's screen, the one the recording began with, so that widths are right
    // even before the first recorded change.
    ReplayScreen screen = replay.header().screen;
    float delta = 0.0f;
    while (cursor.Next(&input, screen, delta)) {
        played.deltas.push_back(delta);
        played.widths.push_back(screen.width);
    }
    return played;
}

// The phase is compared for touches only, since it carries nothing for keys, buttons, moves or
// scrolling. Values are compared exactly: a replay has to give back the same floats, not close
// ones.
bool SameEvent(const Event& a, const Event& b) {
    return a.type == b.type && a.code == b.code && a.down == b.down &&
           (a.type != Type::Touch || a.phase == b.phase) && a.value == b.value;
}

TEST(ReplayFileTest, RecordedRunReadsBackRecordForRecord) {
    const ReplayHeader header = SceneHeader();
    std::string error;
    auto replay = Replay::Parse(Record(header), kVersion, error);
    ASSERT_TRUE(replay) << error;
    const ReplayHeader& h = replay->header();
    EXPECT_EQ(h.gameVersion, kVersion);
    EXPECT_EQ(h.start, ReplayHeader::Start::Scene);
    EXPECT_EQ(h.seed, header.seed);
    EXPECT_EQ(h.scene, header.scene);
    EXPECT_EQ(h.tank, 7);
    EXPECT_TRUE(h.noEnemy);
    EXPECT_EQ(h.ads, header.ads);
    EXPECT_EQ(h.prefs, header.prefs);
    EXPECT_EQ(h.screen, header.screen);
    EXPECT_EQ(h.random, header.random);
    EXPECT_EQ(h.clock.time, header.clock.time);
    EXPECT_EQ(h.clock.fixedAccumulator, header.clock.fixedAccumulator);
    EXPECT_EQ(h.clock.frameCount, header.clock.frameCount);
    EXPECT_EQ(h.clock.targetFrameRate, 300);
    EXPECT_EQ(h.input.keys, header.input.keys);
    EXPECT_EQ(h.input.mousePosition, header.input.mousePosition);
    ASSERT_EQ(h.input.queued.size(), 1u);
    EXPECT_TRUE(SameEvent(h.input.queued[0], header.input.queued[0]));
    ASSERT_EQ(h.input.touches.size(), 1u);
    EXPECT_EQ(h.input.touches[0].fingerId, 1);
    EXPECT_EQ(h.input.touches[0].phase, engine::TouchPhase::Moved);
    EXPECT_EQ(h.input.axes, header.input.axes);
    EXPECT_EQ(h.input.virtualAxes, header.input.virtualAxes);
    EXPECT_EQ(h.persistentFields, header.persistentFields);
    EXPECT_EQ(replay->frameCount(), 200u);
    EXPECT_TRUE(replay->complete());
    EXPECT_EQ(replay->finalHash(), 42u);

    const Played played = Play(*replay);
    ASSERT_EQ(played.deltas.size(), 200u);
    EXPECT_EQ(played.deltas[0], 1.0f / 60.0f);
    // 49 % 7 is 0, so this expects 1/60 again; the last frame expects 1/63. Exact equality holds
    // because both sides are worked out in float in the same way.
    EXPECT_EQ(played.deltas[49], 1.0f / (60.0f + 49 % 7));
    EXPECT_EQ(played.deltas[199], 1.0f / (60.0f + 199 % 7));
    EXPECT_EQ(played.widths[119], 1920);
    EXPECT_EQ(played.widths[120], 800);
    const std::vector<Event> some = SomeEvents();
    // Six rounds of five events make 30. They come back in the order they were queued, so the
    // remainder by five finds the original of each.
    ASSERT_EQ(played.events.size(), some.size() * 6);  // frames 0, 37, ..., 185
    for (size_t i = 0; i < played.events.size(); ++i) {
        EXPECT_TRUE(SameEvent(played.events[i], some[i % some.size()])) << "event " << i;
    }
}

// 36000 frames in under 80 bytes, header included, is possible only if a run of equal frame times
// is stored as a count. Playing it back has to unfold the run into every single frame again.
TEST(ReplayFileTest, HeadlessRunOfEqualFramesIsAFewBytes) {
    ReplayHeader header;
    header.gameVersion = kVersion;
    ReplayRecorder recorder(header);
    for (int frame = 0; frame < 36000; ++frame) {
        recorder.OnFrame(1.0f / 60.0f, header.screen);
    }
    const std::vector<uint8_t> bytes = recorder.Finish(7);
    EXPECT_LT(bytes.size(), 80u);
    std::string error;
    auto replay = Replay::Parse(bytes, kVersion, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->frameCount(), 36000u);
    EXPECT_EQ(Play(*replay).deltas.size(), 36000u);
}

// Uses a short recording, because every byte of it costs three full parses.
TEST(ReplayFileTest, EveryChangedByteIsRefused) {
    ReplayHeader header = SceneHeader();
    ReplayRecorder recorder(header);
    for (const Event& e : SomeEvents()) {
        recorder.OnInput(e);
    }
    recorder.OnFrame(1.0f / 60.0f, header.screen);
    recorder.OnFrame(1.0f / 50.0f, header.screen);
    const std::vector<uint8_t> good = recorder.Finish(99);
    for (size_t i = 0; i < good.size(); ++i) {
        // Flips the lowest bit, the highest bit and all eight. None of the masks is zero, so the
        // byte differs from the good one each time, whatever it held.
        for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
            std::vector<uint8_t> bad = good;
            bad[i] ^= flip;
            std::string error;
            EXPECT_FALSE(Replay::Parse(bad, kVersion, error)) << "byte " << i;
            EXPECT_FALSE(error.empty());
            // The reason has to fit on one line, even when the damage falls within text of the
            // file.
            EXPECT_EQ(error.find('\n'), std::string::npos);
        }
    }
}

TEST(ReplayFileTest, FileCutAnywhereIsRefused) {
    const std::vector<uint8_t> good = Record(SceneHeader());
    // Stops one byte short of the whole file, so each length tried, from nothing upwards, lacks at
    // least the last byte of the checksum.
    for (size_t size = 0; size < good.size(); ++size) {
        std::string error;
        EXPECT_FALSE(
            Replay::Parse(std::vector<uint8_t>(good.begin(), good.begin() + size), kVersion, error))
            << "cut at " << size;
    }
}

TEST(ReplayFileTest, AnotherVersionOrFormatIsRefusedByName) {
    std::string error;
    ASSERT_TRUE(Replay::Parse(Record(SceneHeader()), "", error)) << error;
    EXPECT_FALSE(Replay::Parse(Record(SceneHeader()), "9.8.8", error));
    EXPECT_EQ(error,
              "a replay of version 9.8.7; this is version 9.8.8, which replays only its own");

    // A later format, checksummed as it would be: refused by its format, not as damage.
    std::vector<uint8_t> later = Record(SceneHeader());
    // The format number follows the eight bytes of the magic, low byte first, so this turns format
    // 1 into format 2.
    later[8] = 2;
    // The checksum covers everything before its own four bytes and is stored low byte first.
    // Without renewing it the file would count as damaged and the test would not reach the format
    // message.
    const uint32_t crc = engine::ReplayBytes::Crc32(later.data(), later.size() - 4);
    for (int i = 0; i < 4; ++i) {
        later[later.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
    }
    EXPECT_FALSE(Replay::Parse(later, kVersion, error));
    EXPECT_EQ(error, "a replay of format 2; this game reads format 1");

    EXPECT_FALSE(Replay::Parse(std::vector<uint8_t>{'{', '}'}, kVersion, error));
    EXPECT_EQ(error, "not a replay file");
}

// A body whose checksum is right but whose records no recorder makes.
std::vector<uint8_t> WithBody(const std::vector<uint8_t>& body) {
    ReplayHeader header;
    header.gameVersion = kVersion;
    std::vector<uint8_t> headerBytes;
    header.Write(headerBytes);
    engine::ReplayBytes::Writer w;
    // Builds the file by hand in its fixed order: magic, 16-bit format, 32-bit header length,
    // header, body, then the checksum over all of that. The checksum has to come last, once every
    // other byte is in place.
    w.bytes.assign(Replay::kMagic, Replay::kMagic + sizeof(Replay::kMagic));
    w.U16(Replay::kFormatVersion);
    w.U32(static_cast<uint32_t>(headerBytes.size()));
    w.bytes.insert(w.bytes.end(), headerBytes.begin(), headerBytes.end());
    w.bytes.insert(w.bytes.end(), body.begin(), body.end());
    w.U32(engine::ReplayBytes::Crc32(w.bytes.data(), w.bytes.size()));
    return w.bytes;
}

TEST(ReplayFileTest, SoundChecksumDoesNotMakeNonsenseRecordsTrusted) {
    using E = engine::ReplayEvents;
    // The float 0x7FC00000, a quiet NaN, with its low byte first.
    const uint8_t nanBits[4] = {0x00, 0x00, 0xC0, 0x7F};
    // Each body is meant to be wrong in one way only. The byte after kEnd is the number of frames:
    // the second body holds one frame but claims two, while the third claims five to match its run
    // of five, so that only the lack of a frame to repeat can refuse it.
    const std::vector<std::vector<uint8_t>> bodies = {
        {},                                                            // no end record
        {E::kFrame, 0x00, E::kEnd, 0x02, 0x00},                        // frame count wrong
        {E::kRepeat, 0x05, E::kEnd, 0x05, 0x00},                       // a run before any frame
        {E::kKeyDown, 0x7F, E::kFrame, 0x00, E::kEnd, 0x01, 0x00},     // no such key
        {E::kButtonDown, 0x09, E::kFrame, 0x00, E::kEnd, 0x01, 0x00},  // no such button
        {E::kMouseMove, nanBits[0], nanBits[1], nanBits[2], nanBits[3], 0, 0, 0, 0, E::kFrame, 0x00,
         E::kEnd, 0x01, 0x00},  // a pointer at no number
        {E::kTouch, 0x02, 0x09, 0, 0, 0, 0, 0, 0, 0, 0, E::kEnd, 0x00, 0x00},  // no such phase
        {E::kFrame, 0xFE, 0xFF, 0xFF, 0xFF, 0x0F, E::kEnd, 0x01, 0x00},  // a time of no number
        {E::kFrame, 0x00, E::kEnd, 0x01, 0x00, 0x00},                    // bytes after the end
        {0x7E, E::kEnd, 0x00, 0x00},                                     // unknown record
    };
    for (size_t i = 0; i < bodies.size(); ++i) {
        std::string error;
        EXPECT_FALSE(Replay::Parse(WithBody(bodies[i]), kVersion, error)) << "body " << i;
        EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    }
    std::string error;
    // The counterpart to the bodies above: one frame and an end record that counts one. That it
    // loads shows the refusals come from the records and not from the way WithBody wraps them.
    EXPECT_TRUE(Replay::Parse(WithBody({E::kFrame, 0x00, E::kEnd, 0x01, 0x00}), kVersion, error))
        << error;
}

// Finish is not called here. WriteCutShort has to produce a file that loads with all 500 frames
// and differs from a finished one in that complete() is false.
TEST(ReplayFileTest, ReplayWrittenAsItStandsIsSoundAndCutShort) {
    ReplayHeader header = SceneHeader();
    ReplayRecorder recorder(header);
    for (int frame = 0; frame < 500; ++frame) {
        // An event in the middle breaks the run of equal frames, so the file has to hold frames on
        // both sides of it, 250 before and 250 from here on.
        if (frame == 250) {
            recorder.OnInput(SomeEvents()[0]);
        }
        recorder.OnFrame(1.0f / 60.0f, header.screen);
    }
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tb-replay-cut-" + std::to_string(::getpid()));
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // Writes straight to the descriptor, past the buffer of out. Nothing is printed through out
    // itself, so the two cannot mix, and the file is closed before it is loaded.
    EXPECT_TRUE(recorder.WriteCutShort(::fileno(out)));
    std::fclose(out);
    std::string error;
    auto replay = Replay::Load(file, kVersion, error);
    std::filesystem::remove(file);
    ASSERT_TRUE(replay) << error;
    EXPECT_FALSE(replay->complete());
    EXPECT_EQ(replay->frameCount(), 500u);
    EXPECT_EQ(Play(*replay).events.size(), 1u);
}

TEST(ReplayFolderTest, NewestFirstAndTheOldestGoBeyondTheNumberKept) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tb-replays-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> made;
    // The files are made in quick succession, so their order has to hold even for replays created
    // within moments of each other.
    for (int i = 0; i < 25; ++i) {
        made.push_back(engine::ReplayFolder::NewFile(folder));
        std::ofstream(made.back()) << "x";
    }
    std::ofstream(folder / "notes.txt") << "not a replay";
    // The replay ending stands in the middle of this name, so List must not take a file merely
    // because the ending occurs somewhere in it.
    std::ofstream(folder / ("battle-x.tbreplay.tmp.1.2")) << "a save under way";
    auto listed = engine::ReplayFolder::List(folder);
    ASSERT_EQ(listed.size(), 25u);
    EXPECT_EQ(listed.front(), made.back());
    EXPECT_EQ(listed.back(), made.front());
    // Five of 25 go, which leaves the 20 of kKept. The oldest are made[0] to made[4], so made[5]
    // becomes the last in the list.
    EXPECT_EQ(engine::ReplayFolder::Prune(folder), 5u);
    listed = engine::ReplayFolder::List(folder);
    ASSERT_EQ(listed.size(), engine::ReplayFolder::kKept);
    EXPECT_EQ(listed.front(), made.back());
    EXPECT_EQ(listed.back(), made[5]);
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));
    std::filesystem::remove_all(folder);
}

}  // namespace
