/*
 * Turns a JSON scenario into a checked Scenario, stopping at the first mistake with a message that
 * names its place, such as input[2].at. Load parses the file and passes the value to FromValue,
 * which reads the top-level members and then calls ReadProbe or ReadInput per list element;
 * ReadInput chooses a reader by the key that is present. The readers return true on success, or
 * false with the error filled in by Fail. Duration has to be read before the lists, as their times
 * are checked against it. Component types must already be registered, since names are looked up in
 * the type registry while reading.
 */
#include "Scenario.h"

#include "platform/core/Json.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/TypeRegistry.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace {

// Returns false so that a reader can report and leave in one statement, or use it as the last
// operand of a condition, as ReadClick does.
bool Fail(std::string& error, const std::string& place, const std::string& reason) {
    error = place + ": " + reason;
    return false;
}

bool OneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Every key an input event can have, of one kind or another.
constexpr std::string_view kEventKeys[] = {
    "at",        "key",  "down", "pointer", "position",  "click", "path",
    "component", "call", "args", "message", "broadcast", "pad",   "value"};

// Refuses keys of the object that are not in `allowed`; `kind` names the event in the
// message; an empty `place` is the top level.
bool OnlyKeys(const engine::Value& data, const std::string& place,
              std::initializer_list<std::string_view> allowed, std::string_view kind,
              std::string& error) {
    // The value must already be known to be an object; the callers test that first.
    for (const auto& [key, value] : data.asObject()) {
        if (OneOf(key, allowed)) {
            continue;
        }
        // With place "input[2]" and key "foo" the message names "input[2].foo"; at the top level
        // it is just "foo".
        const std::string where = place.empty() ? key : place + "." + key;
        // Tells a misplaced key from a misspelt one. In a key event, "value" gives "not used by a
        // key event", while "vale" gives "unknown key". Probes and the top level pass an empty
        // kind and get the second message for both.
        if (!kind.empty() &&
            std::find(std::begin(kEventKeys), std::end(kEventKeys), key) != std::end(kEventKeys)) {
            return Fail(error, where, "not used by " + std::string(kind));
        }
        return Fail(error, where, "unknown key");
    }
    return true;
}

// A game time from 0 to the end of the run.
bool ReadAt(const engine::Value& data, const std::string& place, double duration, double& at,
            std::string& error) {
    const engine::Value* value = data.Find("at");
    // The comparison is written negated so that a NaN is refused as well as a negative number.
    if (value == nullptr || !value->isNumber() || !(value->asNumber() >= 0.0)) {
        return Fail(error, place + ".at", "expected a game time in seconds, 0 or more");
    }
    at = value->asNumber();
    // The small margin lets a time through that differs from the duration by rounding: with
    // duration 0.3, a time of 0.3000000005 passes and 0.31 is refused. An accepted time can
    // therefore lie a hair past the duration.
    if (at > duration + 1e-9) {
        return Fail(error, place + ".at",
                    fmt::format("{} is after the end of the run (duration {})", at, duration));
    }
    return true;
}

// A non-empty string member, when present.
bool ReadName(const engine::Value& data, const char* key, const std::string& place,
              const char* expected, std::string& out, std::string& error) {
    // An absent member counts as success and leaves out untouched, so a caller that requires the
    // name has to check for that itself.
    const engine::Value* value = data.Find(key);
    if (value == nullptr) {
        return true;
    }
    if (!value->isString() || value->asString().empty()) {
        return Fail(error, place + "." + key, expected);
    }
    out = value->asString();
    return true;
}

// The registered type of a component name; Transform is not a component but is probed as one.
const engine::ComponentType* FindType(const std::string& name) {
    // A type registered without a create function is treated as unknown. Callers that have been
    // through ReadTarget take null to mean Transform, because it refuses other names that are not
    // found.
    const engine::ComponentType* type = engine::TypeRegistry::Global().Find(name);
    return type != nullptr && type->create ? type : nullptr;
}

// Reads which object or component is meant. A probe and a call need a component and may leave out
// the path; a click and a message may give either one or both.
bool ReadTarget(const engine::Value& data, const std::string& place, bool needComponent,
                std::string& path, std::string& component, std::string& error) {
    if (!ReadName(data, "path", place, "expected an object path such as \"GameRoot\"", path,
                  error) ||
        !ReadName(data, "component", place, "expected a component type name", component, error)) {
        return false;
    }
    if (needComponent && component.empty()) {
        return Fail(error, place + ".component", "expected a component type name");
    }
    // With needComponent set the component is known to be there by now, so this can fail just for
    // the optional form.
    if (path.empty() && component.empty()) {
        return Fail(error, place, "needs a \"path\", a \"component\" type or both");
    }
    // Transform is let through by name, as the lookup would not accept it as a component.
    if (!component.empty() && component != "Transform" && FindType(component) == nullptr) {
        return Fail(error, place + ".component", "unknown component type \"" + component + "\"");
    }
    // A component type can stand alone as a target, but a Transform cannot: {"component":
    // "Transform"} is refused until a path is added.
    if (component == "Transform" && path.empty()) {
        return Fail(error, place + ".path", "a Transform is found by its object path");
    }
    return true;
}

