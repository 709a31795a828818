/*
 * Checks how JSON templates become game objects and how faulty ones are reported. Parse turns the
 * text into a Value, ParseTemplate checks it against the registered component types, and
 * Instantiate builds the objects, fills the fields and connects the references before Awake runs.
 * Errors in the template's form are found by ParseTemplate and returned as text, while a reference
 * to an object that doesn't exist shows up only in the log. The last test covers the JSON parser
 * on its own.
 */
#include "LogCapture.h"

#include "platform/core/Json.h"
#include "platform/scene/Fields.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class Turret : public engine::Component {
  public:
    float Max_Elevation = 15.0f;
    int ammo = 10;
    bool isPlayer = false;
    std::string label;
    glm::vec3 offset{0.0f};
    std::vector<int> levels;
    engine::Ref<engine::GameObject> barrel;
    engine::Ref<Turret> twin;
    // Taken down in Awake, because a check after Instantiate couldn't tell whether the reference
    // was set before or after that hook. It isn't a declared field, so a template can't set it.
    bool sawBarrelInAwake = false;

    static void DeclareFields(engine::FieldList<Turret>& f) {
        f("Max_Elevation", &Turret::Max_Elevation)("ammo", &Turret::ammo)(
            "isPlayer", &Turret::isPlayer)("label", &Turret::label)("offset", &Turret::offset)(
            "levels", &Turret::levels)("barrel", &Turret::barrel)("twin", &Turret::twin);
    }

  protected:
    void Awake() override { sawBarrelInAwake = static_cast<bool>(barrel); }
};

engine::Value Parse(const char* text) {
    std::string error;
    auto value = engine::Json::Parse(text, error);
    EXPECT_TRUE(value) << error;
    // A failed parse is recorded as a test failure, and the null Value lets the caller carry on
    // without dereferencing an empty result.
    return value ? *value : engine::Value();
}

class TemplateTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::TypeRegistry::Global().Register<Turret>("Turret"); }
    engine::World world;
    std::string errorText;
};

TEST_F(TemplateTest, InstantiateSetsFieldsAndResolvesReferencesBeforeAwake) {
    // Reference paths start below the template's root, not at the object that holds the component.
    // "Turret/Barrel" therefore leads to Tank/Turret/Barrel, although the component itself sits on
    // Turret.
    auto templ = world.templates().ParseTemplate("Tank", Parse(R"({
        "name": "Tank", "tag": "Player", "layer": 11, "position": [1, 2, 3],
        "children": [
            {"name": "Turret", "rotation": [0, 90, 0], "components": [
                {"type": "Turret", "Max_Elevation": 20.5, "ammo": 3, "isPlayer": true,
                 "label": "坦克", "offset": [0, 1, 0], "levels": [1, 2],
                 "barrel": {"ref": "Turret/Barrel"}, "twin": {"ref": "Turret"}}],
             "children": [{"name": "Barrel", "active": false}]}]
    })"),
                                                 errorText);
    ASSERT_TRUE(templ) << errorText;
    engine::GameObject* tank = world.Instantiate(*templ);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->tag(), "Player");
    EXPECT_EQ(tank->layer(), 11);
    auto* turret = tank->GetComponentInChildren<Turret>();
    ASSERT_NE(turret, nullptr);
    EXPECT_FLOAT_EQ(turret->Max_Elevation, 20.5f);
    EXPECT_EQ(turret->ammo, 3);
    EXPECT_TRUE(turret->isPlayer);
    EXPECT_EQ(turret->label, "坦克");
    EXPECT_EQ(turret->levels, (std::vector<int>{1, 2}));
    // World::Find takes the full path with the root's name, unlike the reference in the template.
    EXPECT_EQ(turret->barrel.get(), world.Find("Tank/Turret/Barrel"));
    EXPECT_FALSE(turret->barrel->activeSelf());
    // Its path names the object the component is on, so the reference leads back to itself.
    EXPECT_EQ(turret->twin.get(), turret);
    EXPECT_TRUE(turret->sawBarrelInAwake);
    // A turn of 90 degrees about y points forward along +x. The tolerance covers the rounding of
    // the rotation.
    EXPECT_NEAR(turret->transform().forward().x, 1.0f, 1e-5f);

    // Each instance is a separate copy with its own references.
    engine::GameObject* second = world.Instantiate(*templ, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* turret2 = second->GetComponentInChildren<Turret>();
    EXPECT_NE(turret2, turret);
    // A reference copied from the first instance would point to turret here.
    EXPECT_EQ(turret2->twin.get(), turret2);
    // The position passed to Instantiate replaces the [1, 2, 3] of the template.
    EXPECT_EQ(second->transform().position(), glm::vec3(5, 0, 0));

    // Fields read back by name.
    const engine::FieldInfo* ammo = turret->type().FindField("ammo");
    ASSERT_NE(ammo, nullptr);
    // For a FieldInfo, write means reading the component's member out into a Value.
    EXPECT_EQ(ammo->write(*turret), engine::Value(3));
}

