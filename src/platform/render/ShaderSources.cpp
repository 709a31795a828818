/*
 * Holds the GLSL text of the rendering programs as constants and supplies the text that has to
 * stand in front of it. A complete stage is the header for the platform, then for the lit program
 * the feature defines, then the vertex or fragment body found through the table. That order is
 * fixed by the language: the version line must come first, and the lit bodies test the defines in
 * their #if blocks. A lit feature set is first reduced to a number that leaves out choices without
 * effect, and the defines are written from that number. Nothing here changes at run time, so the
 * functions keep no state between calls.
 */
#include "platform/render/ShaderSources.h"

namespace engine {

namespace {

// Version 330 is the first desktop one that accepts layout(location) on vertex inputs without an
// extension, and the bodies rely on it to fix their attribute slots. The closing newline matters
// because a directive must end its line before more text follows.
constexpr std::string_view kDesktopHeader = "#version 330 core\n";
// GLSL ES gives fragment shaders no default precision for float, so without these lines each float
// declaration there would fail to compile. Shadow samplers have no default either, which is why
// the lit fragment body marks uShadowMap highp itself.
constexpr std::string_view kGlesHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Shared by the lit and depth programs: per-view values, written once per view.
#define TB_FRAME_BLOCK                     \
    "layout(std140) uniform FrameData {\n" \
    "    mat4 uViewProj;\n"                \
    "    mat4 uShadowMatrix;\n"            \
    "    vec4 uCameraPos;\n"               \
    "    vec4 uSunDirection;\n"            \
    "    vec4 uSunColor;\n"                \
    "    vec4 uAmbient;\n"                 \
    "    vec4 uFogColor;\n"                \
    "    vec4 uFogParams;\n"               \
    "    vec4 uShadowParams;\n"            \
    "    ivec4 uCounts;\n"                 \
    "    vec4 uPointPosRange[8];\n"        \
    "    vec4 uPointColor[8];\n"           \
    "};\n"

// Instance rows: the first three rows of the model matrix; the tint is the material colour.
constexpr std::string_view kLitVertex = TB_FRAME_BLOCK R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aRow0;
layout(location = 5) in vec4 aRow1;
layout(location = 6) in vec4 aRow2;
layout(location = 7) in vec4 aTint;
uniform vec4 uTexST;
out vec4 vColor;
#if TEXTURE
out vec2 vUv;
#endif
#if FOG || PIXEL_LIGHTING
out vec3 vView;
#endif
#if LIT && PIXEL_LIGHTING
out vec3 vNormal;
#endif
#if LIT && !PIXEL_LIGHTING && SHADOWS
out vec3 vSun;
#endif
#if LIT && SHADOWS
out vec3 vShadow;
#endif

vec3 PointLight(int i, vec3 world, vec3 n) {
    vec3 d = uPointPosRange[i].xyz - world;
    float dist = length(d);
    float att = clamp(1.0 - dist / uPointPosRange[i].w, 0.0, 1.0);
    return uPointColor[i].rgb * max(dot(n, d / max(dist, 0.0001)), 0.0) * att * att;
}

void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
    vec4 base = aColor * aTint;
#if TEXTURE
    vUv = aUv * uTexST.xy + uTexST.zw;
#endif
#if FOG || PIXEL_LIGHTING
    vView = world - uCameraPos.xyz;
#endif
#if LIT
    // Normals go through the inverse transpose, here the cofactors of the 3x3 part:
    // exact for any scale, with no matrix inverse per vertex.
    vec3 c0 = vec3(aRow0.x, aRow1.x, aRow2.x);
    vec3 c1 = vec3(aRow0.y, aRow1.y, aRow2.y);
    vec3 c2 = vec3(aRow0.z, aRow1.z, aRow2.z);
    vec3 x12 = cross(c1, c2);
    vec3 m = x12 * aNormal.x + cross(c2, c0) * aNormal.y + cross(c0, c1) * aNormal.z;
    vec3 n = normalize(dot(c0, x12) < 0.0 ? -m : m);
#if SHADOWS
    vShadow = (uShadowMatrix * vec4(world + n * uShadowParams.z, 1.0)).xyz * 0.5 + 0.5;
#endif
#if PIXEL_LIGHTING
    vNormal = n;
    vColor = base;
#else
    vec3 light = uAmbient.rgb;
#if POINT_LIGHTS
    for (int i = 0; i < uCounts.x; ++i) {
        light += PointLight(i, world, n);
    }
#endif
    vec3 sun = uSunColor.rgb * max(dot(n, -uSunDirection.xyz), 0.0);
#if SHADOWS
    vSun = base.rgb * sun;
    vColor = vec4(base.rgb * light, base.a);
#else
    vColor = vec4(base.rgb * (light + sun), base.a);
#endif
#endif
#else
    vColor = base;
#endif
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The #if guards around the inputs must match those around the vertex outputs, and both stages
// must see the same FrameData, or the program will not link. With vertex lighting and shadows,
// vColor holds ambient and point light while vSun holds the sun's share, so a shadow dims only the
// sun. vShadow was never divided by w, so uShadowMatrix must be affine. With four taps, three lit
// and one shadowed give 0.75. Emission is added before fog, so fog hides it too; f is the share of
// the object's own colour that remains.
constexpr std::string_view kLitFragment = TB_FRAME_BLOCK R"(
in vec4 vColor;
#if TEXTURE
in vec2 vUv;
#endif
#if FOG || PIXEL_LIGHTING
in vec3 vView;
#endif
#if LIT && PIXEL_LIGHTING
in vec3 vNormal;
#endif
#if LIT && !PIXEL_LIGHTING && SHADOWS
in vec3 vSun;
#endif
#if LIT && SHADOWS
in vec3 vShadow;
#endif
uniform vec3 uEmission;
uniform float uReceiveShadows;
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
layout(location = 0) out vec4 fragColor;

#if LIT && SHADOWS
float ShadowFactor() {
    vec3 p = vShadow;
    float z = p.z - uShadowParams.y;
#if SHADOW_TAPS == 4
    float o = uShadowParams.x * 0.5;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-o, -o), z)) +
              texture(uShadowMap, vec3(p.xy + vec2(o, -o), z)) +
              texture(uShadowMap, vec3(p.xy + vec2(-o, o), z)) +
              texture(uShadowMap, vec3(p.xy + vec2(o, o), z));
    s *= 0.25;
