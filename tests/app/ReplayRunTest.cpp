// Replays through the game binary: a recorded battle plays back to the final state it
// recorded, headless and in a window at 4x, again and again; every battle is kept in the
// replays folder unless the setting is off; a damaged replay, or one of another version,
// is refused with one line and nothing of it is played.

#include "GameRun.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Adds to the shared game runner the two things replay tests look at: the result line of a
// playback and the files kept in the replays folder.
class ReplayRunTest : public GameRunTest {
  protected:
    // The one JSON line a replay run prints: its final hash and the hash it recorded.
    struct Played {
        std::string hash;
        std::string recorded;
        int64_t frames = 0;
    };
    // Lines that do not parse or have no "hash" are passed over, and if several have one, the last
    // wins. Without such a line the result keeps empty strings, so a caller must check that the
    // hash is not empty before comparing it with the recorded one: two empty strings would match.
    // A line with "hash" must carry "frames" as well.
    Played ReadLine(const GameResult& r) {
        Played played;
        for (const std::string& text : Lines(r.out)) {
            std::string error;
            auto line = engine::Json::Parse(text, error);
            if (line && line->Find("hash") != nullptr) {
                played.hash = line->Find("hash")->asString();
                const engine::Value* recorded = line->Find("recorded");
                // A replay without a recorded hash gives an empty string here, which cannot equal
                // a real hash.
                played.recorded =
                    recorded != nullptr && recorded->isString() ? recorded->asString() : "";
                played.frames = line->Find("frames")->asInt();
            }
        }
        return played;
    }
    // A missing folder counts as no battles; the directory iterator would throw on it. The order
    // of the files is unspecified.
    std::vector<std::filesystem::path> Battles() const {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::exists(folder / "replays")) {
            for (const auto& entry : std::filesystem::directory_iterator(folder / "replays")) {
                files.push_back(entry.path());
            }
        }
        return files;
    }
};

// CRC-32 (IEEE), as replay files end with it.
uint32_t Crc32(const std::string& bytes) {
    // The register starts with all bits set and is inverted at the end, and bytes are fed in from
    // the lowest bit, as this form of the checksum requires.
    uint32_t crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k) {
            // The subtraction makes a mask without a branch: a low bit of 1 gives 0xffffffff and
            // the polynomial is applied, a low bit of 0 gives 0 and only the shift remains.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Replaces the last four bytes with the checksum of everything before them, lowest byte first:
// 0x11223344 is stored as 44 33 22 11. The input must hold at least four bytes, or the subtraction
// wraps around.
std::string WithCrc(std::string bytes) {
    const uint32_t crc = Crc32(bytes.substr(0, bytes.size() - 4));
    for (int i = 0; i < 4; ++i) {
        bytes[bytes.size() - 4 + static_cast<size_t>(i)] = static_cast<char>(crc >> (8 * i));
    }
    return bytes;
}

TEST_F(ReplayRunTest, DrivenBattleReplaysToItsRecordedStateHeadlessTwiceAndInAWindowAtFourTimes) {
    // Keys and the pointer from a scenario: the replay must carry them, not only the clock.
    const std::string scenario = Write("drive.json", R"({"seed": 11, "scene": "02GameScene",
        "tank": 3, "duration": 6,
        "input": [{"at": 0.2, "key": "w", "down": true},
                  {"at": 1.5, "key": "a", "down": true}, {"at": 2.5, "key": "a", "down": false},
                  {"at": 3.0, "pointer": "down", "position": [900, 400]},
                  {"at": 3.4, "pointer": "up", "position": [700, 420]},
                  {"at": 4.0, "key": "space", "down": true},
                  {"at": 4.1, "key": "space", "down": false},
                  {"at": 5.0, "key": "w", "down": false}]})");
    // The recording goes to a named file, so the three playbacks below read exactly the same
    // bytes.
    const std::string file = (folder / "drive.tbreplay").string();
    const GameResult recorded = Run("--scenario " + scenario + " --record " + file + prefsArg);
    ASSERT_EQ(recorded.code, 0) << recorded.err;

    const GameResult first = Run("--replay " + file + " --headless" + prefsArg);
    ASSERT_EQ(first.code, 0) << first.err;
    const Played a = ReadLine(first);
    // Checked first, because an empty hash would equal an empty recorded one and the comparison
    // would prove nothing.
    ASSERT_FALSE(a.hash.empty()) << first.out;
    EXPECT_EQ(a.hash, a.recorded);
    // The scenario lasts 6 s, and 6 times 60 frames a second is 360.
    EXPECT_EQ(a.frames, 360);

    const GameResult windowed = Run("--replay " + file + " --speed 4" + prefsArg);
    ASSERT_EQ(windowed.code, 0) << windowed.err;
    // The windowed run is compared with the headless one, so neither drawing nor the fourfold pace
    // may change the final state.
    EXPECT_EQ(ReadLine(windowed).hash, a.hash);

    const GameResult again = Run("--replay " + file + " --headless" + prefsArg);
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(ReadLine(again).hash, a.hash);
}

