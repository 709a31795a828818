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

/// What one template or scene file builds, counted against the limits while it is parsed.
struct TemplateBudget {
    /// Objects built so far.
    size_t objects = 0;
    /// Components built so far.
    size_t components = 0;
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
    /// Deepest object tree a template or scene may build (the root is level 1), embedded
    /// templates included: deep enough for any model, shallow enough for every recursive walk.
    static constexpr int kMaxDepth = 200;
    /// Most objects one template or scene may build, embedded templates included.
    static constexpr size_t kMaxObjects = 50'000;
    /// Most components one template or scene may build, embedded templates included.
    static constexpr size_t kMaxComponents = 200'000;
    /// Longest object name or tag, in bytes.
    static constexpr size_t kMaxNameBytes = 256;

    Template(std::string name, TemplateNode root, int poolCapacity = 0);

    const std::string& name() const { return name_; }
    const TemplateNode& root() const { return root_; }
    /// Levels of the object tree (1 for a lone root).
    int height() const { return height_; }
    /// Objects in the tree, the root included.
    size_t objectCount() const { return objectCount_; }
    /// Components in the tree.
    size_t componentCount() const { return componentCount_; }
    /// How many destroyed clones a world keeps for reuse unless told otherwise (0: none).
    int poolCapacity() const { return poolCapacity_; }

    /// Builds a node at tree level `depth` (1 for a root) from data. Component types and
    /// field names are checked against the registry, field values against their types and
    /// declared ranges, and the tree against the limits above (`budget` counts across the
    /// nodes of one file); `error` says where and why.
    static bool ParseNode(const Value& data, TemplateLibrary* library, TemplateNode& out,
                          std::string& error, TemplateBudget& budget, const std::string& where = "",
                          int depth = 1);

  private:
    std::string name_;
    TemplateNode root_;
    int height_ = 1;
    size_t objectCount_ = 1;
    size_t componentCount_ = 0;
    int poolCapacity_ = 0;
};

}  // namespace engine
