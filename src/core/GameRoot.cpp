/*
 * Keeps one root across scene loads: the first to wake claims Instance, then finds and initialises
 * the wallet, ad manager and quality manager in that order. A manager that isn't among its
 * children leaves a null pointer, so callers must check the accessors.
 */
#include "core/GameRoot.h"

#include "ads/AdManager.h"
#include "core/DataManager.h"
#include "frontend/QualityManager.h"
#include "platform/scene/World.h"

GameRoot* GameRoot::Instance = nullptr;

void GameRoot::Awake() {
    if (Instance != nullptr && Instance != this) {
        // Returning here keeps a surplus root from running Init on its own managers.
        world().Destroy(gameObject());
        return;
    }
    Instance = this;
    world().DontDestroyOnLoad(gameObject());

    // Inactive children count too: the managers are found once and never looked up again.
    data_ = GetComponentInChildren<DataManager>(true);
    if (data_ != nullptr) {
        data_->Init();
    }
    adManager_ = GetComponentInChildren<::AdManager>(true);
    if (adManager_ != nullptr) {
        adManager_->Init();
    }
    qualityManager_ = GetComponentInChildren<::QualityManager>(true);
    if (qualityManager_ != nullptr) {
        qualityManager_->Init();
    }
}

void GameRoot::OnDestroy() {
    // A surplus root's removal must not clear the live root's Instance.
    if (Instance == this) {
        Instance = nullptr;
    }
}
