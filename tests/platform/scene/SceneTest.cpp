/*
 * Checks loading scenes from JSON files and that a run can be repeated from its seed. SceneFiles
 * provides a temporary assets folder, which the tests fill and hand to a World of their own.
 * LoadSceneNow switches scenes immediately, while LoadScene checks the scene at the call and
 * switches at the end of the frame. Survivor marks its object to outlast a scene change, and Mover
 * draws its motion from the world's random numbers so that two runs can be compared.
 */
#include "LogCapture.h"

#include "platform/scene/Fields.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class Survivor : public engine::Component {
  public:
    // Static, so it counts across objects and scenes. SetUp resets it for each test.
    static int awakes;
    int value = 0;
    static void DeclareFields(engine::FieldList<Survivor>& f) { f("value", &Survivor::value); }

  protected:
    void Awake() override {
        ++awakes;
        world().DontDestroyOnLoad(gameObject());
    }
};
int Survivor::awakes = 0;

class Mover : public engine::Component {
  public:
    float speed = 1.0f;
    static void DeclareFields(engine::FieldList<Mover>& f) { f("speed", &Mover::speed); }

  protected:
    void Start() override { StartRoutine(Wander()); }
    void FixedUpdate() override { transform().Translate({0, 0, speed * time().deltaTime()}); }
    // The numbers come from the world's own generator, so the order in which movers draw them
    // affects every later value.
    void Update() override { transform().Rotate({0, random().Range(-5.0f, 5.0f), 0}); }
    engine::Routine Wander() {
        for (;;) {
            co_await engine::WaitSeconds{random().Range(0.05f, 0.3f)};
            speed = random().Range(0.5f, 3.0f);
            // The new child runs its own Wander and can spawn in turn, so the number of movers
            // grows during a run.
            if (random().Range(0, 10) == 0) {
                // Now and then a mover spawns a child that moves too.
                engine::GameObject& child = world().CreateObject("Child", &transform());
                child.AddComponent<Mover>()->speed = speed;
            }
        }
    }
};

// A temporary assets folder with scene files.
class SceneFiles {
  public:
    SceneFiles() {
        // The process id separates test runs going on at the same time, and the counter separates
        // fixtures within one process.
        root = std::filesystem::temp_directory_path() /
               ("tb-scenes-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root / "scenes");
    }
    ~SceneFiles() { std::filesystem::remove_all(root); }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a World reads it.
        std::ofstream(root / "scenes" / (name + ".json")) << text;
    }
    std::filesystem::path root;
    static inline int counter = 0;
};

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::TypeRegistry::Global().Register<Survivor>("Survivor");
        engine::TypeRegistry::Global().Register<Mover>("Mover");
        Survivor::awakes = 0;
    }
    SceneFiles files;
};

TEST_F(SceneTest, LoadingReplacesTheSceneButKeepsPersistentObjects) {
    files.Write("A", R"({"objects": [{"name": "Keeper", "components": [{"type": "Survivor",
        "value": 7}]}, {"name": "Local"}]})");
    files.Write("B", R"({"objects": [{"name": "Other"}]})");
    engine::World world({.seed = 1, .assetsRoot = files.root});
    std::vector<std::string> loaded;
    world.sceneLoaded.Subscribe([&](const std::string& name) {
        // Records how many Awakes had run when the notification came. "A:1" shows that Keeper was
        // already awake, and "B:1" that it wasn't created or woken again.
        loaded.push_back(name + ":" + std::to_string(Survivor::awakes));
    });
    ASSERT_TRUE(world.LoadSceneNow("A"));
    ASSERT_TRUE(world.LoadScene("B"));
    EXPECT_NE(world.Find("Local"), nullptr);  // the load waits for the end of the frame
    world.Frame(0.02f);
    EXPECT_EQ(world.Find("Local"), nullptr);
    EXPECT_NE(world.Find("Other"), nullptr);
    ASSERT_NE(world.Find("Keeper"), nullptr);
    EXPECT_EQ(world.Find("Keeper")->GetComponent<Survivor>()->value, 7);
    EXPECT_EQ(world.activeSceneName(), "B");
    // The notification follows the scene's Awakes.
    EXPECT_EQ(loaded, (std::vector<std::string>{"A:1", "B:1"}));
}

TEST_F(SceneTest, UnknownOrMalformedScenesAreRefusedAndTheSceneStays) {
    files.Write("A", R"({"objects": [{"name": "Here"}]})");
    // Valid JSON with an unknown component type, whereas the next file already fails in the JSON
    // parser.
    files.Write("Broken", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    files.Write("NotJson", "{ objects: }");
    engine::World world({.seed = 1, .assetsRoot = files.root});
    LogCapture log;
    ASSERT_TRUE(world.LoadSceneNow("A"));
    EXPECT_FALSE(world.LoadScene("Missing"));
    EXPECT_FALSE(world.LoadScene("Broken"));
    EXPECT_FALSE(world.LoadSceneNow("NotJson"));
    world.Frame(0.02f);
    EXPECT_NE(world.Find("Here"), nullptr);
    // One error for each refused load, in the order of the calls.
    ASSERT_EQ(log.CountLevel(engine::LogLevel::Error), 3);
    EXPECT_NE(log.lines[0].text.find("unknown scene \"Missing\""), std::string::npos);
    EXPECT_NE(log.lines[1].text.find("Broken.json"), std::string::npos);
    // The unquoted word objects starts at column 3, after the brace and a space.
    EXPECT_NE(log.lines[2].text.find("line 1, column 3"), std::string::npos);
}

// Runs a scene of wandering movers and returns every transform after every frame.
std::vector<glm::vec3> RunMovers(uint64_t seed, const std::filesystem::path& assets) {
    engine::World world({.seed = seed, .assetsRoot = assets});
    EXPECT_TRUE(world.LoadSceneNow("Movers"));
    std::vector<glm::vec3> trace;
    for (int frame = 0; frame < 240; ++frame) {
        world.Frame(1.0f / 60.0f);
        // Collected anew after each frame, because movers may have spawned children in the
        // meantime.
        std::vector<Mover*> movers;
        for (engine::Transform* root : world.RootTransforms()) {
            root->gameObject().GetComponentsInChildren<Mover>(movers);
        }
        for (Mover* m : movers) {
            trace.push_back(m->transform().position());
            trace.push_back(m->transform().eulerAngles());
        }
    }
    return trace;
}

TEST_F(SceneTest, SameSeedGivesTheSameTransformsAfterEveryFrame) {
    std::string objects;
    // Places M0 to M19 one unit apart along x, with a comma before each entry but the first.
    for (int i = 0; i < 20; ++i) {
        objects += std::string(i ? "," : "") + R"({"name": "M)" + std::to_string(i) +
                   R"(", "position": [)" + std::to_string(i) +
                   R"(, 0, 0], "components": [{"type": "Mover"}]})";
    }
    files.Write("Movers", R"({"objects": [)" + objects + "]}");
    const auto first = RunMovers(99, files.root);
    const auto second = RunMovers(99, files.root);
    ASSERT_EQ(first.size(), second.size());
    // The 20 initial movers give two samples each, so 40 per frame and 9600 in 240 frames. Only
    // spawned children can push the size above that.
    EXPECT_GT(first.size(), 240u * 40u);  // children were spawned along the way
    for (size_t i = 0; i < first.size(); ++i) {
        // Compares exactly, without a tolerance, since the same seed has to give identical values.
        ASSERT_EQ(first[i], second[i]) << "at sample " << i;
    }
    // Without this, a run that ignored its seed would pass as well.
    EXPECT_NE(first, RunMovers(100, files.root));
}

}  // namespace
