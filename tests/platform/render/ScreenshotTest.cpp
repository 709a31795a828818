#include "RenderTestScene.h"

#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleSystem.h"

#include <filesystem>

namespace engine::test {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Draws a red rectangle with the plain white image, then a half-transparent green image
// over its right half.
class TestOverlay : public UiOverlaySource {
  public:
    TestOverlay() {
        image.width = 2;
        image.height = 2;
        image.rgba.assign(16, 0);
        for (int i = 0; i < 4; ++i) {
            image.rgba[i * 4 + 1] = 255;
            image.rgba[i * 4 + 3] = 128;
        }
    }
    void BuildOverlay(UiDrawList& list, int, int) override {
        Quad(list, nullptr, {4, 4, 24, 24}, {1, 0, 0, 1});
        Quad(list, &image, {14, 4, 24, 24}, {1, 1, 1, 1});
    }
    static void Quad(UiDrawList& list, const UiImage* img, glm::vec4 r, glm::vec4 color) {
        const auto base = static_cast<uint32_t>(list.vertices.size());
        const auto first = static_cast<uint32_t>(list.indices.size());
        list.vertices.push_back({{r.x, r.y}, {0, 1}, color});
        list.vertices.push_back({{r.z, r.y}, {1, 1}, color});
        list.vertices.push_back({{r.z, r.w}, {1, 0}, color});
        list.vertices.push_back({{r.x, r.w}, {0, 0}, color});
        list.indices.insert(list.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
        list.commands.push_back({img, first, 6});
    }
    UiImage image;
};

class ScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterRenderTypes(TypeRegistry::Global());
        context = MakeContext(kWidth, kHeight);
        ASSERT_NE(context, nullptr);
        renderer = &world.AddSystem(std::make_unique<Renderer>(context.get()));
        ASSERT_TRUE(renderer->hasGraphics());
        renderer->SetQuality(1);  // shadows and fog, no multisampling: exact pixels
        RenderSettings& s = renderer->settings();
        s.fog = true;
        s.fogMode = FogMode::Linear;
        s.fogStartDistance = 20.0f;
        s.fogEndDistance = 60.0f;
        s.fogColor = {0.9f, 0.5f, 0.7f};  // unlike anything else in the scene
        s.shadowDistance = 40.0f;

        camera = Spawn<Camera>(world, "Main Camera", {0, 5, -10}, {15, 0, 0});
        camera->gameObject().SetTag("MainCamera");
        camera->farClipPlane = 500.0f;
        sun = Spawn<Light>(world, "Sun", {0, 10, 0}, {50, -60, 0});
        sun->intensity = 1.0f;
        sun->color = glm::vec3(1.0f);

        auto* ground = Spawn<MeshRenderer>(world, "Ground", {0, 0, 0});
        ground->mesh = MeshBuilder::Plane(400.0f, 400.0f, 4);
        ground->material().color = {0.5f, 0.5f, 0.5f, 1};
        litBox = SpawnBox(world, {-3, 1, 2}, glm::vec3(2), {0.8f, 0.8f, 0.8f, 1});
        caster = SpawnBox(world, {4, 3, 4}, glm::vec3(1.5f), {0.8f, 0.8f, 0.8f, 1});
        caster->castShadows = true;
        renderer->SetOverlaySource(&overlay);
    }

    Frame Draw() {
        world.Frame(0.02f);
        Frame f;
        EXPECT_TRUE(renderer->ReadPixels(f.rgba, f.width, f.height));
        EXPECT_EQ(renderer->stats().errors, 0);
        return f;
    }
    glm::ivec2 Pixel(const glm::vec3& world) const {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }

    std::unique_ptr<OffscreenContext> context;  // outlives the world and its renderer
    World world;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    Light* sun = nullptr;
    MeshRenderer* litBox = nullptr;
    MeshRenderer* caster = nullptr;
    TestOverlay overlay;
};

