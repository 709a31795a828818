#pragma once

#include "Scenario.h"
#include "platform/core/Value.h"

#include <string>

namespace engine {
class Component;
class GameObject;
class Input;
class World;
}  // namespace engine

/// Plays a scenario's timeline against a running world: before each frame it applies the
/// input, calls and messages that are due; after each frame it runs the probes that are due
/// and prints them as JSON lines. A probe, call or message that cannot be carried out is
/// logged as an error and fails the run; the run goes on so that every line still prints.
class ScenarioRunner {
  public:
    ScenarioRunner(const Scenario& scenario, engine::World& world, engine::Input* input);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    /// Applies every input event, call and message due by the current game time.
    void ApplyDueEvents();
    /// Runs every probe due by the current game time.
    void RunDueProbes();
    /// After the last frame: fails the run for every probe or event that never came due
    /// (the game's clock stood still). Returns the first failure; empty when the run passed.
    std::string Finish();

    /// Prints one JSON object as a line on stdout, at once.
    static void PrintLine(const engine::Value& value);

  private:
    void Fail(const std::string& what);
    void RunProbe(const Scenario::Probe& probe);
    void ApplyEvent(const Scenario::InputEvent& event);
    void Call(const Scenario::InputEvent& event, engine::Value::Object& line);
    void SendMessage(const Scenario::InputEvent& event, engine::Value::Object& line);
    // The object and (unless only an object is named) the component an event or probe
    // names; false with `error` when there is none.
    bool FindTarget(const std::string& path, const std::string& component,
                    engine::GameObject*& object, engine::Component*& found,
                    std::string& error) const;
    // The first live component of a type in the scene, in tree order.
    engine::Component* FindLive(const std::string& typeName) const;
    engine::Value::Object LineStart(const char* kind, engine::Value name, size_t index,
                                    double at) const;

    const Scenario& scenario_;
    engine::World& world_;
    engine::Input* input_;
    size_t nextProbe_ = 0;
    size_t nextEvent_ = 0;
    std::string firstFailure_;
    int loggedErrors_ = 0;
    int logListener_ = 0;
};
