// Reading component fields by dotted paths: through lists, component and object references,
// and the object properties a Transform probe knows.

#include "platform/scene/FieldTraits.h"
#include "platform/scene/Fields.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

namespace {

// A component with two plain fields, used as the far end of paths that pass through references.
class Status : public engine::Component {
  public:
    int currentHP = 100;
    std::string label = "tank";

    static void DeclareFields(engine::FieldList<Status>& f) {
        f("currentHP", &Status::currentHP)("label", &Status::label);
    }
};

// The component most probes start from. It holds one field of each shape a path may cross: a list
// of references, a list of numbers, a list of lists, single references to a component and to an
// object, and a vector.
class Registry : public engine::Component {
  public:
    std::vector<engine::Ref<Status>> tankList;
    std::vector<int> levels;
    std::vector<std::vector<int>> grid;
    engine::Ref<Status> leader;
    engine::Ref<engine::GameObject> mainBody;
    glm::vec3 offset{1.0f, 2.0f, 3.0f};

    // Paths match the strings given here, not the C++ member names, so a field left out of this
    // chain cannot be probed.
    static void DeclareFields(engine::FieldList<Registry>& f) {
        f("tankList", &Registry::tankList)("levels", &Registry::levels)("grid", &Registry::grid)(
            "leader", &Registry::leader)("mainBody", &Registry::mainBody)("offset",
                                                                          &Registry::offset);
    }
};

class FieldProbeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::TypeRegistry::Global().Register<Status>("Status");
        engine::TypeRegistry::Global().Register<Registry>("Registry");
        engine::GameObject& root = world.CreateObject("Manager");
        registry = root.AddComponent<Registry>();
        // Gives Tank0 at (0, 0, 5) with 100 HP and Tank1 at (1, 0, 5) with 100 - 30 = 70 HP, so a
        // probe that picks the wrong item shows a different value.
        for (int i = 0; i < 2; ++i) {
            engine::GameObject& tank = world.CreateObject("Tank" + std::to_string(i));
            tank.transform().SetPosition({static_cast<float>(i), 0.0f, 5.0f});
            Status* status = tank.AddComponent<Status>();
            status->currentHP = 100 - 30 * i;
            registry->tankList.emplace_back(status);
        }
        registry->levels = {3, 4, 5};
        registry->grid = {{1}, {2, 3}};
        registry->leader = registry->tankList[1];
        // The parent makes this object's path "Manager/MainBody". Its tag and inactive state are
        // set explicitly so that the probes read values chosen here.
        engine::GameObject& body = world.CreateObject("MainBody", &root.transform());
        body.SetTag("Tank");
        body.SetActive(false);
        registry->mainBody = &body;
    }

    // Folds a failure into a string value starting with "error: ", so that good and bad paths can
    // both be checked with one comparison.
    engine::Value Probe(std::string_view path) {
        engine::Value out;
        std::string error;
        if (!engine::ProbeComponent(*registry, path, out, error)) {
            return engine::Value("error: " + error);
        }
        return out;
    }

    // The world owns the component that registry points to, so the pointer is valid only while its
    // object lives.
    engine::World world;
    Registry* registry = nullptr;
};

