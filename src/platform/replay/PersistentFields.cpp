/*
 * Saves the declared fields of components under persistent root objects as JSON and writes them
 * back into another world. Capture walks each such tree and records, per component, the object's
 * path, the type name, its place among components of that type, and the field values. Apply finds
 * the component again by those three keys and hands each value to the field's reader. Both sides
 * must count places in the same way, or values land on the wrong component.
 */
#include "platform/replay/PersistentFields.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Value.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/World.h"

#include <functional>

namespace engine {

namespace {

// References name objects by their scene paths.
class WorldContext final : public FieldReadContext {
  public:
    // Holds only a reference, so the world must outlive the context; Apply creates one for the
    // length of its call.
    explicit WorldContext(World& world) : world_(world) {}
    GameObject* FindObject(std::string_view path) override { return world_.Find(path); }
    std::shared_ptr<const Template> FindTemplate(std::string_view name) override {
        std::string error;
        // The lookup's error text ends here; the field reader sees only the returned pointer.
        return world_.templates().FindTemplate(name, error);
    }
    bool validating() const override { return false; }

  private:
    World& world_;
};

// The place of a component among the components of its type on its object.
int IndexAmongKind(const Component& component) {
    // Counts the components of the same type that come before this one: in a list of types A, B, A
    // the last has index 1.
    int index = 0;
    for (const auto& other : component.gameObject().components()) {
        if (other.get() == &component) {
            return index;
        }
        if (other && &other->type() == &component.type()) {
            ++index;
        }
    }
    return index;
}

void CaptureTree(GameObject& object, Value::Array& out) {
    for (const auto& component : object.components()) {
        // Components without declared fields have nothing to restore, and those about to be
        // destroyed are left out.
        if (!component || component->destroyRequested() || component->type().fields.empty()) {
            continue;
        }
        Value::Object fields;
        for (const FieldInfo& field : component->type().fields) {
            fields[field.name] = field.write(*component);
        }
        Value::Object entry;
        entry["path"] = Value(object.Path());
        entry["type"] = Value(component->type().name);
        entry["index"] = Value(IndexAmongKind(*component));
        entry["fields"] = Value(std::move(fields));
        out.emplace_back(std::move(entry));
    }
    // Goes depth first, so a parent's entries come before those of its children.
    for (Transform* child : object.transform().children()) {
        CaptureTree(child->gameObject(), out);
    }
}

}  // namespace

std::string PersistentFields::Capture(World& world) {
    Value::Array entries;
    for (Transform* root : world.RootTransforms()) {
        GameObject& object = root->gameObject();
        // Persistence is checked on the root alone; everything below it is captured along with it.
        if (object.persistent() && !object.destroyRequested()) {
            CaptureTree(object, entries);
        }
    }
    return Json::Write(Value(std::move(entries)));
}

int PersistentFields::Apply(World& world, std::string_view text, std::string& error) {
    auto value = Json::Parse(text, error);
    if (!value || !value->isArray()) {
        // Keeps the parser's message when parsing failed. Returning 0 here does not mean success,
        // so callers have to look at error as well.
        error = value ? "not a list" : error;
        return 0;
    }
    WorldContext context(world);
    int missed = 0;
    for (const Value& entry : value->asArray()) {
        const Value* path = entry.isObject() ? entry.Find("path") : nullptr;
        const Value* type = entry.isObject() ? entry.Find("type") : nullptr;
        const Value* index = entry.isObject() ? entry.Find("index") : nullptr;
        const Value* fields = entry.isObject() ? entry.Find("fields") : nullptr;
        if (path == nullptr || !path->isString() || type == nullptr || !type->isString() ||
            index == nullptr || !index->isInt() || fields == nullptr || !fields->isObject()) {
            // A malformed entry ends the run, but fields set from earlier entries keep their new
            // values.
            error = "an entry is not {\"path\", \"type\", \"index\", \"fields\"}";
            return missed;
        }
        GameObject* object = world.Find(path->asString());
        Component* component = nullptr;
        if (object != nullptr) {
            int seen = 0;
            for (const auto& candidate : object->components()) {
                // The counter moves only when the type name matches, because && stops before it
                // otherwise. For index 1 the first match compares 0 and the second compares 1 and
                // is taken.
                if (candidate && candidate->type().name == type->asString() &&
                    seen++ == index->asInt()) {
                    component = candidate.get();
                    break;
                }
            }
        }
        // Counts as one miss, however many fields the entry holds.
        if (component == nullptr) {
            ++missed;
            continue;
        }
        for (const auto& [name, fieldValue] : fields->asObject()) {
            const FieldInfo* field = component->type().FindField(name);
            std::string reason;
            // An unknown name or a rejected value costs one miss each, and the remaining fields
            // are still set. The reader's reason is not passed on.
            if (field == nullptr || !field->read(*component, fieldValue, context, reason)) {
                ++missed;
            }
        }
    }
    return missed;
}

}  // namespace engine
