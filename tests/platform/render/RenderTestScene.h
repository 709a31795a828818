#pragma once

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace engine::test {

/// An RGBA8 frame, top row first, with pixel lookups from the bottom-left like the screen.
struct Frame {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    /// Pixel at (x, y) with y from the bottom, as 0..1 floats.
    glm::vec4 At(int x, int y) const {
        const size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
        return glm::vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
    }
    float Luma(int x, int y) const {
        const glm::vec4 c = At(x, y);
        return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    }
};

/// How far two frames of the same size differ.
struct FrameDifference {
    /// Pixels where some channel differs by more than the tolerance.
    int pixels = 0;
    /// Mean difference over every channel, in 0..255 steps.
    double mean = 0.0;
};

/// Compares two frames channel by channel.
inline FrameDifference Compare(const Frame& a, const Frame& b, int tolerance) {
    FrameDifference d;
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) {
        d.pixels = a.width * a.height + 1;
        d.mean = 255.0;
        return d;
    }
    double sum = 0.0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        bool over = false;
        for (size_t c = 0; c < 3; ++c) {
            const int diff = std::abs(static_cast<int>(a.rgba[i + c]) - b.rgba[i + c]);
            sum += diff;
            over = over || diff > tolerance;
        }
        d.pixels += over ? 1 : 0;
    }
    d.mean = sum / static_cast<double>(a.rgba.size() / 4 * 3);
    return d;
}

/// Runs a frame and reads it back.
inline Frame DrawFrame(World& world, Renderer& renderer) {
    world.Frame(0.02f);
    Frame f;
    EXPECT_TRUE(renderer.ReadPixels(f.rgba, f.width, f.height));
    EXPECT_EQ(renderer.stats().errors, 0);
    return f;
}

/// Makes an offscreen context or fails the test with the reason.
inline std::unique_ptr<OffscreenContext> MakeContext(int w, int h,
                                                     GraphicsApi api = GraphicsApi::OpenGL33) {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    std::string error;
    auto ctx = OffscreenContext::Create(w, h, api, &error);
    EXPECT_NE(ctx, nullptr) << "EGL offscreen context unavailable (needs Mesa EGL with "
                               "surfaceless support): "
                            << error;
    return ctx;
}

/// An object with a component of type T.
template <class T>
T* Spawn(World& world, const char* name, const glm::vec3& position,
         const glm::vec3& euler = glm::vec3(0.0f)) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(position);
    go.transform().SetEulerAngles(euler);
    return go.AddComponent<T>();
}

/// A box renderer of a colour and size.
inline MeshRenderer* SpawnBox(World& world, const glm::vec3& position, const glm::vec3& size,
                              const glm::vec4& color) {
    auto* r = Spawn<MeshRenderer>(world, "Box", position);
    r->transform().SetLocalScale(size);
    r->mesh = RenderResources::Global().FindMesh("box");
    r->material().color = color;
    return r;
}

}  // namespace engine::test
