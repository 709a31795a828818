/*
 * Paints tileable textures texel by texel on the CPU and shares them through the global
 * RenderResources. Each painter turns its parameters into a name, returns the registered texture
 * if Find knows that name, and otherwise paints a new one and hands it to Store. The painters draw
 * their variation from Noise, which sums octaves of ValueNoise over hashed lattice points. Lattice
 * indices wrap at a whole period, so opposite edges of a texture meet without a seam. Any new
 * parameter that changes pixels must also go into the name, or a request would get a texture
 * painted with other values.
 */
#include "platform/render/TextureKit.h"

#include "platform/core/MathUtil.h"
#include "platform/render/RenderResources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

namespace {

// A repeatable hash of a lattice point and a seed, in [0, 1].
float Hash(int x, int y, int seed) {
    // The unsigned casts let the products wrap modulo 2^32; in signed int the overflow would be
    // undefined. Negative seeds work for the same reason.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits because a float holds every integer up to 2^24 exactly, so the largest value
    // divides to exactly 1 and nothing exceeds it.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Eases t with zero slope at 0 and 1, so neighbouring lattice cells join without a visible crease;
// 0.25 becomes 0.0625 * 2.5 = 0.156.
float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// One octave of tileable value noise.
float ValueNoise(float u, float v, int period, int seed) {
    // Subtracting the floor also wraps negative coordinates: u = -0.25 with period 4 gives 0.75 *
    // 4 = 3.
    const float x = (u - std::floor(u)) * static_cast<float>(period);
    const float y = (v - std::floor(v)) * static_cast<float>(period);
    // A tiny negative u can round up to exactly 1 after the wrap, making x equal to period; the
    // modulo sends that back to cell 0.
    const int x0 = static_cast<int>(x) % period;
    const int y0 = static_cast<int>(y) % period;
    // The last cell blends towards cell 0 (period 4: x0 = 3, x1 = 0), which is what makes the
    // noise tile.
    const int x1 = (x0 + 1) % period;
    const int y1 = (y0 + 1) % period;
    const float fx = Smooth(x - std::floor(x));
    const float fy = Smooth(y - std::floor(y));
    // Blends along x on both lattice rows, then along y below. The result lies between the four
    // corner hashes and so stays in [0, 1].
    const float a = Hash(x0, y0, seed) + (Hash(x1, y0, seed) - Hash(x0, y0, seed)) * fx;
    const float b = Hash(x0, y1, seed) + (Hash(x1, y1, seed) - Hash(x0, y1, seed)) * fx;
    return a + (b - a) * fy;
}

// Builds the cache key, for example "kit/grain(7,0.5)". Values are written with four significant
// digits, so 0.12341 and 0.12344 give the same text.
std::string Name(const char* kind, std::initializer_list<double> values) {
    std::string name = "kit/";
    name += kind;
    name += '(';
    char buffer[32];
    bool first = true;
    for (double v : values) {
        std::snprintf(buffer, sizeof buffer, first ? "%.4g" : ",%.4g", v);
        name += buffer;
        first = false;
    }
    return name + ')';
}

std::shared_ptr<Texture> Find(const std::string& name) {
    return RenderResources::Global().FindTexture(name);
}

// Call this after the last pixel is painted: the version bump tells the renderer about the pixels,
// and from the registration on, Find returns this texture.
std::shared_ptr<Texture> Store(const std::string& name, std::shared_ptr<Texture> texture) {
    texture->MarkDirty();
    RenderResources::Global().AddTexture(name, texture);
    return texture;
}

// A triangle wave in [0, 1] with period 1.
float Tri(float t) {
    // The floor brings negative phases into range too: -0.25 becomes 0.75, which gives 0.5.
    t -= std::floor(t);
    return t < 0.5f ? t * 2.0f : 2.0f - t * 2.0f;
}

}  // namespace

float TextureKit::Noise(float u, float v, int period, int octaves, int seed) {
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    // At least one octave runs, so total is never zero in the division below. Three octaves weigh
    // 1, 0.5 and 0.25, and dividing by 1.75 brings the sum back to [0, 1].
    for (int o = 0; o < std::max(1, octaves); ++o) {
        // Doubling keeps the period whole, so each octave tiles as well; the lower bound of 1
        // avoids a modulo by zero. The seed step gives each octave its own lattice values.
        sum += ValueNoise(u, v, std::max(1, period << o), seed + o * 101) * weight;
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

std::shared_ptr<Texture> TextureKit::Camouflage(CamouflagePattern pattern, const glm::vec4& base,
                                                const glm::vec4& second, const glm::vec4& third,
                                                int seed) {
    // The alphas are left out of the key because the paint uses only the red, green and blue parts
    // and writes every texel opaque.
    const std::string name =
        Name("camo", {static_cast<double>(pattern), base.r, base.g, base.b, second.r, second.g,
                      second.b, third.r, third.g, third.b, static_cast<double>(seed)});
    if (auto found = Find(name)) {
        return found;
    }
    auto texture = std::make_shared<Texture>(name, kSize, kSize);
    const float inv = 1.0f / static_cast<float>(kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (static_cast<float>(x) + 0.5f) * inv;
            float v = (static_cast<float>(y) + 0.5f) * inv;
            glm::vec3 color(base);
            switch (pattern) {
                case CamouflagePattern::Plain:
                    break;
                // Every texel of a square samples the noise at the square's centre: x = 0 to 15
                // all get u = 0.03125, so a threshold colours whole squares.
                case CamouflagePattern::Digital:
                    // Square pixels of 16 texels, then the blotch pattern.
                    u = (std::floor(u * 16.0f) + 0.5f) / 16.0f;
                    v = (std::floor(v * 16.0f) + 0.5f) / 16.0f;
                    [[fallthrough]];
                case CamouflagePattern::Blotches: {
                    const float a = Noise(u, v, 3, 3, seed);
                    const float b = Noise(u, v, 4, 3, seed + 7);
                    if (a > 0.56f) {
                        color = glm::vec3(second);
                    }
                    // Tested after the second colour, so the third wins where both patches
                    // overlap.
                    if (b > 0.6f) {
                        color = glm::vec3(third);
                    }
                    break;
                }
                case CamouflagePattern::Stripes: {
                    const float patch = Noise(u, v, 3, 3, seed);
                    if (patch > 0.58f) {
                        color = glm::vec3(second);
                    }
                    // Bands across U, wobbling along V.
                    const float wobble = Noise(u, v, 4, 2, seed + 3) * 0.6f;
                    // The whole factor 6 gives six bands per repeat and lets them meet at the
                    // edge; the wobble tiles by itself.
                    const float band = Tri(u * 6.0f + wobble);
                    // Tri is below a limit w for a fraction w of its period, so the bands cover
                    // between 16% and 26% of the surface.
                    const float width = 0.16f + 0.1f * Noise(u, v, 5, 1, seed + 9);
                    if (band < width) {
                        color = glm::vec3(third);
                    }
                    break;
                }
                case CamouflagePattern::Splinter: {
                    // Sums of straight waves with whole frequencies tile and have
                    // straight-edged level sets.
                    const float a = Tri(u * 2.0f + v * 1.0f + 0.13f * static_cast<float>(seed)) +
                                    Tri(u * -1.0f + v * 3.0f + 0.37f) + Tri(u * 3.0f - v * 2.0f);
                    // Each sum of three waves runs from 0 to 3, and the thresholds keep only its
                    // peaks. The seed shifts one wave of a and none of b, so third-colour shards
                    // keep their place for every seed.
                    const float b = Tri(u * 1.0f - v * 2.0f + 0.21f) + Tri(u * 4.0f + v * 1.0f) +
                                    Tri(-u * 2.0f + v * 1.0f + 0.5f);
                    if (a > 1.75f) {
                        color = glm::vec3(second);
                    }
                    if (b > 1.9f) {
                        color = glm::vec3(third);
                    }
                    break;
                }
            }
            // Weathering: fine mottling and a few lighter scuffs.
            const float grain = Noise(u, v, 32, 2, seed + 31);
            float shade = 0.9f + 0.14f * grain;
            // Welded seams around square panels, with rivets along them.
            const int px = x % 64;
            const int py = y % 64;
            // Panels are 64 texels wide, four per side, so seams also line up across the repeat.
            // The order matters: seam lines win over the highlight beside them, and that wins over
            // rivets, which sit 4 texels in at every eighth texel (4, 12, ... 60).
            if (px == 0 || py == 0) {
                shade *= 0.72f;
            } else if (px == 1 || py == 1) {
                shade *= 1.08f;
            } else if ((px == 4 && py % 8 == 4) || (py == 4 && px % 8 == 4)) {
                shade *= 1.18f;
            }
            texture->SetPixel(x, y, glm::vec4(color * shade, 1.0f));
        }
    }
    return Store(name, texture);
}

std::shared_ptr<Texture> TextureKit::TrackTread() {
    const std::string name = "kit/tread";
    if (auto found = Find(name)) {
        return found;
    }
    const int width = kSize;
    const int height = 64;
    auto texture = std::make_shared<Texture>(name, width, height);
    // 256 / 8 gives 32 texels per link; the fixed offsets below, up to 28, have to fit inside
    // that.
    const int link = width / 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int lx = x % link;
            // Distance from the centre line: 0 at y = 32 and 1 at y = 0. The horn therefore covers
            // y = 28 to 36, and the link ends cover rows 0 to 4 and 60 to 63.
            const float edge = std::abs(static_cast<float>(y) - height * 0.5f) / (height * 0.5f);
            float shade = 0.3f;
            // The first match wins, so the gap cuts through the full width and the grouser bar
            // runs on over the link ends.
            if (lx < 2) {
                shade = 0.08f;  // gap between links
            } else if (lx >= 8 && lx < 16) {
                shade = 0.46f - 0.08f * edge;  // grouser bar across the link
            } else if (edge < 0.14f && lx >= 20 && lx < 28) {
                shade = 0.5f;  // guide horn in the middle
            } else if (edge > 0.86f) {
                shade = 0.2f;  // link ends
            }
            shade *= 0.9f + 0.2f * Noise(static_cast<float>(x) / width,
                                         static_cast<float>(y) / height, 32, 1, 5);
            texture->SetPixel(x, y, glm::vec4(shade, shade * 0.97f, shade * 0.93f, 1.0f));
        }
    }
    return Store(name, texture);
}

