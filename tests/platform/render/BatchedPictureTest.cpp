// Batching must not change the picture: instanced and merged static objects look the same
// as the same objects drawn one by one, and a change to one object of a batch shows in the
// next frame.
#include "RenderTestScene.h"

#include "platform/render/MeshBuilder.h"

#include <filesystem>

namespace engine::test {
namespace {

constexpr int kWidth = 192;
constexpr int kHeight = 108;

// Rows of boxes and cylinders that share meshes and a material but not colours (one glows,
// one is textured, one unlit), static walls, a textured quad and two panes of glass, under
// a sun with shadows and fog.
class BatchedScene : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterRenderTypes(TypeRegistry::Global());
        context = MakeContext(kWidth, kHeight);
        ASSERT_NE(context, nullptr);
        renderer = &world.AddSystem(std::make_unique<Renderer>(context.get()));
        ASSERT_TRUE(renderer->hasGraphics());
        RenderSettings& s = renderer->settings();
        s.fog = true;
        s.fogMode = FogMode::Linear;
        s.fogStartDistance = 15.0f;
        s.fogEndDistance = 60.0f;
        camera = Spawn<Camera>(world, "Main Camera", {0, 6, -14}, {20, 0, 0});
        camera->gameObject().SetTag("MainCamera");
        Spawn<Light>(world, "Sun", {0, 10, 0}, {50, -40, 0});
        auto* ground = Spawn<MeshRenderer>(world, "Ground", {0, 0, 0});
        ground->mesh = MeshBuilder::Plane(200.0f, 200.0f, 4);
        ground->material().color = {0.45f, 0.5f, 0.4f, 1};
        ground->castShadows = false;

        const auto paint = std::make_shared<Material>("paint");
        const auto box = RenderResources::Global().FindMesh("box");
        const auto cylinder = RenderResources::Global().FindMesh("cylinder");
        for (int i = 0; i < 24; ++i) {
            auto* r = Spawn<MeshRenderer>(world, "Part",
                                          {static_cast<float>(i % 6) * 2.2f - 5.5f, 0.6f,
                                           static_cast<float>(i / 6) * 2.5f - 2.0f},
                                          {0, static_cast<float>(i) * 17.0f, 0});
            r->mesh = i % 3 == 0 ? cylinder : box;
            r->transform().SetLocalScale(i % 3 == 0 ? glm::vec3(0.8f, 0.6f, 0.8f)
                                                    : glm::vec3(1.2f, 1.0f + (i % 4) * 0.3f, 0.8f));
            r->sharedMaterial = paint;
            Material& m = r->material();
            m.color = {0.3f + 0.1f * (i % 7), 0.8f - 0.1f * (i % 5), 0.4f, 1.0f};
            // A few share the mesh but not the rest of the material: they must not batch.
            if (i == 4) {
                m.emission = {0.5f, 0.1f, 0.0f};
            } else if (i == 10) {
                m.texture = Texture::Checker(16, 2, glm::vec4(1), glm::vec4(0.1f, 0.1f, 0.1f, 1));
            } else if (i == 14) {
                m.lit = false;
            }
            parts.push_back(r);
        }
        const auto stone = std::make_shared<Material>("stone", glm::vec4(0.6f, 0.58f, 0.55f, 1));
        for (int i = 0; i < 8; ++i) {
            auto* wall = Spawn<MeshRenderer>(world, "Wall",
                                             {static_cast<float>(i) * 3.0f - 10.5f, 0.75f, 9.0f},
                                             {0, static_cast<float>(i % 3) * 10.0f, 0});
            wall->mesh = box;
            wall->transform().SetLocalScale({2.5f, 1.5f, 0.5f});
            wall->sharedMaterial = stone;
            if (i % 2 == 1) {
                wall->material().color = {0.5f, 0.45f, 0.4f, 1};
            }
            wall->isStatic = true;
            walls.push_back(wall);
        }
        auto* sign = Spawn<MeshRenderer>(world, "Sign", {7, 2.5f, 4}, {0, -20, 0});
        sign->mesh = RenderResources::Global().FindMesh("quad");
        sign->transform().SetLocalScale(glm::vec3(2.5f));
        sign->material().texture =
            Texture::Checker(16, 4, glm::vec4(1), glm::vec4(0.2f, 0.2f, 0.6f, 1));
        for (int i = 0; i < 2; ++i) {
            auto* glass = Spawn<MeshRenderer>(world, "Glass", {-2.0f + i * 1.5f, 1.5f, -5.0f - i});
            glass->mesh = box;
            glass->transform().SetLocalScale({1.2f, 1.2f, 0.1f});
            Material& m = glass->material();
            m.color = {0.3f, 0.5f, 1.0f, 0.45f};
            m.blend = BlendMode::Transparent;
        }
    }

