/*
 * Tests the coin wallet against a preference store kept in a real file, and the survival of the
 * game root and the pass carrier when the launch scene loads again. The fixture loads that scene,
 * takes the wallet from the root and records each coin event. Tests then compare three views of a
 * change: the store in memory, the file on disk and the recorded events. A last test covers how
 * per-tank preference keys are built.
 */
#include "GameTestSetup.h"
#include "LogCapture.h"

#include "core/Constants.h"
#include "core/DataManager.h"
#include "core/GameRoot.h"
#include "core/PassID.h"
#include "platform/audio/AudioSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::filesystem::path Assets() {
    return TB_TEST_ASSETS;
}

// The real launch scene over a file-backed store in a fresh folder.
class WalletTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetUpGameTypes();
        // The process id and test name keep tests that run at the same time in separate folders.
        folder = std::filesystem::temp_directory_path() /
                 ("tb-wallet-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would bring old coins into a
        // test that expects an empty store.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        prefs = std::make_unique<engine::PreferenceStore>(folder / "prefs.json");
        world = std::make_unique<engine::World>(
            engine::WorldOptions{.seed = 1, .assetsRoot = Assets(), .prefs = prefs.get()});
        engine::AudioOptions audio;
        audio.backend = engine::AudioBackend::Null;
        world->AddSystem(std::make_unique<engine::AudioSystem>(audio));
        ASSERT_TRUE(world->LoadSceneNow("01StartMenu"));
        ASSERT_NE(GameRoot::Instance, nullptr);
        wallet = GameRoot::Instance->Data();
        ASSERT_NE(wallet, nullptr);
        // Subscribed after the scene has loaded, so the list holds only events raised by the test
        // body.
        wallet->OnCoinsChanged.Subscribe([this](int coins) { events.push_back(coins); });
    }
    void TearDown() override {
        // The world goes first, while the store it points to still exists and before the folder is
        // deleted.
        world.reset();
        std::filesystem::remove_all(folder);
    }
    bool SavedFileExists() const { return std::filesystem::exists(folder / "prefs.json"); }
    int SavedCoins() const {
        // A second store reads the file afresh, so the result shows what was saved and not what is
        // held in memory; -1 means the key is not in the file.
        engine::PreferenceStore reopened(folder / "prefs.json");
        return reopened.GetInt(Constants::Coins, -1);
    }

    std::filesystem::path folder;
    std::unique_ptr<engine::PreferenceStore> prefs;
    std::unique_ptr<engine::World> world;
    DataManager* wallet = nullptr;
    std::vector<int> events;
};

TEST_F(WalletTest, EmptyStoreReadsStartCoinsAndFirstChangeWritesTheDerivedBalance) {
    EXPECT_EQ(wallet->GetAllCoins(), 999999);
    EXPECT_FALSE(prefs->HasKey(Constants::Coins));  // reading never writes
    EXPECT_TRUE(wallet->Buy(1000));
    // 999999 - 1000 = 998999: the purchase is taken from the start balance although no balance had
    // been stored.
    EXPECT_EQ(SavedCoins(), 998999);
    EXPECT_EQ(events, std::vector<int>{998999});
}

TEST_F(WalletTest, BuyWithExactBalanceLeavesZero) {
    // The balance is put in the store after the wallet was set up, so the purchase succeeds at
    // exactly 250 only if the wallet works from the stored value.
    prefs->SetInt(Constants::Coins, 250);
    EXPECT_TRUE(wallet->Buy(250));
    EXPECT_EQ(wallet->allCoins, 0);
    EXPECT_EQ(SavedCoins(), 0);
    EXPECT_EQ(events, std::vector<int>{0});
}

TEST_F(WalletTest, FailedBuyWritesNothingSavesNothingRaisesNothing) {
    prefs->SetInt(Constants::Coins, 100);
    prefs->Save();
    const auto before = std::filesystem::last_write_time(folder / "prefs.json");
    prefs->SetInt("Marker", 1);  // unsaved change: a save would write it
    EXPECT_FALSE(wallet->Buy(101));
    EXPECT_EQ(prefs->GetInt(Constants::Coins), 100);
    // The marker is still unsaved, which together with the unchanged file time shows that the
    // refused purchase did not trigger a save.
    EXPECT_TRUE(prefs->IsDirty());
    EXPECT_EQ(std::filesystem::last_write_time(folder / "prefs.json"), before);
    EXPECT_TRUE(events.empty());
}

