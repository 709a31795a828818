/*
 * Checks that clones of a template can be released to a pool and taken again without showing
 * traces of their earlier use. Gadget records its start-up and update hooks in itself and its
 * release hooks in a global list, which stays readable after the clone is gone. The fixture parses
 * one tree twice, with a pool of two and with none, so a reused clone can be compared with a newly
 * built one. Tests follow the same path: Instantiate, run a frame, Destroy, then run another
 * frame, because a destruction takes effect only at the end of a frame.
 */
#include "platform/core/Json.h"
#include "platform/scene/Fields.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

// Ten of these steps make 0.2 seconds, which is past the 0.1 second timed destruction used below.
constexpr float kStep = 0.02f;

// Release hooks of every gadget, as "label:Hook".
std::vector<std::string> releases;
// Runs in every gadget's OnDestroy when set.
std::function<void()> onDestroy;

enum class Mode { Idle = 0, Busy = 1 };

// One field of each kind a template can set, and run-time state that the frames change.
class Gadget : public engine::Component {
  public:
    int count = 3;
    float speed = 1.5f;
    bool armed = false;
    std::string label = "gadget";
    glm::vec3 offset{0.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<int> steps;
    Mode mode = Mode::Idle;
    engine::Ref<engine::GameObject> part;
    engine::Ref<Gadget> peer;
    engine::LayerMask mask;

    // The run-time members hooks, updates and waited are not declared, so a comparison through the
    // field list misses them and ExpectSameClone checks them by hand.
    static void DeclareFields(engine::FieldList<Gadget>& f) {
        f("count", &Gadget::count)("speed", &Gadget::speed)("armed", &Gadget::armed)(
            "label", &Gadget::label)("offset", &Gadget::offset)("turn", &Gadget::turn)(
            "steps", &Gadget::steps)("mode", &Gadget::mode)("part", &Gadget::part)(
            "peer", &Gadget::peer)("mask", &Gadget::mask);
    }

    // Run-time state: what a new gadget has not seen yet.
    std::vector<std::string> hooks;  ///< Every hook since construction.
    int updates = 0;
    bool waited = false;  ///< Set by a routine after a long wait.

    // The wait is far longer than any test runs, so the routine is still pending when its clone is
    // released. If waited ever became true, a routine would have outlived its wait.
    engine::Routine WaitLong() {
        co_await engine::WaitSeconds{100.0f};
        waited = true;
    }

  protected:
    void Awake() override { hooks.push_back("Awake"); }
    void OnEnable() override { hooks.push_back("OnEnable"); }
    void Start() override { hooks.push_back("Start"); }
    void Update() override {
        hooks.push_back("Update");
        ++updates;
    }
    // Uses the label as it is when the hook runs, so a label changed during the clone's life shows
    // up in the list.
    void OnDisable() override { releases.push_back(label + ":OnDisable"); }
    void OnDestroy() override {
        releases.push_back(label + ":OnDestroy");
        if (onDestroy) {
            onDestroy();
        }
    }
};

// The same tree as a pooled template and as a plain one, to compare a reused clone with a
// new one.
constexpr const char* kGadget = R"({
    "name": "Gadget", "tag": "Tool", "layer": 4, "position": [1, 2, 3],
    "components": [{"type": "Gadget", "count": 7, "speed": 2.5, "armed": true, "label": "root",
                    "offset": [1, 0, 0], "turn": [0, 90, 0], "steps": [4, 5], "mode": 1,
                    "part": {"ref": "Part"}, "peer": {"ref": "Part"}, "mask": ["Water"]}],
    "children": [{"name": "Part", "position": [0, 1, 0], "active": true,
                  "components": [{"type": "Gadget", "label": "part", "enabled": true}],
                  "children": [{"name": "Tip", "active": false}]}]
})";

