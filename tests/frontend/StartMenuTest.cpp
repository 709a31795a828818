// The start menu and the tank selection over the real menu scene: ownership, purchase, the
// coin counter, the battle start, the showcase tank, the Escape key and the way back from
// a battle.
#include "MenuFixture.h"

#include "battle/GameManager.h"
#include "platform/scene/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

#include <set>

namespace {

using menutest::MenuFixture;

const char* kBuyBg = "Canvas/ChooseMenu/BuyBg";
const char* kBuyButton = "Canvas/ChooseMenu/BuyButton";
const char* kStartButton = "Canvas/ChooseMenu/StartButton";

// Paths are looked up in the running scene, so each check reads what the player would see at that
// moment. Clicks and frames alternate: a check straight after a click, with no frame between,
// demands that the effect is immediate.
class StartMenuTest : public MenuFixture {
  protected:
    // Which of the purchase area, buy button and start button are shown.
    struct Area {
        bool buyBg;
        bool buyButton;
        bool start;
        bool operator==(const Area&) const = default;
    };
    // Reads the three objects into one value, so a single comparison pins the whole combination,
    // and a button left over from the previous tank fails it too. The braces follow the field
    // order: purchase area, buy button, start button.
    Area Shows() const { return {Shown(kBuyBg), Shown(kBuyButton), Shown(kStartButton)}; }
    static constexpr Area kOwned{false, false, true};
    static constexpr Area kBuyable{true, true, false};
    static constexpr Area kLocked{true, false, false};
};

TEST_F(StartMenuTest, FirstLaunchOwnsTankZeroOffersTankOneAndLocksTankTwo) {
    Boot();
    EXPECT_TRUE(Shown("Canvas/StartMenu"));
    EXPECT_FALSE(Shown("Canvas/ChooseMenu"));
    EXPECT_TRUE(Shown("ShowcaseTank"));
    EnterSelection();
    EXPECT_FALSE(Shown("ShowcaseTank"));  // the title's fixed tank makes room
    TankSelect& select = Select();
    ASSERT_EQ(select.tankTemplates.size(), 12u);  // the catalogue
    EXPECT_EQ(select.ID, 0);
    EXPECT_EQ(Shows(), kOwned);
    // The default passed is 0, so a 1 must come from a stored value: tank 0's ownership has been
    // written by now.
    EXPECT_EQ(prefs->GetInt(TankKey(0), 0), 1);
    EXPECT_EQ(TextAt("Canvas/ChooseMenu/TankName"), select.tankNames[0]);
    ASSERT_TRUE(select.tanks[0]);
    EXPECT_EQ(select.tanks[0]->name(), select.tankTemplates[0]->root().name);

    Click("Canvas/ChooseMenu/Next");
    EXPECT_EQ(select.ID, 1);
    EXPECT_EQ(Shows(), kBuyable);
    EXPECT_EQ(TextAt("Canvas/ChooseMenu/BuyBg/Price"), std::to_string(select.tankCosts[1]));
    EXPECT_FALSE(select.tanks[0]);  // the tank shown before is gone
    Frames(1);
    size_t shownTanks = 0;
    // Counts over the whole list rather than checking slot 1, so a tank left behind at any index
    // shows up.
    for (const auto& tank : select.tanks) {
        shownTanks += tank ? 1 : 0;
    }
    EXPECT_EQ(shownTanks, 1u);

    Click("Canvas/ChooseMenu/Next");
    EXPECT_EQ(Shows(), kLocked);
    EXPECT_TRUE(Shown("Canvas/ChooseMenu/BuyBg/Lock/Text"));  // "buy the tank before it first"
    // Browsing to a locked tank must not write its ownership key. HasKey tells a missing key from
    // a stored 0, which GetInt with a default of 0 could not.
    EXPECT_FALSE(prefs->HasKey(TankKey(2)));
}

TEST_F(StartMenuTest, BuyingWithExactlyThePriceLeavesZeroAndOpensTheNextTank) {
    Boot();
    EnterSelection();
    Click("Canvas/ChooseMenu/Next");
    const int price = Select().tankCosts[1];
    // Set after the menu is up, so the purchase has to work from the stored balance. The price
    // comes from the loaded list, which keeps the case exact if the catalogue changes.
    prefs->SetInt(Constants::Coins, price);
    Click(kBuyButton);
    EXPECT_EQ(Shows(), kOwned);
    EXPECT_EQ(SavedInt(Constants::Coins), 0);  // the wallet saves at once
    EXPECT_EQ(prefs->GetInt(TankKey(1), 0), 1);
    Click("Canvas/ChooseMenu/Next");
    // Tank 2 was locked while tank 1 was unowned. It is offered now although the balance is 0: the
    // buy button follows ownership of the tank before, not the coins.
    EXPECT_EQ(Shows(), kBuyable);

    // Too few coins: nothing changes.
    Click(kBuyButton);
    EXPECT_EQ(Shows(), kBuyable);
    EXPECT_FALSE(prefs->HasKey(TankKey(2)));
    EXPECT_EQ(SavedInt(Constants::Coins), 0);
}

TEST_F(StartMenuTest, TheCoinCounterCountsToTheNewBalanceOverOneSecond) {
    prefs->SetInt(Constants::Coins, 10000);
    Boot();
    EnterSelection();
    const std::string counter = "Canvas/ChooseMenu/CoinBar/Coins";
    EXPECT_EQ(TextAt(counter), "10000");
    Wallet().AddCoins(5000);
    std::vector<int> shown;
    // At 60 frames a second, 58 frames are about 0.97 s and the 3 after the loop make about 1.02
    // s, so the two checks sit on either side of the one-second end.
    for (int i = 0; i < 58; ++i) {  // just short of a second
        Frames(1);
        shown.push_back(std::stoi(TextAt(counter)));
    }
    // Sorted allows repeated values but no step back. With the two checks below, the count must
    // move on its first frame and still be short of 15000 on the 58th.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GT(shown.front(), 10000);
    EXPECT_LT(shown.back(), 15000);  // still counting
    Frames(3);
    EXPECT_EQ(TextAt(counter), "15000");

    // A purchase counts down the same way, from what is shown.
    Click("Canvas/ChooseMenu/Next");
    Click(kBuyButton);
    Seconds(0.5);
    // A value strictly between the old and new balance rules out a jump straight to the result.
    // The further 0.6 s bring the total to 1.1 s, past the end of the count.
    const int halfway = std::stoi(TextAt(counter));
    EXPECT_LT(halfway, 15000);
    EXPECT_GT(halfway, 15000 - Select().tankCosts[1]);
    Seconds(0.6);
    EXPECT_EQ(TextAt(counter), std::to_string(15000 - Select().tankCosts[1]));
}

TEST_F(StartMenuTest, TheCounterHearsNothingOnceTheSelectionIsDisabledOrGone) {
    prefs->SetInt(Constants::Coins, 700);
    Boot();
    EnterSelection();
    Select().SetEnabled(false);
    Wallet().AddCoins(300);
    // Longer than the one-second count, so a counter still listening would have reached 1000 by
    // now.
    Seconds(1.2);
    EXPECT_EQ(TextAt("Canvas/ChooseMenu/CoinBar/Coins"), "700");
    Select().SetEnabled(true);  // re-enabled: the balance now
    // No frame runs after re-enabling, so the balance must appear at once instead of counting up
    // from 700.
    EXPECT_EQ(TextAt("Canvas/ChooseMenu/CoinBar/Coins"), "1000");

    ASSERT_TRUE(world->LoadScene("Sandbox"));
    Frames(2);
    EXPECT_FALSE(Wallet().OnCoinsChanged.HasSubscribers());
    Wallet().AddCoins(1);  // nobody left to tell: no crash
    Frames(2);
    // The wallet outlives the menu scene and keeps saving: 700 + 300 + 1 = 1001.
    EXPECT_EQ(SavedInt(Constants::Coins), 1001);
}

TEST_F(StartMenuTest, TheTrainingModeStartsABattleWithTheShownTankAndNoEnemies) {
    prefs->SetInt(TankKey(1), 1);
    Boot();
    EnterSelection();
    Click("Canvas/ChooseMenu/Next");
    Click("Canvas/ChooseMenu/GameMode");
    EXPECT_TRUE(Object("Canvas/ChooseMenu/GameMode").GetComponent<engine::Toggle>()->isOn());
    Click(kStartButton);
    EXPECT_EQ(world->activeSceneName(), "01StartMenu");  // the screen fades out first
    // The choices must be in PassID as soon as the button is clicked, while the menu scene is
    // still active, because the battle scene loads later.
    EXPECT_TRUE(PassID::instance->isNoEnemy);
    EXPECT_EQ(PassID::instance->selectTankId, 1);
    // Passes if the button is hidden, or if it is shown with its Button component disabled, so the
    // start cannot be pressed again during the fade.
    EXPECT_FALSE(Shown(kStartButton) &&
                 Object(kStartButton).GetComponent<engine::Button>()->enabled());
    Seconds(1.1);
    EXPECT_EQ(world->activeSceneName(), "02GameScene");
    Frames(2);
    ASSERT_NE(GameManager::instance, nullptr);
    EXPECT_EQ(GameManager::instance->TankCount(), 1);  // only the player's tank
}

TEST_F(StartMenuTest, TheRandomShowcaseTankIsNeverTankZeroOneOrTen) {
    Boot();
    EnterSelection();
    const TankSelect& select = Select();
    std::set<std::string> seen;
    // Twelve tanks less the three excluded leave nine. If the draw is even, the chance of missing
    // a given one in 200 tries is (8/9)^200, about 6e-11, so expecting exactly nine names is
    // dependable.
    for (int i = 0; i < 200; ++i) {
        Menu().GeneratorTank();
        ASSERT_NE(Menu().shownTank(), nullptr);
        seen.insert(Menu().shownTank()->name());
    }
    for (int forbidden : {0, 1, 10}) {
        EXPECT_EQ(seen.count(select.tankTemplates[static_cast<size_t>(forbidden)]->root().name), 0u)
            << forbidden;
    }
    EXPECT_EQ(seen.size(), 9u);  // ids 2 to 9 and 11
    Frames(1);
    size_t showcases = 0;
    // Tank 0 is skipped because the selection's own copy would be found under the same name. Each
    // template adds at most 1, so this counts different tanks, not copies of one.
    for (size_t i = 1; i < select.tankTemplates.size(); ++i) {  // tank 0 is on selection
        showcases += world->Find(select.tankTemplates[i]->root().name) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(showcases, 1u);  // one at a time

    // Home leaves selection for the title with a random showcase tank.
    Click("Canvas/ChooseMenu/Home");
    EXPECT_TRUE(Shown("Canvas/StartMenu"));
    EXPECT_NE(Menu().shownTank(), nullptr);
    EXPECT_FALSE(select.tanks[0]);
    // Play again removes it.
    Click("Canvas/StartMenu/Play");
    EXPECT_EQ(Menu().shownTank(), nullptr);
}

TEST_F(StartMenuTest, ShowcaseWithTooFewTanksPlacesNoneAndDoesNotHang) {
    Boot();
    TankSelect& select = Select();
    // Leaves ids 0 and 1, both excluded from the showcase. A draw repeated until it hits an
    // allowed id would never end here.
    select.tankTemplates.resize(2);
    Menu().GeneratorTank();
    EXPECT_EQ(Menu().shownTank(), nullptr);
}

TEST_F(StartMenuTest, EscapeClosesTheShopThenTheUpgradesThenLeavesSelection) {
    Boot();
    EnterSelection();
    Click("Canvas/ChooseMenu/Upgrade");
    Click("Canvas/ChooseMenu/CoinBar/AddCoins");
    Seconds(0.3);
    ASSERT_TRUE(Shown("Canvas/ChooseMenu/ShopPanel"));
    ASSERT_TRUE(Shown("Canvas/ChooseMenu/PropertyPanel"));

    // Both panels are open, the shop opened last. Each press may close one layer, so the upgrades
    // must survive the first press and the selection the second.
    Press(engine::Key::Escape);
    Seconds(0.3);
    EXPECT_FALSE(Shown("Canvas/ChooseMenu/ShopPanel"));
    EXPECT_TRUE(Shown("Canvas/ChooseMenu/PropertyPanel"));
    Press(engine::Key::Escape);
    Seconds(0.3);
    EXPECT_FALSE(Shown("Canvas/ChooseMenu/PropertyPanel"));
    EXPECT_TRUE(Shown("Canvas/ChooseMenu"));
    Press(engine::Key::Escape);
    EXPECT_FALSE(Shown("Canvas/ChooseMenu"));
    EXPECT_TRUE(Shown("Canvas/StartMenu"));
    // On the title screen Escape does nothing.
    Press(engine::Key::Escape);
    EXPECT_TRUE(Shown("Canvas/StartMenu"));
    EXPECT_FALSE(world->screen().quitRequested);
}

TEST_F(StartMenuTest, BrowsingPastEitherEndDoesNothing) {
    Boot();
    EnterSelection();
    Select().PreTank();
    EXPECT_EQ(Select().ID, 0);
    // Eleven steps lead from tank 0 to tank 11; the other four calls must change nothing, neither
    // the ID nor the tank on show.
    for (int i = 0; i < 15; ++i) {
        Select().NextTank();
    }
    EXPECT_EQ(Select().ID, 11);
    EXPECT_TRUE(Select().tanks[11]);
}

TEST_F(StartMenuTest, BackFromABattleTheMenuOpensOnTheTankJustPlayed) {
    prefs->SetInt(TankKey(1), 1);
    prefs->SetInt(TankKey(2), 1);
    prefs->SetInt(TankKey(3), 1);
    Boot();
    // Stands in for a played battle: the first boot has created PassID, and these two fields are
    // what the reloaded menu goes by to skip the title and pick the tank.
    PassID::instance->isFirst = false;
    PassID::instance->selectTankId = 3;
    ASSERT_TRUE(world->LoadScene("01StartMenu"));
    Frames(2);  // the load at the end of the first, the new scene's first frame
    EXPECT_FALSE(Shown("Canvas/StartMenu"));
    EXPECT_FALSE(Shown("ShowcaseTank"));
    EXPECT_TRUE(Shown("Canvas/ChooseMenu"));
    Frames(1);
    EXPECT_EQ(Select().ID, 3);
    EXPECT_TRUE(Select().tanks[3]);
    EXPECT_EQ(TextAt("Canvas/ChooseMenu/TankName"), Select().tankNames[3]);
    EXPECT_TRUE(Shown(kStartButton));

    // A carrier naming a tank the list no longer has shows the last one rather than fail.
    PassID::instance->selectTankId = 40;
    ASSERT_TRUE(world->LoadScene("01StartMenu"));
    Frames(3);
    // Id 40 is brought down to 11, the last of twelve. It shows as locked because the keys set
    // above stop at tank 3, so tank 10 is not owned.
    EXPECT_EQ(Select().ID, 11);
    EXPECT_EQ(Shows(), kLocked);
}

TEST_F(StartMenuTest, AFingerDraggedAcrossTheScreenTurnsTheTankAgainstItAndTheCameraWithIt) {
    Boot();
    EnterSelection();
    // The starting angles are read after this wait; a camera still gliding would add its own turn
    // to the measured one.
    Seconds(1.0);  // the camera has glided to the selection view
    engine::Transform& tank = Select().tanks[0]->transform();
    engine::Transform& camera = Object("Main Camera").transform();
    const float tankBefore = tank.eulerAngles().y;
    const float cameraBefore = camera.eulerAngles().y;
    const float width = static_cast<float>(world->screen().width);
    // One touch phase per frame, so the move is seen as a step from the start point. The distance
    // is a tenth of the screen width, which ties the expected angle to the width and not to a
    // pixel count.
    input->QueueTouch(0, engine::TouchPhase::Began, {100, 300});
    Frames(1);
    input->QueueTouch(0, engine::TouchPhase::Moved, {100 + width * 0.1f, 300});
    Frames(1);
    input->QueueTouch(0, engine::TouchPhase::Ended, {100 + width * 0.1f, 300});
    Frames(1);
    // Brings the difference into -180 to 180, since a yaw may wrap. From 20 to 350 the raw
    // difference is 330, which becomes -30.
    auto turned = [](float after, float before) {
        float d = after - before;
        while (d > 180.0f)
            d -= 360.0f;
        while (d < -180.0f)
            d += 360.0f;
        return d;
    };
    // A tenth of the width gives 30 degrees, so a full width would be 300. The finger moves right:
    // the tank's yaw falls and the camera's rises by the same amount.
    EXPECT_NEAR(turned(tank.eulerAngles().y, tankBefore), -30.0f, 0.05f);
    EXPECT_NEAR(turned(camera.eulerAngles().y, cameraBefore), 30.0f, 0.05f);
}

}  // namespace
