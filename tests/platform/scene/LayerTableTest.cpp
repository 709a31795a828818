/*
 * Checks how layer names and ignored pairs are loaded from JSON, and how names then become layer
 * numbers and 32-bit masks. The first tests use a local LayerTable; the later ones load the global
 * table, because templates resolve their names through it. Settings must therefore be loaded
 * before a template is parsed. Faulty input has to report its place and leave the previous table
 * or mask as it was.
 */
#include "platform/core/Json.h"
#include "platform/scene/Fields.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/LayerTable.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Returns a null value after recording the failure, so that a typing mistake in a test's JSON
// fails the test without dereferencing an empty result.
engine::Value Parse(const char* text) {
    std::string error;
    auto value = engine::Json::Parse(text, error);
    EXPECT_TRUE(value) << error;
    return value ? *value : engine::Value();
}

// The pairs cover two names, two numbers and a mix of both. [9, 9] makes a layer ignore itself,
// and layer 20 takes part in a pair without having a name.
constexpr const char* kSettings = R"({
    "layers": {"Default": 0, "Ignore Raycast": 2, "Wheels": 9, "Tank Body": 11},
    "ignoredLayerPairs": [["Wheels", "Tank Body"], [9, 9], ["Default", 20]]
})";

TEST(LayerTableTest, NamesAndPairsComeFromTheSettings) {
    engine::LayerTable table;
    EXPECT_EQ(table.NameToLayer("Ignore Raycast"), 2);  // built in until something loads
    std::string error;
    ASSERT_TRUE(table.Load(Parse(kSettings), error)) << error;
    EXPECT_EQ(table.NameToLayer("Wheels"), 9);
    EXPECT_EQ(table.NameToLayer("Tank Body"), 11);
    EXPECT_EQ(table.NameToLayer("UI"), -1);  // the loaded table replaces the built-in names
    EXPECT_EQ(table.NameToLayer(""), -1);
    EXPECT_EQ(table.LayerToName(11), "Tank Body");
    EXPECT_EQ(table.LayerToName(5), "");
    EXPECT_EQ(table.LayerToName(40), "");
    // Pairs are symmetric; everything else collides.
    EXPECT_EQ(table.CollisionMask(9), ~((1u << 9) | (1u << 11)));
    // Bit n of a mask is set when the layer collides with layer n. Layer 11 is only the second
    // half of a pair with 9, yet it loses bit 9 as well, giving 0xFFFFFDFF.
    EXPECT_EQ(table.CollisionMask(11), ~(1u << 9));
    EXPECT_EQ(table.CollisionMask(20), ~1u);
    EXPECT_EQ(table.CollisionMask(0), ~(1u << 20));
    EXPECT_EQ(table.CollisionMask(3), 0xFFFFFFFFu);
}

TEST(LayerTableTest, FaultySettingsAreRefusedWithTheirPlaceAndChangeNothing) {
    struct Case {
        const char* data;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"layers": [0]})", "\"layers\" must be an object"},
        {R"({"layers": {"Sky": 32}})", "\"layers\": \"Sky\": the layer must be an integer"},
        {R"({"layers": {"Sky": "high"}})", "\"layers\": \"Sky\": the layer must be an integer"},
        {R"({"layers": {"A": 3, "B": 3}})", "\"layers\": \"B\": layer 3 is already named \"A\""},
        {R"({"layers": {"": 3}})", "a layer name must not be empty"},
        {R"({"ignoredLayerPairs": {"a": 1}})", "\"ignoredLayerPairs\" must be an array"},
        {R"({"ignoredLayerPairs": [[1, 2, 3]]})",
         "\"ignoredLayerPairs\": item 0: expected a pair of layers"},
        {R"({"ignoredLayerPairs": [[1, 2], ["Default", "Nope"]]})",
         "\"ignoredLayerPairs\": item 1: unknown layer \"Nope\""},
        {R"({"ignoredLayerPairs": [[1, -1]]})", "a layer number must be from 0 to 31"},
    };
    engine::LayerTable table;
    std::string error;
    // A good load comes first, so that the refused ones have names and pairs they could damage.
    ASSERT_TRUE(table.Load(Parse(kSettings), error)) << error;
    for (const Case& c : cases) {
        EXPECT_FALSE(table.Load(Parse(c.data), error)) << c.data;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // None of the refused documents names "Wheels", so one that had replaced the names would make
    // this lookup return -1.
    EXPECT_EQ(table.NameToLayer("Wheels"), 9);
    EXPECT_EQ(table.CollisionMask(9), ~((1u << 9) | (1u << 11)));
}

