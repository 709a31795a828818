/*
 * Feeds strikes to the hit card by hand and checks what the player is told. No shell flies: a test
 * fills in a ShellStrike and invokes the static SimpleBullet::StrikeEvent, and the Hit_Card_CS on
 * an instantiated HUD turns it into three texts, a log line and its own counters. Which of the
 * fixture's three tanks shoots at which decides whether the card reacts and in which direction.
 * The last test checks the effective thickness without a scene.
 */
#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include "combat/SimpleBullet.h"
#include "combat/SimpleTankStatus.h"
#include "gunnery/Hit_Card_CS.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using battle_scenes::BattleWorld;
using Halvard::Gearwork::Hit_Card_CS;

namespace {

constexpr const char* kCard = R"({"name": "Hud", "components": [
    {"type": "Canvas"}, {"type": "CanvasScaler", "referenceResolution": [1920, 1080]}],
  "children": [{"name": "HitInfo", "components": [{"type": "UiRect"},
      {"type": "Hit_Card_CS", "card": {"ref": "HitInfo/Card"},
       "titleText": {"ref": "HitInfo/Card/Title"}, "detailText": {"ref": "HitInfo/Card/Detail"},
       "resultText": {"ref": "HitInfo/Card/Result"}}],
    "children": [{"name": "Card", "components": [{"type": "UiRect"}, {"type": "Image"}],
      "children": [
        {"name": "Title", "components": [{"type": "UiRect"}, {"type": "Text"}]},
        {"name": "Detail", "components": [{"type": "UiRect"}, {"type": "Text"}]},
        {"name": "Result", "components": [{"type": "UiRect"}, {"type": "Text"}]}]}]}]})";

class HitCardTest : public ::testing::Test {
  protected:
    // The third tank allows a strike in which neither side is the player. One frame passes before
    // a test sends a strike.
    void SetUp() override {
        scene.MakeHud();
        player = &scene.Spawn({.name = "Player", .player = true});
        enemy = &scene.Spawn({.name = "Enemy"}, {0, 0, 40});
        other = &scene.Spawn({.name = "Other"}, {40, 0, 40});
        engine::GameObject* hud = scene.world->Instantiate(*scene.AddTemplate(kCard));
        card = hud->transform().Find("HitInfo")->gameObject().GetComponent<Hit_Card_CS>();
        scene.Frames(1);
    }
    std::string Text(const char* name) const {
        return card->card->transform().Find(name)->gameObject().GetComponent<engine::Text>()->text;
    }
    bool Shown() const { return card->card->activeSelf(); }

    LogCapture log;
    BattleWorld scene;
    SimpleTankStatus* player = nullptr;
    SimpleTankStatus* enemy = nullptr;
    SimpleTankStatus* other = nullptr;
    Hit_Card_CS* card = nullptr;
};

