// Culling may skip only what cannot be seen: a camera sweep over a battle-sized scene
// draws the same pictures with culling as with everything drawn; draw distance, screen
// size and level of detail drop what they promise and nothing nearer.
#include "RenderTestScene.h"

#include "platform/render/BattleScaleScene.h"
#include "platform/render/MeshBuilder.h"

namespace engine::test {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 90;

TEST(CullingTest, CameraSweepDrawsWhatDrawingEverythingDraws) {
    auto context = MakeContext(kWidth, kHeight);
    ASSERT_NE(context, nullptr);
    // A world with its own renderer and a graphics context, because this comparison is made on
    // pixels read back from real frames.
    World world;
    Renderer& renderer = world.AddSystem(std::make_unique<Renderer>(context.get()));
    renderer.SetQuality(1);
    // Only what the frustum and the cells decide; distance and size limits are checked below.
    renderer.qualitySettings().drawDistance = 5000.0f;
    renderer.qualitySettings().minimumPixels = 0.0f;
    GameObject& holder = world.CreateObject("Battle");
    // The counts are set while the holder is inactive, so they are all in place when
    // SetActive(true) brings the scene up. The camera is asked for only after that.
    holder.SetActive(false);
    auto* scene = holder.AddComponent<BattleScaleScene>();
    scene->tanks = 4;
    scene->trackPiecesPerSide = 20;
    scene->buildings = 20;
    scene->walls = 30;
    scene->rocks = 40;
    scene->driving = false;
    holder.SetActive(true);
    Transform& cam = scene->camera()->transform();

    // Around the village from outside, then from inside it looking out and down.
    struct Pose {
        glm::vec3 position;
        glm::vec3 euler;
    };
    std::vector<Pose> poses;
    // Eight poses from the scene's own camera path. They are copied out as plain values, so the
    // loop below can replay them through the same camera that made them.
    for (int a = 0; a < 360; a += 45) {
        scene->SetCameraAngle(static_cast<float>(a));
        poses.push_back({cam.position(), cam.eulerAngles()});
    }
    // Six more from the middle of the village, 6 up and tilted 10 degrees; with the steep one from
    // above that makes fifteen.
    for (int a = 0; a < 360; a += 60) {
        poses.push_back({{0.0f, 6.0f, 0.0f}, {10.0f, static_cast<float>(a), 0.0f}});
    }
    poses.push_back({{40.0f, 60.0f, -40.0f}, {80.0f, 0.0f, 0.0f}});
    int drawnInView = 0;
    for (size_t i = 0; i < poses.size(); ++i) {
        cam.SetPosition(poses[i].position);
        cam.SetEulerAngles(poses[i].euler);
        renderer.SetCulling(true);
        // The frame after each switch to culling is drawn and thrown away; the picture compared is
        // the second one, once culling has been on for a whole frame.
        DrawFrame(world, renderer);
        const Frame culled = DrawFrame(world, renderer);
        drawnInView += renderer.stats().visibleRenderers;
        // Kept in a local because the unculled frame below overwrites the renderer's stats.
        const int culledInstances = renderer.stats().instances;
        renderer.SetCulling(false);
        const Frame everything = DrawFrame(world, renderer);
        // Strictly fewer, so each pose really had something culled. Without this, equal pictures
        // would also come from culling that does nothing.
        EXPECT_LT(culledInstances, renderer.stats().instances) << "pose " << i << " culled";
        const FrameDifference d = Compare(culled, everything, 4);
        EXPECT_EQ(d.pixels, 0) << "pose " << i << ": culling dropped something in view";
    }
    // Guards the other end: a sweep that looked at nothing would match itself at each pose.
    EXPECT_GT(drawnInView, 0);
}

class CullingLimitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        camera = Spawn<Camera>(world, "Cam", {0, 1, 0});
        camera->gameObject().SetTag("MainCamera");
        // Far beyond the boxes placed below, so that a box that goes missing was dropped by the
        // draw distance or its size, not by the far plane.
        camera->farClipPlane = 2000.0f;
        world.screen().width = 1280;
        world.screen().height = 720;
        renderer.SetQuality(0);
    }
    MeshRenderer* BoxAt(float distance, float size) {
        // Same height as the camera and straight ahead of it, so the side planes of the frustum
        // play no part and only distance and size decide.
        return SpawnBox(world, {0, 1, distance}, glm::vec3(size), {1, 1, 1, 1});
    }

    World world;
    // Initialised from the world, so it must stay declared after it. With no graphics context the
    // renderer still works out visibility, which is all these limits need.
    Renderer& renderer = world.AddSystem(std::make_unique<Renderer>(nullptr));
    Camera* camera = nullptr;
};

