/*
 * Records every lifecycle hook of probe components as "label:hook" in one journal and compares it
 * with the expected sequence. A test creates an inactive object, attaches probes, activates it and
 * runs frames of one physics step each, so the journal can be read frame by frame. Callbacks on
 * the probes let a test destroy or create things from inside a hook. The tests cover hook order,
 * execution order between components, deferred removal, activation, enabling and the tie between
 * frames and physics steps.
 */
#include "ProbeComponent.h"

#include "platform/scene/TypeRegistry.h"

#include <gtest/gtest.h>

namespace {

constexpr float kStep = 0.02f;  // one frame = one physics step

class LifecycleTest : public ::testing::Test {
  protected:
    // The second argument is the execution order, lower first. ProbeComponent is not registered
    // here, and its hooks fall between those of the other two.
    void SetUp() override {
        engine::TypeRegistry::Global().Register<EarlyProbe>("EarlyProbe", -10);
        engine::TypeRegistry::Global().Register<LateProbe>("LateProbe", 10);
    }

    // An inactive object, so hooks are only journaled once the test activates it.
    template <class T>
    T* AddProbe(engine::GameObject& go, std::string label) {
        // The journal and label are set only after the component exists, which is why the object
        // must still be inactive: a hook run earlier would have nowhere to write.
        T* probe = go.AddComponent<T>();
        probe->journal = &journal;
        probe->label = std::move(label);
        return probe;
    }

    // The journal outlives the world: its teardown still records OnDisable and OnDestroy.
    std::vector<std::string> journal;
    engine::World world;
};

TEST_F(LifecycleTest, HooksRunInDocumentedOrder) {
    engine::GameObject& go = world.CreateObject("Probe");
    go.SetActive(false);
    AddProbe<ProbeComponent>(go, "p");
    go.SetActive(true);
    world.Frame(kStep);
    // Asked for between frames, yet the next frame still runs all its steps on the object;
    // OnDisable and OnDestroy close that frame.
    world.Destroy(go);
    world.Frame(kStep);
    const std::vector<std::string> expected = {"p:Awake",       "p:OnEnable", "p:Start",
                                               "p:FixedUpdate", "p:Update",   "p:LateUpdate",
                                               "p:FixedUpdate", "p:Update",   "p:LateUpdate",
                                               "p:OnDisable",   "p:OnDestroy"};
    EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, ExecutionOrderBeatsCreationOrder) {
    engine::GameObject& go = world.CreateObject("Probe");
    go.SetActive(false);
    // Added in the reverse of the expected order, so that creation order alone would fail the
    // test.
    AddProbe<LateProbe>(go, "late");
    AddProbe<ProbeComponent>(go, "mid");
    AddProbe<EarlyProbe>(go, "early");
    go.SetActive(true);
    world.Frame(kStep);
    // Awake and OnEnable run as a pair for one component before the next one's turn. From Start
    // on, each hook goes through all components before the following hook begins.
    const std::vector<std::string> expected = {
        "early:Awake",    "early:OnEnable",    "mid:Awake",       "mid:OnEnable",
        "late:Awake",     "late:OnEnable",     "early:Start",     "mid:Start",
        "late:Start",     "early:FixedUpdate", "mid:FixedUpdate", "late:FixedUpdate",
        "early:Update",   "mid:Update",        "late:Update",     "early:LateUpdate",
        "mid:LateUpdate", "late:LateUpdate"};
    EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, RemovalTakesEffectAtTheEndOfTheFrame) {
    engine::GameObject& go = world.CreateObject("Probe");
    go.SetActive(false);
    // The victim is added first but has the higher execution order, so the killer's Update comes
    // before the victim's and the request is already pending when the victim updates.
    ProbeComponent* victim = AddProbe<LateProbe>(go, "victim");
    EarlyProbe* killer = AddProbe<EarlyProbe>(go, "killer");
    go.SetActive(true);
    world.Frame(kStep);
    journal.clear();
    // The callback runs again in the second frame, when the victim is gone. The reference then
    // tests false, where a raw pointer would dangle.
    engine::Ref<ProbeComponent> target(victim);
    killer->onUpdate = [target](ProbeComponent& self) {
        if (target) {
            self.world().Destroy(*target);
        }
    };
    world.Frame(kStep);
    world.Frame(kStep);
    // The victim still updates in the frame of the request, then goes; the killer goes on.
    const std::vector<std::string> expected = {
        "killer:FixedUpdate", "victim:FixedUpdate", "killer:Update",    "victim:Update",
        "killer:LateUpdate",  "victim:LateUpdate",  "victim:OnDisable", "victim:OnDestroy",
        "killer:FixedUpdate", "killer:Update",      "killer:LateUpdate"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(go.GetComponent<LateProbe>(), nullptr);
}

TEST_F(LifecycleTest, RemovalAskedInAwakeStillRunsStart) {
    engine::GameObject& go = world.CreateObject("Probe");
    go.SetActive(false);
    ProbeComponent* p = AddProbe<ProbeComponent>(go, "p");
    // Asks for removal in the very first hook. One frame is enough to see Start run and OnDestroy
    // close the journal.
    p->onAwake = [](ProbeComponent& self) { self.world().Destroy(self); };
    go.SetActive(true);
    world.Frame(kStep);
    EXPECT_EQ(journal.front(), "p:Awake");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "p:Start"), journal.end());
    EXPECT_EQ(journal.back(), "p:OnDestroy");
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivation) {
    engine::GameObject& parent = world.CreateObject("Parent");
    engine::GameObject& child = world.CreateObject("Child", &parent.transform());
    // Only the parent is switched off; the child's own flag is untouched, so this shows that
    // activity depends on the ancestors too.
    parent.SetActive(false);
    AddProbe<ProbeComponent>(child, "c");
    world.Frame(kStep);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.SetActive(true);
    world.Frame(kStep);
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[0], "c:Awake");
    EXPECT_EQ(journal[1], "c:OnEnable");
    EXPECT_EQ(journal[2], "c:Start");
    journal.clear();
    parent.SetActive(false);
    world.Frame(kStep);
    // Deactivation gives OnDisable alone: no OnDestroy, since the component lives on, and no steps
    // in the frame that follows.
    EXPECT_EQ(journal, std::vector<std::string>{"c:OnDisable"});
}

