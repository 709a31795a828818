// Particles of one kind draw in one call: the stream groups them by blending in the order
// of their systems, and the batched picture is the one drawn system by system.
#include "RenderTestScene.h"

#include "platform/render/ParticleBatcher.h"
#include "platform/render/ParticleSystem.h"

#include <vector>

namespace engine::test {
namespace {

constexpr int kWidth = 192;
constexpr int kHeight = 108;

// Smoke and dust (alpha-blended) and fire and flashes (additive), crossing each other in
// front of the camera, several of each kind.
struct EmitterSetup {
    const char* name;
    glm::vec3 position;
    glm::vec4 color;
    bool additive;
};
constexpr EmitterSetup kEmitters[] = {
    {"Smoke", {-1.5f, 0.5f, 0.0f}, {0.6f, 0.6f, 0.62f, 0.7f}, false},
    {"Flash", {-0.5f, 0.8f, 0.3f}, {1.0f, 0.7f, 0.2f, 0.8f}, true},
    {"Dust", {0.0f, 0.3f, -0.2f}, {0.58f, 0.5f, 0.4f, 0.6f}, false},
    {"Sparks", {0.8f, 0.6f, 0.0f}, {1.0f, 0.9f, 0.5f, 0.9f}, true},
    {"Exhaust", {1.6f, 0.4f, 0.2f}, {0.3f, 0.3f, 0.3f, 0.8f}, false},
};

ParticleSystem* AddEmitter(World& world, const EmitterSetup& setup, int layer = 0) {
    auto* ps = Spawn<ParticleSystem>(world, setup.name, setup.position, {-90, 0, 0});
    ps->gameObject().SetLayer(layer);
    ps->rateOverTime = 40.0f;
    ps->startLifetime = 1.5f;
    ps->startSpeed = 1.0f;
    ps->startSize = 0.8f;
    ps->startColor = setup.color;
    ps->additive = setup.additive;
    ps->maxParticles = 100;
    return ps;
}

// The stream: every kind contiguous, alpha first; each system's quads inside its kind's
// stretch in the order of the systems; systems on layers the view leaves out, and systems
// without live particles, not in it at all; the particles' fade in the vertex colours.
TEST(ParticleBatcher, GroupsQuadsByKindInSystemOrderAndSkipsHiddenLayers) {
    World world;
    std::vector<ParticleSystem*> systems;
    for (const EmitterSetup& setup : kEmitters) {
        systems.push_back(AddEmitter(world, setup));
    }
    systems.push_back(AddEmitter(world, {"Hidden", {0, 0, 0}, {1, 0, 0, 1}, false}, 5));
    systems.push_back(AddEmitter(world, {"Empty", {0, 0, 0}, {0, 1, 0, 1}, true}));
    for (size_t i = 0; i < systems.size(); ++i) {
        systems[i]->Stop(true);
        if (systems[i]->gameObject().name() != "Empty") {
            systems[i]->Emit(static_cast<int>(i) + 2);
        }
    }
    systems[0]->Simulate(0.75f);  // half its life: its quads carry half the opacity

    ParticleBatcher batcher;
    const uint32_t mask = ~(1u << 5);
    batcher.Build(systems, mask, {1, 0, 0}, {0, 1, 0});

    const ParticleBatcher::Run alpha = batcher.batch(ParticleBatcher::Kind::Alpha);
    const ParticleBatcher::Run additive = batcher.batch(ParticleBatcher::Kind::Additive);
    EXPECT_EQ(alpha.first, 0u);
    EXPECT_EQ(alpha.count, 2u + 4u + 6u);  // Smoke, Dust, Exhaust
    EXPECT_EQ(additive.first, alpha.count);
    EXPECT_EQ(additive.count, 3u + 5u);  // Flash, Sparks
    EXPECT_EQ(batcher.quadCount(), alpha.count + additive.count);

    ASSERT_EQ(batcher.systemCount(), 5u);
    const size_t expectedFirst[] = {0, 12, 2, 15, 6};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(kEmitters[i].name);
        EXPECT_EQ(batcher.system(i).kind, kEmitters[i].additive ? ParticleBatcher::Kind::Additive
                                                                : ParticleBatcher::Kind::Alpha);
        EXPECT_EQ(batcher.system(i).first, expectedFirst[i]);
        EXPECT_EQ(batcher.system(i).count, i + 2);
    }