// Missing arguments leave the list as it was, empty for a fresh event. The elements are not
// checked here; ReadCall compares their number with the operation.
bool ReadArgs(const engine::Value& data, const std::string& place, engine::Value::Array& args,
              std::string& error) {
    const engine::Value* value = data.Find("args");
    if (value == nullptr) {
        return true;
    }
    if (!value->isArray()) {
        return Fail(error, place + ".args", "expected an array of arguments");
    }
    args = value->asArray();
    return true;
}

// Reads one probe. The field names are appended to probe.fields as they are accepted, so the probe
// passed in should be fresh and be thrown away on failure.
bool ReadProbe(const engine::Value& data, const std::string& place, double duration,
               Scenario::Probe& probe, std::string& error) {
    if (!data.isObject()) {
        return Fail(error, place, "a probe must be an object");
    }
    // The steps run left to right and stop at the first failure, so the error describes the
    // earliest problem. Field checks further down rely on the component having been accepted here.
    if (!OnlyKeys(data, place, {"at", "path", "component", "fields"}, "", error) ||
        !ReadAt(data, place, duration, probe.at, error) ||
        !ReadTarget(data, place, true, probe.path, probe.component, error)) {
        return false;
    }
    const engine::Value* fields = data.Find("fields");
    if (fields == nullptr || !fields->isArray() || fields->asArray().empty()) {
        return Fail(error, place + ".fields", "expected a non-empty array of field names");
    }
    // Null means Transform from here on, since other unregistered names were refused above.
    const engine::ComponentType* type = FindType(probe.component);
    for (size_t i = 0; i < fields->asArray().size(); ++i) {
        const engine::Value& name = fields->asArray()[i];
        const std::string here = place + ".fields[" + std::to_string(i) + "]";
        if (!name.isString() || name.asString().empty()) {
            return Fail(error, here, "expected a field name");
        }
        // The first name must exist (for a Transform: a property or a component type);
        // what lies behind it is only known at run time.
        const std::string first(engine::detail::SplitProbePath(name.asString()).first);
        // Object properties are accepted for both sorts of probe. Beyond those, a component needs
        // a registered field, and a Transform needs the name of a component type.
        const bool known = engine::IsObjectProperty(first) ||
                           (type != nullptr && type->FindField(first) != nullptr) ||
                           (type == nullptr && FindType(first) != nullptr);
        if (!known) {
            return Fail(error, here, probe.component + " has no field \"" + first + "\"");
        }
        // The full name is kept, not just the first part that was checked.
        probe.fields.push_back(name.asString());
    }
    return true;
}

// Called when "key" is known to be present, so that member is used without a null test, while
// "down" may still be missing.
bool ReadKey(const engine::Value& data, const std::string& place, Scenario::InputEvent& event,
             std::string& error) {
    if (!OnlyKeys(data, place, {"at", "key", "down"}, "a key event", error)) {
        return false;
    }
    const engine::Value* key = data.Find("key");
    const engine::Value* down = data.Find("down");
    if (!key->isString() || key->asString().empty()) {
        return Fail(error, place + ".key", "expected a key name such as \"w\" or \"escape\"");
    }
    if (down == nullptr || !down->isBool()) {
        return Fail(error, place + ".down", "expected true (pressed) or false (released)");
    }
    // The name is looked up just to refuse unknown ones; the event stores the text, not the key
    // value.
    if (engine::KeyFromName(key->asString()) == engine::Key::None) {
        return Fail(error, place + ".key", "unknown key name \"" + key->asString() + "\"");
    }
    event.kind = Scenario::InputEvent::Kind::Key;
    event.key = key->asString();
    event.down = down->asBool();
    return true;
}

// Pad controls by name: the axes, the buttons, and "connect" to plug it in or out.
constexpr std::string_view kPadAxes[] = {"left x",  "left y",       "right x",
                                         "right y", "left trigger", "right trigger"};
