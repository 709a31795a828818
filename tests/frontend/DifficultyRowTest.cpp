// The settings panel's difficulty row: it shows the stored level and steps through the
// levels, storing each; a stored value that is no level reads as Normal.
#include "MenuFixture.h"

#include "ai/Difficulty.h"

namespace {

using menutest::MenuFixture;

const std::string kRow = "Canvas/SettingsPanel/Card/Difficulty";

class DifficultyRowTest : public MenuFixture {};

TEST_F(DifficultyRowTest, ThePanelShowsTheStoredLevelAndEachPressStoresTheNext) {
    struct Case {
        int stored;
        const char* shown;
        int next;
        const char* then;
    };
    for (const Case& c : {Case{-1, "Difficulty: Normal", 2, "Difficulty: Hard"},
                          Case{0, "Difficulty: Easy", 1, "Difficulty: Normal"},
                          Case{2, "Difficulty: Hard", 0, "Difficulty: Easy"},
                          Case{9, "Difficulty: Normal", 2, "Difficulty: Hard"}}) {
        SCOPED_TRACE(c.stored);
        if (c.stored >= 0) {
            prefs->SetInt(Difficulty::kPrefKey, c.stored);
        } else {
            prefs->DeleteKey(Difficulty::kPrefKey);
        }
        Boot();
        Click("Canvas/StartMenu/Settings");
        Seconds(0.3);
        EXPECT_EQ(TextAt(kRow + "/Text"), c.shown);
        // Reading the level writes nothing.
        EXPECT_EQ(prefs->HasKey(Difficulty::kPrefKey), c.stored >= 0);
        Click(kRow);
        EXPECT_EQ(TextAt(kRow + "/Text"), c.then);
        EXPECT_EQ(prefs->GetInt(Difficulty::kPrefKey, -1), c.next);
        world.reset();
    }
}

}  // namespace