TEST_F(ScreenshotTest, SceneLightingShadowFogSkyAndOverlay) {
    const Frame f = Draw();
    ASSERT_EQ(f.width, kWidth);

    const glm::vec4 sky = f.At(kWidth / 2, kHeight - 2);
    EXPECT_GT(sky.b, sky.r + 0.2f) << "sky at the top is blue";

    // The top face faces the sun; the -X face (turned away from it) gets ambient only.
    const glm::ivec2 top = Pixel({-3, 2, 2});
    const glm::ivec2 side = Pixel({-4, 1, 2});
    EXPECT_GT(f.Luma(top.x, top.y), f.Luma(side.x, side.y) + 0.15f);

    // Ground below the caster along the light is darker than ground beside it.
    const glm::vec3 dir = sun->direction();
    const glm::vec3 shadowPoint = caster->transform().position() + dir * (3.0f / -dir.y);
    const glm::vec3 litPoint = shadowPoint + glm::vec3(3.0f, 0.0f, -2.0f);
    const glm::ivec2 sp = Pixel(shadowPoint);
    const glm::ivec2 lp = Pixel(litPoint);
    EXPECT_LT(f.Luma(sp.x, sp.y), f.Luma(lp.x, lp.y) - 0.1f);

    // Ground far beyond the fog end takes the fog colour.
    const glm::ivec2 far = Pixel({0, 0, 70});
    const glm::vec4 fog = f.At(far.x, far.y);
    EXPECT_NEAR(fog.r, 0.9f, 0.03f);
    EXPECT_NEAR(fog.g, 0.5f, 0.03f);
    EXPECT_NEAR(fog.b, 0.7f, 0.03f);

    // Overlay: opaque red, and the half-transparent green image over it.
    const glm::vec4 red = f.At(8, 10);
    EXPECT_NEAR(red.r, 1.0f, 0.01f);
    EXPECT_NEAR(red.g, 0.0f, 0.01f);
    const glm::vec4 mixed = f.At(19, 10);
    EXPECT_NEAR(mixed.r, 0.5f, 0.03f);
    EXPECT_NEAR(mixed.g, 0.5f, 0.03f);
    EXPECT_NEAR(mixed.b, 0.0f, 0.01f);

    const auto path = std::filesystem::temp_directory_path() / "tb_render_screenshot.png";
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
}

TEST_F(ScreenshotTest, ABoxOutsideTheShadowMapLooksTheSameWithoutLookingItUp) {
    // Far down the view and lit by the sun, with nothing casting on it: inside a wide shadow
    // map it looks the map up and finds light; outside a narrow one it skips the lookup.
    MeshRenderer* far = SpawnBox(world, {6, 2, 45}, glm::vec3(4), {0.7f, 0.6f, 0.5f, 1});
    renderer->settings().fog = false;
    renderer->settings().shadowDistance = 200.0f;
    const Frame wide = Draw();
    renderer->settings().shadowDistance = 12.0f;
    const Frame narrow = Draw();
    const glm::ivec2 p = Pixel(far->transform().position() + glm::vec3(0, 2, 0));
    EXPECT_GT(wide.Luma(p.x, p.y), 0.3f) << "the top face in sunlight";
    const glm::vec4 a = wide.At(p.x, p.y);
    const glm::vec4 b = narrow.At(p.x, p.y);
    EXPECT_NEAR(a.r, b.r, 1.5f / 255.0f);
    EXPECT_NEAR(a.g, b.g, 1.5f / 255.0f);
    EXPECT_NEAR(a.b, b.b, 1.5f / 255.0f);
    EXPECT_EQ(renderer->stats().errors, 0);
}

TEST_F(ScreenshotTest, TextureOffsetScrollsTheTexture) {
    // A checker on a quad facing the camera: moving the offset by one cell swaps colours.
    auto* quad = Spawn<MeshRenderer>(world, "Quad", {0, 5, -5}, {15, 0, 0});
    quad->transform().SetLocalScale(glm::vec3(3.0f));
    quad->mesh = RenderResources::Global().FindMesh("quad");
    Material& m = quad->material();
    m.texture = Texture::Checker(8, 2, glm::vec4(1, 1, 1, 1), glm::vec4(0, 0, 0, 1));
    m.lit = false;
    Draw();  // the first frame sets the screen size
    const glm::ivec2 c = Pixel(quad->transform().TransformPoint({0.25f, 0.25f, 0}));
    const float before = Draw().Luma(c.x, c.y);
    m.SetTextureOffset("_BaseMap", {0.5f, 0.0f});
    const float after = Draw().Luma(c.x, c.y);
    EXPECT_GT(std::abs(before - after), 0.5f);
}