std::shared_ptr<Texture> TextureKit::Ground(int seed) {
    const std::string name = Name("ground", {static_cast<double>(seed)});
    if (auto found = Find(name)) {
        return found;
    }
    auto texture = std::make_shared<Texture>(name, kSize, kSize);
    const float inv = 1.0f / static_cast<float>(kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) * inv;
            const float v = (static_cast<float>(y) + 0.5f) * inv;
            // Fine grass and clumps only: the broad colour comes from the vertex colours, so
            // the repeat of this texture stays out of sight.
            const float blades = Noise(u, v, 64, 2, seed + 11);
            const float clumps = Noise(u, v, 16, 2, seed + 23);
            // Blades shift the shade by at most 0.095 and clumps by 0.05, so it runs from 0.695 to
            // 0.985 and mostly leaves the vertex colour as it is.
            const float shade =
                std::min(1.0f, 0.84f + 0.19f * (blades - 0.5f) + 0.1f * (clumps - 0.5f));
            // Its own seed offset keeps dry patches from following the clumps; the value slides
            // the tint from greenish to yellowish.
            const float dry = Noise(u, v, 8, 2, seed + 41);
            const glm::vec3 tint =
                glm::mix(glm::vec3(0.95f, 1.0f, 0.92f), glm::vec3(1.0f, 0.95f, 0.85f), dry);
            texture->SetPixel(x, y, glm::vec4(tint * shade, 1.0f));
        }
    }
    return Store(name, texture);
}

std::shared_ptr<Texture> TextureKit::Grain(int seed, float contrast) {
    const std::string name = Name("grain", {static_cast<double>(seed), contrast});
    if (auto found = Find(name)) {
        return found;
    }
    auto texture = std::make_shared<Texture>(name, kSize, kSize);
    const float inv = 1.0f / static_cast<float>(kSize);
    const float c = math::Clamp01(contrast);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) * inv;
            const float v = (static_cast<float>(y) + 0.5f) * inv;
            // The weights add up to 1, which keeps n in [0, 1].
            const float n = Noise(u, v, 8, 4, seed) * 0.6f + Noise(u, v, 64, 1, seed + 3) * 0.4f;
            // Contrast sets how far low noise darkens: c = 0 gives plain 1, c = 0.5 with n = 0.5
            // gives 0.8, and c = 1 with n = 0 gives the darkest value, 0.2.
            const float shade = 1.0f - c * (1.0f - n) * 0.8f;
            texture->SetPixel(x, y, glm::vec4(shade, shade, shade * 0.98f, 1.0f));
        }
    }
    return Store(name, texture);
}

}  // namespace engine