// The order matters: a button's index is added to kPadButtonCode to form its code, so "x" becomes
// kPadButtonCode + 2. Inserting or moving a name changes the codes of others.
constexpr std::string_view kPadButtons[] = {
    "a",     "b",          "x",           "y",           "back",         "guide",
    "start", "left stick", "right stick", "left bumper", "right bumper", "up",
    "down",  "left",       "right"};

// Handles three sorts of control. Axes carry a "value", while buttons and "connect" carry "down",
// so the allowed keys depend on the name and are checked after it is known.
bool ReadPad(const engine::Value& data, const std::string& place, Scenario::InputEvent& event,
             std::string& error) {
    const engine::Value* pad = data.Find("pad");
    if (!pad->isString()) {
        return Fail(error, place + ".pad", "expected a pad control such as \"a\" or \"left x\"");
    }
    const std::string& name = pad->asString();
    event.kind = Scenario::InputEvent::Kind::Pad;
    // An axis's code is its index in kPadAxes, so "left trigger" gives 4; that list must keep its
    // order too.
    for (size_t i = 0; i < std::size(kPadAxes); ++i) {
        if (name == kPadAxes[i]) {
            if (!OnlyKeys(data, place, {"at", "pad", "value"}, "a pad axis event", error)) {
                return false;
            }
            const engine::Value* value = data.Find("value");
            const bool trigger = name.ends_with("trigger");
            // Triggers run from 0 and sticks from -1: a value of -0.5 is accepted for "left x" and
            // refused for "left trigger". The negated comparisons also refuse NaN.
            if (value == nullptr || !value->isNumber() || !(value->asNumber() <= 1.0) ||
                !(value->asNumber() >= (trigger ? 0.0 : -1.0))) {
                return Fail(error, place + ".value",
                            trigger ? "expected a trigger depth from 0 to 1"
                                    : "expected a stick deflection from -1 to 1");
            }
            event.padCode = static_cast<int>(i);
            event.value = static_cast<float>(value->asNumber());
            return true;
        }
    }
    // Here the name is a button, "connect" or unknown. The unknown case is found last, so a wrong
    // name without "down" is first reported for the missing "down".
    if (!OnlyKeys(data, place, {"at", "pad", "down"}, "a pad button event", error)) {
        return false;
    }
    const engine::Value* down = data.Find("down");
    if (down == nullptr || !down->isBool()) {
        return Fail(error, place + ".down", "expected true (pressed) or false (released)");
    }
    event.down = down->asBool();
    // Compared before the button list because it has a code of its own and no entry there.
    if (name == "connect") {
        event.padCode = engine::Input::kPadConnectCode;
        return true;
    }
    for (size_t i = 0; i < std::size(kPadButtons); ++i) {
        if (name == kPadButtons[i]) {
            event.padCode = engine::Input::kPadButtonCode + static_cast<int>(i);
            return true;
        }
    }
    return Fail(error, place + ".pad", "unknown pad control \"" + name + "\"");
}

bool ReadPointer(const engine::Value& data, const std::string& place, Scenario::InputEvent& event,
                 std::string& error) {
    using Kind = Scenario::InputEvent::Kind;
    if (!OnlyKeys(data, place, {"at", "pointer", "position"}, "a pointer event", error)) {
        return false;
    }
    const engine::Value* pointer = data.Find("pointer");
    // A value that is not a string becomes empty text and fails the same test as a wrong word.
    const std::string phase = pointer->isString() ? pointer->asString() : "";
    if (phase != "down" && phase != "move" && phase != "up") {
        return Fail(error, place + ".pointer", "expected \"down\", \"move\" or \"up\"");
    }
    event.kind = phase == "down"   ? Kind::PointerDown
                 : phase == "move" ? Kind::PointerMove
                                   : Kind::PointerUp;
    const engine::Value* position = data.Find("position");
    // Bounds the coordinates before they are narrowed to float. Near a million pixels a float
    // still has steps of 0.0625 pixel.
    constexpr double kMaxPixels = 1.0e6;
    // Reads the position without checking it, so the condition below must test for null, array and
    // size before calling it. A NaN fails the comparison and is refused.
    auto pixel = [&](size_t i) {
        const engine::Value& v = position->asArray()[i];
        return v.isNumber() && std::fabs(v.asNumber()) <= kMaxPixels;
    };
    if (position == nullptr || !position->isArray() || position->asArray().size() != 2 ||
        !pixel(0) || !pixel(1)) {
        return Fail(error, place + ".position",
                    "expected [x, y] in pixels from the bottom-left, each within a million");
    }
    event.x = static_cast<float>(position->asArray()[0].asNumber());
    event.y = static_cast<float>(position->asArray()[1].asNumber());
    return true;
}