    std::unique_ptr<OffscreenContext> context;  // outlives the world and its renderer
    World world;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    std::vector<MeshRenderer*> parts;
    std::vector<MeshRenderer*> walls;
};

class BatchedPictureTest : public BatchedScene, public ::testing::WithParamInterface<int> {};

TEST_P(BatchedPictureTest, InstancedAndMergedDrawingLooksLikeOneByOne) {
    renderer->SetQuality(GetParam());
    DrawFrame(world, *renderer);
    const Frame batched = DrawFrame(world, *renderer);
    const int batchedCalls = renderer->stats().drawCalls;
    EXPECT_GT(renderer->staticBatcher().size(), 0u);

    renderer->SetBatching(false);
    DrawFrame(world, *renderer);
    const Frame single = DrawFrame(world, *renderer);
    const int singleCalls = renderer->stats().drawCalls;
    EXPECT_EQ(renderer->staticBatcher().size(), 0u) << "static renderers drawn on their own";

    EXPECT_LT(batchedCalls * 3, singleCalls) << "the scene really was batched";
    // Merged walls are transformed on the CPU, instances on the GPU: an edge pixel may round
    // the other way, nothing more.
    const FrameDifference d = Compare(batched, single, 12);
    EXPECT_LE(d.pixels, 8) << "mean difference " << d.mean;
}

std::string LevelName(const ::testing::TestParamInfo<int>& info) {
    return info.param == 0 ? "Low" : info.param == 1 ? "Medium" : "High";
}

INSTANTIATE_TEST_SUITE_P(Levels, BatchedPictureTest, ::testing::Values(0, 1, 2), LevelName);

// Closed meshes lose their back faces; the picture must not change, also for mirrored
// copies (a negative scale turns their winding round), mirrored members of a merged static
// batch, and open meshes seen from behind.
TEST_P(BatchedPictureTest, LeavingOutBackFacesLooksLikeDrawingThem) {
    renderer->SetQuality(GetParam());
    const auto box = RenderResources::Global().FindMesh("box");
    const auto sphere = RenderResources::Global().FindMesh("sphere");
    const glm::vec3 mirrors[] = {{-1.4f, 1.0f, 1.0f}, {1.0f, -1.0f, 1.2f}, {-1.0f, -1.0f, -1.0f}};
    for (int i = 0; i < 3; ++i) {
        auto* r = Spawn<MeshRenderer>(world, "Mirrored", {-6.0f + i * 2.5f, 1.5f, -7.0f},
                                      {10, 25.0f * i, 0});
        r->mesh = i == 1 ? sphere : box;
        r->transform().SetLocalScale(mirrors[i]);
        r->material().color = {0.8f, 0.3f + 0.2f * i, 0.2f, 1};
        auto* wall = Spawn<MeshRenderer>(world, "MirroredWall", {-6.0f + i * 5.0f, 0.75f, 6.0f},
                                         {0, 30.0f * i, 0});
        wall->mesh = box;
        wall->transform().SetLocalScale(mirrors[i] * glm::vec3(2.0f, 1.5f, 0.6f));
        wall->sharedMaterial = walls[0]->sharedMaterial;
        wall->isStatic = true;
    }
    auto* back = Spawn<MeshRenderer>(world, "SignFromBehind", {3, 2.0f, -4}, {0, 180, 0});
    back->mesh = RenderResources::Global().FindMesh("quad");
    back->transform().SetLocalScale(glm::vec3(2.0f));
    back->material().color = {0.9f, 0.9f, 0.2f, 1};

    DrawFrame(world, *renderer);
    const Frame culled = DrawFrame(world, *renderer);
    renderer->SetCulling(false);
    DrawFrame(world, *renderer);
    const Frame everything = DrawFrame(world, *renderer);
    const FrameDifference d = Compare(culled, everything, 12);
    EXPECT_LE(d.pixels, 8) << "mean difference " << d.mean;
}

