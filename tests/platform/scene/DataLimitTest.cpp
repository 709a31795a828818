// Limits on what data files may ask for: declared field ranges, numbers beyond float, and the
// depth, size and cycles of template trees.

#include "LogCapture.h"

#include "platform/core/Json.h"
#include "platform/scene/Fields.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

enum class Shape { Box = 0, Ball = 1, Rod = 2 };

// A component with one field for each way a range can apply. For a number or an enum the range
// limits the value, for a list the count of items, for a string the count of bytes; origin has
// none.
class Grid : public engine::Component {
  public:
    int samples = 8;
    float cellSize = 1.0f;
    Shape shape = Shape::Box;
    std::vector<int> heights;
    std::string label;
    glm::vec3 origin{0.0f};

    // Range right after a field applies to that field, as for samples. With a name in front it
    // applies to a field declared earlier, so those calls have to follow the declarations.
    static void DeclareFields(engine::FieldList<Grid>& f) {
        f("samples", &Grid::samples)
            .Range(2, 1025)("cellSize", &Grid::cellSize)("shape", &Grid::shape)(
                "heights", &Grid::heights)("label", &Grid::label)("origin", &Grid::origin);
        f.Range("cellSize", 0.01, 100)
            .Range("shape", 0, 2)
            .Range("heights", 0, 4)
            .Range("label", 0, 8);
    }
};

// Text that is not valid JSON fails the test here and yields an empty Value, so the caller can go
// on without a check of its own.
engine::Value Parse(const std::string& text) {
    std::string error;
    auto value = engine::Json::Parse(text, error);
    EXPECT_TRUE(value) << error;
    return value ? *value : engine::Value();
}

class DataLimitTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::TypeRegistry::Global().Register<Grid>("Grid"); }
    // Folds both outcomes into one string, so that a table of cases can expect "loaded" in the
    // same column as an error message.
    std::string ParseError(const std::string& text) {
        std::string error;
        auto templ = world.templates().ParseTemplate("T", Parse(text), error);
        return templ ? "loaded" : error;
    }
    engine::World world;
};

TEST_F(DataLimitTest, DeclaredRangesAreCheckedAtLoadWithFieldAndLimit) {
    struct Case {
        const char* component;  // the members of one Grid component
        const char* error;
    };
    // The first case sits exactly on a limit in every field, which shows that limits are
    // inclusive. 4294967296 is 2^32 and would become 0, a valid shape, if it were cut to 32 bits
    // before the check, so the range has to be tested on the full number.
    const Case cases[] = {
        {R"("samples": 1025, "cellSize": 0.01, "shape": 2, "heights": [1, 2, 3, 4],
            "label": "12345678")",
         "loaded"},
        {R"("samples": 100000)",
         "A: Grid: field \"samples\": 100000 is out of range (limit: 2 to 1025)"},
        {R"("samples": 2147483647)", "2147483647 is out of range (limit: 2 to 1025)"},
        {R"("samples": 1)", "1 is out of range (limit: 2 to 1025)"},
        {R"("samples": 12.5)", "field \"samples\": expected a 32-bit integer"},
        {R"("cellSize": 0.001)", "field \"cellSize\": 0.001 is out of range (limit: 0.01 to 100)"},
        {R"("cellSize": 1e300)", "1e+300 is out of range"},
        {R"("shape": 3)", "field \"shape\": 3 is out of range (limit: 0 to 2)"},
        {R"("shape": 4294967296)", "is out of range (limit: 0 to 2)"},
        {R"("heights": [1, 2, 3, 4, 5])",
         "field \"heights\": 5 items are out of range (limit: 0 to 4)"},
        {R"("label": "123456789")", "field \"label\": 9 bytes are out of range (limit: 0 to 8)"},
        {R"("samples": "many")", "field \"samples\": expected a 32-bit integer"},
        // No declared range, but no float can hold it.
        {R"("origin": [0, 1e300, 0])", "field \"origin\": item 1: expected a number of at most"},
    };
    for (const Case& c : cases) {
        const std::string text =
            std::string(R"({"name": "A", "components": [{"type": "Grid", )") + c.component + "}]}";
        const std::string error = ParseError(text);
        // Looks for a part of the message, so most cases state only the words that matter to them.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.component << "\n" << error;
    }
    const engine::FieldInfo* samples =
        engine::TypeRegistry::Global().Find("Grid")->FindField("samples");
    ASSERT_NE(samples, nullptr);
    EXPECT_TRUE(samples->hasRange);
    EXPECT_EQ(samples->maximum, 1025.0);
}

// Reads through the field directly, without a template. 5000 is beyond 1025 and must leave the
// default of 8 in place, while 33 is within the range and is stored.
TEST_F(DataLimitTest, ARefusedValueLeavesTheFieldAsItWas) {
    engine::GameObject& object = world.CreateObject("G");
    Grid* grid = object.AddComponent<Grid>();
    const engine::FieldInfo* samples = grid->type().FindField("samples");
    engine::detail::PlainArgumentContext context;
    std::string error;
    EXPECT_FALSE(samples->read(*grid, engine::Value(5000), context, error));
    EXPECT_EQ(grid->samples, 8);
    EXPECT_TRUE(samples->read(*grid, engine::Value(33), context, error)) << error;
    EXPECT_EQ(grid->samples, 33);
}

// A chain of `levels` objects, each the only child of the one before.
std::string Chain(int levels) {
    // For two levels this gives an object whose children hold one object with an empty list. Every
    // level opens one object and one array, and the second loop closes them in the same number.
    std::string text;
    for (int i = 0; i < levels; ++i) {
        text += R"({"name": "L", "children": [)";
    }
    for (int i = 0; i < levels; ++i) {
        text += "]}";
    }
    // The innermost level has an empty children array; the chain has `levels` objects.
    return text;
}