#else
    float s = texture(uShadowMap, vec3(p.xy, z));
#endif
    // Outside the map (or for renderers that take no shadows) nothing is shadowed.
    vec3 inside = step(vec3(0.0), p) * step(p, vec3(1.0));
    return mix(1.0, s, inside.x * inside.y * inside.z * uReceiveShadows);
}
#endif

#if LIT && PIXEL_LIGHTING && POINT_LIGHTS
vec3 PointLight(int i, vec3 world, vec3 n) {
    vec3 d = uPointPosRange[i].xyz - world;
    float dist = length(d);
    float att = clamp(1.0 - dist / uPointPosRange[i].w, 0.0, 1.0);
    return uPointColor[i].rgb * max(dot(n, d / max(dist, 0.0001)), 0.0) * att * att;
}
#endif

void main() {
    vec4 c = vColor;
#if LIT && PIXEL_LIGHTING
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient.rgb;
#if POINT_LIGHTS
    vec3 world = vView + uCameraPos.xyz;
    for (int i = 0; i < uCounts.x; ++i) {
        light += PointLight(i, world, n);
    }
#endif
    float ndl = max(dot(n, -uSunDirection.xyz), 0.0);
#if SHADOWS
    light += uSunColor.rgb * (ndl * ShadowFactor());
#else
    light += uSunColor.rgb * ndl;
#endif
    c.rgb *= light;
#elif LIT && SHADOWS
    c.rgb += vSun * ShadowFactor();
#endif
#if TEXTURE
    c *= texture(uTexture, vUv);
#endif
    c.rgb += uEmission;
#if FOG == 1
    float f = clamp((uFogParams.y - length(vView)) * uFogParams.z, 0.0, 1.0);
#elif FOG == 2
    float f = exp2(-uFogParams.x * length(vView));
#elif FOG == 3
    float f = exp2(-uFogParams.w * dot(vView, vView));
#endif
#if FOG
    c.rgb = mix(uFogColor.rgb, c.rgb, f);
#endif
    fragColor = c;
}
)";

