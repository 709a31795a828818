#pragma once

#include <string_view>

namespace engine {

/// One shader program's GLSL bodies, without the version line: each body is valid as
/// GLSL 3.30 core and as GLSL ES 3.00 once the matching header is put in front.
struct ShaderSource {
    std::string_view name;
    std::string_view vertex;
    std::string_view fragment;
};

/// Every program the renderer uses.
enum class ShaderId { Lit, Depth, Sky, Particle, Ui, BrightPass, Blur, Composite, Count };

/// The sources of a program.
const ShaderSource& GetShaderSource(ShaderId id);
/// The header for desktop GL or GLES.
std::string_view ShaderHeader(bool gles);

}  // namespace engine
