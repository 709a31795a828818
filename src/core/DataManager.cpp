#include "core/DataManager.h"

#include "core/Constants.h"
#include "core/SoundManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include <climits>

namespace {

// Balances saturate at the int range instead of wrapping: a wrapped balance would turn a
// large saving negative (or a debt into a fortune) and be saved that way.
int Saturate(long long coins) {
    return static_cast<int>(coins > INT_MAX ? INT_MAX : (coins < INT_MIN ? INT_MIN : coins));
}

}  // namespace

void DataManager::Init() {
    engine::Log::Info("Init DataManager");
}

int DataManager::GetAllCoins() {
    return prefs().GetInt(Constants::Coins, startCoins);
}

bool DataManager::Buy(int cost) {
    allCoins = GetAllCoins();
    if (allCoins < cost) {
        if (SoundManager::instance != nullptr) {
            SoundManager::instance->PlayBuyFailed();
        }
        return false;
    }
    if (SoundManager::instance != nullptr) {
        SoundManager::instance->PlayBuySuccess();
    }
    allCoins = Saturate(static_cast<long long>(allCoins) - cost);
    StoreBalance();
    return true;
}

void DataManager::AddCoins(int addCoins) {
    allCoins = Saturate(static_cast<long long>(GetAllCoins()) + addCoins);
    StoreBalance();
}

void DataManager::CheatButton() {
    if (canCheat) {
        AddCoins(100000);
    }
}

void DataManager::StoreBalance() {
    prefs().SetInt(Constants::Coins, allCoins);
    prefs().Save();
    if (OnCoinsChanged.HasSubscribers()) {
        OnCoinsChanged.Invoke(allCoins);
    }
}
