#pragma once

#include "platform/core/Value.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct ComponentType;
class TemplateLibrary;

/// One component of a template node: its type and the field values it sets.
struct TemplateComponent {
    const ComponentType* type = nullptr;
    /// Field name to value; fields not named keep the component's defaults.
    Value::Object fields;
    bool enabled = true;
};

/// One scene object of a template, with its children.
struct TemplateNode {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler angles in degrees
    glm::vec3 scale{1.0f};
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
    /// True for the root of a template (also where one is embedded): references in its
    /// subtree are paths from this node.
    bool refRoot = false;
};

/// An object tree with component field values, instantiated into a world by cloning.
/// Data form (JSON): {"name", "tag", "layer" (a number or a name of the layer table),
/// "active", "position", "rotation", "scale",
/// "components": [{"type": "Name", "enabled": true, "<field>": value, ...}],
/// "children": [...]}; a node may instead be {"template": "Other", ...} to embed another
/// template, whose name, active flag and pose the node may override. A template's root may
/// also say "pool": N: up to N destroyed clones are kept and taken again by Instantiate
/// (see World::SetPoolCapacity).
class Template : public std::enable_shared_from_this<Template> {
  public:
    Template(std::string name, TemplateNode root, int poolCapacity = 0)
        : name_(std::move(name)), root_(std::move(root)), poolCapacity_(poolCapacity) {}

    const std::string& name() const { return name_; }
    const TemplateNode& root() const { return root_; }
    /// How many destroyed clones a world keeps for reuse unless told otherwise (0: none).
    int poolCapacity() const { return poolCapacity_; }

    /// Builds a node from data. Component types and field names are checked against the
    /// registry and field values against their types; `error` says where and why.
    static bool ParseNode(const Value& data, TemplateLibrary* library, TemplateNode& out,
                          std::string& error, const std::string& where = "");

  private:
    std::string name_;
    TemplateNode root_;
    int poolCapacity_ = 0;
};

}  // namespace engine