TEST_F(DataLimitTest, DeepTreesLoadUpToTheLimitAndAreRefusedBeyondIt) {
    std::string error;
    auto templ = world.templates().ParseTemplate("Deep", Parse(Chain(200)), error);
    ASSERT_TRUE(templ) << error;
    EXPECT_EQ(templ->height(), 200);
    // A tree at the limit must also survive being created, run and destroyed, not just parsed.
    engine::GameObject* root = world.Instantiate(*templ);
    ASSERT_NE(root, nullptr);
    world.Frame(0.02f);
    world.Destroy(*root);
    world.Frame(0.02f);
    EXPECT_EQ(
        ParseError(Chain(201)).find("objects nested deeper than 200 levels") != std::string::npos,
        true)
        << ParseError(Chain(201));
    // Deeper still, the JSON reader refuses it before any tree is built.
    error.clear();
    // Each level costs two levels of JSON, an object and an array. 201 objects need 402, below the
    // reader's 512, so the template check above gets to answer; 3000 need 6000 and fail in the
    // reader.
    EXPECT_FALSE(engine::Json::Parse(Chain(3000), error));
    EXPECT_NE(error.find("nested deeper than 512 levels"), std::string::npos) << error;
}

class TemplateFilesTest : public DataLimitTest {
  protected:
    void SetUp() override {
        // The base class registers Grid; an override that left this call out would lose it.
        DataLimitTest::SetUp();
        assets = std::filesystem::temp_directory_path() /
                 ("tb-limits-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(assets / "templates");
        std::filesystem::create_directories(assets / "scenes");
    }
    void TearDown() override { std::filesystem::remove_all(assets); }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a library reads it.
        std::ofstream(assets / (name + ".json")) << text;
    }
    std::filesystem::path assets;
};

// A level holds one object of its own and ten copies of the level below: 1, 11, 111, 1111, 11111.
// T4 stays under the limit of 50000, while T5 would come to 111111.
TEST_F(TemplateFilesTest, EmbeddingCannotMultiplyPastTheLimits) {
    // Each level embeds the one below ten times: 10^5 objects from a few small files.
    Write("templates/T0", R"({"name": "Leaf"})");
    for (int i = 1; i <= 5; ++i) {
        std::string children;
        for (int k = 0; k < 10; ++k) {
            children += (k == 0 ? "" : ", ") + std::string(R"({"template": "T)") +
                        std::to_string(i - 1) + "\"}";
        }
        Write("templates/T" + std::to_string(i),
              R"({"name": "N", "children": [)" + children + "]}");
    }
    engine::TemplateLibrary library(assets);
    std::string error;
    auto four = library.FindTemplate("T4", error);
    ASSERT_TRUE(four) << error;
    EXPECT_EQ(four->objectCount(), 11111u);
    EXPECT_FALSE(library.FindTemplate("T5", error));
    EXPECT_NE(error.find("T5.json: N: more than 50000 objects"), std::string::npos) << error;
}

TEST_F(TemplateFilesTest, EmbeddedDepthCountsAndCyclesAreNamedOnce) {
    // With 199 levels, Tall fits directly below S, where it ends at level 200. Below M it would
    // end at 201, so the error has to name S/M and not the second, valid use.
    Write("templates/Tall", Chain(199));
    Write("templates/Stack", R"({"name": "S", "children": [{"name": "M", "children": [
        {"template": "Tall"}]}, {"template": "Tall"}]})");
    Write("templates/A", R"({"name": "A", "children": [{"template": "B"}]})");
    Write("templates/B", R"({"name": "B", "children": [{"name": "Slot", "children": [
        {"template": "A"}]}]})");
    Write("scenes/Loop", R"({"objects": [{"template": "A"}]})");
    engine::TemplateLibrary library(assets);
    std::string error;
    EXPECT_TRUE(library.FindTemplate("Tall", error)) << error;
    EXPECT_FALSE(library.FindTemplate("Stack", error));
    EXPECT_NE(error.find("S/M: template \"Tall\" nests objects deeper than 200 levels here"),
              std::string::npos)
        << error;
    // The search starts from a scene, but the cycle closes where B embeds A again. The whole
    // message is compared, so the file and the chain have to appear once and not again for each
    // template on the way.
    EXPECT_FALSE(library.FindScene("Loop", error));
    EXPECT_EQ(error, (assets / "templates/B.json").string() +
                         ": B/Slot: templates embed each other in a cycle: A -> B -> A");
}

TEST_F(TemplateFilesTest, NamesTheFileSystemCannotHoldAreUnknown) {
    Write("scenes/Fine", R"({"objects": []})");
    engine::TemplateLibrary library(assets);
    std::string error;
    EXPECT_TRUE(library.FindScene("Fine", error)) << error;
    // The first name is longer than the 255 bytes that common file systems allow. The second leads
    // to a file that does exist, so it has to be refused for its form, not because nothing is
    // found.
    for (const std::string& name :
         {std::string(300, 'A'), std::string("../scenes/Fine"), std::string(".hidden"),
          std::string(""), std::string("a\nb"), std::string("\xff")}) {
        EXPECT_FALSE(library.HasScene(name));
        EXPECT_FALSE(library.FindScene(name, error));
        // A result of 0 from rfind with position 0 means that the message starts with this text.
        // Unusable names thus get the same answer as names that are merely absent.
        EXPECT_EQ(error.rfind("unknown scene \"", 0), 0u) << error;
        EXPECT_FALSE(library.FindTemplate(name, error));
        EXPECT_EQ(error.rfind("unknown template \"", 0), 0u) << error;
    }
    EXPECT_EQ(library.SceneNames(), (std::vector<std::string>{"Fine"}));
}

}  // namespace