TEST_F(LifecycleTest, DisabledComponentGetsNoStepsButStaysAwake) {
    engine::GameObject& go = world.CreateObject("Probe");
    go.SetActive(false);
    ProbeComponent* p = AddProbe<ProbeComponent>(go, "p");
    // Disabled before activation, so Awake is the only hook that activating the object brings.
    p->SetEnabled(false);
    go.SetActive(true);
    world.Frame(kStep);
    EXPECT_EQ(journal, std::vector<std::string>{"p:Awake"});
    journal.clear();
    p->SetEnabled(true);
    world.Frame(kStep);
    // Awake is not repeated. Start had been held back until the component was first enabled, and
    // it follows OnEnable here.
    EXPECT_EQ(journal.front(), "p:OnEnable");
    EXPECT_EQ(journal[1], "p:Start");
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
    engine::GameObject& go = world.CreateObject("Probe");
    go.SetActive(false);
    AddProbe<ProbeComponent>(go, "p");
    go.SetActive(true);
    // 60 frames of 1/60 s are one second: 50 physics steps.
    for (int i = 0; i < 60; ++i) {
        world.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:FixedUpdate"), 50);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:Update"), 60);
    EXPECT_NEAR(world.time().time(), 1.0f, 1e-5f);

    // Time scale 0 stops game time and physics but not frames.
    world.time().SetTimeScale(0.0f);
    journal.clear();
    // At normal speed 0.1 s would be worth five physics steps of 0.02 s; with game time stopped
    // none run, while Update still runs once.
    world.Frame(0.1f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:FixedUpdate"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:Update"), 1);
}

TEST_F(LifecycleTest, SlowFrameIsCappedToMaximumDeltaTime) {
    engine::GameObject& go = world.CreateObject("Probe");
    go.SetActive(false);
    AddProbe<ProbeComponent>(go, "p");
    go.SetActive(true);
    // Five seconds would be 250 steps without the cap. The 17 allowed below cover 0.34 s, and game
    // time must stop at the maximum as well.
    world.Frame(5.0f);
    const auto steps = std::count(journal.begin(), journal.end(), "p:FixedUpdate");
    EXPECT_LE(steps, 17);
    EXPECT_NEAR(world.time().time(), world.time().maximumDeltaTime(), 1e-5f);
}

}  // namespace

TEST_F(LifecycleTest, ComponentRemovedInItsCreationFrameStillStarts) {
    // Created and removed inside another component's Update: its Start comes in the next
    // start pass, and only then does the removal land.
    engine::GameObject& spawner = world.CreateObject("Spawner");
    spawner.SetActive(false);
    AddProbe<ProbeComponent>(spawner, "spawner")->onUpdate = [this](ProbeComponent& self) {
        // The callback runs in all three frames; this check limits it to one of them, so only a
        // single "Made" object is created.
        if (world.time().frameCount() != 1) {
            return;
        }
        engine::GameObject& made = world.CreateObject("Made");
        made.SetActive(false);
        // onAwake has to be set while the object is inactive, because activating it further down
        // is what leads to Awake.
        AddProbe<ProbeComponent>(made, "made")->onAwake = [this](ProbeComponent& c) {
            world.Destroy(c);
        };
        made.SetActive(true);
        (void)self;
    };
    spawner.SetActive(true);
    world.Frame(kStep);
    world.Frame(kStep);
    world.Frame(kStep);
    std::vector<std::string> made;
    for (const std::string& entry : journal) {
        // Searching backwards from position 0 can only match at the start, so this keeps the
        // entries of "made" and drops the spawner's.
        if (entry.rfind("made:", 0) == 0) {
            made.push_back(entry);
        }
    }
    // A full round of steps stands between Start and OnDisable: the removal waits for the end of
    // the frame in which the component started.
    const std::vector<std::string> expected = {
        "made:Awake",  "made:OnEnable",   "made:Start",     "made:FixedUpdate",
        "made:Update", "made:LateUpdate", "made:OnDisable", "made:OnDestroy"};
    EXPECT_EQ(made, expected);
    // Only the component was destroyed; its object must still be found by name.
    EXPECT_EQ(world.Find("Made")->GetComponent<ProbeComponent>(), nullptr);
}
