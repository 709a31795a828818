// The menu's way to the recorded battles: the label says whether there is one to watch, and
// a click asks the application's viewer for the newest; without a viewer or a battle the
// click asks for nothing.

#include "platform/replay/ReplayFolder.h"
#include "platform/replay/ReplayLibrary.h"
#include "platform/replay/ReplayService.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

class ReplayLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number and the test's name keep tests that run side by side out of each
        // other's folders; anything left from an earlier run is removed first.
        folder = std::filesystem::temp_directory_path() /
                 ("tb-library-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // A button with its library and label, as the settings panel holds them.
    engine::ReplayLibrary& MakeButton(engine::World& world) {
        engine::GameObject& object = world.CreateObject("LastBattle");
        // The object stays inactive until the library has its label. The tests read the label's
        // text right after this method, without running a frame, so activation has to be what
        // fills it in.
        object.SetActive(false);
        button = object.AddComponent<engine::Button>();
        engine::GameObject& caption = world.CreateObject("Text", &object.transform());
        label = caption.AddComponent<engine::Text>();
        auto* library = object.AddComponent<engine::ReplayLibrary>();
        library->label = label;
        object.SetActive(true);
        return *library;
    }

    std::filesystem::path folder;
    // Both point into the world last given to MakeButton and dangle once that world is gone.
    engine::Button* button = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(ReplayLibraryTest, AClickAsksTheViewerForTheNewestBattle) {
    engine::World world;
    auto& service = world.AddSystem(std::make_unique<engine::ReplayService>(folder));
    // Both files have to exist before MakeButton, since the label is settled there.
    const auto older = engine::ReplayFolder::NewFile(folder);
    std::ofstream(older) << "x";
    const auto newer = engine::ReplayFolder::NewFile(folder);
    std::ofstream(newer) << "x";
    engine::ReplayLibrary& library = MakeButton(world);
    EXPECT_EQ(label->text, "LAST BATTLE");
    EXPECT_EQ(library.Count(), 2);
    ASSERT_TRUE(button->Press());
    // Taking the request also clears it, so one click leads to one viewing and the second call
    // finds nothing.
    const auto asked = service.TakeRequest();
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(*asked, newer);
    EXPECT_FALSE(service.TakeRequest().has_value());
}

TEST_F(ReplayLibraryTest, NoBattleOrNoViewerAsksForNothing) {
    {
        engine::World world;
        auto& service = world.AddSystem(std::make_unique<engine::ReplayService>(folder));
        engine::ReplayLibrary& library = MakeButton(world);
        EXPECT_EQ(label->text, "NO BATTLE YET");
        EXPECT_FALSE(library.PlayLast());
        EXPECT_FALSE(service.TakeRequest().has_value());
    }
    {
        // The reverse of the first block: a battle now lies in the folder, but the world has no
        // ReplayService. The count is still 0, because the library learns of battles only through
        // that service.
        std::ofstream(engine::ReplayFolder::NewFile(folder)) << "x";
        engine::World world;
        engine::ReplayLibrary& library = MakeButton(world);
        EXPECT_EQ(library.Count(), 0);
        EXPECT_FALSE(library.PlayLast());
    }
}

}  // namespace
