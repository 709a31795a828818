/*
 * Turns a JSON description of an object tree into TemplateNodes and gives up at the first fault,
 * with the object's path in the message. ParseNode handles one object and calls itself for its
 * children, passing down the path, the depth and one shared budget of objects and components.
 * ParseComponent tries field values on a throwaway component and keeps the raw data. The
 * constructor measures a finished tree, and ParseNode uses those figures when another template is
 * embedded. After a failure the output node may be partly filled, so callers must discard it.
 */
#include "platform/scene/Template.h"

#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/LayerTable.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/scene/TypeRegistry.h"

#include <utility>
#include <vector>

namespace engine {
namespace {

// Checks field values against their types without building anything.
class ValidationContext final : public FieldReadContext {
  public:
    explicit ValidationContext(TemplateLibrary* library) : library_(library) {}
    GameObject* FindObject(std::string_view) override { return nullptr; }
    std::shared_ptr<const Template> FindTemplate(std::string_view name) override {
        // Only existence is checked here: loading would recurse through templates that
        // reference each other.
        (void)name;
        (void)library_;
        return nullptr;
    }
    // Lookups in this context return null whatever the name, so a field reader can ask this before
    // treating null as a fault.
    bool validating() const override { return true; }

  private:
    TemplateLibrary* library_;
};

bool ReadVec3(const Value& data, const char* key, glm::vec3& out, std::string& error,
              const std::string& where) {
    const Value* v = data.Find(key);
    // A missing key is no fault: the output keeps what it held, which is the default or the value
    // from an embedded template.
    if (v == nullptr) {
        return true;
    }
    ValidationContext context(nullptr);
    std::string reason;
    if (!FieldTraits<glm::vec3>::Read(*v, out, context, reason)) {
        error = where + "\"" + key + "\": " + reason;
        return false;
    }
    return true;
}

bool ParseComponent(const Value& data, TemplateLibrary* library, TemplateComponent& out,
                    std::string& error, const std::string& where) {
    if (!data.isObject()) {
        error = where + "a component must be an object";
        return false;
    }
    const Value* typeName = data.Find("type");
    if (typeName == nullptr || !typeName->isString()) {
        error = where + "a component needs a \"type\" string";
        return false;
    }
    const ComponentType* type = TypeRegistry::Global().Find(typeName->asString());
    // A registered type with no create function is reported as unknown too, since no scratch
    // instance could be made from it.
    if (type == nullptr || !type->create) {
        error = where + "unknown component type \"" + typeName->asString() + "\"";
        return false;
    }
    out.type = type;
    const std::string here = where + typeName->asString() + ": ";
    // A scratch instance checks each value against its field's type.
    std::unique_ptr<Component> scratch = type->create();
    ValidationContext context(library);
    for (const auto& [key, value] : data.asObject()) {
        if (key == "type") {
            continue;
        }
        if (key == "enabled") {
            if (!value.isBool()) {
                error = here + "\"enabled\" must be true or false";
                return false;
            }
            out.enabled = value.asBool();
            continue;
        }
        const FieldInfo* field = type->FindField(key);
        if (field == nullptr) {
            error = here + "unknown field \"" + key + "\"";
            return false;
        }
        std::string reason;
        if (!field->read(*scratch, value, context, reason)) {
            error = here + "field \"" + key + "\": " + reason;
            return false;
        }
        // The raw value is stored, not the one read into the scratch instance, which is destroyed
        // on return.
        out.fields.emplace(key, value);
    }
    return true;
}

// A name or tag: a string of at most kMaxNameBytes.
bool ReadLabel(const Value& data, const char* key, std::string& out, std::string& error,
               const std::string& where) {
    const Value* value = data.Find(key);
    if (value == nullptr) {
        return true;
    }
    if (!value->isString()) {
        error = where + "\"" + key + "\" must be a string";
        return false;
    }
    // Counted in bytes, so a non-ASCII letter in UTF-8 uses up more than one; exactly
    // kMaxNameBytes still passes.
    if (value->asString().size() > Template::kMaxNameBytes) {
        error = where + "\"" + key + "\" is longer than " +
                std::to_string(Template::kMaxNameBytes) + " bytes";
        return false;
    }
    out = value->asString();
    return true;
}

// The place of a node whose own name is not known yet: its parent's path.
std::string ParentPlace(const std::string& where) {
    if (where.empty()) {
        return "";
    }
    // Drops the closing slash: "Tank/Turret/" becomes "Tank/Turret: ".
    return where.substr(0, where.size() - 1) + ": ";
}

}  // namespace

Template::Template(std::string name, TemplateNode root, int poolCapacity)
    : name_(std::move(name)), root_(std::move(root)), poolCapacity_(poolCapacity) {
    // Counted without recursion; the tree may come from code, unchecked.
    objectCount_ = 0;
    // Walks the member and not the parameter, which has been moved from. The pointers stay valid
    // because the tree is not changed during the walk. The root is level 1, so a single object has
    // height 1 and a root with one child has height 2.
    std::vector<std::pair<const TemplateNode*, int>> stack{{&root_, 1}};
    while (!stack.empty()) {
        const auto [node, level] = stack.back();
        stack.pop_back();
        ++objectCount_;
        componentCount_ += node->components.size();
        height_ = std::max(height_, level);
        for (const TemplateNode& child : node->children) {
            stack.emplace_back(&child, level + 1);
        }
    }
}

bool Template::ParseNode(const Value& data, TemplateLibrary* library, TemplateNode& out,
                         std::string& error, TemplateBudget& budget, const std::string& where,
                         int depth) {
    if (!data.isObject()) {
        error = ParentPlace(where) + "an object node must be a JSON object";
        return false;
    }
    // Checked before going deeper, which also bounds the recursion of this method.
    if (depth > kMaxDepth) {
        error = ParentPlace(where) + "objects nested deeper than " + std::to_string(kMaxDepth) +
                " levels";
        return false;
    }
    std::string here = where;
    if (const Value* embedded = data.Find("template")) {
        if (!embedded->isString() || library == nullptr) {
            error = ParentPlace(where) + "\"template\" must name a template";
            return false;
        }
        std::string reason;
        auto other = library->FindTemplate(embedded->asString(), reason);
        if (!other) {
            // An error inside the other template already names its file and place.
            error = library->lastErrorNamesFile() ? reason : ParentPlace(where) + reason;
            return false;
        }
        // The embedded root takes this node's own level, hence the minus one: at depth 3, a
        // template of height 2 reaches level 4.
        if (depth - 1 + other->height() > kMaxDepth) {
            error = ParentPlace(where) + "template \"" + other->name() +
                    "\" nests objects deeper than " + std::to_string(kMaxDepth) + " levels here";
            return false;
        }
        // Copied first so that the keys read below override it; components and children given here
        // are appended to the template's own.
        out = other->root();
        // The count includes the template's root, which stands for this node, so the node is not
        // counted again.
        budget.objects += other->objectCount();
        budget.components += other->componentCount();
    } else {
        ++budget.objects;
    }
    if (budget.objects > kMaxObjects) {
        error = ParentPlace(where) + "more than " + std::to_string(kMaxObjects) + " objects";
        return false;
    }
    // Read before the other keys because later messages name the object by it. Without a "name"
    // key, an embedded template's name stays.
    if (!ReadLabel(data, "name", out.name, error, ParentPlace(where))) {
        return false;
    }
    // With the parent path "Tank/" and the name "Turret" this is "Tank/Turret: ", while children
    // are given "Tank/Turret/" as their parent path.
    here = where + out.name + ": ";
    // Unknown keys are errors, so a misspelt "postion" is reported and not silently dropped.
    for (const auto& [key, value] : data.asObject()) {
        static const char* const known[] = {"name",     "tag",      "layer", "active",
                                            "position", "rotation", "scale", "components",
                                            "children", "template"};
        bool isKnown = false;
        for (const char* k : known) {
            isKnown = isKnown || key == k;
        }
        if (!isKnown) {
            error = here + "unknown key \"" + key + "\"";
            return false;
        }
    }
    if (!ReadLabel(data, "tag", out.tag, error, here)) {
        return false;
    }
    if (const Value* layer = data.Find("layer")) {
        // A number from 0 to 31 or a name from the game's layer table.
        std::string reason;
        if (!LayerTable::Global().ReadLayer(*layer, out.layer, reason)) {
            error = here + "\"layer\": " + reason;
            return false;
        }
    }
    if (const Value* active = data.Find("active")) {
        if (!active->isBool()) {
            error = here + "\"active\" must be true or false";
            return false;
        }
        out.active = active->asBool();
    }
    if (!ReadVec3(data, "position", out.position, error, here) ||
        !ReadVec3(data, "rotation", out.rotation, error, here) ||
        !ReadVec3(data, "scale", out.scale, error, here)) {
        return false;
    }
    if (const Value* components = data.Find("components")) {
        if (!components->isArray()) {
            error = here + "\"components\" must be an array";
            return false;
        }
        // Added before parsing, so an oversized list is refused before a scratch component is
        // built for any of its items.
        budget.components += components->asArray().size();
        if (budget.components > kMaxComponents) {
            error = here + "more than " + std::to_string(kMaxComponents) + " components";
            return false;
        }
        for (const Value& item : components->asArray()) {
            TemplateComponent component;
            if (!ParseComponent(item, library, component, error, here)) {
                return false;
            }
            out.components.push_back(std::move(component));
        }
    }
    if (const Value* children = data.Find("children")) {
        if (!children->isArray()) {
            error = here + "\"children\" must be an array";
            return false;
        }
        for (const Value& item : children->asArray()) {
            TemplateNode child;
            // The same budget goes to each child, so the object limit covers the whole tree and
            // not one branch.
            if (!ParseNode(item, library, child, error, budget, where + out.name + "/",
                           depth + 1)) {
                return false;
            }
            out.children.push_back(std::move(child));
        }
    }
    return true;
}

}  // namespace engine
