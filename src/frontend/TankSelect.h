#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/tween/TweenHandle.h"

#include <array>
#include <string>
#include <vector>
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

/// The tank-selection screen: one tank of the list at a time, shown at this object's place,
/// with its name and price, ownership and purchase, the coin counter, the game-mode toggle
/// and the battle start. A finger dragged across the screen turns the shown tank.
class TankSelect : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<TankSelect>& f) {
        f("tankTemplates", &TankSelect::tankTemplates)("tankNames", &TankSelect::tankNames)(
            "tankProperties", &TankSelect::tankProperties)("tankCosts", &TankSelect::tankCosts)(
            "totalCoinText", &TankSelect::totalCoinText)("tankNameText", &TankSelect::tankNameText)(
            "tankCostText", &TankSelect::tankCostText)(
            "gameModeToggle", &TankSelect::gameModeToggle)("startButton", &TankSelect::startButton)(
            "buyBg", &TankSelect::buyBg)("buyButton", &TankSelect::buyButton)(
            "ID", &TankSelect::ID)("tanks", &TankSelect::tanks);
        f.Op("StartButtonClicked", &TankSelect::StartButtonClicked)
            .Op("NextTank", &TankSelect::NextTank)
            .Op("PreTank", &TankSelect::PreTank)
            .Op("BuyTank", &TankSelect::BuyTank)
            .Op("StartGame", &TankSelect::StartGame);
    }

    /// Menu models of the tanks, indexed by tank id.
    std::vector<engine::TemplateRef> tankTemplates;
    /// Display name per tank id.
    std::vector<std::string> tankNames;
    /// Property record per tank id, comma-separated (read by the upgrade panel).
    std::vector<std::string> tankProperties;
    /// Price in coins per tank id.
    std::vector<int> tankCosts;
    /// The coin balance.
    engine::Ref<engine::Text> totalCoinText;
    /// Name of the shown tank.
    engine::Ref<engine::Text> tankNameText;
    /// Price of the shown tank.
    engine::Ref<engine::Text> tankCostText;
    /// On: the next battle is played without enemies.
    engine::Ref<engine::Toggle> gameModeToggle;
    /// The button that starts a battle.
    engine::Ref<engine::GameObject> startButton;
    /// The backdrop of the purchase area.
    engine::Ref<engine::GameObject> buyBg;
    /// The button that buys the shown tank.
    engine::Ref<engine::GameObject> buyButton;
    /// Tank id currently shown.
    int ID = 0;
    /// The menu instance of each tank; at most the shown one is alive.
    std::vector<engine::Ref<engine::GameObject>> tanks;

    /// Enters the selection screen: shows the tank of ID with its details.
    void StartButtonClicked();
    /// Shows the next tank of the list (nothing at the end).
    void NextTank();
    /// Shows the previous tank of the list (nothing at the start).
    void PreTank();
    /// Buys the shown tank if the wallet allows it.
    void BuyTank();
    /// Hands the shown tank and the game mode to the battle and starts it.
    void StartGame();

    /// The wallet's notification: counts the shown balance up (or down) to the new one.
    void Data_OnCoinsChanged(int allMoney);
    /// Shows the shown tank's name and price.
    void UpdateInfo();
    /// Shows the purchase area or the start button by ownership.
    void CheckAvailable();

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Prepare();
    void ShowCoins(int coins);
    int ShownCoins() const;
    void Browse(int step);
    engine::GameObject* Spawn(int id, bool active);

    bool prepared_ = false;
    int subscription_ = 0;
    engine::TweenHandle counter_;
    int counted_ = 0;
    std::array<char, 24> buffer_{};
};