// Uses the same attribute slots as the lit program, so the same mesh and instance data can feed
// both. Each row yields one world coordinate: row (2, 0, 0, 5) with x = 1 gives 2 * 1 + 5 = 7. The
// view comes only from uViewProj, so drawing from the sun needs the sun's matrix there;
// uShadowMatrix is not read.
constexpr std::string_view kDepthVertex = TB_FRAME_BLOCK R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aRow0;
layout(location = 5) in vec4 aRow1;
layout(location = 6) in vec4 aRow2;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    gl_Position = uViewProj * vec4(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p), 1.0);
}
)";

// The useful result is the depth that rasterising writes by itself; the colour is a constant. No
// texture is read and nothing is discarded, so a mesh leaves its full outline in the depth map
// even where its texture is transparent.
constexpr std::string_view kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// The sky for orthographic cameras, per pixel over the whole view, on the far plane. The
// view direction is exact when interpolated across the screen, so it is found per vertex.
constexpr std::string_view kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient repeats the dome's formulas and the sun repeats the sun program's, so a change to
// one needs the same change in the other, or the sky will differ between orthographic and
// perspective cameras. Above the horizon the exp2 and log2 pair is h to the power 0.6, and the
// floor of 1e-6 keeps log2 away from zero. Below it, h = -0.0625 gives sqrt(0.25), halfway to the
// ground colour, which is reached at -0.25. Clamping s before the squarings matters: an even power
// would otherwise put a second glow opposite the sun.
constexpr std::string_view kSkyFragment = R"(
in vec3 vDir;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uSunCos;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 dir = normalize(vDir);
    float h = dir.y;
    vec3 up = mix(uSkyHorizon, uSkyTop, exp2(0.6 * log2(max(h, 1e-6))));
    vec3 down = mix(uSkyHorizon, uSkyGround, sqrt(min(-h * 4.0, 1.0)));
    vec3 color = h >= 0.0 ? up : down;
    // A sun disk, and a glow around it: s to the 64th by squaring.
    float s = dot(dir, -uSunDirection);
    float g = max(s, 0.0);
    g *= g;
    g *= g;
    g *= g;
    g *= g;
    g *= g;
    g *= g;
    vec3 disk = mix(color, vec3(1.0, 0.97, 0.88) + uSunColor * 0.2, 0.95);
    fragColor = vec4(s > uSunCos ? disk : color + uSunColor * 0.25 * g, 1.0);
}
)";

// The sky for perspective cameras: a dome of rings around the camera, dense near the
// horizon, coloured per vertex so each pixel only interpolates. It lies on the far plane
// and is drawn after the opaque meshes, so the depth test leaves only the gaps.
constexpr std::string_view kSkyDomeVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
out vec3 vColor;
void main() {
    float h = aPosition.y;
    vColor = h >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(max(h, 1e-6), 0.6))
                      : mix(uSkyHorizon, uSkyGround, sqrt(min(-h * 4.0, 1.0)));
    vec4 clip = uViewProj * vec4(aPosition, 1.0);
    gl_Position = vec4(clip.xy, clip.w * 0.99999, clip.w);
}
)";