TEST_F(ReplayRunTest, EveryBattleIsKeptInTheReplaysFolderUnlessTheSettingIsOff) {
    // Both runs use the same command, without --record, so any file that appears comes from the
    // automatic keeping of battles.
    const std::string battle = "--headless --scene 02GameScene --tank 2 --seed 4 --seconds 3";
    const GameResult played = Run(battle + prefsArg);
    ASSERT_EQ(played.code, 0) << played.err;
    const auto files = Battles();
    // The count is asserted because files[0] is used next.
    ASSERT_EQ(files.size(), 1u);
    const GameResult watched = Run("--replay " + files[0].string() + " --headless" + prefsArg);
    ASSERT_EQ(watched.code, 0) << watched.err;
    const Played p = ReadLine(watched);
    EXPECT_FALSE(p.hash.empty());
    EXPECT_EQ(p.hash, p.recorded);

    // The first battle's file has to go, otherwise the final check for an empty folder would find
    // it.
    std::filesystem::remove_all(folder / "replays");
    Write("prefs.json", R"({"RecordBattles": 0})");
    const GameResult unrecorded = Run(battle + prefsArg);
    ASSERT_EQ(unrecorded.code, 0) << unrecorded.err;
    EXPECT_TRUE(Battles().empty());
}

TEST_F(ReplayRunTest, DamagedOrForeignReplayIsRefusedWithOneLineAndNotPlayed) {
    const std::string file = (folder / "good.tbreplay").string();
    const GameResult recorded =
        Run("--headless --scene 02GameScene --tank 1 --seconds 1 --record " + file + prefsArg);
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    const std::string good = Read(file);
    // Keeps the body edit inside the file: at the smallest size accepted, 41 bytes, the index is
    // 41 / 2 + 10 = 30.
    ASSERT_GT(good.size(), 40u);
    // The game's version is the header's first string, right after the preamble.
    const std::string version = Lines(Run("--version").out).at(0);
    // Searching for the version text spares the test a fixed offset; the edits below are placed
    // relative to it.
    const size_t versionAt = good.find(version);
    ASSERT_NE(versionAt, std::string::npos);

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::string flippedHeader = good;
    // XOR with a mask that is not zero is sure to change the byte, while assigning a fixed value
    // might write what was already there.
    flippedHeader[versionAt + version.size() + 3] ^= 0x01;
    std::string flippedBody = good;
    flippedBody[good.size() / 2 + 10] ^= 0x40;
    std::string flippedCrc = good;
    flippedCrc.back() ^= 0x80;
    std::string foreign = good;
    // Changes the last character of the version but not its length, for example '0' to '2', so the
    // rest of the header stays in place.
    foreign[versionAt + version.size() - 1] ^= 0x02;
    std::string format = good;
    format[8] = 7;
    // The foreign version and format get a fresh checksum through WithCrc; without it they would
    // be refused as damaged and their own checks would not be reached. Cutting off seven bytes
    // removes the four of the checksum and three before them.
    const std::vector<Case> cases = {
        {"header byte", flippedHeader, "checksum mismatch"},
        {"body byte", flippedBody, "checksum mismatch"},
        {"checksum byte", flippedCrc, "checksum mismatch"},
        {"cut short", good.substr(0, good.size() - 7), "checksum mismatch"},
        {"another version", WithCrc(foreign), "which replays only its own"},
        {"another format", WithCrc(format), "format 7"},
        {"not a replay", "{\"version\": 1}", "not a replay file"},
    };
    // Each round overwrites the same bad.tbreplay, and the trace adds the case name to a failure
    // message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bad = Write("bad.tbreplay", c.bytes);
        const GameResult r = Run("--replay " + bad + " --headless" + prefsArg);
        EXPECT_EQ(r.code, 2);
        // A playback prints its result line on standard output, so an empty one shows that nothing
        // was played.
        EXPECT_TRUE(r.out.empty()) << r.out;
        const auto lines = Lines(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // line begins with the prefix.
        EXPECT_EQ(lines[0].rfind("tankbattle: error: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    }
}

}  // namespace