// A change to one member of a batch, on a dynamic or a static object.
struct ChangeCase {
    const char* name;
    bool isStatic;
    enum class What { Colour, Mesh, Hide, Move } what;
};

// Test listings show the case by name.
void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class BatchChangeTest : public BatchedScene, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(BatchChangeTest, ShowsInTheNextFrame) {
    renderer->SetQuality(0);  // plain colours: the pixel tells what is there
    const ChangeCase& c = GetParam();
    MeshRenderer* target = c.isStatic ? walls[3] : parts[8];
    target->material().color = {0.95f, 0.15f, 0.1f, 1.0f};
    DrawFrame(world, *renderer);
    // A point on the object's face towards the camera, a little off its centre.
    const glm::vec3 local =
        c.isStatic ? glm::vec3(0.3f, 0.25f, -0.5f) : glm::vec3(0.3f, 0.3f, -0.5f);
    const glm::vec3 p = camera->WorldToScreenPoint(target->transform().TransformPoint(local));
    const int x = static_cast<int>(p.x);
    const int y = static_cast<int>(p.y);
    const glm::vec4 before = DrawFrame(world, *renderer).At(x, y);
    ASSERT_TRUE(target->isVisible());
    ASSERT_GT(before.r, before.g + 0.3f) << "the red object is in view at the probe";

    switch (c.what) {
        case ChangeCase::What::Colour:
            target->material().color = {0.1f, 0.2f, 1.0f, 1.0f};
            break;
        case ChangeCase::What::Mesh:
            target->mesh = MeshBuilder::Box(glm::vec3(0.1f));
            break;
        case ChangeCase::What::Hide:
            target->gameObject().SetActive(false);
            break;
        case ChangeCase::What::Move:
            target->transform().SetPosition({0, 0.75f, 60.0f});
            break;
    }
    const glm::vec4 after = DrawFrame(world, *renderer).At(x, y);
    if (c.what == ChangeCase::What::Colour) {
        EXPECT_GT(after.b, after.r + 0.3f) << "now blue";
    } else {
        // The object is gone from that pixel: what shows is what was behind it.
        EXPECT_LT(after.r, after.g + 0.15f) << "still red: " << after.r << "," << after.g;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, BatchChangeTest,
    ::testing::Values(ChangeCase{"DynamicColour", false, ChangeCase::What::Colour},
                      ChangeCase{"DynamicMesh", false, ChangeCase::What::Mesh},
                      ChangeCase{"DynamicHidden", false, ChangeCase::What::Hide},
                      ChangeCase{"DynamicMoved", false, ChangeCase::What::Move},
                      ChangeCase{"StaticColour", true, ChangeCase::What::Colour},
                      ChangeCase{"StaticMesh", true, ChangeCase::What::Mesh},
                      ChangeCase{"StaticHidden", true, ChangeCase::What::Hide},
                      ChangeCase{"StaticMoved", true, ChangeCase::What::Move}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::test
