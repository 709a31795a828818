#pragma once

#include "platform/scene/Component.h"

class AdManager;
class DataManager;
class QualityManager;

/// The persistent root of the game: owns the coin wallet, the ad manager and the quality
/// manager. Survives scene loads; a later copy removes itself (children included).
class GameRoot : public engine::Component {
  public:
    /// The live root, or null before the first root is created.
    static GameRoot* Instance;

    /// The wallet.
    DataManager* Data() const { return data_; }
    /// The ad manager.
    ::AdManager* AdManager() const { return adManager_; }
    /// The quality manager.
    ::QualityManager* QualityManager() const { return qualityManager_; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    DataManager* data_ = nullptr;
    ::AdManager* adManager_ = nullptr;
    ::QualityManager* qualityManager_ = nullptr;
};
