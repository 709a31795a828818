#include "platform/render/RenderQuality.h"

namespace engine {

QualitySettings DefaultQualitySettings(RenderQuality level, bool softwareRenderer) {
    QualitySettings q;
    switch (level) {
        case RenderQuality::Low:
            q.shadows = false;
            q.pixelLighting = false;
            q.fog = false;
            q.msaaSamples = 0;
            q.bloom = false;
            q.drawDistance = 300.0f;
            q.lodScale = 0.75f;
            q.minimumPixels = 1.5f;
            q.renderScale = 1.0f;
            q.trilinearFiltering = false;
            break;
        case RenderQuality::Medium:
            q.shadowMapSize = 1024;
            q.shadowTaps = 1;
            q.shadowDistance = 50.0f;
            q.pixelLighting = false;
            q.msaaSamples = 0;
            q.bloom = false;
            q.drawDistance = 500.0f;
            q.minimumPixels = 1.0f;
            q.renderScale = 1.0f;
            q.trilinearFiltering = false;
            break;
        case RenderQuality::High:
            break;
    }
    if (softwareRenderer && level == RenderQuality::High) {
        // Measured on a software rasteriser: multisampling alone costs more than the rest
        // of the frame, a 2048 shadow map a third of it, four shadow lookups and sunlight
        // per pixel a sixth each, and bloom's blend over the whole window a seventh; what
        // stays (shadows, fog, trilinear filtering) is affordable. Drawing at three
        // quarters saves less than scaling up costs, except in crowded views.
        q.msaaSamples = 0;
        q.bloom = false;
        q.shadowMapSize = 1024;
        q.shadowTaps = 1;
        q.pixelLighting = false;
        q.minimumPixels = 1.0f;
    }
    return q;
}

RenderQuality RecommendedQuality(bool softwareRenderer, int cpuCount) {
    if (!softwareRenderer) {
        return RenderQuality::High;
    }
    return cpuCount <= 2 ? RenderQuality::Low : RenderQuality::Medium;
}

}  // namespace engine
