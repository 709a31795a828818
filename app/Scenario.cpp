#include "Scenario.h"

#include "platform/core/Json.h"
#include "platform/input/Key.h"

#include <algorithm>
#include <climits>

namespace {

bool Fail(std::string& error, const std::string& place, const std::string& reason) {
    error = place + ": " + reason;
    return false;
}

bool ReadProbe(const engine::Value& data, const std::string& place, Scenario::Probe& probe,
               std::string& error) {
    if (!data.isObject()) {
        return Fail(error, place, "a probe must be an object");
    }
    for (const auto& [key, value] : data.asObject()) {
        if (key != "at" && key != "path" && key != "component" && key != "fields") {
            return Fail(error, place + "." + key, "unknown key");
        }
    }
    const engine::Value* at = data.Find("at");
    if (at == nullptr || !at->isNumber() || at->asNumber() < 0.0) {
        return Fail(error, place + ".at", "expected a game time in seconds, 0 or more");
    }
    probe.at = at->asNumber();
    const engine::Value* path = data.Find("path");
    if (path == nullptr || !path->isString() || path->asString().empty()) {
        return Fail(error, place + ".path", "expected an object path such as \"GameRoot\"");
    }
    probe.path = path->asString();
    const engine::Value* component = data.Find("component");
    if (component == nullptr || !component->isString() || component->asString().empty()) {
        return Fail(error, place + ".component", "expected a component type name");
    }
    probe.component = component->asString();
    const engine::Value* fields = data.Find("fields");
    if (fields == nullptr || !fields->isArray() || fields->asArray().empty()) {
        return Fail(error, place + ".fields", "expected a non-empty array of field names");
    }
    for (size_t i = 0; i < fields->asArray().size(); ++i) {
        const engine::Value& name = fields->asArray()[i];
        if (!name.isString()) {
            return Fail(error, place + ".fields[" + std::to_string(i) + "]",
                        "expected a field name");
        }
        probe.fields.push_back(name.asString());
    }
    return true;
}

bool ReadInput(const engine::Value& data, const std::string& place, Scenario::InputEvent& event,
               std::string& error) {
    using Kind = Scenario::InputEvent::Kind;
    if (!data.isObject()) {
        return Fail(error, place, "an input event must be an object");
    }
    const engine::Value* at = data.Find("at");
    if (at == nullptr || !at->isNumber() || at->asNumber() < 0.0) {
        return Fail(error, place + ".at", "expected a game time in seconds, 0 or more");
    }
    event.at = at->asNumber();
    const engine::Value* key = data.Find("key");
    const engine::Value* pointer = data.Find("pointer");
    const engine::Value* click = data.Find("click");
    if ((key != nullptr) + (pointer != nullptr) + (click != nullptr) != 1) {
        return Fail(error, place, "needs exactly one of \"key\", \"pointer\" or \"click\"");
    }
    for (const auto& [name, value] : data.asObject()) {
        if (name != "at" && name != "key" && name != "down" && name != "pointer" &&
            name != "position" && name != "click") {
            return Fail(error, place + "." + name, "unknown key");
        }
    }
    if (key != nullptr) {
        const engine::Value* down = data.Find("down");
        if (!key->isString() || key->asString().empty()) {
            return Fail(error, place + ".key", "expected a key name such as \"w\" or \"escape\"");
        }
        if (down == nullptr || !down->isBool()) {
            return Fail(error, place + ".down", "expected true (pressed) or false (released)");
        }
        if (engine::KeyFromName(key->asString()) == engine::Key::None) {
            return Fail(error, place + ".key", "unknown key name \"" + key->asString() + "\"");
        }
        event.kind = Kind::Key;
        event.key = key->asString();
        event.down = down->asBool();
        return true;
    }
    if (pointer != nullptr) {
        const std::string phase = pointer->isString() ? pointer->asString() : "";
        if (phase != "down" && phase != "move" && phase != "up") {
            return Fail(error, place + ".pointer", "expected \"down\", \"move\" or \"up\"");
        }
        event.kind = phase == "down"   ? Kind::PointerDown
                     : phase == "move" ? Kind::PointerMove
                                       : Kind::PointerUp;
        const engine::Value* position = data.Find("position");
        if (position == nullptr || !position->isArray() || position->asArray().size() != 2 ||
            !position->asArray()[0].isNumber() || !position->asArray()[1].isNumber()) {
            return Fail(error, place + ".position",
                        "expected [x, y] in pixels from the bottom-left");
        }
        event.x = static_cast<float>(position->asArray()[0].asNumber());
        event.y = static_cast<float>(position->asArray()[1].asNumber());
        return true;
    }
    if (!click->isString() || click->asString().empty()) {
        return Fail(error, place + ".click", "expected the object path of a UI element");
    }
    event.kind = Kind::Click;
    event.path = click->asString();
    return true;
}

}  // namespace

