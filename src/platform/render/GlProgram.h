#pragma once

#include "platform/render/ShaderSources.h"

#include <cstdint>
#include <string>

namespace engine {

/// Uniforms any program may have; looked up once at link time (-1 when absent).
enum class Uniform {
    Model,
    NormalMatrix,
    ViewProj,
    TexST,
    Color,
    Emission,
    UseTexture,
    Lit,
    ReceiveShadows,
    Texture,
    ShadowMap,
    Shadows,
    ShadowMatrix,
    ShadowTexel,
    SunDirection,
    SunColor,
    Ambient,
    PointCount,
    PointPosRange,
    PointColor,
    CameraPos,
    FogMode,
    FogColor,
    FogParams,
    InvViewProj,
    SkyTop,
    SkyHorizon,
    SkyGround,
    SunCos,
    ScreenSize,
    Threshold,
    Step,
    Bloom,
    BloomIntensity,
    Count
};

/// A linked GLSL program with its uniform locations. Needs a current GL context.
class GlProgram {
  public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    /// Compiles and links a source with the desktop or ES header; false with `error`.
    bool Build(const ShaderSource& source, bool gles, std::string& error);
    /// Makes the program current.
    void Use() const;
    /// Location of a uniform, -1 when the program has none.
    int32_t operator[](Uniform u) const { return locations_[static_cast<int>(u)]; }
    uint32_t id() const { return program_; }

  private:
    uint32_t program_ = 0;
    int32_t locations_[static_cast<int>(Uniform::Count)] = {};
};

}  // namespace engine