class PoolTest : public ::testing::Test {
  protected:
    // The two globals outlive a test, so they are reset here before new clones can write to them.
    void SetUp() override {
        engine::TypeRegistry::Global().Register<Gadget>("Gadget");
        releases.clear();
        onDestroy = nullptr;
        pooled = Parse(kGadget, 2);
        plain = Parse(kGadget, 0);
    }

    std::shared_ptr<const engine::Template> Parse(const char* text, int pool) {
        std::string error;
        auto data = engine::Json::Parse(text, error);
        EXPECT_TRUE(data) << error;
        // The "pool" key is added to the parsed data only for a positive size. With 0 the key is
        // absent, which gives a template without pooling.
        if (pool > 0) {
            data->asObject()["pool"] = engine::Value(pool);
        }
        auto templ = world.templates().ParseTemplate("Gadget", *data, error);
        EXPECT_TRUE(templ) << error;
        return templ;
    }

    // Changes everything a battle might change on a clone.
    void Disturb(engine::GameObject& root) {
        auto* g = root.GetComponent<Gadget>();
        g->count = 99;
        g->label = "a label much too long for any small-string buffer";
        g->steps.assign(50, 1);
        g->part = nullptr;
        g->mask = engine::LayerMask(0u);
        // Leaves a waiting routine behind, which the release has to stop.
        g->StartRoutine(g->WaitLong());
        root.SetName("Moved");
        root.SetTag("Other");
        root.SetLayer(9);
        root.transform().SetLocalScale(glm::vec3(3.0f));
        // The path starts with the new name because the root was renamed above.
        engine::GameObject* part = world.Find("Moved/Part");
        part->SetActive(false);
        part->transform().SetLocalPosition(glm::vec3(5.0f));
        part->transform().Find("Tip")->gameObject().SetActive(true);
        // Part is now both inactive and disabled, so its release must bring no further OnDisable.
        part->GetComponent<Gadget>()->SetEnabled(false);
    }

    engine::World world;
    std::shared_ptr<const engine::Template> pooled;
    std::shared_ptr<const engine::Template> plain;
};

// Compares two clones object by object: what the scene sees and what each component holds.
void ExpectSameClone(engine::GameObject& reused, engine::GameObject& fresh) {
    // Each level of the recursion adds its own path, so a failure names the object it belongs to.
    SCOPED_TRACE(fresh.Path());
    EXPECT_EQ(reused.name(), fresh.name());
    EXPECT_EQ(reused.tag(), fresh.tag());
    EXPECT_EQ(reused.layer(), fresh.layer());
    EXPECT_EQ(reused.activeSelf(), fresh.activeSelf());
    EXPECT_EQ(reused.activeInHierarchy(), fresh.activeInHierarchy());
    EXPECT_EQ(reused.transform().localPosition(), fresh.transform().localPosition());
    EXPECT_EQ(reused.transform().localRotation(), fresh.transform().localRotation());
    EXPECT_EQ(reused.transform().localScale(), fresh.transform().localScale());
    // The world position is compared as well as the local one, which would show a parent transform
    // left over from the earlier life.
    EXPECT_EQ(reused.transform().position(), fresh.transform().position());
    // Stops this level before the loop could index past the shorter list.
    ASSERT_EQ(reused.components().size(), fresh.components().size());
    for (size_t i = 0; i < fresh.components().size(); ++i) {
        auto* a = dynamic_cast<Gadget*>(reused.components()[i].get());
        auto* b = dynamic_cast<Gadget*>(fresh.components()[i].get());
        ASSERT_TRUE(a != nullptr && b != nullptr);
        // Going through the declared fields means that a field added to DeclareFields is compared
        // without a change here.
        for (const engine::FieldInfo& field : b->type().fields) {
            EXPECT_EQ(field.write(*a), field.write(*b)) << field.name;
        }
        EXPECT_EQ(a->enabled(), b->enabled());
        EXPECT_EQ(a->hooks, b->hooks);
        EXPECT_EQ(a->updates, b->updates);
        EXPECT_EQ(a->waited, b->waited);
        // References lead into the clone's own tree.
        if (b->part) {
            EXPECT_EQ(a->part->transform().parent(), &reused.transform());
            EXPECT_EQ(a->peer.get(), a->part->GetComponent<Gadget>());
        }
    }
    ASSERT_EQ(reused.transform().childCount(), fresh.transform().childCount());
    for (size_t i = 0; i < fresh.transform().childCount(); ++i) {
        ExpectSameClone(reused.transform().GetChild(i)->gameObject(),
                        fresh.transform().GetChild(i)->gameObject());
    }
}

