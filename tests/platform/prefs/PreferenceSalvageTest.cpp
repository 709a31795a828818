// A damaged or differently versioned preferences file keeps every value that can still be
// read as an integer; the original is kept aside and the next save writes a sound file.
#include "LogCapture.h"
#include "platform/prefs/TempDir.h"

#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;
using engine::test::TempDir;

// One damaged file and the values that must survive it. The name becomes part of the test name, so
// it has to be unique and made of letters, digits or underscores.
struct SalvageCase {
    const char* name;
    const char* content;
    PreferenceStore::ValueMap kept;
};

class PreferenceSalvageTest : public ::testing::TestWithParam<SalvageCase> {};

TEST_P(PreferenceSalvageTest, KeepsTheReadableValuesAndTheOriginal) {
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    // The temporary stream closes at the end of this statement, so the whole content is on disk
    // before the store opens it.
    std::ofstream(file, std::ios::binary) << GetParam().content;
    // Capturing starts before the store is built, because the warning is logged while it opens the
    // file.
    LogCapture log;
    PreferenceStore store(file);
    EXPECT_EQ(store.Values(), GetParam().kept);
    // The rescued values exist only in memory until the next save, so the store counts as changed.
    EXPECT_TRUE(store.IsDirty());
    // An ASSERT, because the next line reads the first warning.
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("kept the"), std::string::npos);
    // The original stays, byte for byte, beside the new file.
    size_t backups = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            ++backups;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(text.str(), GetParam().content);
        }
    }
    EXPECT_EQ(backups, 1u);
    ASSERT_TRUE(store.Save());
    // A fresh store proves that the saved file alone holds the rescued values.
    EXPECT_EQ(PreferenceStore(file).Values(), GetParam().kept);
}

// A number counts only if the text shows where it ends. In CutShort a comma follows Tank1's 1, so
// it is kept; in CutInsideANumber the text stops right after the 1, which might be the start of
// 12, so it is dropped.
INSTANTIATE_TEST_SUITE_P(
    Damage, PreferenceSalvageTest,
    ::testing::Values(
        SalvageCase{"OneBadValue",
                    R"({"version":1,"values":{"Coins":12000,"Tank1":1,"HpLevel1":"x"}})",
                    {{"Coins", 12000}, {"Tank1", 1}}},
        SalvageCase{"CutShort",
                    R"({"version": 1, "values": {"Coins": 12000, "Tank1": 1, "HpLe)",
                    {{"Coins", 12000}, {"Tank1", 1}}},
        SalvageCase{"CutInsideANumber",
                    R"({"version":1,"values":{"Coins":12000,"Tank1":1)",
                    {{"Coins", 12000}}},
        SalvageCase{"OtherVersion",
                    R"({"version":3,"values":{"Coins":50,"Tank2":1}})",
                    {{"Coins", 50}, {"Tank2", 1}}},
        SalvageCase{"FlatWithABadValue",
                    R"({"Coins": 700, "Quality": "high", "Music": 0})",
                    {{"Coins", 700}, {"Music", 0}}},
        SalvageCase{
            "TrailingGarbage", "{\"version\":1,\"values\":{\"Coins\":9}}\x01\x02", {{"Coins", 9}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
