// Steady frames of agents that drive along their paths, re-plan every second and are drawn
// by the debug view allocate nothing: neither through new nor through Detour's allocator; nor do
// the searches of the polygon graph the browser plans with.
#include "NavScenes.h"

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshDebugView.h"
#include "platform/navigation/NavPolyGraph.h"

#include <DetourAlloc.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer through this macro and Clang through __has_feature; either way
// the tests below are skipped.
#define TB_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TB_SANITIZED 1
#endif
#endif

namespace {
// Atomic, because allocations on any thread of the program pass through the counters.
std::atomic<long> newCalls{0};
std::atomic<long> detourCalls{0};

// Uses malloc, as DetourFree uses free; the two must stay a matching pair. The hint about the
// memory's lifetime is ignored.
void* CountingDetourAlloc(size_t size, dtAllocHint) {
    ++detourCalls;
    return std::malloc(size);
}
void DetourFree(void* p) {
    std::free(p);
}
}  // namespace

// Counting replacements of the global allocation functions for this test program only.
void* operator new(std::size_t size) {
    // The default array form calls this operator, so vectors, strings and new[] are counted alike.
    // A request for 0 bytes still has to give a non-null pointer, hence the 1.
    ++newCalls;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(NavAllocationTest, DrivingAndReplanningAgentsAllocateNothingOnceRunning) {
#ifdef TB_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator is in charge here";
#endif
    // Set before the scene exists, so that the mesh's Detour memory comes from the counting
    // function from the start.
    dtAllocSetCustom(CountingDetourAlloc, DetourFree);
    nav_scenes::NavScene scene;
    nav_scenes::BuildWalledField(scene);
    scene.AddSurface();
    scene.world.CreateObject("Debug").AddComponent<engine::NavMeshDebugView>();
    // Nine agents in a ring, each cycling through four points on both sides of the wall.
    const glm::vec3 stops[] = {{-50, 0, 0}, {50, 0, 5}, {-45, 0, -45}, {45, 0, 45}};
    std::vector<engine::NavMeshAgent*> agents;
    for (int i = 0; i < 9; ++i) {
        // Nine steps of 0.7 end at 5.6 radians, short of a full turn of about 6.28, so no two
        // agents start on the same spot.
        const float angle = static_cast<float>(i) * 0.7f;
        agents.push_back(&scene.AddAgent("Agent" + std::to_string(i), 45.0f * std::cos(angle),
                                         45.0f * std::sin(angle)));
    }
    auto frame = [&](int f) {
        for (size_t i = 0; i < agents.size(); ++i) {
            engine::NavMeshAgent& agent = *agents[i];
            // A new destination every second, the agents a few frames apart.
            if ((f + static_cast<int>(i) * 7) % 60 == 0) {
                // Agent 1 plans at frames 53, 113 and so on, as 53 + 7 = 60. At frame 53 it gets
                // stop (0 + 1) % 4 = 1 and at frame 113 stop 2, so each new plan has a new goal.
                agent.SetDestination(stops[(f / 60 + i) % 4]);
            }
            const engine::NavMeshPath& path = agent.path();
            if (path.cornerCount() >= 2) {
                engine::Transform& t = agent.transform();
                glm::vec3 step = path.corner(1) - t.position();
                step.y = 0.0f;
                const float length = glm::length(step);
                // Guards the division below when the agent already stands on the corner.
                if (length > 1e-4f) {
                    // At most 12 units a second, or 0.2 a frame; the min keeps the agent from
                    // overshooting the corner.
                    t.SetPosition(t.position() + step / length * std::min(length, 12.0f / 60.0f));
                }
            }
        }
        scene.world.Frame(1.0f / 60.0f);
    };
    // Four seconds of warm-up, in which each agent plans four times and has been given all the
    // stops. Buffers that grow on first use do so here, outside the measurement.
    for (int f = 0; f < 240; ++f) {
        frame(f);
    }
    const long newBefore = newCalls.load();
    const long detourBefore = detourCalls.load();
    for (int f = 240; f < 840; ++f) {
        frame(f);
    }
    EXPECT_EQ(newCalls.load() - newBefore, 0);
    EXPECT_EQ(detourCalls.load() - detourBefore, 0);
    // The agents did move and plan all along.
    int moving = 0;
    for (engine::NavMeshAgent* agent : agents) {
        moving += agent->hasDestination() ? 1 : 0;
    }
    // Without this check, agents that never got a destination would pass as free of allocations.
    EXPECT_EQ(moving, 9);
    // Passing null restores Detour's default functions. The scene is still alive and releases its
    // Detour memory through them afterwards, which works because the defaults use malloc and free
    // too.
    dtAllocSetCustom(nullptr, nullptr);
}

TEST(NavAllocationTest, ThePolygonGraphsSearchesAllocateNothing) {
#ifdef TB_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator is in charge here";
#endif
    nav_scenes::NavScene scene;
    nav_scenes::BuildWalledField(scene);
    engine::NavMeshSurface& surface = scene.AddSurface();
    engine::NavTileSet tiles;
    std::string error;
    ASSERT_TRUE(engine::NavMeshBuilder::Build(surface.CollectGeometry(), surface.agentSettings(),
                                              surface.buildSettings(), tiles, error));
    engine::NavPolyGraph graph;
    ASSERT_TRUE(graph.Create(tiles, error));
    // Both result buffers are on the stack and handed to the searches, so the results themselves
    // need no heap.
    std::array<int, 1024> corridor{};
    std::array<glm::vec3, engine::kMaxPathCorners> corners{};
    const glm::vec3 stops[] = {{-50, 0, 0}, {50, 0, 5}, {-45, 0, -45}, {45, 0, 45}, {-20, 0, 24}};
    // Read after the build and Create, which may allocate freely.
    const long before = newCalls.load();
    int found = 0;
    for (int i = 0; i < 200; ++i) {
        glm::vec3 start, end;
        const int a = graph.Nearest(stops[i % 5], glm::vec3(6.0f), start);
        // Two stops further on, modulo 5, is never the starting stop, so each search has a real
        // way to go.
        const int b = graph.Nearest(stops[(i + 2) % 5], glm::vec3(6.0f), end);
        bool truncated = false;
        const int length = graph.FindCorridor(a, start, b, end, corridor, truncated);
        found += graph.StraightPath(
                     start, end, std::span<const int>(corridor.data(), static_cast<size_t>(length)),
                     corners) >= 2
                     ? 1
                     : 0;
    }
    EXPECT_EQ(newCalls.load() - before, 0);
    // A path counts with at least two corners, its start and its end. All 200 must be found, since
    // searches that give up early would prove nothing about allocation.
    EXPECT_EQ(found, 200);
}

}  // namespace
