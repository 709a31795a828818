#pragma once

#include "platform/render/ShaderSources.h"

#include <cstdint>
#include <string>

namespace engine {

/// Uniforms any program may have; looked up once at link time (-1 when absent).
enum class Uniform {
    ViewProj,
    TexST,
    Emission,
    ReceiveShadows,
    SunDirection,
    SunColor,
    InvViewProj,
    SkyTop,
    SkyHorizon,
    SkyGround,
    SunCos,
    ScreenSize,
    Threshold,
    Step,
    BloomIntensity,
    SourceRect,
    BloomRect,
    Count
};

/// The binding point of the per-view uniform block ("FrameData") in every program.
inline constexpr uint32_t kFrameBlockBinding = 0;

/// A linked GLSL program with its uniform locations. Needs a current GL context.
class GlProgram {
  public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    /// Compiles and links a source with the desktop or ES header and `defines` (lines of
    /// "#define NAME VALUE") after it; false with `error`. Samplers named uTexture,
    /// uShadowMap and uBloom are tied to texture units 0, 1 and 1, and the "FrameData"
    /// block to kFrameBlockBinding.
    bool Build(const ShaderSource& source, bool gles, std::string& error,
               std::string_view defines = {});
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