// Accepts two forms: "click" holding the path itself, or "click": true with the target in "path",
// "component" or both. False, an empty string and other values are refused.
bool ReadClick(const engine::Value& data, const std::string& place, Scenario::InputEvent& event,
               std::string& error) {
    event.kind = Scenario::InputEvent::Kind::Click;
    const engine::Value* click = data.Find("click");
    if (click->isString() && !click->asString().empty()) {
        event.path = click->asString();
        // The path is already in "click" here, so a separate "path" or "component" is reported as
        // not used.
        return OnlyKeys(data, place, {"at", "click"}, "a click by path", error);
    }
    if (!click->isBool() || !click->asBool()) {
        return Fail(error, place + ".click",
                    "expected the object path of a UI element, or true with a \"path\" or "
                    "\"component\"");
    }
    // ReadTarget accepts a Transform that has a path, which a click cannot use, so it is turned
    // away afterwards. Fail returns false, which makes the whole expression false with the error
    // set.
    return OnlyKeys(data, place, {"at", "click", "path", "component"}, "a click", error) &&
           ReadTarget(data, place, false, event.path, event.component, error) &&
           (event.component != "Transform" ||
            Fail(error, place + ".component", "a click names a UI element's component type"));
}

// Checks a call completely against the registry: the component type, the operation and the number
// of arguments. The types of the arguments are not compared.
bool ReadCall(const engine::Value& data, const std::string& place, Scenario::InputEvent& event,
              std::string& error) {
    event.kind = Scenario::InputEvent::Kind::Call;
    if (!OnlyKeys(data, place, {"at", "call", "path", "component", "args"}, "a call", error) ||
        !ReadName(data, "call", place, "expected the name of an operation", event.name, error) ||
        !ReadTarget(data, place, true, event.path, event.component, error) ||
        !ReadArgs(data, place, event.args, error)) {
        return false;
    }
    // ReadTarget has passed, so null can just mean Transform.
    const engine::ComponentType* type = FindType(event.component);
    if (type == nullptr) {
        return Fail(error, place + ".component", "a Transform has no operations");
    }
    const engine::OperationInfo* operation = type->FindOperation(event.name);
    if (operation == nullptr) {
        return Fail(error, place + ".call",
                    event.component + " has no operation \"" + event.name + "\"");
    }
    // For an operation of arity 1 with "args" left out, the list is empty and the message ends
    // "takes 1 argument, got 0". The cast avoids comparing signed with unsigned.
    if (static_cast<size_t>(operation->arity) != event.args.size()) {
        return Fail(
            error, place + ".args",
            fmt::format("{}.{} takes {} argument{}, got {}", event.component, event.name,
                        operation->arity, operation->arity == 1 ? "" : "s", event.args.size()));
    }
    return true;
}

// Looser than ReadCall: the message name and the number of arguments are not looked up, and a path
// without a component is enough.
bool ReadMessage(const engine::Value& data, const std::string& place, Scenario::InputEvent& event,
                 std::string& error) {
    event.kind = Scenario::InputEvent::Kind::Message;
    if (!OnlyKeys(data, place, {"at", "message", "path", "component", "args", "broadcast"},
                  "a message", error) ||
        !ReadName(data, "message", place, "expected the name of a message", event.name, error) ||
        !ReadTarget(data, place, false, event.path, event.component, error) ||
        !ReadArgs(data, place, event.args, error)) {
        return false;
    }
    // Left out, "broadcast" keeps the default of the event.
    if (const engine::Value* broadcast = data.Find("broadcast")) {
        if (!broadcast->isBool()) {
            return Fail(error, place + ".broadcast", "expected true or false");
        }
        event.broadcast = broadcast->asBool();
    }
    return true;
}

// Checks what the kinds of event share, then hands over to one reader. The presence tests here are
// what allow the readers to use their own key's member without a null test.
bool ReadInput(const engine::Value& data, const std::string& place, double duration,
               Scenario::InputEvent& event, std::string& error) {
    if (!data.isObject()) {
        return Fail(error, place, "an input event must be an object");
    }
    if (!ReadAt(data, place, duration, event.at, error)) {
        return false;
    }
    const bool key = data.Find("key") != nullptr;
    const bool pointer = data.Find("pointer") != nullptr;
    const bool click = data.Find("click") != nullptr;
    const bool call = data.Find("call") != nullptr;
    const bool message = data.Find("message") != nullptr;
    const bool pad = data.Find("pad") != nullptr;
    // The flags add up as 0 or 1 each: "key" with "pad" gives 2, an event with just "at" gives 0,
    // and both are refused.
    if (key + pointer + click + call + message + pad != 1) {
        return Fail(error, place,
                    "needs exactly one of \"key\", \"pointer\", \"click\", \"call\", "
                    "\"message\" or \"pad\"");
    }
    if (pad) {
        return ReadPad(data, place, event, error);
    }
    if (key) {
        return ReadKey(data, place, event, error);
    }
    if (pointer) {
        return ReadPointer(data, place, event, error);
    }
    if (click) {
        return ReadClick(data, place, event, error);
    }
    if (call) {
        return ReadCall(data, place, event, error);
    }
    // The count was exactly one and the other five kinds have been handled, so "message" is
    // present.
    return ReadMessage(data, place, event, error);
}

}  // namespace

