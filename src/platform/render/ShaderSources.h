#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// One shader program's GLSL bodies, without the version line: each body is valid as
/// GLSL 3.30 core and as GLSL ES 3.00 once the matching header is put in front.
struct ShaderSource {
    std::string_view name;
    std::string_view vertex;
    std::string_view fragment;
};

/// Every program the renderer uses. Lit is built in variants (see LitFeatures).
enum class ShaderId {
    Lit,
    Depth,
    Sky,
    Particle,
    Ui,
    BrightPass,
    Blur,
    Composite,
    Upscale,
    SkyDome,
    Sun,
    CompositeExact,
    Glow,
    UiPlain,
    Count
};

/// The features of a variant of the lit program, fixed when it is compiled: a software
/// rasteriser runs every instruction of a shader for every pixel, whichever way a
/// branch on a uniform goes, so features are switched by compiling variants instead.
struct LitFeatures {
    bool texture = false;
    /// False: the colour unlit (still fogged).
    bool lit = true;
    /// Sunlight per pixel; false: per vertex.
    bool pixelLighting = true;
    bool shadows = false;
    /// Shadow-map lookups per pixel, 1 or 4.
    int shadowTaps = 1;
    /// 0 none, else a FogMode (1 linear, 2 exponential, 3 exponential squared).
    int fog = 0;
    bool pointLights = false;

    /// Variants there can be.
    static constexpr uint32_t kCount = 256;
    /// A number below kCount unique to each variant; unlit ones ignore the lighting
    /// features.
    uint32_t Index() const;
    /// The "#define" lines that select the variant.
    std::string Defines() const;
};

/// The sources of a program.
const ShaderSource& GetShaderSource(ShaderId id);
/// The header for desktop GL or GLES.
std::string_view ShaderHeader(bool gles);

}  // namespace engine