// The gradient is only as fine as the dome's rings, since no sky formula runs per pixel. The sun
// is left out because its small disk would be lost between vertices; it is blended on afterwards
// by its own program.
constexpr std::string_view kSkyDomeFragment = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// The sun disk and its glow on a square around the sun, blended over the dome with
// premultiplied alpha: the glow adds light, the disk covers 95 % of the sky.
constexpr std::string_view kSunVertex = R"(
uniform mat4 uViewProj;
uniform vec3 uSunDirection;
out vec3 vDir;
void main() {
    int i = gl_VertexID;
    vec2 c = vec2(i == 1 || i == 2 || i == 4 ? 1.0 : -1.0, i == 2 || i == 4 || i == 5 ? 1.0 : -1.0);
    vec3 d = -uSunDirection;
    vec3 a = normalize(cross(abs(d.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0), d));
    vec3 b = cross(d, a);
    // tan(20 degrees): beyond it the glow is below one step of an 8-bit colour.
    vDir = d + (a * c.x + b * c.y) * 0.364;
    vec4 clip = uViewProj * vec4(vDir, 1.0);
    gl_Position = vec4(clip.xy, clip.w * 0.99999, clip.w);
}
)";

// Needs blending of source plus destination times one minus source alpha. The glow has alpha 0, so
// it only adds; the disk has alpha 0.95 with its colour already scaled by it, which equals the
// 0.95 mix in the orthographic sky. vDir runs across a flat square and is longer than one away
// from its centre, so it must be normalised before the dot product is compared with uSunCos.
constexpr std::string_view kSunFragment = R"(
in vec3 vDir;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uSunCos;
layout(location = 0) out vec4 fragColor;
void main() {
    float s = dot(normalize(vDir), -uSunDirection);
    float g = max(s, 0.0);
    g *= g;
    g *= g;
    g *= g;
    g *= g;
    g *= g;
    g *= g;
    vec4 disk = vec4((vec3(1.0, 0.97, 0.88) + uSunColor * 0.2) * 0.95, 0.95);
    fragColor = s > uSunCos ? disk : vec4(uSunColor * 0.25 * g, 0.0);
}
)";

// Positions arrive in world space, as no model matrix or instance row is applied here. Slots 0, 2
// and 3 carry position, UV and colour as in the lit program. uViewProj is a plain uniform rather
// than part of FrameData, so it has to be set on this program itself.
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

// Draws a soft round dot without a texture: r is 0 at the middle of the quad and 1 at the middle
// of each edge, and the corners clamp to nothing. The last line is a smoothstep curve: with full
// vertex alpha, r = 0.75 gives a = 0.25 and an output alpha of about 0.16. Vertex alpha must stay
// within 0 to 1, because past 1 the curve turns down again and reaches 0 at 1.5. The colour is not
// multiplied by alpha, so blending has to do that.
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

// Maps pixels to clip space with the origin at the bottom left, since y is not flipped: on a
// screen 1920 wide, x = 0 becomes -1 and x = 960 becomes 0. uScreenSize must not be zero. Every
// vertex gets depth 0, so depth cannot tell overlapping elements apart and the drawing order has
// to.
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

// The vertex colour tints and fades the image, so opaque white shows it unchanged. With a plain
// white texture the result equals that of the untextured variant below.
constexpr std::string_view kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Overlay triangles without an image: no texture lookup, which a software rasteriser
// would pay for on every pixel of a panel.
constexpr std::string_view kUiPlainFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Covers the view with one triangle made from gl_VertexID alone, so a draw of three vertices needs
// no vertex data. Vertices 0, 1 and 2 land on (-1, -1), (3, -1) and (-1, 3); the parts outside are
// clipped, and vUv runs from 0 to 1 over what remains. A single triangle also has no diagonal seam
// across the screen.
constexpr std::string_view kPostVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Post passes read the drawn part of a larger texture: uSourceRect.xy scales 0..1 to it,
// uSourceRect.zw keeps lookups half a texel inside it.
// Bright parts of the scene at an eighth of its size: four filtered lookups average a
// block of texels for each bloom texel (uStep: one scene texel).
constexpr std::string_view kBrightFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uSourceRect;
uniform vec2 uStep;
uniform float uThreshold;
layout(location = 0) out vec4 fragColor;
vec3 Tap(vec2 uv) {
    return texture(uTexture, clamp(uv, vec2(0.0), uSourceRect.zw)).rgb;
}
void main() {
    vec2 uv = vUv * uSourceRect.xy;
    vec3 c = (Tap(uv - uStep) + Tap(uv + vec2(uStep.x, -uStep.y)) +
              Tap(uv + vec2(-uStep.x, uStep.y)) + Tap(uv + uStep)) * 0.25;
    float l = max(c.r, max(c.g, c.b));
    float k = clamp((l - uThreshold) / max(1.0 - uThreshold, 0.0001), 0.0, 1.0);
    fragColor = vec4(c * k, 1.0);
}
)";

