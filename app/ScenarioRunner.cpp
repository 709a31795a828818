/*
 * Plays a scenario by walking two time-sorted lists, events and probes, each with its own cursor,
 * against the world's clock. A due entry finds its target through FindTarget, or goes straight to
 * the input queue, and then does its work. Probes, calls and messages also fill a JSON line that
 * LineStart begins and PrintLine writes, on failure as well as success. Fail logs each problem and
 * keeps the first. The cursors only move forward, so an entry runs at most once, and Finish counts
 * what is left as failed, so it belongs after the last frame.
 */
#include "ScenarioRunner.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

#include <fmt/format.h>

#include <cstdio>
#include <vector>

namespace {

// Events and probes due "at" a time run once the clock has reached it.
constexpr double kTimeSlack = 1e-9;

// An object under an inactive parent is not live, nor is one that is waiting to be destroyed.
bool Live(const engine::GameObject& object) {
    return object.activeInHierarchy() && !object.destroyRequested();
}

}  // namespace

// The scenario and the world are held by reference and must outlive the runner. Key, pad and
// pointer events use `input` without a check, so it may be null only for a scenario that has none
// of them.
ScenarioRunner::ScenarioRunner(const Scenario& scenario, engine::World& world, engine::Input* input)
    : scenario_(scenario), world_(world), input_(input) {
    // A message whose arguments an answering component refuses is only logged.
    logListener_ = engine::Log::AddListener([this](engine::LogLevel level, std::string_view) {
        // Counts errors from the whole program, those of Fail included; SendMessage compares the
        // count before and after a send.
        loggedErrors_ += level == engine::LogLevel::Error ? 1 : 0;
    });
}

ScenarioRunner::~ScenarioRunner() {
    // The listener captured `this`, so it must not stay registered once the runner is gone.
    engine::Log::RemoveListener(logListener_);
}

