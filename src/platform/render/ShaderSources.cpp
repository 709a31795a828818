#include "platform/render/ShaderSources.h"

namespace engine {

namespace {

constexpr std::string_view kDesktopHeader = "#version 330 core\n";
constexpr std::string_view kGlesHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";

constexpr std::string_view kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec4 uTexST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

constexpr std::string_view kLitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uUseTexture;
uniform int uLit;
uniform int uReceiveShadows;
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform int uShadows;
uniform mat4 uShadowMatrix;
uniform float uShadowTexel;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec4 uPointPosRange[8];
uniform vec4 uPointColor[8];
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
layout(location = 0) out vec4 fragColor;

float ShadowFactor(vec3 n) {
    if (uShadows == 0 || uReceiveShadows == 0) {
        return 1.0;
    }
    vec4 sc = uShadowMatrix * vec4(vWorldPos + n * 0.04, 1.0);
    vec3 p = sc.xyz / sc.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) {
        return 1.0;
    }
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) {
            vec2 o = vec2(float(x), float(y)) * uShadowTexel;
            sum += texture(uShadowMap, vec3(p.xy + o, p.z - 0.0015));
        }
    }
    return sum / 9.0;
}

vec3 ApplyFog(vec3 color) {
    if (uFogMode == 0) {
        return color;
    }
    float d = length(vWorldPos - uCameraPos);
    float f = 1.0;
    if (uFogMode == 1) {
        f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 0.0001), 0.0, 1.0);
    } else if (uFogMode == 2) {
        f = exp(-uFogParams.x * d);
    } else {
        float k = uFogParams.x * d;
        f = exp(-k * k);
    }
    return mix(uFogColor, color, f);
}

void main() {
    vec4 base = uColor * vColor;
    if (uUseTexture == 1) {
        base *= texture(uTexture, vUv);
    }
    vec3 rgb = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        float ndl = max(dot(n, -uSunDirection), 0.0);
        vec3 light = uAmbient;
        if (ndl > 0.0) {
            light += uSunColor * ndl * ShadowFactor(n);
        }
        for (int i = 0; i < uPointCount; ++i) {
            vec3 d = uPointPosRange[i].xyz - vWorldPos;
            float dist = length(d);
            float att = clamp(1.0 - dist / uPointPosRange[i].w, 0.0, 1.0);
            light += uPointColor[i].rgb * max(dot(n, d / max(dist, 0.0001)), 0.0) * att * att;
        }
        rgb *= light;
    }
    rgb += uEmission;
    fragColor = vec4(ApplyFog(rgb), base.a);
}
)";

constexpr std::string_view kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
)";

constexpr std::string_view kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// A triangle covering the screen, from the vertex index alone.
constexpr std::string_view kFullscreenVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

constexpr std::string_view kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uSunCos;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 color;
    if (dir.y >= 0.0) {
        color = mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.6));
    } else {
        color = mix(uSkyHorizon, uSkyGround, pow(min(-dir.y * 4.0, 1.0), 0.5));
    }
    float s = dot(dir, -uSunDirection);
    if (s > uSunCos) {
        color = mix(color, vec3(1.0, 0.97, 0.88) + uSunColor * 0.2, 0.95);
    } else {
        color += uSunColor * 0.25 * pow(max(s, 0.0), 64.0);
    }
    fragColor = vec4(color, 1.0);
}
)";

constexpr std::string_view kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

constexpr std::string_view kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = vColor.a * clamp(1.0 - r, 0.0, 1.0);
    fragColor = vec4(vColor.rgb, a * a * (3.0 - 2.0 * a));
}
)";

constexpr std::string_view kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr std::string_view kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

constexpr std::string_view kPostVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

constexpr std::string_view kBrightFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform float uThreshold;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texture(uTexture, vUv).rgb;
    float l = max(c.r, max(c.g, c.b));
    float k = clamp((l - uThreshold) / max(1.0 - uThreshold, 0.0001), 0.0, 1.0);
    fragColor = vec4(c * k, 1.0);
}
)";

constexpr std::string_view kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec2 uStep;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texture(uTexture, vUv).rgb * 0.227027;
    c += texture(uTexture, vUv + uStep * 1.384615).rgb * 0.316216;
    c += texture(uTexture, vUv - uStep * 1.384615).rgb * 0.316216;
    c += texture(uTexture, vUv + uStep * 3.230769).rgb * 0.070270;
    c += texture(uTexture, vUv - uStep * 3.230769).rgb * 0.070270;
    fragColor = vec4(c, 1.0);
}
)";

constexpr std::string_view kCompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform sampler2D uBloom;
uniform float uBloomIntensity;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texture(uTexture, vUv).rgb + texture(uBloom, vUv).rgb * uBloomIntensity;
    fragColor = vec4(c, 1.0);
}
)";

const ShaderSource kSources[] = {
    {"lit", kLitVertex, kLitFragment},        {"depth", kDepthVertex, kDepthFragment},
    {"sky", kFullscreenVertex, kSkyFragment}, {"particle", kParticleVertex, kParticleFragment},
    {"ui", kUiVertex, kUiFragment},           {"bright", kPostVertex, kBrightFragment},
    {"blur", kPostVertex, kBlurFragment},     {"composite", kPostVertex, kCompositeFragment},
};
static_assert(sizeof(kSources) / sizeof(kSources[0]) == static_cast<size_t>(ShaderId::Count));

}  // namespace

const ShaderSource& GetShaderSource(ShaderId id) {
    return kSources[static_cast<size_t>(id)];
}

std::string_view ShaderHeader(bool gles) {
    return gles ? kGlesHeader : kDesktopHeader;
}

}  // namespace engine