TEST_F(PoolTest, AReusedCloneIsLikeANewOne) {
    engine::GameObject* first = world.Instantiate(*pooled);
    world.Frame(kStep);
    Disturb(*first);
    releases.clear();
    // Counts the long wait that Disturb started. After the release the count must be one lower.
    const size_t routines = world.routines().count();
    // Copied before the release, since the component may hold another label afterwards. It is the
    // long label set by Disturb, not "root".
    const std::string root = first->GetComponent<Gadget>()->label;
    world.Destroy(*first);
    world.Frame(kStep);
    // Released as a destruction: children first, OnDisable only where still enabled.
    EXPECT_EQ(releases, (std::vector<std::string>{"part:OnDestroy", root + ":OnDisable",
                                                  root + ":OnDestroy"}));
    // The clone is idle in the pool, yet below it can't be found by name and doesn't count as an
    // object of the world.
    EXPECT_EQ(world.PooledCount(*pooled), 1);
    EXPECT_EQ(world.routines().count(), routines - 1);
    EXPECT_EQ(world.Find("Moved"), nullptr);
    EXPECT_EQ(world.objectCount(), 0u);

    const glm::vec3 at(4.0f, 0.0f, -2.0f);
    const glm::quat facing = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
    // Both clones get the same pose, so their world positions can be compared as well.
    engine::GameObject* again = world.Instantiate(*pooled, at, facing);
    engine::GameObject* fresh = world.Instantiate(*plain, at, facing);
    EXPECT_EQ(again, first) << "the released clone is taken again";
    EXPECT_EQ(world.PooledCount(*pooled), 0);
    // Two clones of three objects each: Gadget, Part and Tip.
    EXPECT_EQ(world.objectCount(), 6u);
    // The first frame brings Start and an Update, the second only an Update. That gives the five
    // hooks expected below, with none left from the first life.
    world.Frame(kStep);
    world.Frame(kStep);
    ExpectSameClone(*again, *fresh);
    EXPECT_EQ(again->GetComponent<Gadget>()->hooks,
              (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "Update"}));
}

TEST_F(PoolTest, ARereleasedCloneKeepsNothingOfItsPastLives) {
    engine::GameObject* clone = world.Instantiate(*pooled);
    world.Frame(kStep);
    auto* gadget = clone->GetComponent<Gadget>();
    const uint64_t oldId = gadget->instanceId();
    engine::Ref<engine::GameObject> oldRoot(clone);
    engine::Ref<Gadget> oldGadget(gadget);
    engine::Event<> ping;
    int pinged = 0;
    // The gadget is the owner of the handler, which ties the subscription to this life of the
    // component.
    ping.Subscribe(*gadget, [&] { ++pinged; });
    // A timed destruction of this life must not reach the next one.
    world.Destroy(*clone, 0.1f);
    // Takes effect at the end of the next frame, while the timed request above is still due later
    // and now aims at an object that will be reused.
    world.Destroy(*clone);
    world.Frame(kStep);
    // The object still exists in the pool, so these references can't rely on its memory being
    // freed to become null.
    EXPECT_FALSE(oldRoot);
    EXPECT_FALSE(oldGadget);
    engine::GameObject* again = world.Instantiate(*pooled);
    // Everything after this depends on getting the same object back, so the test stops if it does
    // not.
    ASSERT_EQ(again, clone);
    EXPECT_FALSE(oldRoot) << "a Ref to an earlier life stays null";
    EXPECT_FALSE(oldGadget);
    // The component has the same address but a new id, which tells its lives apart.
    EXPECT_GT(again->GetComponent<Gadget>()->instanceId(), oldId);
    ping.Invoke();
    EXPECT_EQ(pinged, 0) << "handlers owned by an earlier life are dropped";
    // Runs 0.2 seconds, past the point where the timed destruction from the earlier life would
    // have struck.
    for (int i = 0; i < 10; ++i) {
        world.Frame(kStep);
    }
    EXPECT_EQ(world.Find("Gadget"), again);
    EXPECT_EQ(world.PooledCount(*pooled), 0);
}

