// Panels drawn with their hidden or plain parts left to cheaper paths look exactly as when
// every part is drawn with its image.
#include "UiTestWorld.h"

#include "../render/RenderTestScene.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ShapeSprites.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiMeshBuilder.h"

namespace {

using engine::UiMeshBuilder;

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// Draws whatever the test put in `list`.
class ListOverlay : public engine::UiOverlaySource {
  public:
    void BuildOverlay(engine::UiDrawList& out, int, int) override { out = list; }
    engine::UiDrawList list;
};

class PanelPictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::RegisterRenderTypes(engine::TypeRegistry::Global());
        context = engine::test::MakeContext(kWidth, kHeight);
        ASSERT_NE(context, nullptr);
        renderer = &t.world.AddSystem(std::make_unique<engine::Renderer>(context.get()));
        ASSERT_TRUE(renderer->hasGraphics());
        t.world.screen().width = kWidth;
        t.world.screen().height = kHeight;
    }
    engine::test::Frame Draw() {
        t.Frame();
        engine::test::Frame f;
        EXPECT_TRUE(renderer->ReadPixels(f.rgba, f.width, f.height));
        EXPECT_EQ(renderer->stats().errors, 0);
        return f;
    }

    std::unique_ptr<engine::OffscreenContext> context;  // outlives the world and its renderer
    uitest::UiTestWorld t;
    engine::Renderer* renderer = nullptr;
};

TEST_F(PanelPictureTest, APlainMiddleMatchesTheImagesWhiteMiddle) {
    engine::ShapeSprites shapes;
    const engine::SlicedSprite& s = shapes.RoundedRect(16);
    ASSERT_TRUE(s.plainMiddle);
    engine::UiLayout layout;
    layout.toScreen = glm::mat3(1.0f);
    ListOverlay overlay;
    renderer->SetOverlaySource(&overlay);
    const float uv = static_cast<float>(s.border) / static_cast<float>(s.size);
    auto draw = [&](UiMeshBuilder::Middle middle) {
        overlay.list.Clear();
        UiMeshBuilder mesh(overlay.list);
        mesh.AddNineSlice(s.image, layout, {20, 20}, {300, 180}, glm::vec4(17.0f), glm::vec4(uv),
                          {0.9f, 0.3f, 0.1f, 0.8f}, {0.2f, 0.6f, 1.0f, 0.8f}, middle);
        return Draw();
    };
    const engine::test::Frame withImage = draw(UiMeshBuilder::Middle::Image);
    const engine::test::Frame plain = draw(UiMeshBuilder::Middle::Plain);
    EXPECT_EQ(overlay.list.commands.size(), 2u);
    EXPECT_EQ(engine::test::Compare(withImage, plain, 1).pixels, 0);
    EXPECT_GT(plain.At(160, 100).b, 0.3f) << "the middle is drawn";
}

TEST_F(PanelPictureTest, MiddlesUnderAnOpaqueFillAreLeftOutWithoutHoles) {
    renderer->SetOverlaySource(t.ui);
    t.Element("Backdrop", {0, 0}, {kWidth, kHeight})  // a light page the shadow falls on
        .GetComponent<engine::Image>()
        ->color = {0.9f, 0.9f, 0.8f, 1.0f};
    engine::GameObject& object = t.Element("Panel", {30, 30}, {260, 130});
    object.GetComponent<engine::Image>()->SetEnabled(false);
    auto* panel = object.AddComponent<engine::Panel>();
    panel->cornerRadius = 40.0f;
    panel->outlineWidth = 5.0f;
    panel->outlineColor = {1, 1, 1, 0.3f};
    panel->shadowColor = {0, 0, 0, 0.6f};
    panel->shadowOffset = {6, -50};  // its middle is partly out from under the fill
    panel->gradient = {0.6f, 0.6f, 0.6f, 1.0f};
    // Just short of opaque every layer keeps its middle; the picture may differ by the one
    // step of alpha, no more.
    panel->color = {0.2f, 0.8f, 0.3f, 1.0f};
    const engine::test::Frame opaque = Draw();
    panel->color.a = 254.0f / 255.0f;
    const engine::test::Frame almost = Draw();
    EXPECT_EQ(engine::test::Compare(opaque, almost, 2).pixels, 0);
    EXPECT_GT(opaque.At(160, 95).g, 0.6f) << "the fill is there";
}

}  // namespace
