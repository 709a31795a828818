// The whole loop through the game binary and its scenario runner, over one preference file:
// first launch, buying tanks, upgrades, a battle won, back in the menu on the tank just
// played, a rewarded video; after each run the saved file holds exactly what it should.
// Also: a damaged preference file keeps the player's progress.

#include "app/GameRun.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The catalogue: prices and the upgrade price (the first field of the property record).
struct Catalogue {
    std::vector<int> prices;
    std::vector<int> upgradePrices;
};

Catalogue ReadCatalogue() {
    std::string error;
    auto data =
        engine::Json::ParseFile(std::filesystem::path(TB_TEST_ASSETS) / "tanks.json", error);
    Catalogue c;
    EXPECT_TRUE(data) << error;
    for (const engine::Value& tank : data->Find("tanks")->asArray()) {
        c.prices.push_back(static_cast<int>(tank.Find("price")->asInt()));
        const std::string& record = tank.Find("properties")->asString();
        c.upgradePrices.push_back(std::stoi(record.substr(0, record.find(','))));
    }
    return c;
}

class MenuLoopEndToEndTest : public GameRunTest {
  protected:
    // Scenario input, built step by step with a running clock.
    struct Script {
        double at = 0.5;
        std::string input;
        void Add(const std::string& event, double wait = 0.4) {
            input += (input.empty() ? "" : ",\n") + std::string("{\"at\": ") + std::to_string(at) +
                     ", " + event + "}";
            at += wait;
        }
        void Click(const std::string& path, double wait = 0.4) {
            Add("\"click\": \"" + path + "\"", wait);
        }
    };

    // Runs a menu scenario over the test's preference file; returns the output lines.
    std::vector<engine::Value> Play(const Script& script, const std::string& probes,
                                    double duration, const std::string& extra = "") {
        const std::string file = Write("run" + std::to_string(++runs) + ".json",
                                       R"({"seed": 5, "scene": "01StartMenu", "duration": )" +
                                           std::to_string(duration) + extra + R"(, "input": [)" +
                                           script.input + R"(], "probes": [)" + probes + "]}");
        const GameResult r = Run("--scenario " + file + prefsArg);
        EXPECT_EQ(r.code, 0) << r.err;
        std::vector<engine::Value> lines;
        for (const std::string& text : Lines(r.out)) {
            std::string error;
            auto line = engine::Json::Parse(text, error);
            EXPECT_TRUE(line) << text;
            if (line) {
                lines.push_back(std::move(*line));
            }
        }
        return lines;
    }
    // The values of probe `index`.
    static const engine::Value& ProbeValues(const std::vector<engine::Value>& lines, int index) {
        static const engine::Value none;
        for (const engine::Value& line : lines) {
            const engine::Value* probe = line.Find("probe");
            if (probe != nullptr && probe->asInt() == index && line.Find("values") != nullptr) {
                return *line.Find("values");
            }
        }
        ADD_FAILURE() << "no probe " << index;
        return none;
    }
    static int CountLog(const std::vector<engine::Value>& lines, const std::string& text) {
        int n = 0;
        for (const engine::Value& line : lines) {
            const engine::Value* log = line.Find("log");
            n += log != nullptr && log->asString() == text ? 1 : 0;
        }
        return n;
    }
    // The saved values, as the file holds them now.
    std::map<std::string, int> Saved() {
        std::string error;
        auto saved = engine::Json::Parse(Read(folder / "prefs.json"), error);
        std::map<std::string, int> out;
        EXPECT_TRUE(saved) << error;
        if (saved && saved->Find("values") != nullptr) {
            for (const auto& [key, value] : saved->Find("values")->asObject()) {
                out[key] = static_cast<int>(value.asInt());
            }
        }
        return out;
    }

    int runs = 0;
};

