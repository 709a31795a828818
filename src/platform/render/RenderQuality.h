#pragma once

namespace engine {

/// Render quality levels, from cheapest to best looking.
enum class RenderQuality { Low = 0, Medium = 1, High = 2 };

/// What a quality level draws. Every choice here is paid for in milliseconds per frame;
/// the defaults per level and kind of device come from measuring them.
struct QualitySettings {
    /// Directional shadows from the sun.
    bool shadows = true;
    /// Texels along each side of the shadow map.
    int shadowMapSize = 2048;
    /// Filtered shadow-map lookups per pixel: 1 or 4 (each compares a 2x2 block).
    int shadowTaps = 4;
    /// Distance from the camera that shadows cover.
    float shadowDistance = 80.0f;
    /// Sunlight per pixel (true) or per vertex and interpolated.
    bool pixelLighting = true;
    /// Fog is drawn when the scene asks for it.
    bool fog = true;
    /// Samples per pixel of multisampling (0 or 1: none).
    int msaaSamples = 4;
    /// Bright parts glow.
    bool bloom = true;
    /// Nothing farther from the camera than this is drawn.
    float drawDistance = 1000.0f;
    /// Multiplies every renderer's level-of-detail distance.
    float lodScale = 1.0f;
    /// Objects that would cover fewer pixels across than this are not drawn.
    float minimumPixels = 0.0f;
    /// Share of the window's width and height the 3D view is drawn at, then scaled up.
    float renderScale = 1.0f;
    /// Textures blend the two nearest mipmap levels (true) or read the nearer one only,
    /// which spares a software rasteriser a good share of every textured pixel.
    bool trilinearFiltering = true;
};

/// The settings of a level, for a software rasteriser (every pixel costs CPU time) or a
/// graphics processor.
QualitySettings DefaultQualitySettings(RenderQuality level, bool softwareRenderer);

/// The level a device should start at: chosen from measured frame times of each level
/// on a software rasteriser and on graphics processors.
RenderQuality RecommendedQuality(bool softwareRenderer, int cpuCount);

}  // namespace engine