// One pass of a 3x3 binomial blur of filtered lookups a texel and a bit apart, which
// spreads about as far as two passes of a separable blur at twice the size.
constexpr std::string_view kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uSourceRect;
uniform vec2 uStep;
layout(location = 0) out vec4 fragColor;
vec3 Tap(vec2 uv) {
    return texture(uTexture, clamp(uv, vec2(0.0), uSourceRect.zw)).rgb;
}
void main() {
    vec2 uv = vUv * uSourceRect.xy;
    vec2 d = uStep * 1.25;
    vec3 c = Tap(uv) * 0.25;
    c += (Tap(uv + vec2(d.x, 0.0)) + Tap(uv - vec2(d.x, 0.0)) + Tap(uv + vec2(0.0, d.y)) +
          Tap(uv - vec2(0.0, d.y))) * 0.125;
    c += (Tap(uv + d) + Tap(uv - d) + Tap(uv + vec2(d.x, -d.y)) + Tap(uv + vec2(-d.x, d.y))) *
         0.0625;
    fragColor = vec4(c, 1.0);
}
)";

// Scene and bloom each have a rectangle of their own because their textures differ in size and in
// the part that is filled. With 1280 of 1600 columns drawn, the x scale is 0.8 and the limit
// 1279.5 / 1600; without that limit, filtering at the right and top edges would blend in texels
// that are not part of this picture. Only the upper side needs it, as vUv does not go below 0
// inside the view.
constexpr std::string_view kCompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform sampler2D uBloom;
uniform vec4 uSourceRect;
uniform vec4 uBloomRect;
uniform float uBloomIntensity;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texture(uTexture, min(vUv * uSourceRect.xy, uSourceRect.zw)).rgb;
    c += texture(uBloom, min(vUv * uBloomRect.xy, uBloomRect.zw)).rgb * uBloomIntensity;
    fragColor = vec4(c, 1.0);
}
)";

// The composite when the scene was drawn at the window's size: each pixel read as it is,
// without filtering, which a software rasteriser does much faster.
constexpr std::string_view kCompositeExactFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform sampler2D uBloom;
uniform vec4 uBloomRect;
uniform float uBloomIntensity;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texelFetch(uTexture, ivec2(gl_FragCoord.xy), 0).rgb;
    c += texture(uBloom, min(vUv * uBloomRect.xy, uBloomRect.zw)).rgb * uBloomIntensity;
    fragColor = vec4(c, 1.0);
}
)";

// The glow blended onto a scene drawn straight into the window (one to one).
constexpr std::string_view kGlowFragment = R"(
in vec2 vUv;
uniform sampler2D uBloom;
uniform vec4 uBloomRect;
uniform float uBloomIntensity;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uBloom, min(vUv * uBloomRect.xy, uBloomRect.zw)).rgb * uBloomIntensity,
                     0.0);
}
)";

// The 3D view drawn at a lower resolution, scaled up to the window.
constexpr std::string_view kUpscaleFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uSourceRect;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uTexture, min(vUv * uSourceRect.xy, uSourceRect.zw)).rgb, 1.0);
}
)";