TEST(LayerTableTest, MasksAreNumbersListsOrExceptions) {
    engine::LayerTable table;
    std::string error;
    ASSERT_TRUE(table.Load(Parse(kSettings), error)) << error;
    struct Case {
        const char* data;
        uint32_t mask;
    };
    // For -1541, inverting the bits gives 1540 = 4 + 512 + 1024, so bits 2, 9 and 10 are clear and
    // all others set. -1 and 4294967295 are the signed and unsigned spellings of the same 32 bits,
    // and both are accepted. An empty list means no layers.
    const Case good[] = {
        {"-1541", ~((1u << 2) | (1u << 9) | (1u << 10))},
        {"-1", 0xFFFFFFFFu},
        {"4294967295", 0xFFFFFFFFu},
        {"0", 0u},
        {R"(["Default", "Tank Body"])", 1u | (1u << 11)},
        {R"(["Wheels", 10])", (1u << 9) | (1u << 10)},
        {"[]", 0u},
        {R"({"except": ["Ignore Raycast", "Wheels", 10]})", ~((1u << 2) | (1u << 9) | (1u << 10))},
    };
    for (const Case& c : good) {
        // Matches none of the expected masks, so a read that reports success without writing its
        // result is caught.
        uint32_t mask = 0x12345u;
        EXPECT_TRUE(table.ReadMask(Parse(c.data), mask, error)) << c.data << ": " << error;
        EXPECT_EQ(mask, c.mask) << c.data;
    }
    // 4294967296 is 2 to the power 32, the first value too wide for the mask. A lone name is
    // refused too: names count only inside a list.
    const std::pair<const char*, const char*> bad[] = {
        {R"(["Default", "Nope"])", "item 1: unknown layer \"Nope\""},
        {"[32]", "item 0: a layer number must be from 0 to 31"},
        {"4294967296", "a layer mask must be a 32-bit integer"},
        {R"({"only": [1]})", "{\"except\": [layers]}"},
        {R"("Wheels")", "expected a layer mask"},
        {"1.5", "expected a layer mask"},
    };
    for (const auto& [data, expected] : bad) {
        uint32_t mask = 7u;
        EXPECT_FALSE(table.ReadMask(Parse(data), mask, error)) << data;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        // A failed read leaves the caller's mask untouched, even when an earlier item was good, as
        // "Default" is in the first case.
        EXPECT_EQ(mask, 7u);
    }
}

// Starts with a mask of everything but layers 2, 9 and 10, which makes it easy to tell a field
// that data has set from one left alone.
class Sensor : public engine::Component {
  public:
    engine::LayerMask hits = engine::LayerMask(-1541);
    static void DeclareFields(engine::FieldList<Sensor>& f) { f("hits", &Sensor::hits); }
};

// The global table stands in for the game's: data files name layers through it.
class LayerDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::TypeRegistry::Global().Register<Sensor>("Sensor");
        std::string error;
        ASSERT_TRUE(engine::LayerTable::Global().Load(Parse(kSettings), error)) << error;
    }
    // The global table is shared by the whole test process, so empty settings are loaded over this
    // fixture's. Removing the folder is no error when a test never created it.
    void TearDown() override {
        std::string error;
        engine::LayerTable::Global().Load(Parse("{}"), error);
        std::filesystem::remove_all(folder);
    }
    // The process id keeps test processes that run at the same time out of each other's files.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tb-layers-" + std::to_string(::getpid()));
    engine::World world;
};

TEST_F(LayerDataTest, NodesAndMaskFieldsTakeNames) {
    std::string error;
    // One child gives its layer by number and sets the mask by names; the other leaves "hits" out.
    auto templ = world.templates().ParseTemplate("T", Parse(R"({
        "name": "Tank", "layer": "Tank Body",
        "children": [{"name": "Wheel", "layer": 9,
                      "components": [{"type": "Sensor", "hits": ["Default", "Wheels"]}]},
                     {"name": "Plain", "components": [{"type": "Sensor"}]}]
    })"),
                                                 error);
    ASSERT_TRUE(templ) << error;
    engine::GameObject* tank = world.Instantiate(*templ);
    EXPECT_EQ(tank->layer(), 11);
    auto* wheel = world.Find("Tank/Wheel");
    EXPECT_EQ(wheel->layer(), 9);
    Sensor* sensor = wheel->GetComponent<Sensor>();
    // "Default" is bit 0 and "Wheels" bit 9, so the mask is 1 + 512 = 513. The list replaces the
    // field's initial mask and is not merged into it.
    EXPECT_EQ(sensor->hits, engine::LayerMask(1u | (1u << 9)));
    EXPECT_TRUE(sensor->hits.Contains(9));
    EXPECT_FALSE(sensor->hits.Contains(11));
    // Read back as the integer of its bits, as probes show it.
    EXPECT_EQ(sensor->type().FindField("hits")->write(*sensor), engine::Value(513));
    Sensor* plain = world.Find("Tank/Plain")->GetComponent<Sensor>();
    // Without "hits" in the data the initial value stands, and it is written as a signed number,
    // -1541 and not 4294965755.
    EXPECT_EQ(plain->type().FindField("hits")->write(*plain), engine::Value(-1541));
}

TEST_F(LayerDataTest, AnUnknownLayerNameIsALoadErrorNamingTheFileAndPlace) {
    std::filesystem::create_directories(folder / "templates");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the lookup reads it.
    std::ofstream(folder / "templates" / "Bad.json")
        << R"({"name": "Tank", "children": [{"name": "Hull", "layer": "Tank Bdy"}]})";
    std::ofstream(folder / "templates" / "BadMask.json")
        << R"({"name": "Tank", "components": [{"type": "Sensor", "hits": ["Wheel"]}]})";
    // A second world is needed because the template folder is found under the assets root given
    // here; the fixture's own world is built without one.
    engine::World filed({.assetsRoot = folder});
    std::string error;
    EXPECT_FALSE(filed.templates().FindTemplate("Bad", error));
    // The whole message is compared: file, path of the object inside the template, key, and the
    // name that was not found.
    EXPECT_EQ(error, (folder / "templates" / "Bad.json").string() +
                         ": Tank/Hull: \"layer\": unknown layer \"Tank Bdy\"");
    EXPECT_FALSE(filed.templates().FindTemplate("BadMask", error));
    EXPECT_EQ(error, (folder / "templates" / "BadMask.json").string() +
                         ": Tank: Sensor: field \"hits\": item 0: unknown layer \"Wheel\"");
}

}  // namespace