TEST_F(MenuLoopEndToEndTest, FromFirstLaunchThroughAWonBattleToARewardedVideo) {
    const Catalogue cat = ReadCatalogue();
    ASSERT_EQ(cat.prices.size(), 12u);
    std::map<std::string, int> expected;
    int coins = 999999;  // the wallet's start balance

    // 1. First launch: tank 0 is owned; buy tank 1.
    {
        Script s;
        s.Click("Canvas/StartMenu/Play");
        s.Click("Canvas/ChooseMenu/Next");
        s.Click("Canvas/ChooseMenu/BuyButton");
        const auto lines = Play(s, R"({"at": 2.9, "component": "TankSelect",
            "fields": ["ID", "startButton.activeSelf", "tankNameText.text"]})",
                                3.0);
        EXPECT_TRUE(ProbeValues(lines, 0).Find("startButton.activeSelf")->asBool());
        coins -= cat.prices[1];
        expected = {{"Coins", coins}, {"Tank0", 1}, {"Tank1", 1}};
        EXPECT_EQ(Saved(), expected);
    }
    // 2. Upgrade tank 1's hit points once.
    {
        Script s;
        s.Click("Canvas/StartMenu/Play");
        s.Click("Canvas/ChooseMenu/Next");
        s.Click("Canvas/ChooseMenu/Upgrade");
        s.Click("Canvas/ChooseMenu/PropertyPanel/Card/Upgrades/Hp/Upgrade");
        Play(s, "", 3.0);
        coins -= cat.upgradePrices[1];
        expected["Coins"] = coins;
        expected["HpLevel1"] = 1;
        EXPECT_EQ(Saved(), expected);
    }
    // 3. Buy the tanks in list order up to the last, and upgrade it fully for battle.
    {
        Script s;
        s.Click("Canvas/StartMenu/Play");
        s.Click("Canvas/ChooseMenu/Next");
        for (int id = 2; id <= 11; ++id) {
            s.Click("Canvas/ChooseMenu/Next");
            s.Click("Canvas/ChooseMenu/BuyButton");
            coins -= cat.prices[static_cast<size_t>(id)];
            expected["Tank" + std::to_string(id)] = 1;
        }
        s.Click("Canvas/ChooseMenu/Upgrade", 0.5);
        for (const char* row : {"Hp", "Reload"}) {
            for (int step = 0; step < 5; ++step) {
                s.Click(std::string("Canvas/ChooseMenu/PropertyPanel/Card/Upgrades/") + row +
                        "/Upgrade");
                coins -= cat.upgradePrices[11];
            }
        }
        // A sixth step at level 5 is refused: the button says "MAX".
        s.Click("Canvas/ChooseMenu/PropertyPanel/Card/Upgrades/Hp/Upgrade");
        const auto lines = Play(s,
                                R"({"at": )" + std::to_string(s.at + 0.2) +
                                    R"(, "component": "PropertyPanel",
            "fields": ["hpUpgradeButton.interactable"]})",
                                s.at + 0.5);
        EXPECT_FALSE(ProbeValues(lines, 0).Find("hpUpgradeButton.interactable")->asBool());
        expected["Coins"] = coins;
        expected["HpLevel11"] = 5;
        expected["ReloadLevel11"] = 5;
        EXPECT_EQ(Saved(), expected);
    }
    // 4. The battle with tank 11, won as the battle's own test wins it (the player lined up
    //    behind each enemy in turn, firing with the Space key); the interstitial is closed,
    //    OK returns to the menu on that tank; then a rewarded video in the shop.
    {
        Script s;
        s.Click("Canvas/StartMenu/Play");
        for (int i = 0; i < 11; ++i) {
            s.Click("Canvas/ChooseMenu/Next", 0.2);
        }
        s.Click("Canvas/ChooseMenu/StartButton", 3.0);  // fade out, load, the battle starts
        for (int cycle = 0; cycle < 40; ++cycle) {
            s.Add(R"("component": "GameManager", "call": "AimPlayerAt", "args": [1])", 1.0);
            s.Add(R"("key": "space", "down": true)", 0.1);
            s.Add(R"("key": "space", "down": false)", 5.4);
        }
        const double battleOver = s.at + 15.0;
        s.at = battleOver;
        // The score is counted and paid; an interstitial follows. Close it, press OK.
        for (int i = 0; i < 20; ++i) {
            s.Click("HouseAd/Card/Close", 0.5);
            s.Click("BattleHud/OkButton", 0.5);
        }
        const double menu = s.at + 1.0;
        s.at = menu;
        s.Click("Canvas/ChooseMenu/CoinBar/AddCoins", 0.6);
        s.Click("Canvas/ChooseMenu/ShopPanel/Card/Offer/VideoButton", 16.0);
        s.Click("HouseAd/Video/Close", 1.5);
        const std::string probes = R"({"at": )" + std::to_string(battleOver - 1.0) +
                                   R"(, "component": "ScoreManager",
                "fields": ["score", "tankCount"]},
               {"at": )" + std::to_string(menu - 0.5) +
                                   R"(, "component": "TankSelect",
                "fields": ["ID", "tankNameText.text", "startButton.activeSelf"]},
               {"at": )" + std::to_string(s.at) +
                                   R"(, "component": "TankSelect",
                "fields": ["totalCoinText.text"]})";
        const auto lines = Play(s, probes, s.at + 0.5);
        EXPECT_EQ(CountLog(lines, "游戏胜利！"), 1);
        const engine::Value& battle = ProbeValues(lines, 0);
        ASSERT_NE(battle.Find("score"), nullptr);
        EXPECT_EQ(battle.Find("tankCount")->asInt(), 0);
        const int score = static_cast<int>(battle.Find("score")->asInt());
        EXPECT_GT(score, 5000);
        const engine::Value& back = ProbeValues(lines, 1);
        EXPECT_EQ(back.Find("ID")->asInt(), 11);
        EXPECT_TRUE(back.Find("startButton.activeSelf")->asBool());
        EXPECT_EQ(CountLog(lines, "显示插页广告"), 1);
        EXPECT_EQ(CountLog(lines, "看完广告奖励"), 1);
        coins += score + 5000;
        EXPECT_EQ(ProbeValues(lines, 2).Find("totalCoinText.text")->asString(),
                  std::to_string(coins));
        expected["Coins"] = coins;
        EXPECT_EQ(Saved(), expected);
    }
}

