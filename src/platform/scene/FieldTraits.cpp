/*
 * Reads parts of a live scene by dotted path, and turns object and template references into data
 * values and back. ProbeObject tries the object's own properties and then its components by type
 * name, while ProbeComponent tries declared fields and then falls back to the object's properties,
 * so the two call each other. Probes, checks and reads report failure as false plus an error text.
 * The range check and the reference readers serve the field readers built in Fields.h.
 */
#include "platform/scene/FieldTraits.h"

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"
#include "platform/scene/TypeRegistry.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// Whole numbers print without a fraction; others as the shortest exact form.
std::string FormatNumber(double d) {
    // The bound keeps the cast to int64_t in range and also turns away infinity and NaN, which
    // fail the comparison. So 2.0 gives "2" and 0.5 gives "0.5".
    if (std::fabs(d) < 1e15 && d == std::floor(d)) {
        return std::to_string(static_cast<int64_t>(d));
    }
    return fmt::format("{}", d);
}

// The names a Transform probe answers, read from an object; false when `name` is not one.
bool ProbeObjectProperty(const GameObject& object, std::string_view name, Value& out) {
    const Transform& t = object.transform();
    if (name == "position") {
        out = FieldTraits<glm::vec3>::Write(t.position());
    } else if (name == "localPosition") {
        out = FieldTraits<glm::vec3>::Write(t.localPosition());
    } else if (name == "eulerAngles") {
        out = FieldTraits<glm::vec3>::Write(t.eulerAngles());
    } else if (name == "localEulerAngles") {
        out = FieldTraits<glm::vec3>::Write(t.localEulerAngles());
    } else if (name == "localScale") {
        out = FieldTraits<glm::vec3>::Write(t.localScale());
    } else if (name == "activeSelf") {
        out = Value(object.activeSelf());
    } else if (name == "activeInHierarchy") {
        out = Value(object.activeInHierarchy());
    } else if (name == "name") {
        out = Value(object.name());
    } else if (name == "tag") {
        out = Value(object.tag());
    } else if (name == "layer") {
        out = Value(object.layer());
    } else {
        return false;
    }
    return true;
}

bool TooManyParts(std::string_view path, std::string& error) {
    // Dots are counted, one fewer than parts: 63 dots make 64 parts and pass, 64 dots make 65 and
    // are refused.
    if (static_cast<size_t>(std::count(path.begin(), path.end(), '.')) < kMaxProbeParts) {
        return false;
    }
    error = "a path of more than " + std::to_string(kMaxProbeParts) + " parts";
    return true;
}

}  // namespace

// The list must stay in step with the names handled in ProbeObjectProperty, or this answer and a
// real probe would disagree.
bool IsObjectProperty(std::string_view name) {
    static constexpr std::string_view kNames[] = {
        "position",   "localPosition", "eulerAngles",       "localEulerAngles",
        "localScale", "activeSelf",    "activeInHierarchy", "name",
        "tag",        "layer"};
    for (std::string_view known : kNames) {
        if (name == known) {
            return true;
        }
    }
    return false;
}

bool ProbeObject(const GameObject& object, std::string_view path, Value& out, std::string& error) {
    if (TooManyParts(path, error)) {
        return false;
    }
    if (path.empty()) {
        out = detail::WriteObjectRef(&object);
        return true;
    }
    const auto [head, rest] = detail::SplitProbePath(path);
    // Properties are tried before components, so they win when a component type has the same name.
    // A vector counts as one plain value: "position.x" reads the position, finds "x" left over and
    // fails, with the output already written.
    if (ProbeObjectProperty(object, head, out)) {
        if (!rest.empty()) {
            error = "a plain value has no part \"" +
                    std::string(detail::SplitProbePath(rest).first) + "\"";
            return false;
        }
        return true;
    }
    // The first component with a matching type name wins; with nothing after the name,
    // ProbeComponent answers with a reference to this object.
    for (const auto& component : object.components()) {
        if (component->type().name == head) {
            return ProbeComponent(*component, rest, out, error);
        }
    }
    error = "object \"" + object.name() + "\" has no component or property \"" + std::string(head) +
            "\"";
    return false;
}