TEST_F(WalletTest, AddCoinsZeroStillWritesSavesAndRaises) {
    // Loading the scene alone creates no file, so the file read next comes from AddCoins(0).
    EXPECT_FALSE(SavedFileExists());
    wallet->AddCoins(0);
    EXPECT_EQ(SavedCoins(), 999999);
    EXPECT_EQ(events, std::vector<int>{999999});
    wallet->AddCoins(5);
    EXPECT_EQ(events, (std::vector<int>{999999, 1000004}));
}

TEST_F(WalletTest, BalanceSaturatesInsteadOfWrapping) {
    struct Case {
        int balance;
        bool buy;  // Buy(amount), else AddCoins(amount)
        int amount;
        int expected;
    };
    // Buying a negative amount adds coins. 2147483000 + 100000 passes the int maximum and stops at
    // 2147483647. Buying the int minimum at balance 0 would give 2147483648, one too many, while
    // from -5 it gives 2147483643, which fits and must not be clamped. The minimum is written as
    // -2147483647 - 1 because 2147483648 does not fit in an int.
    const Case cases[] = {
        {2147483000, false, 100000, 2147483647}, {-2147483000, false, -100000, -2147483647 - 1},
        {2147483000, true, -100000, 2147483647}, {0, true, -2147483647 - 1, 2147483647},
        {-5, true, -2147483647 - 1, 2147483643},
    };
    for (const Case& c : cases) {
        prefs->SetInt(Constants::Coins, c.balance);
        if (c.buy) {
            EXPECT_TRUE(wallet->Buy(c.amount));
        } else {
            wallet->AddCoins(c.amount);
        }
        EXPECT_EQ(SavedCoins(), c.expected) << c.balance << (c.buy ? " buy " : " add ") << c.amount;
    }
}

TEST_F(WalletTest, CheatGrantNeedsCanCheat) {
    prefs->SetInt(Constants::Coins, 10);
    wallet->CheatButton();
    EXPECT_EQ(wallet->GetAllCoins(), 10);
    EXPECT_TRUE(events.empty());
    wallet->canCheat = true;
    wallet->CheatButton();
    EXPECT_EQ(wallet->GetAllCoins(), 100010);
}

TEST_F(WalletTest, ReloadingTheLaunchSceneKeepsTheFirstRootAndCarrier) {
    // The capture begins after SetUp has loaded the launch scene once, so the count at the end
    // concerns the reload only.
    LogCapture log;
    GameRoot* root = GameRoot::Instance;
    PassID* carrier = PassID::instance;
    ASSERT_NE(carrier, nullptr);
    // Values set by hand mark this carrier, so a replacement or a reset during the scene changes
    // would show.
    carrier->selectTankId = 12;
    carrier->isFirst = false;
    ASSERT_TRUE(world->LoadScene("02GameScene"));
    world->Frame(0.02f);
    ASSERT_TRUE(world->LoadScene("01StartMenu"));
    world->Frame(0.02f);
    world->Frame(0.02f);  // the duplicates remove themselves at the end of a frame
    EXPECT_EQ(GameRoot::Instance, root);
    EXPECT_EQ(PassID::instance, carrier);
    EXPECT_EQ(carrier->selectTankId, 12);
    EXPECT_FALSE(carrier->isFirst);
    int roots = 0;
    int carriers = 0;
    for (engine::Transform* t : world->RootTransforms()) {
        // The comparison adds 1 for a root object that has the component and 0 otherwise.
        roots += t->gameObject().GetComponent<GameRoot>() != nullptr;
        carriers += t->gameObject().GetComponent<PassID>() != nullptr;
    }
    EXPECT_EQ(roots, 1);
    EXPECT_EQ(carriers, 1);
    EXPECT_EQ(log.Count("Init DataManager"), 0);  // the duplicate root stops before Init
}

TEST(ConstantsTest, PerTankKeysCarryEveryDigit) {
    struct Case {
        std::string_view prefix;
        int id;
        const char* key;
    };
    // Ids of one, two and three digits show that the number is appended whole, without padding or
    // cutting: 105 gives SpeedLevel105.
    const Case cases[] = {{Constants::Tank, 0, "Tank0"},
                          {Constants::Tank, 10, "Tank10"},
                          {Constants::HpLevel, 12, "HpLevel12"},
                          {Constants::ReloadLevel, 3, "ReloadLevel3"},
                          {Constants::SpeedLevel, 105, "SpeedLevel105"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Constants::PerTank(c.prefix, c.id), c.key);
    }
    EXPECT_EQ(Constants::Coins, "Coins");
    EXPECT_EQ(Constants::HighFps, "HighFps");
}

}  // namespace
