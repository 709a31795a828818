#pragma once

#include "frontend/QualityType.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <string>
#include <vector>
#include "frontend/PostProcessVolume.h"
#include "frontend/RenderPipelineAsset.h"

/// Applies the stored quality and frame-rate settings once at start and switches render
/// quality on request. A child of the game root, which calls Init once.
class QualityManager : public engine::Component {
  public:
    /// Render settings indexed by QualityType (at least 3 entries).
    std::vector<engine::Ref<RenderPipelineAsset>> renderPipelineAssets;
    /// The post-processing, enabled only at High.
    engine::Ref<PostProcessVolume> volume;

    static void DeclareFields(engine::FieldList<QualityManager>& f) {
        f("renderPipelineAssets", &QualityManager::renderPipelineAssets)("volume",
                                                                         &QualityManager::volume);
        f.Op("SetQuality", &QualityManager::SetQuality);
    }

    /// Called once by the game root: stored quality, then the frame-rate target.
    void Init();
    /// Switches render settings, post-processing and fog to a quality.
    void SetQuality(QualityType qualityType);
    /// The quality last set.
    QualityType quality() const { return quality_; }
    /// Selects one of the engine's numbered quality levels for the current scene while the
    /// player's chosen quality keeps deciding the render settings.
    void SelectQualityLevel(int level);
    /// The engine quality level last selected (-1: none).
    int qualityLevel() const { return level_; }

  private:
    QualityType quality_ = QualityType::High;
    int level_ = -1;
};