TEST_F(CullingLimitsTest, DrawDistanceAndScreenSizeDropOnlyWhatIsBeyondThem) {
    const QualitySettings& q = renderer.qualitySettings();
    // With a minimum of zero the speck below would have no limit to fall under.
    ASSERT_GT(q.minimumPixels, 0.0f);
    // The box is 6 wide, so its faces lie 3 from its centre; 20 either side of the limit leaves no
    // doubt, whichever point the distance is measured to.
    MeshRenderer* near = BoxAt(q.drawDistance - 20.0f, 6.0f);
    MeshRenderer* far = BoxAt(q.drawDistance + 20.0f, 6.0f);
    // About a third of a pixel across at 200 m, and ten pixels at 20 m.
    MeshRenderer* speck = BoxAt(200.0f, 0.06f);
    // Seen from the camera, 0.2 at 20 is a ratio of 0.01 and 0.06 at 200 is 0.0003, so the pebble
    // looks about 33 times larger than the speck.
    MeshRenderer* pebble = BoxAt(20.0f, 0.2f);
    world.Frame(0.02f);
    EXPECT_TRUE(near->isVisible());
    EXPECT_FALSE(far->isVisible());
    EXPECT_FALSE(speck->isVisible());
    EXPECT_TRUE(pebble->isVisible());
    // A higher level draws farther.
    renderer.SetQuality(2);
    world.Frame(0.02f);
    // The box has not moved: it still stands 20 past the limit of level 0, which the higher
    // level's limit must now include.
    EXPECT_TRUE(far->isVisible());
}

TEST(LevelOfDetailTest, SwapsDropsOrAddsTheMeshAtItsDistance) {
    auto context = MakeContext(64, 36);
    ASSERT_NE(context, nullptr);
    World world;
    Renderer& renderer = world.AddSystem(std::make_unique<Renderer>(context.get()));
    renderer.SetQuality(0);
    Spawn<Camera>(world, "Cam", {0, 1, 0})->gameObject().SetTag("MainCamera");
    // 24 sides against 6, so the triangle count alone tells which of the two was drawn.
    const auto nearMesh = MeshBuilder::Cylinder(0.5f, 0.3f, 24);
    const auto farMesh = MeshBuilder::Cylinder(0.5f, 0.3f, 6);
    MeshRenderer* wheel = SpawnBox(world, {0, 1, 30.0f}, glm::vec3(2.0f), {1, 1, 1, 1});
    wheel->mesh = nearMesh;
    wheel->lodMesh = farMesh;
    wheel->lodDistance = 50.0f;
    MeshRenderer* bolt = SpawnBox(world, {1, 1, 30.0f}, glm::vec3(2.0f), {1, 1, 1, 1});
    bolt->lodDistance = 50.0f;  // no far mesh: gone beyond it
    MeshRenderer* standIn = SpawnBox(world, {-1, 1, 30.0f}, glm::vec3(2.0f), {1, 1, 1, 1});
    standIn->lodMesh = standIn->mesh;  // no near mesh: only there beyond it
    standIn->mesh = nullptr;
    standIn->lodDistance = 50.0f;
    // The switch distance is scaled by the quality level, so it is taken from the settings: a
    // lodScale of 0.8 puts it at 40 and this at 50. The starting distance of 30 needs a scale
    // above 0.6 to count as near.
    const float beyond = 50.0f * renderer.qualitySettings().lodScale + 10.0f;

    world.Frame(0.02f);
    EXPECT_TRUE(wheel->isVisible());
    EXPECT_TRUE(bolt->isVisible());
    EXPECT_FALSE(standIn->isVisible());
    const int nearTriangles = renderer.stats().triangles;
    EXPECT_EQ(nearTriangles, static_cast<int>(nearMesh->triangleCount() + 12));
    wheel->transform().SetPosition({0, 1, beyond});
    bolt->transform().SetPosition({1, 1, beyond});
    standIn->transform().SetPosition({-1, 1, beyond});
    world.Frame(0.02f);
    EXPECT_TRUE(wheel->isVisible()) << "the far mesh stands in";
    EXPECT_FALSE(bolt->isVisible());
    EXPECT_TRUE(standIn->isVisible());
    EXPECT_EQ(renderer.stats().triangles, static_cast<int>(farMesh->triangleCount() + 12));
}

}  // namespace
}  // namespace engine::test