TEST_F(HitCardTest, EveryStrikeOfThePlayerOrOnThePlayerIsShownForTwoSecondsAndLoggedAlike) {
    using R = ShellStrike::Result;
    struct Case {
        const char* name;
        bool incoming;
        ShellStrike strike;  // shooter and target filled in below
        std::string line, title, detail, result;
    };
    // The numbers hang together: 100 mm at 30° is 100 / cos 30° = 115.47, shown as 115, and 129.9
    // is 150 × cos 30°. At 60° the plate doubles, from 80 to 160 mm. The high-explosive strike has
    // zeros here, and its texts leave plate and angle out.
    const Case cases[] = {
        {"penetrated",
         false,
         {R::Penetrated, nullptr, nullptr, 100.0f, 30.0f, 150.0f, 129.9f, 212},
         "Hit: 30° on a 100 mm plate, 115 mm effective; penetration 150 mm: penetrated, 212 "
         "damage",
         "HIT  30°",
         "Plate 100 mm \u2192 115 mm effective\nPenetration 150 mm",
         "PENETRATED  \u2212212"},
        {"failed",
         false,
         {R::Failed, nullptr, nullptr, 120.0f, 20.0f, 110.0f, 103.4f, 0},
         "Hit: 20° on a 120 mm plate, 128 mm effective; penetration 110 mm: failed",
         "HIT  20°",
         "Plate 120 mm \u2192 128 mm effective\nPenetration 110 mm",
         "FAILED"},
        {"glanced, incoming",
         true,
         {R::Glanced, nullptr, nullptr, 80.0f, 60.0f, 140.0f, 70.0f, 0},
         "Incoming hit: 60° on a 80 mm plate, 160 mm effective; penetration 140 mm: glanced off "
         "(over 50°)",
         "INCOMING  60°",
         "Plate 80 mm \u2192 160 mm effective\nPenetration 140 mm",
         "GLANCED OFF"},
        {"high explosive, incoming",
         true,
         {R::HighExplosive, nullptr, nullptr, 0.0f, 0.0f, 0.0f, 0.0f, 95},
         "Incoming hit: high-explosive hit, 95 damage",
         "INCOMING",
         "High-explosive blast",
         "DAMAGE  \u221295"},
    };
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellStrike strike = c.strike;
        strike.shooter = c.incoming ? enemy : player;
        strike.target = c.incoming ? player : enemy;
        SimpleBullet::StrikeEvent.Invoke(strike);
        EXPECT_EQ(card->strikeCount, ++count);
        EXPECT_EQ(card->lastLine, c.line);
        // The capture is not emptied between cases, so a count of 1 relies on the four lines being
        // different.
        EXPECT_EQ(log.Count(c.line), 1);
        EXPECT_EQ(card->lastIncoming, c.incoming);
        EXPECT_TRUE(Shown());
        EXPECT_EQ(Text("Title"), c.title);
        EXPECT_EQ(Text("Detail"), c.detail);
        EXPECT_EQ(Text("Result"), c.result);
        // The checks at 1.9 s and 2.1 s bracket the two seconds. The card is hidden again before
        // the next case, so a leftover cannot satisfy that case's first Shown().
        scene.Seconds(1.9f);
        EXPECT_TRUE(Shown());
        scene.Seconds(0.2f);
        EXPECT_FALSE(Shown());
    }
}

TEST_F(HitCardTest, StrikesBetweenEnemiesAreNotExplainedAndHitInfoZeroHidesTheCardButNotTheLine) {
    ShellStrike strike{ShellStrike::Result::Failed, enemy, other, 50.0f, 10.0f, 40.0f, 39.4f, 0};
    SimpleBullet::StrikeEvent.Invoke(strike);
    EXPECT_EQ(card->strikeCount, 0);
    EXPECT_FALSE(Shown());
    // The setting is changed while the card is already running and applies from the next strike;
    // counting and logging go on without the card.
    scene.prefs.SetInt("HitInfo", 0);
    strike.shooter = player;
    SimpleBullet::StrikeEvent.Invoke(strike);
    EXPECT_EQ(card->strikeCount, 1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(log.Count(card->lastLine), 1);
    scene.prefs.SetInt("HitInfo", 1);
    SimpleBullet::StrikeEvent.Invoke(strike);
    EXPECT_TRUE(Shown());
}

TEST(HitCard, TheEffectiveThicknessIsThePlateOverTheCosineOfTheAngle) {
    struct Case {
        float thickness, angle, effective;
    };
    // 50 mm at 89.9° gives 50 / 0.0017453 = 28648, so the tolerance is relative: 0.1 for an
    // expected 100, but about 29 there.
    const Case cases[] = {{100, 0, 100}, {100, 60, 200}, {80, 45, 113.137f}, {50, 89.9f, 28648}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(Hit_Card_CS::EffectiveThickness(c.thickness, c.angle), c.effective,
                    c.effective * 1e-3f);
    }
    // In floating point the cosine of 90° is tiny but not zero, so plain division would give a
    // huge finite number; a right angle needs its own handling to yield infinity.
    EXPECT_TRUE(std::isinf(Hit_Card_CS::EffectiveThickness(50.0f, 90.0f)));
}

}  // namespace
