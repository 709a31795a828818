#include "core/DataManager.h"

#include "core/Constants.h"
#include "core/SoundManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include <climits>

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
    allCoins -= cost;
    StoreBalance();
    return true;
}

void DataManager::AddCoins(int addCoins) {
    // Saturate instead of wrapping: a wrapped sum would turn a large balance negative.
    const long long sum = static_cast<long long>(GetAllCoins()) + addCoins;
    allCoins = static_cast<int>(sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : sum));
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
