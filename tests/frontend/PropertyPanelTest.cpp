// The upgrade panel over the real menu: the figures it shows, the level bars, the prices and
// "MAX", and what an upgrade costs and stores.
#include "MenuFixture.h"

#include "frontend/PropertyPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace {

using menutest::MenuFixture;

// Drives the upgrade panel by clicks in the selection screen and reads back its labels, bars,
// buttons and saved values. Open boots the menu, steps to a tank, swaps in kRecord and then opens
// the panel, so the expected figures do not depend on the shipped catalogue. RowOf gathers one
// upgrade row into a Row that is compared as a whole. Tests write their preferences before Open,
// so that the levels, coins and ownership are in place when the menu starts. Range is tested on
// its own, without a scene.
const std::string kPanel = "Canvas/ChooseMenu/PropertyPanel";
const std::string kCard = kPanel + "/Card";
const std::string kRows = kCard + "/Upgrades";

// A record with round figures: upgrade price 300, 1000 hit points, rate of fire 15, engine
// 420, damage 100, penetration 150.
const char* kRecord = "300,1000,15,420,100,150,70/45/30 mm,80/50 mm";

class PropertyPanelTest : public MenuFixture {
  protected:
    // The tank number is also the count of presses on Next, which relies on selection starting at
    // tank 0.
    void Open(int tank = 0) {
        Boot();
        EnterSelection();
        for (int i = 0; i < tank; ++i) {
            Click("Canvas/ChooseMenu/Next");
        }
        // The record must be replaced before the panel opens, because opening it is what puts the
        // figures on show.
        Select().tankProperties[static_cast<size_t>(tank)] = kRecord;
        Click("Canvas/ChooseMenu/Upgrade");
        Seconds(0.3);
        ASSERT_TRUE(Shown(kPanel));
    }
    // One upgrade row: its figure, bar level, price label and whether it can be pressed.
    struct Row {
        std::string figure;
        int level;
        std::string price;
        bool enabled;
        // Memberwise equality lets a single EXPECT_EQ check all four parts of a row.
        bool operator==(const Row&) const = default;
        // GoogleTest finds this by argument-dependent lookup and prints a readable row on failure
        // instead of raw bytes.
        friend void PrintTo(const Row& r, std::ostream* os) {
            *os << "{" << r.figure << ", level " << r.level << ", " << r.price << ", "
                << (r.enabled ? "enabled" : "disabled") << "}";
        }
    };
    // The name is the row's object name, such as "Hp". The braces fill Row in member order, and
    // the slider's value is cut to a whole level.
    Row RowOf(const std::string& name) const {
        const std::string row = kRows + "/" + name;
        return {TextAt(row + "/Figure"),
                static_cast<int>(Object(row + "/Level").GetComponent<engine::Slider>()->value()),
                TextAt(row + "/Upgrade/Text"),
                Object(row + "/Upgrade").GetComponent<engine::Button>()->IsInteractable()};
    }
};

TEST_F(PropertyPanelTest, AnOwnedTankShowsItsFiguresWithTheUpgradeLevels) {
    prefs->SetInt("HpLevel0", 2);
    prefs->SetInt("ReloadLevel0", 5);
    // The Engine row keeps its level under the "SpeedLevel" key, followed by the tank number like
    // the others.
    prefs->SetInt("SpeedLevel0", 1);
    Open();
    EXPECT_EQ(TextAt(kCard + "/Title"), Select().tankNames[0]);
    EXPECT_EQ(TextAt(kCard + "/Stats/Hull/Value"), "70/45/30 mm");
    EXPECT_EQ(TextAt(kCard + "/Stats/Turret/Value"), "80/50 mm");
    EXPECT_EQ(TextAt(kCard + "/Stats/Damage/Value"), "75-125");
    // The range runs from 75% to 125% of the record's figure: 150 gives 112.5 and 187.5, shown
    // without their fractions.
    EXPECT_EQ(TextAt(kCard + "/Stats/Penetration/Value"), "112-187");
    // Each hit point level adds 100: 1000 + 2 x 100 = 1200.
    EXPECT_EQ(RowOf("Hp"), (Row{"1200", 2, "300", true}));
    EXPECT_EQ(RowOf("Reload"), (Row{"25", 5, "MAX", false}));  // 15 + 2 x 5, at the top
    EXPECT_EQ(RowOf("Engine"), (Row{"520", 1, "300", true}));
}

TEST_F(PropertyPanelTest, ATankNotBoughtShowsBaseFiguresEmptyBarsAndDisabledPrices) {
    prefs->SetInt("HpLevel1", 3);  // levels of a tank not owned are not shown
    Open(1);
    // If the stored level 3 counted, this would read 1300. The price stays visible, but the button
    // is disabled.
    EXPECT_EQ(RowOf("Hp"), (Row{"1000", 0, "300", false}));
    EXPECT_EQ(RowOf("Reload"), (Row{"15", 0, "300", false}));
    EXPECT_EQ(RowOf("Engine"), (Row{"420", 0, "300", false}));
}