// Each level filters textures its own way; none may lose them, nor the plain colour of a
// texture with no pixels.
TEST_F(ScreenshotTest, TexturesShowAtEveryLevel) {
    auto* quad = Spawn<MeshRenderer>(world, "Quad", {-2, 5, -5}, {15, 0, 0});
    quad->transform().SetLocalScale(glm::vec3(3.0f));
    quad->mesh = RenderResources::Global().FindMesh("quad");
    quad->material().texture = Texture::Checker(8, 2, glm::vec4(1, 1, 1, 1), glm::vec4(0, 0, 0, 1));
    quad->material().lit = false;
    auto* blank = Spawn<MeshRenderer>(world, "Blank", {2, 5, -5}, {15, 0, 0});
    blank->transform().SetLocalScale(glm::vec3(2.0f));
    blank->mesh = quad->mesh;
    blank->material().texture = std::make_shared<Texture>();
    blank->material().color = {0.9f, 0.2f, 0.1f, 1};
    blank->material().lit = false;
    for (int level = 0; level <= 2; ++level) {
        renderer->SetQuality(level);
        Draw();
        const Frame f = Draw();
        const glm::ivec2 white = Pixel(quad->transform().TransformPoint({0.25f, 0.25f, 0}));
        const glm::ivec2 black = Pixel(quad->transform().TransformPoint({-0.25f, 0.25f, 0}));
        EXPECT_GT(std::abs(f.Luma(white.x, white.y) - f.Luma(black.x, black.y)), 0.5f)
            << "level " << level;
        const glm::ivec2 c = Pixel(blank->transform().position());
        EXPECT_GT(f.At(c.x, c.y).r, 0.7f) << "level " << level;
    }
}

// Far away a texture is read from its small levels: made for any size, square or not, they
// keep its colour (a missing level would leave the texture unusable and the quad black).
TEST_F(ScreenshotTest, SmallLevelsKeepTheTextureColour) {
    renderer->settings().fog = false;
    const glm::vec4 colour{0.9f, 0.6f, 0.1f, 1.0f};
    const glm::ivec2 sizes[] = {{64, 64}, {33, 17}, {1, 8}, {128, 2}};
    std::vector<MeshRenderer*> quads;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        auto* quad = Spawn<MeshRenderer>(
            world, "Far quad", {-9.0f + 6.0f * static_cast<float>(i), 12, 50}, {-7, 0, 0});
        quad->transform().SetLocalScale(glm::vec3(3.0f));
        quad->mesh = RenderResources::Global().FindMesh("quad");
        auto texture = std::make_shared<Texture>("far", sizes[i].x, sizes[i].y);
        for (int y = 0; y < sizes[i].y; ++y) {
            for (int x = 0; x < sizes[i].x; ++x) {
                texture->SetPixel(x, y, colour);
            }
        }
        quad->material().texture = texture;
        quad->material().lit = false;
        quads.push_back(quad);
    }
    for (int level = 0; level <= 2; ++level) {
        renderer->SetQuality(level);
        Draw();
        const Frame f = Draw();
        for (size_t i = 0; i < quads.size(); ++i) {
            const glm::ivec2 c = Pixel(quads[i]->transform().position());
            const glm::vec4 p = f.At(c.x, c.y);
            EXPECT_NEAR(p.r, colour.r, 0.05f)
                << sizes[i].x << "x" << sizes[i].y << " level " << level;
            EXPECT_NEAR(p.g, colour.g, 0.05f)
                << sizes[i].x << "x" << sizes[i].y << " level " << level;
            EXPECT_NEAR(p.b, colour.b, 0.05f)
                << sizes[i].x << "x" << sizes[i].y << " level " << level;
        }
    }
}

TEST_F(ScreenshotTest, HighQualityWithParticlesDrawsCleanly) {
    renderer->SetQuality(2);
    auto* ps = Spawn<ParticleSystem>(world, "Smoke", {0, 3, 0}, {-90, 0, 0});
    ps->rateOverTime = 50.0f;
    ps->startColor = {1, 1, 1, 1};
    auto* flash = Spawn<Light>(world, "Flash", {0, 1, 0});
    flash->type = LightType::Point;
    flash->range = 5.0f;
    for (int i = 0; i < 5; ++i) {
        Draw();
    }
    EXPECT_GT(ps->particleCount(), 0);
    const Frame f = Draw();
    EXPECT_GT(f.At(kWidth / 2, kHeight - 2).b, 0.3f);
    EXPECT_TRUE(
        renderer->SaveScreenshot(std::filesystem::temp_directory_path() / "tb_render_high.png"));
}

