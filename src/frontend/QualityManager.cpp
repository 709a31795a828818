#include "frontend/QualityManager.h"

#include "core/Constants.h"
#include "frontend/PostProcessVolume.h"
#include "frontend/RenderPipelineAsset.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

#include <algorithm>

void QualityManager::Init() {
    // A scene brings its own look (a map may turn fog on): put the chosen quality back.
    world().sceneLoaded.Subscribe(*this, [this](const std::string&) { SetQuality(quality_); });
    SetQuality(prefs().GetInt(Constants::Quality, 1) == 1 ? QualityType::High : QualityType::Low);
    // A display that reports no refresh rate counts as 60 Hz.
    const int refresh = world().screen().refreshRate > 0 ? world().screen().refreshRate : 60;
    if (prefs().GetInt(Constants::HighFps, 1) == 1) {
        world().time().SetTargetFrameRate(std::max(refresh, 60));
    } else {
        world().time().SetTargetFrameRate(30);
    }
}

void QualityManager::SetQuality(QualityType qualityType) {
    quality_ = qualityType;
    const auto index = static_cast<size_t>(qualityType);
    if (index < renderPipelineAssets.size() && renderPipelineAssets[index]) {
        renderPipelineAssets[index]->Apply();
    } else {
        engine::Log::Warning("QualityManager: no render settings for quality {}",
                             static_cast<int>(qualityType));
    }
    if (PostProcessVolume* post = volume.get()) {
        post->SetEnabled(qualityType == QualityType::High);
        post->Apply();  // the level's own defaults were just put back
    }
    if (engine::Renderer* renderer = world().GetSystem<engine::Renderer>()) {
        renderer->settings().fog = qualityType == QualityType::High;
    }
}

void QualityManager::SelectQualityLevel(int level) {
    level_ = level;
    // The engine's numbered levels carry no render settings of their own here: the player's
    // quality stays in force (a fixed level would silently undo a stored low quality).
    SetQuality(quality_);
}