TEST_F(PropertyPanelTest, AnUpgradeWithExactlyItsPriceLeavesZeroAndRaisesTheLevel) {
    // Exactly one upgrade's price, the boundary case: a balance equal to the price must be enough.
    prefs->SetInt(Constants::Coins, 300);
    Open();
    Click(kRows + "/Hp/Upgrade");
    EXPECT_EQ(SavedInt(Constants::Coins), 0);
    EXPECT_EQ(prefs->GetInt("HpLevel0", 0), 1);
    EXPECT_EQ(RowOf("Hp"), (Row{"1100", 1, "300", true}));
    // Broke now: the level stays.
    Click(kRows + "/Hp/Upgrade");
    EXPECT_EQ(prefs->GetInt("HpLevel0", 0), 1);
    EXPECT_EQ(SavedInt(Constants::Coins), 0);
}

TEST_F(PropertyPanelTest, ReachingLevelFiveTurnsThatButtonIntoMaxAndStopsCharging) {
    prefs->SetInt(Constants::Coins, 10000);
    prefs->SetInt("SpeedLevel0", 4);
    Open();
    Click(kRows + "/Engine/Upgrade");
    // Level 4 plus one click makes 5, so the figure is 420 + 5 x 100 = 920, and the single charge
    // leaves 10000 - 300 = 9700.
    EXPECT_EQ(RowOf("Engine"), (Row{"920", 5, "MAX", false}));
    // Reaching the top changes that row alone; the other two still show their price.
    EXPECT_EQ(RowOf("Hp").price, "300");
    EXPECT_EQ(RowOf("Reload").price, "300");
    EXPECT_EQ(SavedInt(Constants::Coins), 9700);
    // Asked again from elsewhere (the button is off): nothing is charged or stored.
    Object(kPanel).GetComponent<PropertyPanel>()->OnUpgradeEngineClick();
    EXPECT_EQ(SavedInt(Constants::Coins), 9700);
    EXPECT_EQ(prefs->GetInt("SpeedLevel0", 0), 5);
}

TEST_F(PropertyPanelTest, ReopeningShowsTheTankTheSelectionShowsNow) {
    // Tank 1 is marked as owned before the start, so its row can be pressed when the panel opens
    // on it later.
    prefs->SetInt(TankKey(1), 1);
    Open();
    Click(kCard + "/Close");
    Seconds(0.3);
    Click("Canvas/ChooseMenu/Next");
    // Set while the panel is closed, with figures unlike kRecord's, so anything left over from
    // tank 0 would show up in the checks below.
    Select().tankProperties[1] = "450,850,13,480,200,125,85/50/35 mm,95/60 mm";
    Click("Canvas/ChooseMenu/Upgrade");
    Seconds(0.3);
    EXPECT_EQ(TextAt(kCard + "/Title"), Select().tankNames[1]);
    EXPECT_EQ(RowOf("Hp"), (Row{"850", 0, "450", true}));
    EXPECT_EQ(TextAt(kCard + "/Stats/Damage/Value"), "150-250");
}

struct RangeCase {
    int value;
    const char* shown;
};

// Uses plain TestWithParam rather than the menu fixture, since Range is called without an object
// and needs no world.
class PropertyRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PropertyRangeTest, RangesDropFractionsTowardsZero) {
    // Worked values: 1 gives 0.75 and 1.25, shown as "0-1"; 333 gives 249.75 and 416.25, shown as
    // "249-416".
    EXPECT_EQ(PropertyPanel::Range(GetParam().value), GetParam().shown);
}

// The value becomes part of the test name, as in "Of100", so each value may appear only once.
INSTANTIATE_TEST_SUITE_P(Values, PropertyRangeTest,
                         ::testing::Values(RangeCase{100, "75-125"}, RangeCase{150, "112-187"},
                                           RangeCase{0, "0-0"}, RangeCase{1, "0-1"},
                                           RangeCase{333, "249-416"}),
                         [](const auto& info) { return "Of" + std::to_string(info.param.value); });

TEST_F(PropertyPanelTest, AShortOrGarbledRecordShowsWhatItCanAndWarns) {
    // Boots by hand, because Open would overwrite the record with kRecord.
    Boot();
    EnterSelection();
    Select().tankProperties[0] = "abc,900";
    Click("Canvas/ChooseMenu/Upgrade");
    Seconds(0.3);
    // The unreadable first field counts as a price of 0, while the second is still read as 900 hit
    // points. A price of 0 leaves the button enabled.
    EXPECT_EQ(RowOf("Hp"), (Row{"900", 0, "0", true}));
    EXPECT_EQ(TextAt(kCard + "/Stats/Hull/Value"), "");
    EXPECT_FALSE(log.Warnings().empty());
}

}  // namespace
