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

}  // namespace
}  // namespace engine::test