TEST_F(PoolTest, CapacityBoundsThePoolAndZeroFreesIt) {
    std::vector<engine::GameObject*> clones;
    // One more than the capacity of two, so the third released clone has to be freed.
    for (int i = 0; i < 3; ++i) {
        clones.push_back(world.Instantiate(*pooled));
    }
    for (engine::GameObject* c : clones) {
        world.Destroy(*c);
    }
    world.Frame(kStep);
    EXPECT_EQ(world.PooledCount(*pooled), 2);  // "pool": 2
    EXPECT_EQ(world.objectCount(), 0u);
    world.SetPoolCapacity(*pooled, 1);
    // Lowering the capacity trims idle clones at once, without waiting for a frame.
    EXPECT_EQ(world.PooledCount(*pooled), 1);
    world.SetPoolCapacity(*pooled, 0);
    EXPECT_EQ(world.PooledCount(*pooled), 0);
    world.Destroy(*world.Instantiate(*pooled));
    world.Frame(kStep);
    EXPECT_EQ(world.PooledCount(*pooled), 0);
    // A plain template can be pooled by a call.
    world.SetPoolCapacity(*plain, 3);
    engine::GameObject* clone = world.Instantiate(*plain);
    world.Destroy(*clone);
    world.Frame(kStep);
    EXPECT_EQ(world.PooledCount(*plain), 1);
    // The same pointer shows that the clone came out of the pool and was not built anew.
    EXPECT_EQ(world.Instantiate(*plain), clone);
}

// A destruction hook that empties the pool, while other destroyed objects wait for the end
// of the same pass: nothing is freed under the pass's feet, and the clone is not kept.
TEST_F(PoolTest, EmptyingThePoolFromADestructionHookIsSafe) {
    // The first clone is not released until the frame ends, so the second line has to build
    // another one. After the frame two clones are idle.
    world.Destroy(*world.Instantiate(*pooled));
    world.Destroy(*world.Instantiate(*pooled));
    world.Frame(kStep);
    engine::GameObject* plainClone = world.Instantiate(*plain);
    // Takes one of the two idle clones and leaves the other, so the hook below has something to
    // free.
    engine::GameObject* clone = world.Instantiate(*pooled);
    world.Frame(kStep);
    ASSERT_EQ(world.PooledCount(*pooled), 1);
    // Runs once for each Gadget destroyed, so four times for the two clones. Calls after the first
    // meet a pool whose capacity is already zero.
    onDestroy = [&] { world.SetPoolCapacity(*pooled, 0); };
    // Requested ahead of the pooled clone, so the hook can run while that clone still waits for
    // its release.
    world.Destroy(*plainClone);
    world.Destroy(*clone);
    world.Frame(kStep);
    // The lambda refers to this fixture, while the global outlives it.
    onDestroy = nullptr;
    EXPECT_EQ(world.PooledCount(*pooled), 0);
    EXPECT_EQ(world.objectCount(), 0u);
    world.Frame(kStep);
}