TEST_F(TemplateTest, MalformedTemplatesAreRejectedWithPlaceAndReason) {
    struct Case {
        const char* data;
        const char* expected;
    };
    // Each expected text is only a part of the message. Several include the path, such as "A/B"
    // for a child, to check that the place is reported too.
    const Case cases[] = {
        {R"({"name": "A", "components": [{"type": "Nope"}]})", "unknown component type \"Nope\""},
        {R"({"name": "A", "components": [{"type": "Turret", "ammmo": 1}]})",
         "A: Turret: unknown field \"ammmo\""},
        {R"({"name": "A", "components": [{"type": "Turret", "ammo": "x"}]})",
         "field \"ammo\": expected a 32-bit integer"},
        {R"({"name": "A", "components": [{"type": "Turret", "offset": [1, 2]}]})",
         "expected an array of 3 numbers"},
        {R"({"name": "A", "layer": 32})", "A: \"layer\": a layer number must be from 0 to 31"},
        {R"({"name": "A", "layer": true})", "\"layer\": expected a layer name or a number"},
        {R"({"name": "A", "children": [{"name": "B", "colour": 1}]})",
         "A/B: unknown key \"colour\""},
        {R"({"name": "A", "components": [{"type": "Turret", "barrel": "Turret"}]})",
         "expected {\"ref\": \"path\"} or null"},
        {R"({"template": "Missing"})", "unknown template \"Missing\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(world.templates().ParseTemplate("T", Parse(c.data), error)) << c.data;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST_F(TemplateTest, ReferenceToAMissingObjectIsLoggedAndLeftNull) {
    LogCapture log;
    std::string error;
    auto templ = world.templates().ParseTemplate(
        "T",
        Parse(R"({"name": "A", "components": [{"type": "Turret", "barrel": {"ref": "Gone"}}]})"),
        error);
    // The missing path doesn't make the template invalid, since it is looked up only when an
    // instance is built.
    ASSERT_TRUE(templ) << error;
    engine::GameObject* a = world.Instantiate(*templ);
    // The rest of the object is still built, with only this reference left null.
    EXPECT_FALSE(a->GetComponent<Turret>()->barrel);
    ASSERT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
    EXPECT_NE(log.lines[0].text.find("no object at \"Gone\""), std::string::npos);
}

TEST(JsonTest, ParseErrorsGiveLineAndColumn) {
    std::string error;
    EXPECT_FALSE(engine::Json::Parse("{\n  \"a\": 1,\n  \"b\": ]\n}", error));
    // The third line has two spaces, "b" in quotes, a colon and a space, which puts the bracket at
    // column 8. Searching backwards from position 0 matches only at the start, so the message must
    // begin with the place.
    EXPECT_EQ(error.rfind("line 3, column 8", 0), 0u) << error;
}

}  // namespace
