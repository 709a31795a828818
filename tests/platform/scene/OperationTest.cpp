/*
 * Exercises calling component methods by name, with arguments and results carried as
 * engine::Value. Counter declares its operations in DeclareFields, and the fixture registers the
 * type before each test so that type().FindOperation can find them. The first two tests go through
 * Call, which looks up one operation and invokes it on one component. The last test sends messages
 * to game objects instead, where the engine picks the receivers and returns how many answered.
 */
#include "LogCapture.h"

#include "platform/scene/Fields.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

namespace {

class Counter : public engine::Component {
  public:
    int total = 0;
    std::string lastName;
    // Not owned. It stays null unless a test sets it, and Pause then records nothing.
    std::vector<std::string>* journal = nullptr;

    void Add(int amount) { total += amount; }
    // Refuses the whole amount when it exceeds the total, so total never drops below zero through
    // a positive amount.
    bool Spend(int amount) {
        if (amount > total) {
            return false;
        }
        total -= amount;
        return true;
    }
    float Scaled(float factor) const { return static_cast<float>(total) * factor; }
    void Rename(std::string name, bool loud) { lastName = loud ? name + "!" : name; }
    void Pause(bool paused) {
        if (journal != nullptr) {
            journal->push_back(gameObject().name() + (paused ? ":paused" : ":running"));
        }
    }

    // Only total is a field. The five operations cover a void result, a bool result, a const
    // method and a two-argument method, so each shape of signature is converted at least once.
    static void DeclareFields(engine::FieldList<Counter>& f) {
        f("total", &Counter::total);
        f.Op("Add", &Counter::Add)
            .Op("Spend", &Counter::Spend)
            .Op("Scaled", &Counter::Scaled)
            .Op("Rename", &Counter::Rename)
            .Op("Pause", &Counter::Pause);
    }
};

class OperationTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::TypeRegistry::Global().Register<Counter>("Counter"); }

    // Turns a refused call into the string "failed", which can't be confused with the null Value
    // that a void operation such as Add returns. The reason is left in error.
    engine::Value Call(Counter& c, std::string_view name, engine::Value::Array args,
                       std::string& error) {
        const engine::OperationInfo* op = c.type().FindOperation(name);
        EXPECT_NE(op, nullptr) << name;
        engine::Value result;
        // Drops the reason of an earlier call, since tests reuse one string for several calls.
        error.clear();
        if (op == nullptr || !op->call(c, args, result, error)) {
            return engine::Value("failed");
        }
        return result;
    }

    engine::World world;
};

TEST_F(OperationTest, CallsByNameWithPlainArgumentsAndResults) {
    Counter& c = *world.CreateObject("A").AddComponent<Counter>();
    std::string error;
    EXPECT_EQ(Call(c, "Add", {engine::Value(5)}, error), engine::Value());
    EXPECT_EQ(c.total, 5);
    EXPECT_EQ(Call(c, "Spend", {engine::Value(7)}, error), engine::Value(false));
    EXPECT_EQ(Call(c, "Spend", {engine::Value(2)}, error), engine::Value(true));
    // 5 added and 2 spent leaves 3, and 3 * 1.5 = 4.5. The refused Spend of 7 took nothing.
    EXPECT_EQ(Call(c, "Scaled", {engine::Value(1.5)}, error), engine::Value(4.5f));
    Call(c, "Rename", {engine::Value("tank"), engine::Value(true)}, error);
    EXPECT_EQ(c.lastName, "tank!");
    EXPECT_EQ(c.type().FindOperation("Rename")->arity, 2);
    EXPECT_EQ(c.type().FindOperation("Missing"), nullptr);
}

TEST_F(OperationTest, MisfitArgumentsAreRefusedWithTheReason) {
    Counter& c = *world.CreateObject("A").AddComponent<Counter>();
    struct Case {
        const char* op;
        engine::Value::Array args;
        const char* error;
    };
    const Case cases[] = {
        {"Add", {}, "expected 1 argument, got 0"},
        {"Add", {engine::Value(1), engine::Value(2)}, "expected 1 argument, got 2"},
        {"Add", {engine::Value("five")}, "argument 1: expected a 32-bit integer"},
        {"Add", {engine::Value(int64_t{1} << 40)}, "argument 1: expected a 32-bit integer"},
        {"Rename", {engine::Value("x"), engine::Value(1)}, "argument 2: expected true or false"},
    };
    for (const Case& test : cases) {
        std::string error;
        EXPECT_EQ(Call(c, test.op, test.args, error), engine::Value("failed")) << test.op;
        EXPECT_EQ(error, test.error) << test.op;
    }
    // Add was refused in four ways, so a total still at zero shows that no refused call reached
    // the method.
    EXPECT_EQ(c.total, 0);
}

TEST_F(OperationTest, MessagesReachEveryAnsweringComponentOfActiveObjects) {
    std::vector<std::string> journal;
    engine::GameObject& root = world.CreateObject("Root");
    engine::GameObject& child = world.CreateObject("Child", &root.transform());
    engine::GameObject& hidden = world.CreateObject("Hidden", &root.transform());
    // Child is listed twice on purpose and gets two Counters, so one object can answer a broadcast
    // twice.
    for (engine::GameObject* go : {&root, &child, &child, &hidden}) {
        go->AddComponent<Counter>()->journal = &journal;
    }
    child.GetComponent<Counter>()->SetEnabled(false);  // disabled components still answer
    hidden.SetActive(false);

    EXPECT_EQ(root.SendMessage("Pause", {engine::Value(true)}), 1);
    // One answer from Root and two from Child. Hidden is inactive and is passed over.
    EXPECT_EQ(root.BroadcastMessage("Pause", {engine::Value(false)}), 3);
    EXPECT_EQ(root.SendMessage("NoSuchMessage"), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"Root:paused", "Root:running", "Child:running",
                                                 "Child:running"}));

    LogCapture log;
    // A receiver that refuses the arguments is not counted, and the refusal is logged with the
    // operation, type and object.
    EXPECT_EQ(root.SendMessage("Pause", {engine::Value("yes")}), 0);
    EXPECT_EQ(log.Lines(engine::LogLevel::Error),
              (std::vector<std::string>{"message 'Pause' to Counter on 'Root': argument 1: "
                                        "expected true or false"}));
}

}  // namespace