std::optional<Scenario> Scenario::FromValue(const engine::Value& data, std::string& error) {
    if (!data.isObject()) {
        Fail(error, "top level", "a scenario must be a JSON object");
        return std::nullopt;
    }
    Scenario scenario;
    for (const auto& [key, value] : data.asObject()) {
        if (key != "seed" && key != "scene" && key != "duration" && key != "prefs" &&
            key != "probes" && key != "input") {
            Fail(error, key, "unknown key");
            return std::nullopt;
        }
    }
    if (const engine::Value* seed = data.Find("seed")) {
        if (!seed->isInt() || seed->asInt() < 0) {
            Fail(error, "seed", "expected a non-negative integer");
            return std::nullopt;
        }
        scenario.seed = static_cast<uint64_t>(seed->asInt());
    }
    const engine::Value* scene = data.Find("scene");
    if (scene == nullptr || !scene->isString() || scene->asString().empty()) {
        Fail(error, "scene", "expected a scene name");
        return std::nullopt;
    }
    scenario.scene = scene->asString();
    const engine::Value* duration = data.Find("duration");
    if (duration == nullptr || !duration->isNumber() || duration->asNumber() <= 0.0) {
        Fail(error, "duration", "expected a positive number of seconds");
        return std::nullopt;
    }
    scenario.duration = duration->asNumber();
    if (const engine::Value* prefs = data.Find("prefs")) {
        if (!prefs->isObject()) {
            Fail(error, "prefs", "expected an object of integer values");
            return std::nullopt;
        }
        for (const auto& [key, value] : prefs->asObject()) {
            if (!value.isInt() || value.asInt() < INT_MIN || value.asInt() > INT_MAX) {
                Fail(error, "prefs." + key, "expected a 32-bit integer");
                return std::nullopt;
            }
            scenario.prefs.emplace_back(key, static_cast<int>(value.asInt()));
        }
    }
    if (const engine::Value* probes = data.Find("probes")) {
        if (!probes->isArray()) {
            Fail(error, "probes", "expected an array");
            return std::nullopt;
        }
        for (size_t i = 0; i < probes->asArray().size(); ++i) {
            Probe probe;
            probe.index = i;
            if (!ReadProbe(probes->asArray()[i], "probes[" + std::to_string(i) + "]", probe,
                           error)) {
                return std::nullopt;
            }
            scenario.probes.push_back(std::move(probe));
        }
    }
    if (const engine::Value* input = data.Find("input")) {
        if (!input->isArray()) {
            Fail(error, "input", "expected an array");
            return std::nullopt;
        }
        for (size_t i = 0; i < input->asArray().size(); ++i) {
            InputEvent event;
            if (!ReadInput(input->asArray()[i], "input[" + std::to_string(i) + "]", event, error)) {
                return std::nullopt;
            }
            scenario.input.push_back(std::move(event));
        }
    }
    std::stable_sort(scenario.input.begin(), scenario.input.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.at < b.at; });
    std::stable_sort(scenario.probes.begin(), scenario.probes.end(),
                     [](const Probe& a, const Probe& b) { return a.at < b.at; });
    return scenario;
}

std::optional<Scenario> Scenario::Load(const std::filesystem::path& file, std::string& error) {
    auto data = engine::Json::ParseFile(file, error);
    if (!data) {
        return std::nullopt;
    }
    std::string reason;
    auto scenario = FromValue(*data, reason);
    if (!scenario) {
        error = file.string() + ": " + reason;
    }
    return scenario;
}