    // The first quad is Smoke's first particle: corners round its position, faded to half.
    const ParticleSystem::Particle& p = systems[0]->particles()[0];
    const float* v = batcher.vertices();
    EXPECT_NEAR(v[0], p.position.x - p.size * 0.5f, 1e-5f);
    EXPECT_NEAR(v[1], p.position.y - p.size * 0.5f, 1e-5f);
    EXPECT_NEAR(v[8], kEmitters[0].color.a * 0.5f, 1e-4f);
    // The first additive quad is Flash's, at full opacity.
    EXPECT_NEAR(v[additive.first * ParticleBatcher::kFloatsPerQuad + 8], kEmitters[1].color.a,
                1e-4f);

    // A smaller frame keeps the buffers: capacity stays at the largest frame.
    const size_t capacity = batcher.capacity();
    systems[4]->Clear();
    batcher.Build(systems, mask, {1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(batcher.quadCount(), alpha.count + additive.count - 6u);
    EXPECT_EQ(batcher.capacity(), capacity);
}

// The same particles drawn by kind and system by system: the same picture, with one draw
// per kind instead of one per system. (Between kinds the batches fix the order: glow over
// smoke, whichever was made first.)
TEST(ParticleBatchPicture, BatchedParticlesLookTheSameAsDrawnOneByOne) {
    RegisterRenderTypes(TypeRegistry::Global());
    auto context = MakeContext(kWidth, kHeight);
    ASSERT_NE(context, nullptr);
    World world;
    Renderer& renderer = world.AddSystem(std::make_unique<Renderer>(context.get()));
    ASSERT_TRUE(renderer.hasGraphics());
    renderer.SetQuality(0);
    auto* camera = Spawn<Camera>(world, "Main Camera", {0, 1.5f, -6}, {5, 0, 0});
    camera->gameObject().SetTag("MainCamera");
    Spawn<Light>(world, "Sun", {0, 10, 0}, {50, -40, 0});
    auto* ground = Spawn<MeshRenderer>(world, "Ground", {0, 0, 0});
    ground->mesh = RenderResources::Global().FindMesh("box");
    ground->transform().SetLocalScale({20, 0.1f, 20});
    ground->material().color = {0.2f, 0.25f, 0.2f, 1};
    // Smoke made before glow, as the effects do, so that drawn one by one the glow lies over
    // the smoke too; within each kind they cross in the order made.
    std::vector<ParticleSystem*> systems;
    for (const bool additive : {false, true}) {
        for (const EmitterSetup& setup : kEmitters) {
            if (setup.additive == additive) {
                systems.push_back(AddEmitter(world, setup));
            }
        }
    }
    for (int i = 0; i < 40; ++i) {
        world.Frame(0.02f);
    }
    int live = 0;
    for (const ParticleSystem* ps : systems) {
        EXPECT_GT(ps->particleCount(), 10) << ps->gameObject().name();
        live += ps->particleCount();
    }

    // Frames of no time: the particles stand still between the pictures.
    auto picture = [&](bool batched, int& drawCalls) {
        renderer.settings().batchParticles = batched;
        world.Frame(0.0f);
        drawCalls = renderer.stats().drawCalls;
        Frame f;
        EXPECT_TRUE(renderer.ReadPixels(f.rgba, f.width, f.height));
        EXPECT_EQ(renderer.stats().errors, 0);
        return f;
    };
    int batchedCalls = 0;
    int singleCalls = 0;
    const Frame batched = picture(true, batchedCalls);
    const Frame single = picture(false, singleCalls);
    const FrameDifference d = Compare(batched, single, 1);
    EXPECT_EQ(d.pixels, 0) << "mean difference " << d.mean;
    EXPECT_EQ(singleCalls - batchedCalls, static_cast<int>(std::size(kEmitters)) - 2);

    // And the particles are in the picture: without them it is another one.
    for (ParticleSystem* ps : systems) {
        ps->Stop(true);
    }
    int emptyCalls = 0;
    const Frame empty = picture(true, emptyCalls);
    EXPECT_EQ(batchedCalls - emptyCalls, 2);
    EXPECT_GT(Compare(batched, empty, 8).pixels, kWidth * kHeight / 20) << live << " particles";
}

}  // namespace
}  // namespace engine::test