// Builds the scenario in a local object, so a failure halfway returns nothing and the caller sees
// no partly filled result. The scene and the duration are required; the other members keep their
// defaults when absent.
std::optional<Scenario> Scenario::FromValue(const engine::Value& data, std::string& error) {
    if (!data.isObject()) {
        Fail(error, "top level", "a scenario must be a JSON object");
        return std::nullopt;
    }
    Scenario scenario;
    if (!OnlyKeys(data, "",
                  {"seed", "scene", "duration", "prefs", "probes", "input", "tank", "noEnemy"}, "",
                  error)) {
        return std::nullopt;
    }
    // Must be an unsigned 64-bit integer, so negative numbers and fractions are refused rather
    // than converted.
    if (const engine::Value* seed = data.Find("seed")) {
        if (!seed->isUint64()) {
            Fail(error, "seed", "expected a whole number from 0 to 18446744073709551615");
            return std::nullopt;
        }
        scenario.seed = seed->asUint64();
    }
    const engine::Value* scene = data.Find("scene");
    if (scene == nullptr || !scene->isString() || scene->asString().empty()) {
        Fail(error, "scene", "expected a scene name");
        return std::nullopt;
    }
    scenario.scene = scene->asString();
    const engine::Value* duration = data.Find("duration");
    // Zero is refused along with negative numbers, and the negated comparison catches NaN as well.
    if (duration == nullptr || !duration->isNumber() || !(duration->asNumber() > 0.0) ||
        duration->asNumber() > kMaxDuration) {
        Fail(error, "duration", "expected a positive number of seconds, at most 1000000");
        return std::nullopt;
    }
    scenario.duration = duration->asNumber();
    if (const engine::Value* tank = data.Find("tank")) {
        // The range is tested on the wider integer before the cast, so 2147483648 is refused
        // instead of changing its value when narrowed to int.
        if (!tank->isInt() || tank->asInt() < 0 || tank->asInt() > INT_MAX) {
            Fail(error, "tank", "expected a tank id, 0 or more");
            return std::nullopt;
        }
        scenario.tank = static_cast<int>(tank->asInt());
    }
    if (const engine::Value* noEnemy = data.Find("noEnemy")) {
        if (!noEnemy->isBool()) {
            Fail(error, "noEnemy", "expected true or false");
            return std::nullopt;
        }
        scenario.noEnemy = noEnemy->asBool();
    }
    if (const engine::Value* prefs = data.Find("prefs")) {
        if (!prefs->isObject()) {
            Fail(error, "prefs", "expected an object of integer values");
            return std::nullopt;
        }
        // Checked one by one for the 32-bit range; a single bad value refuses the scenario and is
        // named in the message, as in "prefs.volume".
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
            // Remembers the position in the file, because the sort at the end may move the probe.
            probe.index = i;
            if (!ReadProbe(probes->asArray()[i], "probes[" + std::to_string(i) + "]",
                           scenario.duration, probe, error)) {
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
            // Kept for the same reason as a probe's index: after sorting, the place in the list no
            // longer matches the file.
            event.index = i;
            if (!ReadInput(input->asArray()[i], "input[" + std::to_string(i) + "]",
                           scenario.duration, event, error)) {
                return std::nullopt;
            }
            scenario.input.push_back(std::move(event));
        }
    }
    // The sort has to be stable so that events at the same time keep their order in the file, such
    // as a key press followed by its release at 1.0. Times 2.0, 0.5 and 0.5 end up with the
    // indexes 1, 2, 0.
    std::stable_sort(scenario.input.begin(), scenario.input.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.at < b.at; });
    // Probes at equal times stay in file order in the same way.
    std::stable_sort(scenario.probes.begin(), scenario.probes.end(),
                     [](const Probe& a, const Probe& b) { return a.at < b.at; });
    return scenario;
}

// A parse failure leaves the error as ParseFile set it. A mistake in the content gets the file's
// name in front, giving for example "run.json: scene: expected a scene name".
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