void ScenarioRunner::PrintLine(const engine::Value& value) {
    // Flushed at each line, so a program reading the pipe gets it at once and a later crash does
    // not lose it.
    std::fputs((engine::Json::Write(value) + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void ScenarioRunner::Fail(const std::string& what) {
    engine::Log::Error("scenario: " + what);
    // An empty string also stands for "passed" in Finish, so a failure needs a text that is not
    // empty.
    if (firstFailure_.empty()) {
        firstFailure_ = what;
    }
}

// "at" is the time asked for and "time" the clock when the entry ran. With frames of 0.2 s, an
// entry at 0.5 runs at 0.6 and shows both.
engine::Value::Object ScenarioRunner::LineStart(const char* kind, engine::Value name, size_t index,
                                                double at) const {
    engine::Value::Object line;
    line[kind] = std::move(name);
    line["at"] = engine::Value(at);
    line["time"] = engine::Value(world_.time().timeAsDouble());
    line["frame"] = engine::Value(world_.time().frameCount());
    // A probe already gives its index as the value of "probe"; the other lines carry a name there
    // and need the index apart.
    if (std::string_view(kind) != "probe") {
        line["event"] = engine::Value(static_cast<int64_t>(index));
    }
    return line;
}

engine::Component* ScenarioRunner::FindLive(const std::string& typeName) const {
    // Depth-first in tree order, without recursion.
    std::vector<engine::Transform*> stack;
    const auto& roots = world_.RootTransforms();
    // Pushed backwards because the stack gives back the last one first: roots A, B are stacked as
    // B, A, so A and all below it are searched before B.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        stack.push_back(*it);
    }
    while (!stack.empty()) {
        engine::GameObject& object = stack.back()->gameObject();
        stack.pop_back();
        // Skipping here also leaves out the children, which are pushed only further down.
        if (!Live(object)) {
            continue;
        }
        for (const auto& component : object.components()) {
            // Names are compared exactly, so asking for a base type does not find a component that
            // reports a derived type's name.
            if (component->type().name == typeName && !component->destroyRequested()) {
                return component.get();
            }
        }
        const auto& children = object.transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(*it);
        }
    }
    return nullptr;
}

// Without a path, the first live component of the type decides the object. With a path, the object
// comes first and the component is looked up on it alone. On success `object` is set, while
// `found` may still be null.
bool ScenarioRunner::FindTarget(const std::string& path, const std::string& component,
                                engine::GameObject*& object, engine::Component*& found,
                                std::string& error) const {
    object = nullptr;
    found = nullptr;
    if (path.empty()) {
        found = FindLive(component);
        if (found == nullptr) {
            error = "no live " + component + " in the scene";
            return false;
        }
        object = &found->gameObject();
        return true;
    }
    object = world_.Find(path);
    if (object == nullptr) {
        error = "no object at \"" + path + "\"";
        return false;
    }
    // `found` stays null here, which RunProbe takes as the sign to read the object itself.
    if (component.empty() || component == "Transform") {
        return true;
    }
    for (const auto& c : object->components()) {
        // A component about to be destroyed is passed over, so a second one of the same type on
        // the object can be found instead.
        if (c->type().name == component && !c->destroyRequested()) {
            found = c.get();
            return true;
        }
    }
    error = "no " + component + " on \"" + path + "\"";
    return false;
}

void ScenarioRunner::RunDueProbes() {
    // The list is sorted, so the first entry not yet due ends the loop, and several due in one
    // frame run in order. The slack absorbs rounding: ten steps of 0.1 add up to
    // 0.9999999999999999, and an entry at 1.0 still counts as due.
    while (nextProbe_ < scenario_.probes.size() &&
           scenario_.probes[nextProbe_].at <= world_.time().timeAsDouble() + kTimeSlack) {
        RunProbe(scenario_.probes[nextProbe_]);
        ++nextProbe_;
    }
}

void ScenarioRunner::RunProbe(const Scenario::Probe& probe) {
    engine::Value::Object line =
        LineStart("probe", engine::Value(static_cast<int64_t>(probe.index)), 0, probe.at);
    line["component"] = engine::Value(probe.component);
    engine::GameObject* object = nullptr;
    engine::Component* component = nullptr;
    std::string error;
    if (!FindTarget(probe.path, probe.component, object, component, error)) {
        line["path"] = engine::Value(probe.path);
        line["error"] = engine::Value(error);
        // The line is printed even without a target, with the path as the scenario wrote it, so a
        // reader finds one line for each probe that ran.
        PrintLine(engine::Value(std::move(line)));
        Fail(fmt::format("probe {}: {}", probe.index, error));
        return;
    }
    line["path"] = engine::Value(object->Path());
    engine::Value::Object values;
    for (const std::string& name : probe.fields) {
        engine::Value value;
        std::string why;
        const bool ok = component != nullptr ? engine::ProbeComponent(*component, name, value, why)
                                             : engine::ProbeObject(*object, name, value, why);
        // A field that cannot be read keeps its key with an empty value, and the fields after it
        // are still read.
        values[name] = ok ? std::move(value) : engine::Value();
        if (!ok) {
            const std::string what = "cannot read \"" + name + "\": " + why;
            // With several unreadable fields the line shows the last error, while the log has them
            // all and the run's result keeps the earliest.
            line["error"] = engine::Value(what);
            Fail(fmt::format("probe {}: {}", probe.index, what));
        }
    }
    line["values"] = engine::Value(std::move(values));
    PrintLine(engine::Value(std::move(line)));
}

void ScenarioRunner::ApplyDueEvents() {
    while (nextEvent_ < scenario_.input.size() &&
           scenario_.input[nextEvent_].at <= world_.time().timeAsDouble() + kTimeSlack) {
        ApplyEvent(scenario_.input[nextEvent_]);
        ++nextEvent_;
    }
}

// Key, pad and pointer events are only queued and print nothing. Clicks, calls and messages act at
// once, and the last two print a line.
void ScenarioRunner::ApplyEvent(const Scenario::InputEvent& event) {
    using Kind = Scenario::InputEvent::Kind;
    const glm::vec2 point(event.x, event.y);
    switch (event.kind) {
        case Kind::Key:
            input_->QueueKey(engine::KeyFromName(event.key), event.down);
            return;
        case Kind::Pad:
            // Tested first because the connect code, 255, is also above the first button code and
            // would otherwise be taken for a button. With buttons starting at 16, code 17 is
            // button 1 and code 3 is axis 3.
            if (event.padCode == engine::Input::kPadConnectCode) {
                input_->QueuePadConnected(event.down);
            } else if (event.padCode >= engine::Input::kPadButtonCode) {
                input_->QueuePadButton(
                    static_cast<engine::PadButton>(event.padCode - engine::Input::kPadButtonCode),
                    event.down);
            } else {
                input_->QueuePadAxis(static_cast<engine::PadAxis>(event.padCode), event.value);
            }
            return;
        case Kind::PointerDown:
            // The move is queued before the button so that the press happens at the event's point,
            // not where the pointer was last.
            input_->QueueMouseMove(point);
            input_->QueueMouseButton(0, true);
            return;
        case Kind::PointerMove:
            input_->QueueMouseMove(point);
            return;
        case Kind::PointerUp:
            input_->QueueMouseMove(point);
            input_->QueueMouseButton(0, false);
            return;
        case Kind::Click: {
            auto* ui = world_.GetSystem<engine::UiSystem>();
            if (ui == nullptr) {
                return;
            }
            if (event.component.empty()) {
                // A click that does not land (inactive or covered) is only a warning: the
                // scenario may be checking just that.
                ui->Click(event.path);
                return;
            }
            engine::GameObject* object = nullptr;
            engine::Component* component = nullptr;
            std::string error;
            if (!FindTarget(event.path, event.component, object, component, error)) {
                Fail(fmt::format("input[{}]: click: {}", event.index, error));
                return;
            }
            // Clicks the object found, because the event may name a component type and no path.
            ui->Click(*object);
            return;
        }
        case Kind::Call: {
            engine::Value::Object line =
                LineStart("call", engine::Value(event.name), event.index, event.at);
            // Call fills the line by reference and may return early; printing it here gives each
            // call its line either way.
            Call(event, line);
            PrintLine(engine::Value(std::move(line)));
            return;
        }
        case Kind::Message: {
            engine::Value::Object line =
                LineStart("message", engine::Value(event.name), event.index, event.at);
            SendMessage(event, line);
            PrintLine(engine::Value(std::move(line)));
            return;
        }
    }
}

void ScenarioRunner::Call(const Scenario::InputEvent& event, engine::Value::Object& line) {
    line["component"] = engine::Value(event.component);
    line["path"] = engine::Value(event.path);
    engine::GameObject* object = nullptr;
    engine::Component* component = nullptr;
    std::string error;
    if (!FindTarget(event.path, event.component, object, component, error)) {
        line["error"] = engine::Value(error);
        Fail(fmt::format("input[{}]: call {}: {}", event.index, event.name, error));
        return;
    }
    // The path as written is replaced by that of the object found, which matters most when the
    // scenario gave none.
    line["path"] = engine::Value(object->Path());
    const engine::OperationInfo* operation = component->type().FindOperation(event.name);
    engine::Value result;
    // An unknown operation and one that refuses its arguments both leave their reason in `error`
    // and share the ending below.
    if (operation == nullptr) {
        error = event.component + " has no operation \"" + event.name + "\"";
    } else if (operation->call(*component, event.args, result, error)) {
        // An operation without a return value gets no "result" key, so it cannot be mistaken for
        // one that returned an empty value.
        if (operation->returnsValue) {
            line["result"] = std::move(result);
        }
        return;
    }
    line["error"] = engine::Value(error);
    Fail(fmt::format("input[{}]: call {}.{}: {}", event.index, event.component, event.name, error));
}

void ScenarioRunner::SendMessage(const Scenario::InputEvent& event, engine::Value::Object& line) {
    line["path"] = engine::Value(event.path);
    line["broadcast"] = engine::Value(event.broadcast);
    engine::GameObject* object = nullptr;
    engine::Component* component = nullptr;
    std::string error;
    if (!FindTarget(event.path, event.component, object, component, error)) {
        line["error"] = engine::Value(error);
        Fail(fmt::format("input[{}]: message {}: {}", event.index, event.name, error));
        return;
    }
    line["path"] = engine::Value(object->Path());
    // Taken after the target is found, so that only errors logged during the send are counted.
    const int errorsBefore = loggedErrors_;
    const int answered = event.broadcast ? object->BroadcastMessage(event.name, event.args)
                                         : object->SendMessage(event.name, event.args);
    // Zero is not a failure: a message nobody answers is only reported through this number.
    line["answered"] = engine::Value(answered);
    if (loggedErrors_ != errorsBefore) {
        line["error"] = engine::Value("an answering component refused the arguments");
        Fail(
            fmt::format("input[{}]: message {}: an answering component refused the arguments "
                        "(see the log)",
                        event.index, event.name));
    }
}

std::string ScenarioRunner::Finish() {
    const double now = world_.time().timeAsDouble();
    // Probes come before events, so if nothing failed earlier and both are left over, the result
    // names a probe. The cursors end at the list sizes, and a second call would add nothing.
    for (; nextProbe_ < scenario_.probes.size(); ++nextProbe_) {
        const Scenario::Probe& probe = scenario_.probes[nextProbe_];
        Fail(fmt::format("probe {} at {} s never ran: the run ended at game time {:.3f} s",
                         probe.index, probe.at, now));
    }
    for (; nextEvent_ < scenario_.input.size(); ++nextEvent_) {
        const Scenario::InputEvent& event = scenario_.input[nextEvent_];
        Fail(fmt::format("input[{}] at {} s never came due: the run ended at game time {:.3f} s",
                         event.index, event.at, now));
    }
    return firstFailure_;
}