// A clone whose tree no longer matches its template is destroyed, not kept.
TEST_F(PoolTest, ChangedClonesAreFreedNotKept) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(engine::World&, engine::GameObject&);
    };
    const Case cases[] = {
        {"child destroyed",
         [](engine::World& w, engine::GameObject& root) {
             w.Destroy(root.transform().GetChild(0)->gameObject());
             // Completes the removal of the child, so the clone is already short of an object when
             // it is destroyed. The component case below needs its frame for the same reason.
             w.Frame(kStep);
         }},
        {"child added",
         [](engine::World& w, engine::GameObject& root) {
             w.CreateObject("Extra", &root.transform());
         }},
        {"child moved away",
         [](engine::World&, engine::GameObject& root) {
             // Part becomes a root of its own and takes Tip along. Neither is destroyed with the
             // clone.
             root.transform().GetChild(0)->SetParent(nullptr);
         }},
        {"component added",
         [](engine::World&, engine::GameObject& root) { root.AddComponent<Gadget>(); }},
        {"component removed",
         [](engine::World& w, engine::GameObject& root) {
             w.Destroy(*root.GetComponent<Gadget>());
             w.Frame(kStep);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clone of the previous case was not kept, so the pool is empty and each case starts
        // from an unchanged tree.
        engine::GameObject* clone = world.Instantiate(*pooled);
        world.Frame(kStep);
        c.change(world, *clone);
        world.Destroy(*clone);
        world.Frame(kStep);
        EXPECT_EQ(world.PooledCount(*pooled), 0);
        EXPECT_EQ(world.Find("Gadget"), nullptr);
        // Clears what a case left outside the clone, as Part in "child moved away", so that it
        // can't disturb the next case.
        for (engine::Transform* root : world.RootTransforms()) {
            world.Destroy(root->gameObject());
        }
        world.Frame(kStep);
        EXPECT_EQ(world.objectCount(), 0u);
    }
}

TEST_F(PoolTest, PoolFieldIsCheckedAndOnlyOnTheRoot) {
    std::string error;
    // The third entry has a valid number in the wrong place: on a child the key counts as unknown,
    // and the message gives the path A/B.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"name": "A", "pool": -1})", "\"pool\" must be an integer from 0 to 100000"},
        {R"({"name": "A", "pool": "many"})", "\"pool\" must be an integer"},
        {R"({"name": "A", "children": [{"name": "B", "pool": 2}]})", "A/B: unknown key \"pool\""},
    };
    for (const auto& [text, expected] : bad) {
        auto data = engine::Json::Parse(text, error);
        ASSERT_TRUE(data);
        EXPECT_FALSE(world.templates().ParseTemplate("A", *data, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    EXPECT_EQ(pooled->poolCapacity(), 2);
    EXPECT_EQ(plain->poolCapacity(), 0);
}

// Clones taken while the world tears down, and idle ones, go with the world.
TEST_F(PoolTest, TheWorldTakesItsPoolsWithIt) {
    // Created on the heap so that the test can delete it and then look at the hooks its teardown
    // ran.
    auto* inner = new engine::World();
    std::string error;
    auto data = engine::Json::Parse(kGadget, error);
    data->asObject()["pool"] = engine::Value(4);
    auto templ = inner->templates().ParseTemplate("Gadget", *data, error);
    // Released at the end of the frame below, so the next line can't reuse it and builds a second
    // clone, which stays live.
    inner->Destroy(*inner->Instantiate(*templ));
    inner->Instantiate(*templ);
    inner->Frame(kStep);
    EXPECT_EQ(inner->PooledCount(*templ), 1);
    // Drops the hooks of the clone that went into the pool, leaving only what the teardown adds.
    releases.clear();
    delete inner;
    // These four hooks belong to the live clone. The idle one ran its release hooks when it
    // entered the pool and must not run them again.
    EXPECT_EQ(releases, (std::vector<std::string>{"part:OnDisable", "part:OnDestroy",
                                                  "root:OnDisable", "root:OnDestroy"}));
}

}  // namespace
