/*
 * Checks when a renderer counts as visible and when its object hears of a change, by moving a box,
 * its layer and the enabled flags between frames. Every test runs twice, once with a Renderer
 * given a null context and once with an offscreen one, so the answers have to be the same whether
 * or not anything is drawn. World::Frame settles visibility, so a change is followed by a frame
 * before the result is read; disabling the box's renderer is the exception and is reported at
 * once.
 */
#include "RenderTestScene.h"

namespace engine::test {
namespace {

// Counts visibility hooks on its object.
class VisibilityProbe : public Component {
  public:
    int becameVisible = 0;
    int becameInvisible = 0;

  protected:
    void OnBecameVisible() override { ++becameVisible; }
    void OnBecameInvisible() override { ++becameInvisible; }
};

struct VisibilityCase {
    const char* name;
    bool withGraphics;
};

// Test listings show the case by name.
void PrintTo(const VisibilityCase& c, std::ostream* out) {
    *out << c.name;
}

class VisibilityTest : public ::testing::TestWithParam<VisibilityCase> {
  protected:
    void SetUp() override {
        RegisterRenderTypes(TypeRegistry::Global());
        if (GetParam().withGraphics) {
            context = MakeContext(64, 48);
            ASSERT_NE(context, nullptr);
        }
        renderer = &world.AddSystem(std::make_unique<Renderer>(context.get()));
        world.screen().width = 64;
        world.screen().height = 48;
        camera = Spawn<Camera>(world, "Cam", {0, 0, -10});
        camera->gameObject().SetTag("MainCamera");
        box = SpawnBox(world, {0, 0, 0}, glm::vec3(1), {1, 1, 1, 1});
        probe = box->gameObject().AddComponent<VisibilityProbe>();
    }

    // Declared before world and so destroyed after it: the Renderer inside world was given only a
    // bare pointer to this context.
    std::unique_ptr<OffscreenContext> context;
    World world;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    MeshRenderer* box = nullptr;
    VisibilityProbe* probe = nullptr;
};

TEST_P(VisibilityTest, LeavingAndReenteringTheFrustumRaisesEachHookOnce) {
    world.Frame(0.02f);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(probe->becameVisible, 1);
    world.Frame(0.02f);
    EXPECT_EQ(probe->becameVisible, 1) << "no repeat while it stays visible";

    box->transform().SetPosition({0, 0, -20});  // behind the camera
    world.Frame(0.02f);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(probe->becameInvisible, 1);

    // Still hidden, only for another reason, so the count of invisible hooks has to stay at one.
    box->transform().SetPosition({50, 0, 10});  // off to the side
    world.Frame(0.02f);
    EXPECT_EQ(probe->becameInvisible, 1);

    box->transform().SetPosition({0, 0, 5});
    world.Frame(0.02f);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(probe->becameVisible, 2);
}

TEST_P(VisibilityTest, CullingMaskAndDisabledCamerasHide) {
    world.Frame(0.02f);
    ASSERT_TRUE(box->isVisible());
    box->gameObject().SetLayer(9);
    // Clears bit 9 alone, the bit of the box's new layer; the -1 below sets all bits again.
    camera->cullingMask = ~(1 << 9);
    world.Frame(0.02f);
    EXPECT_FALSE(box->isVisible());
    camera->cullingMask = -1;
    world.Frame(0.02f);
    EXPECT_TRUE(box->isVisible());
    camera->SetEnabled(false);
    world.Frame(0.02f);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(probe->becameInvisible, 2);
}

TEST_P(VisibilityTest, DisablingAVisibleRendererReportsInvisible) {
    world.Frame(0.02f);
    box->SetEnabled(false);
    // No frame runs between disabling and this check, so the hook has to come from SetEnabled
    // itself.
    EXPECT_EQ(probe->becameInvisible, 1);
    box->SetEnabled(true);
    world.Frame(0.02f);
    EXPECT_EQ(probe->becameVisible, 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, VisibilityTest,
                         ::testing::Values(VisibilityCase{"Headless", false},
                                           VisibilityCase{"Drawing", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::test
