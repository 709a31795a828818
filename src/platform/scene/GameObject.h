#pragma once

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/scene/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class World;
struct ComponentType;
struct ObjectPool;

/// An object in the scene tree: a name, a tag, a layer, an active flag, a transform and
/// components. Created and destroyed only through its World.
class GameObject : public Object {
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    /// The world this object lives in.
    World& world() const { return *world_; }
    /// This object's transform.
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// The tag ("Untagged" unless set).
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// The layer, 0 to 31.
    int layer() const { return layer_; }
    void SetLayer(int layer);

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// True when this object and all its ancestors are active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates; components are enabled or disabled accordingly.
    void SetActive(bool active);

    /// True when the object (its root) survives scene loads.
    bool persistent() const;

    /// Adds a component of type T; it is awoken and enabled now if the object is active.
    template <class T>
    T* AddComponent();
    /// Adds a component of a registered type.
    Component* AddComponent(const ComponentType& type);

    /// First component of type T on this object, or null.
    template <class T>
    T* GetComponent() const;
    /// Every component of type T on this object, appended to `out`.
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    /// First component of type T depth-first from this object (this object included),
    /// skipping inactive objects unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every component of type T in the subtree, depth-first, appended to `out`.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    /// First component of type T on this object or the nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent() const;

    /// All components in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Path from the root: names joined by '/'.
    std::string Path() const;

    /// Calls the named operation (declared with `Op` next to the fields) on every component
    /// of this active object that declares it, in the order they were added; returns how many
    /// answered. Arguments that do not fit an operation are logged as an error.
    int SendMessage(std::string_view name, const Value::Array& args = {});
    /// The same on this object and every active object below it, depth-first.
    int BroadcastMessage(std::string_view name, const Value::Array& args = {});

  private:
    friend class World;
    Component* Attach(std::unique_ptr<Component> component, const ComponentType& type);

    World* world_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool removed_ = false;        // destroyed, waiting to be freed (or parked in a pool)
    bool parked_ = false;         // a released clone waiting in its pool
    ObjectPool* pool_ = nullptr;  // on the root of a clone of a pooled template
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace engine {

template <class T>
T* GameObject::AddComponent() {
    return static_cast<T*>(AddComponent(TypeRegistry::Global().Of<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : components_) {
        if (auto* match = dynamic_cast<T*>(component.get())) {
            return match;
        }
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& component : components_) {
        if (auto* match = dynamic_cast<T*>(component.get())) {
            out.push_back(match);
        }
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) {
        return nullptr;
    }
    if (T* match = GetComponent<T>()) {
        return match;
    }
    for (const Transform* child : transform_.children()) {
        if (T* match = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
            return match;
        }
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) {
        return;
    }
    GetComponents<T>(out);
    for (const Transform* child : transform_.children()) {
        child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
        if (T* match = t->gameObject().GetComponent<T>()) {
            return match;
        }
    }
    return nullptr;
}

}  // namespace engine