bool ProbeComponent(const Component& component, std::string_view path, Value& out,
                    std::string& error) {
    if (TooManyParts(path, error)) {
        return false;
    }
    if (path.empty()) {
        out = detail::WriteObjectRef(&component.gameObject());
        return true;
    }
    const auto [head, rest] = detail::SplitProbePath(path);
    if (const FieldInfo* field = component.type().FindField(head)) {
        return field->probe(component, rest, out, error);
    }
    // This call only tests the name, and its output is overwritten. The full path goes on to
    // ProbeObject, which matches the same property again and reports leftover parts, so control
    // cannot bounce back here.
    if (ProbeObjectProperty(component.gameObject(), head, out)) {
        return ProbeObject(component.gameObject(), path, out, error);
    }
    error = component.type().name + " has no field \"" + std::string(head) + "\"";
    return false;
}

namespace detail {

bool CheckRange(const Value& in, double minimum, double maximum, std::string& error) {
    // The message is built only for a value that fails: pooled clones pass through here on
    // every reuse.
    auto limit = [&] {
        return "(limit: " + FormatNumber(minimum) + " to " + FormatNumber(maximum) + ")";
    };
    if (in.isNumber()) {
        const double d = in.asNumber();
        // Written as a negated inside test so that NaN, for which both comparisons are false, is
        // refused. Both limits are allowed: with 2 to 1025, the value 2 passes and 1 fails.
        if (!(d >= minimum && d <= maximum)) {
            error = FormatNumber(d) + " is out of range " + limit();
            return false;
        }
        return true;
    }
    size_t count = 0;
    const char* unit = "items";
    if (in.isArray()) {
        count = in.asArray().size();
    } else if (in.isObject()) {
        count = in.asObject().size();
    } else if (in.isString()) {
        count = in.asString().size();
        unit = "bytes";
    } else {
        return true;
    }
    const double n = static_cast<double>(count);
    if (!(n >= minimum && n <= maximum)) {
        error = std::to_string(count) + " " + unit + " are out of range " + limit();
        return false;
    }
    return true;
}

// Must not return: FieldList::Range goes on to fields_.back() after this call when the list is
// empty.
void FailDeclaration(const std::string& what) {
    std::fprintf(stderr, "field declaration error: %s\n", what.c_str());
    std::abort();
}

bool ReadObjectRef(const Value& in, GameObject*& out, FieldReadContext& context,
                   std::string& error) {
    if (in.isNull()) {
        out = nullptr;
        return true;
    }
    const Value* path = in.Find("ref");
    // The size is read only once the "ref" key has been found. Extra keys are refused, so {"ref":
    // "a", "b": 1} is an error.
    if (path == nullptr || !path->isString() || in.asObject().size() != 1) {
        error = "expected {\"ref\": \"path\"} or null";
        return false;
    }
    // Succeeds with a null object; the component reader in Fields.h returns on null before it
    // looks for a component, so no lookup happens while validating.
    if (context.validating()) {
        out = nullptr;
        return true;
    }
    out = context.FindObject(path->asString());
    if (out == nullptr) {
        error = "no object at \"" + path->asString() + "\"";
        return false;
    }
    return true;
}

Value WriteObjectRef(const GameObject* object) {
    if (object == nullptr) {
        return Value();
    }
    return Value(Value::Object{{"ref", Value(object->Path())}});
}

}  // namespace detail

Value FieldTraits<TemplateRef>::Write(const TemplateRef& v) {
    return v ? Value(v->name()) : Value();
}

bool FieldTraits<TemplateRef>::Read(const Value& in, TemplateRef& out, FieldReadContext& context,
                                    std::string& error) {
    if (in.isNull()) {
        out = nullptr;
        return true;
    }
    if (!in.isString()) {
        error = "expected a template name or null";
        return false;
    }
    if (context.validating()) {
        return true;
    }
    // The result is stored before the test, so an unknown name leaves the output null. During
    // validation the output keeps its old value instead.
    out = context.FindTemplate(in.asString());
    if (!out) {
        error = "unknown template \"" + in.asString() + "\"";
        return false;
    }
    return true;
}

}  // namespace engine