// The sky's own formula per pixel, as the per-pixel sky shader has it.
glm::vec3 SkyFormula(const RenderSettings& s, const glm::vec3& dir, const Light& sun) {
    const float h = dir.y;
    glm::vec3 color = h >= 0.0f ? glm::mix(s.skyHorizonColor, s.skyTopColor, std::pow(h, 0.6f))
                                : glm::mix(s.skyHorizonColor, s.skyGroundColor,
                                           std::sqrt(std::min(-h * 4.0f, 1.0f)));
    const glm::vec3 sunColor = sun.color * sun.intensity;
    const float c = glm::dot(dir, -glm::normalize(sun.direction()));
    if (c > std::cos(glm::radians(s.sunSize))) {
        return glm::mix(color, glm::vec3(1.0f, 0.97f, 0.88f) + sunColor * 0.2f, 0.95f);
    }
    return color + sunColor * 0.25f * std::pow(std::max(c, 0.0f), 64.0f);
}

// Perspective cameras draw the sky as a dome coloured per vertex, orthographic ones per
// pixel; both must match the formula, sun and glow included.
class SkyTest : public ::testing::TestWithParam<bool> {};

TEST_P(SkyTest, MatchesTheSkyFormulaBehindTheScene) {
    auto context = MakeContext(kWidth, kHeight);
    ASSERT_NE(context, nullptr);
    World world;
    Renderer& renderer = world.AddSystem(std::make_unique<Renderer>(context.get()));
    renderer.SetQuality(0);
    auto* camera = Spawn<Camera>(world, "Cam", {0, 2, 0}, {-8, 0, 0});
    camera->gameObject().SetTag("MainCamera");
    camera->orthographic = GetParam();
    auto* sun = Spawn<Light>(world, "Sun", {0, 10, 0}, {170, 5, 0});  // low, ahead of the camera
    sun->shadows = false;
    // A box in front: the sky must stay behind it.
    MeshRenderer* box = SpawnBox(world, {-3, 2, 12}, glm::vec3(2), {1, 0, 0, 1});
    box->material().lit = false;
    const Frame f = DrawFrame(world, renderer);
    const glm::vec3 sunPixel =
        camera->WorldToScreenPoint(camera->transform().position() - sun->direction() * 100.0f);
    int checked = 0;
    int sunPixels = 0;
    for (int y = 2; y < kHeight; y += 7) {
        for (int x = 2; x < kWidth; x += 7) {
            const Ray ray = camera->ScreenPointToRay({x + 0.5f, y + 0.5f});
            const glm::vec4 got = f.At(x, y);
            if (got.r > 0.95f && got.g < 0.05f && got.b < 0.05f) {
                continue;  // the box; the sky is never pure red
            }
            // The disk's rim may fall either way.
            const float rim = glm::length(glm::vec2(sunPixel) - glm::vec2(x, y));
            if (!camera->orthographic && std::abs(rim - 2.2f) < 1.5f) {
                continue;
            }
            const glm::vec3 want =
                glm::clamp(SkyFormula(renderer.settings(), ray.direction, *sun), 0.0f, 1.0f);
            EXPECT_NEAR(got.r, want.r, 0.035f) << x << "," << y << " rim " << rim;
            EXPECT_NEAR(got.g, want.g, 0.035f) << x << "," << y << " rim " << rim;
            EXPECT_NEAR(got.b, want.b, 0.035f) << x << "," << y << " rim " << rim;
            ++checked;
            sunPixels += rim < 6.0f ? 1 : 0;
        }
    }
    EXPECT_GT(checked, 200);
    if (!camera->orthographic) {
        // (An orthographic view looks one way everywhere: its sky is one colour.)
        EXPECT_GT(sunPixels, 0) << "the glow round the sun was checked";
        const glm::vec4 disk = f.At(static_cast<int>(sunPixel.x), static_cast<int>(sunPixel.y));
        EXPECT_GT(disk.r + disk.g + disk.b, 2.8f) << "the sun's disk";
    }
    const glm::vec3 b = camera->WorldToScreenPoint(box->transform().position());
    EXPECT_GT(f.At(static_cast<int>(b.x), static_cast<int>(b.y)).r, 0.95f)
        << "the box is in front of the sky";
}

INSTANTIATE_TEST_SUITE_P(Cameras, SkyTest, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "Orthographic" : "Perspective");
});

}  // namespace
}  // namespace engine::test
