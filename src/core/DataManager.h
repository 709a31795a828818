#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

/// The coin wallet over the preference store. The balance lives in the store under "Coins";
/// `allCoins` only caches the value last read or written here.
class DataManager : public engine::Component {
  public:
    /// The balance assumed while the store holds no "Coins" value.
    int startCoins = 999999;
    /// The balance as last read or written by this wallet.
    int allCoins = 0;
    /// Allows the 100000-coin grant of CheatButton.
    bool canCheat = false;
    /// Raised with the new balance after every successful change.
    engine::Event<int> OnCoinsChanged;

    static void DeclareFields(engine::FieldList<DataManager>& f) {
        f("startCoins", &DataManager::startCoins)("allCoins", &DataManager::allCoins)(
            "canCheat", &DataManager::canCheat);
        f.Op("GetAllCoins", &DataManager::GetAllCoins)
            .Op("Buy", &DataManager::Buy)
            .Op("AddCoins", &DataManager::AddCoins)
            .Op("CheatButton", &DataManager::CheatButton);
    }

    /// Called once by the root.
    void Init();
    /// The stored balance, or startCoins when none is stored; reads the store every time.
    int GetAllCoins();
    /// Pays `cost` coins if the balance allows it; false (and nothing written) otherwise.
    bool Buy(int cost);
    /// Adds coins to the balance, writes and saves it.
    void AddCoins(int addCoins);
    /// Adds 100000 coins when canCheat is set.
    void CheatButton();

  private:
    void StoreBalance();
};