// The rows must follow the order of ShaderId, because the lookup uses the enum value as the index.
// Several programs share a vertex body, so an edit to kPostVertex or kUiVertex reaches each row
// that names it.
const ShaderSource kSources[] = {
    {"lit", kLitVertex, kLitFragment},
    {"depth", kDepthVertex, kDepthFragment},
    {"sky", kSkyVertex, kSkyFragment},
    {"particle", kParticleVertex, kParticleFragment},
    {"ui", kUiVertex, kUiFragment},
    {"bright", kPostVertex, kBrightFragment},
    {"blur", kPostVertex, kBlurFragment},
    {"composite", kPostVertex, kCompositeFragment},
    {"upscale", kPostVertex, kUpscaleFragment},
    {"sky dome", kSkyDomeVertex, kSkyDomeFragment},
    {"sun", kSunVertex, kSunFragment},
    {"composite exact", kPostVertex, kCompositeExactFragment},
    {"glow", kPostVertex, kGlowFragment},
    {"ui plain", kUiVertex, kUiPlainFragment},
};
// An id added without a row, or a row without an id, stops the build here. Two rows in the wrong
// order still pass, since only the number is compared.
static_assert(sizeof(kSources) / sizeof(kSources[0]) == static_cast<size_t>(ShaderId::Count));

}  // namespace

// The id must be a real program, below ShaderId::Count, as the index is not checked. The reference
// points into a constant table and stays valid for the whole run.
const ShaderSource& GetShaderSource(ShaderId id) {
    return kSources[static_cast<size_t>(id)];
}

// The same header serves both stages of a program. It has to match the kind of context that
// compiles the text, as desktop and ES name their versions differently.
std::string_view ShaderHeader(bool gles) {
    return gles ? kGlesHeader : kDesktopHeader;
}

// Packs the features into 8 bits: 0 texture, 1 lit, 2 pixel lighting, 3 shadows, 4 four shadow
// taps, 5 and 6 fog, 7 point lights. Textured, lit, four-tap shadows and fog 2 give 1 + 2 + 8 + 16
// + 64 = 91.
uint32_t LitFeatures::Index() const {
    // The shader text ignores the lighting choices when LIT is 0, so they are dropped here.
    // Textured with fog 1 is 1 + 32 = 33 whatever the shadow or light flags say, and identical
    // programs do not get different numbers.
    if (!lit) {
        return (texture ? 1u : 0u) | (static_cast<uint32_t>(fog & 3) << 5);
    }
    // The tap bit is set only with shadows on and exactly 4 taps; other counts mean a single tap.
    // Masking fog to two bits keeps it from spilling into the point light bit, so a fog value of 4
    // counts as none.
    return (texture ? 1u : 0u) | 2u | (pixelLighting ? 4u : 0u) | (shadows ? 8u : 0u) |
           (shadows && shadowTaps == 4 ? 16u : 0u) | (static_cast<uint32_t>(fog & 3) << 5) |
           (pointLights ? 128u : 0u);
}

// Works from the index rather than the fields, so two feature sets with the same index always get
// the same text. A new feature therefore needs a bit in Index as well as a line here.
std::string LitFeatures::Defines() const {
    const uint32_t i = Index();
    // Starting from a std::string makes each + join text instead of adding pointers. Each define
    // ends with a newline, as a directive needs a line of its own.
    auto line = [](const char* name, int value) {
        return std::string("#define ") + name + " " + std::to_string(value) + "\n";
    };
    // Each name is written even when its value is 0, because GLSL ES rejects an undefined name in
    // #if instead of reading it as 0. Index 91 gives TEXTURE 1, LIT 1, PIXEL_LIGHTING 0, SHADOWS
    // 1, SHADOW_TAPS 4, FOG 2 (91 >> 5 is 2) and POINT_LIGHTS 0.
    return line("TEXTURE", (i & 1u) != 0 ? 1 : 0) + line("LIT", (i & 2u) != 0 ? 1 : 0) +
           line("PIXEL_LIGHTING", (i & 4u) != 0 ? 1 : 0) + line("SHADOWS", (i & 8u) != 0 ? 1 : 0) +
           line("SHADOW_TAPS", (i & 16u) != 0 ? 4 : 1) +
           line("FOG", static_cast<int>((i >> 5) & 3u)) +
           line("POINT_LIGHTS", (i & 128u) != 0 ? 1 : 0);
}

}  // namespace engine