TEST_F(MenuLoopEndToEndTest, ADamagedPreferenceFileKeepsTheProgressItStillHolds) {
    // Cut short in the middle of a write: the coins and two tanks are still readable.
    Write("prefs.json", R"({"version": 1, "values": {"Coins": 23456, "Tank0": 1, "Tank1": 1,
        "Tank2": 1, "HpLevel2": 3, "SpeedLe)");
    Script s;
    s.Click("Canvas/StartMenu/Play");
    s.Click("Canvas/ChooseMenu/Next");
    s.Click("Canvas/ChooseMenu/Next");
    s.Click("Canvas/ChooseMenu/Upgrade", 0.6);
    const auto lines = Play(s, R"({"at": 2.5, "component": "TankSelect",
        "fields": ["ID", "startButton.activeSelf", "totalCoinText.text"]},
        {"at": 2.5, "component": "PropertyPanel", "fields": ["hpText.text"]})",
                            3.0);
    const engine::Value& shown = ProbeValues(lines, 0);
    EXPECT_EQ(shown.Find("ID")->asInt(), 2);
    EXPECT_TRUE(shown.Find("startButton.activeSelf")->asBool());  // still owned
    EXPECT_EQ(shown.Find("totalCoinText.text")->asString(), "23456");
    EXPECT_NE(ProbeValues(lines, 1).Find("hpText.text"), nullptr);
    const std::map<std::string, int> kept = {
        {"Coins", 23456}, {"HpLevel2", 3}, {"Tank0", 1}, {"Tank1", 1}, {"Tank2", 1}};
    EXPECT_EQ(Saved(), kept);
    int backups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        backups += entry.path().filename().string().find("prefs.json.corrupt-") == 0 ? 1 : 0;
    }
    EXPECT_EQ(backups, 1);
}

TEST_F(MenuLoopEndToEndTest, TheShortFlatFileOfAnEarlierVersionIsReadAsItStands) {
    Write("prefs.json", R"({"Coins": 800, "Tank1": 1, "Quality": 0})");
    Script s;
    s.Click("Canvas/StartMenu/Play");
    s.Click("Canvas/ChooseMenu/Next");
    const auto lines = Play(s, R"({"at": 1.5, "component": "TankSelect",
        "fields": ["startButton.activeSelf", "totalCoinText.text"]})",
                            2.0);
    EXPECT_TRUE(ProbeValues(lines, 0).Find("startButton.activeSelf")->asBool());
    EXPECT_EQ(ProbeValues(lines, 0).Find("totalCoinText.text")->asString(), "800");
    // Written back in the current form, the stored low quality kept.
    EXPECT_EQ(Saved().at("Coins"), 800);
    EXPECT_EQ(Saved().at("Quality"), 0);
}

}  // namespace
