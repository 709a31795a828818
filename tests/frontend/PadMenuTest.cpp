// The menus driven with a game controller over the real scenes: the focus on each screen's
// main button, A on the focused button, and B going back as Escape does.
#include "MenuFixture.h"

#include "platform/ui/Button.h"

#include <functional>

namespace {

using engine::PadButton;
using menutest::MenuFixture;

class PadMenuTest : public MenuFixture {
  protected:
    void Pad(PadButton button) {
        input->QueuePadButton(button, true);
        Frames(1);
        input->QueuePadButton(button, false);
        Frames(1);
    }
    std::string Focused() const {
        engine::GameObject* object = ui->focus().focusedObject();
        if (object == nullptr) {
            return "";
        }
        std::string path = object->name();
        for (const engine::Transform* t = object->transform().parent(); t != nullptr;
             t = t->parent()) {
            path = t->gameObject().name() + "/" + path;
        }
        return path;
    }
};

TEST_F(PadMenuTest, TitleToGarageToBattleWithPadButtonsOnly) {
    Boot();
    EXPECT_FALSE(ui->focus().visible());  // no pad used yet
    Pad(PadButton::DPadDown);             // shows the focus where it starts
    EXPECT_TRUE(ui->focus().visible());
    EXPECT_EQ(Focused(), "Canvas/StartMenu/Play");
    Pad(PadButton::DPadDown);
    EXPECT_EQ(Focused(), "Canvas/StartMenu/Settings");
    Pad(PadButton::DPadUp);
    Pad(PadButton::A);
    ASSERT_TRUE(Shown("Canvas/ChooseMenu"));
    Frames(2);
    EXPECT_EQ(Focused(), "Canvas/ChooseMenu/StartButton");
    // Browsing to the next tank and back is a pad walk too.
    const int id = Select().ID;
    for (int i = 0; i < 6 && Focused() != "Canvas/ChooseMenu/Next"; ++i) {
        Pad(PadButton::DPadRight);
    }
    ASSERT_EQ(Focused(), "Canvas/ChooseMenu/Next");
    Pad(PadButton::A);
    EXPECT_EQ(Select().ID, id + 1);
    for (int i = 0; i < 6 && Focused() != "Canvas/ChooseMenu/Previous"; ++i) {
        Pad(PadButton::DPadLeft);
    }
    ASSERT_EQ(Focused(), "Canvas/ChooseMenu/Previous");
    Pad(PadButton::A);
    ASSERT_EQ(Select().ID, id);
    // BATTLE! is back once the owned tank shows again; the focus went to BUY meanwhile.
    for (int i = 0; i < 6 && Focused() != "Canvas/ChooseMenu/StartButton"; ++i) {
        Pad(PadButton::DPadRight);
    }
    ASSERT_EQ(Focused(), "Canvas/ChooseMenu/StartButton");
    Pad(PadButton::A);
    Seconds(1.5);
    EXPECT_EQ(world->activeSceneName(), "02GameScene");
}

// Escape and the pad's B, through the same steps, leave the same screens up.
struct BackCase {
    const char* name;
    bool pad;
};

class PadBackTest : public PadMenuTest, public ::testing::WithParamInterface<BackCase> {
  protected:
    void Back() {
        if (GetParam().pad) {
            Pad(PadButton::B);
        } else {
            Press(engine::Key::Escape);
        }
    }
};

TEST_P(PadBackTest, ClosesTheShopThenTheUpgradesThenLeavesSelection) {
    Boot();
    EnterSelection();
    Click("Canvas/ChooseMenu/Upgrade");
    Click("Canvas/ChooseMenu/CoinBar/AddCoins");
    Seconds(0.3);
    ASSERT_TRUE(Shown("Canvas/ChooseMenu/ShopPanel"));
    ASSERT_TRUE(Shown("Canvas/ChooseMenu/PropertyPanel"));
    Back();
    Seconds(0.3);
    EXPECT_FALSE(Shown("Canvas/ChooseMenu/ShopPanel"));
    EXPECT_TRUE(Shown("Canvas/ChooseMenu/PropertyPanel"));
    if (GetParam().pad) {
        EXPECT_EQ(Focused(), "Canvas/ChooseMenu/PropertyPanel/Card/Upgrades/Hp/Upgrade");
    }
    Back();
    Seconds(0.3);
    EXPECT_FALSE(Shown("Canvas/ChooseMenu/PropertyPanel"));
    EXPECT_TRUE(Shown("Canvas/ChooseMenu"));
    Back();
    EXPECT_FALSE(Shown("Canvas/ChooseMenu"));
    EXPECT_TRUE(Shown("Canvas/StartMenu"));
    Back();  // nothing to go back to on the title
    EXPECT_TRUE(Shown("Canvas/StartMenu"));
    EXPECT_FALSE(world->screen().quitRequested);
}

TEST_P(PadBackTest, OpensAndClosesTheBattleMenu) {
    Boot("02GameScene");
    Seconds(0.5);
    ASSERT_FALSE(Shown("GamingMenu/Menu"));
    Back();
    Seconds(0.3);
    ASSERT_TRUE(Shown("GamingMenu/Menu"));
    if (GetParam().pad) {
        EXPECT_NE(Focused().find("GamingMenu/Menu/Card/"), std::string::npos) << Focused();
    }
    Back();
    Seconds(0.3);
    EXPECT_FALSE(Shown("GamingMenu/Menu"));
}

INSTANTIATE_TEST_SUITE_P(Inputs, PadBackTest,
                         ::testing::Values(BackCase{"Escape", false}, BackCase{"PadB", true}),
                         [](const ::testing::TestParamInfo<BackCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PadMenuTest, ReturnFromTheBattleMenuWithThePad) {
    Boot("02GameScene");
    Seconds(0.5);
    Pad(PadButton::B);
    Seconds(0.3);
    ASSERT_TRUE(Shown("GamingMenu/Menu"));
    for (int i = 0; i < 8 && Focused() != "GamingMenu/Menu/Card/Return"; ++i) {
        Pad(PadButton::DPadDown);
    }
    ASSERT_EQ(Focused(), "GamingMenu/Menu/Card/Return");
    Pad(PadButton::A);
    Seconds(1.5);
    EXPECT_EQ(world->activeSceneName(), "01StartMenu");
}

}  // namespace
