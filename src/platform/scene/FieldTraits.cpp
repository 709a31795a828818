#include "platform/scene/FieldTraits.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"

namespace engine {
namespace detail {

bool ReadObjectRef(const Value& in, GameObject*& out, FieldReadContext& context,
                   std::string& error) {
    if (in.isNull()) {
        out = nullptr;
        return true;
    }
    const Value* path = in.Find("ref");
    if (path == nullptr || !path->isString() || in.asObject().size() != 1) {
        error = "expected {\"ref\": \"path\"} or null";
        return false;
    }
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
    out = context.FindTemplate(in.asString());
    if (!out) {
        error = "unknown template \"" + in.asString() + "\"";
        return false;
    }
    return true;
}

}  // namespace engine
