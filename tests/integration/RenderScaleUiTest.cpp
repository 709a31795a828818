// With the 3D view drawn at a fraction of the window, everything the player touches stays
// in window pixels: UI hit tests and clicks, camera projections, and the UI drawn sharp at
// full resolution on top.
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderTestScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

#include <gtest/gtest.h>

namespace {

using engine::test::Frame;

constexpr int kWidth = 320;
constexpr int kHeight = 180;

class RenderScaleUiTest : public ::testing::TestWithParam<float> {
  protected:
    void SetUp() override {
        engine::RegisterUiTypes(engine::TypeRegistry::Global());
        context = engine::test::MakeContext(kWidth, kHeight);
        ASSERT_NE(context, nullptr);
        ui = &world.AddSystem(std::make_unique<engine::UiSystem>(world));
        renderer = &world.AddSystem(std::make_unique<engine::Renderer>(context.get()));
        renderer->SetOverlaySource(ui);
        renderer->SetQuality(0);
        renderer->SetRenderScale(GetParam());

        camera = engine::test::Spawn<engine::Camera>(world, "Camera", {0, 2, -8}, {10, 0, 0});
        camera->gameObject().SetTag("MainCamera");
        box = engine::test::SpawnBox(world, {1.5f, 1.0f, 2.0f}, glm::vec3(1.5f), {0, 1, 0, 1});
        box->material().lit = false;

        engine::GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        button = &Element(canvas, "Button", {40, 30}, {60, 40}, {1, 0, 0, 1});
        button->AddComponent<engine::Button>()->onClick.Subscribe([this] { ++clicks; });
        // One pixel wide: drawn at a lower resolution and scaled up it would smear.
        Element(canvas, "Line", {200, 20}, {1, 60}, {0, 0, 1, 1});
    }

    engine::GameObject& Element(engine::GameObject& canvas, const char* name, glm::vec2 at,
                                glm::vec2 size, glm::vec4 color) {
        engine::GameObject& object = world.CreateObject(name, &canvas.transform());
        auto* rect = object.AddComponent<engine::UiRect>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.0f, 0.0f};
        rect->anchoredPosition = at;
        rect->sizeDelta = size;
        object.AddComponent<engine::Image>()->color = color;
        return object;
    }

    std::unique_ptr<engine::OffscreenContext> context;
    engine::World world;
    engine::UiSystem* ui = nullptr;
    engine::Renderer* renderer = nullptr;
    engine::Camera* camera = nullptr;
    engine::MeshRenderer* box = nullptr;
    engine::GameObject* button = nullptr;
    int clicks = 0;
};

TEST_P(RenderScaleUiTest, TouchesProjectionsAndUiStayInWindowPixels) {
    const Frame f = engine::test::DrawFrame(world, *renderer);
    ASSERT_EQ(f.width, kWidth);
    EXPECT_EQ(world.screen().width, kWidth) << "the screen is the window, whatever the scale";
    EXPECT_EQ(world.screen().height, kHeight);
    EXPECT_FLOAT_EQ(renderer->stats().renderScale, GetParam());

    // The button where its rectangle says, in hits, in clicks and in pixels.
    const glm::vec2 center(70, 50);
    EXPECT_EQ(ui->Raycast(center), button);
    EXPECT_EQ(ui->Raycast({110, 50}), nullptr);
    EXPECT_TRUE(ui->ClickAt(center));
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(f.At(70, 50).r, 0.95f);
    EXPECT_LT(f.At(70, 50).g, 0.05f);

    // The 1-pixel line stays one pixel wide and full strength.
    EXPECT_GT(f.At(200, 50).b, 0.95f);
    EXPECT_LT(f.At(199, 50).b, 0.6f);
    EXPECT_LT(f.At(201, 50).b, 0.6f);

    // The box shows where the camera projects it in window pixels.
    const glm::vec3 p = camera->WorldToScreenPoint(box->transform().position());
    const glm::vec4 c = f.At(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_GT(c.g, 0.9f);
    EXPECT_LT(c.r, 0.1f);
    const engine::Ray ray = camera->ScreenPointToRay(glm::vec2(p));
    const glm::vec3 toBox = glm::normalize(box->transform().position() - ray.origin);
    EXPECT_GT(glm::dot(ray.direction, toBox), 0.9999f) << "and a touch there points at it";
}

INSTANTIATE_TEST_SUITE_P(Scales, RenderScaleUiTest, ::testing::Values(1.0f, 0.75f, 0.5f),
                         [](const auto& info) {
                             return "Percent" + std::to_string(static_cast<int>(info.param * 100));
                         });

}  // namespace