TEST_F(FieldProbeTest, PathsFollowListsAndReferences) {
    using engine::Value;
    struct Case {
        const char* path;
        Value expected;
    };
    // A path that ends on a reference yields the path of the object under "ref" and not its
    // contents. When a component lacks the named field, as Status lacks "position", the property
    // of its object answers instead.
    const Case cases[] = {
        {"tankList.length", Value(2)},
        {"tankList.0.currentHP", Value(100)},
        {"tankList.1.currentHP", Value(70)},
        {"tankList.1.label", Value("tank")},
        {"tankList.1.position", Value(Value::Array{Value(1.0f), Value(0.0f), Value(5.0f)})},
        {"tankList.0", Value(Value::Object{{"ref", Value("Tank0")}})},
        {"levels", Value(Value::Array{Value(3), Value(4), Value(5)})},
        {"levels.2", Value(5)},
        {"grid.1.length", Value(2)},
        {"grid.1.1", Value(3)},
        {"leader.currentHP", Value(70)},
        {"mainBody.name", Value("MainBody")},
        {"mainBody.tag", Value("Tank")},
        {"mainBody.activeSelf", Value(false)},
        {"mainBody.localPosition", Value(Value::Array{Value(0.0f), Value(0.0f), Value(0.0f)})},
        // Object properties of the component's own object, and its other components.
        {"name", Value("Manager")},
        {"mainBody", Value(Value::Object{{"ref", Value("Manager/MainBody")}})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Probe(c.path), c.expected) << c.path;
    }
    engine::Value out;
    std::string error;
    // Starting from an object and not a component, the path names the component type first.
    ASSERT_TRUE(engine::ProbeObject(*world.Find("Tank1"), "Status.currentHP", out, error)) << error;
    EXPECT_EQ(out, engine::Value(70));
}

TEST_F(FieldProbeTest, DeadEndsSayWhere) {
    // SetUp pointed leader at Tank1; clearing it gives the null reference case below something to
    // hit.
    registry->leader = nullptr;
    struct Case {
        const char* path;
        const char* error;
    };
    // Each message names the part where the walk stopped, not the whole path. With two tanks, item
    // 2 is the first one out of range, and "-1" is refused as not being an item number at all.
    const Case cases[] = {
        {"nothing", "error: Registry has no field \"nothing\""},
        {"tankList.2.currentHP", "error: no item 2 (length 2)"},
        {"tankList.first", "error: expected an item number or \"length\", got \"first\""},
        {"tankList.-1", "error: expected an item number or \"length\", got \"-1\""},
        {"tankList.0.hp", "error: Status has no field \"hp\""},
        {"tankList.length.x", "error: a plain value has no part \"x\""},
        {"offset.x", "error: a plain value has no part \"x\""},
        {"leader.currentHP", "error: the reference is null"},
        {"mainBody.Missing.x",
         "error: object \"MainBody\" has no component or property \"Missing\""},
        {"name.first", "error: a plain value has no part \"first\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Probe(c.path), engine::Value(c.error)) << c.path;
    }
}

TEST_F(FieldProbeTest, LoopsOfReferencesCannotMakeEndlessPaths) {
    engine::GameObject& other = world.CreateObject("Other");
    Registry* second = other.AddComponent<Registry>();
    // Two registries whose main bodies are each other's objects.
    registry->mainBody = &other;
    second->mainBody = &registry->gameObject();
    std::string path = "mainBody";
    // One part plus 31 times two gives 63, and ".name" makes 64, exactly the limit. The first part
    // leads to Other and each round switches objects, so after 31 rounds the path stands on
    // Manager.
    for (int i = 0; i < 31; ++i) {
        path += ".Registry.mainBody";
    }
    EXPECT_EQ(Probe(path + ".name"), engine::Value("Manager"));
    // Adds 200000 more parts to show that a path far over the limit ends in an error, even though
    // each reference along it is valid.
    for (int i = 0; i < 100000; ++i) {
        path += ".Registry.mainBody";
    }
    EXPECT_EQ(Probe(path), engine::Value("error: a path of more than 64 parts"));
}

TEST_F(FieldProbeTest, AReferenceToADestroyedTankReadsAsNull) {
    world.Destroy(*world.Find("Tank0"));
    world.Frame(0.02f);
    // The entry stays in the list and reads as null; the list does not shrink, so item 1 below is
    // still Tank1.
    EXPECT_EQ(Probe("tankList.0"), engine::Value());
    EXPECT_EQ(Probe("tankList.0.currentHP"), engine::Value("error: the reference is null"));
    EXPECT_EQ(Probe("tankList.1.currentHP"), engine::Value(70));
}

}  // namespace
