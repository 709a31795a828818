/*
 * Switches scene objects on and off, attaches components and delivers messages by name. An object
 * owns its components, while the World registers them and makes them live or not. Messages run the
 * operations declared for a component's type and are dropped on objects that are removed or
 * inactive in the hierarchy.
 */
#include "platform/scene/GameObject.h"

#include "platform/core/Log.h"
#include "platform/scene/World.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    layer_ = std::clamp(layer, 0, 31);
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) {
        return;
    }
    activeSelf_ = active;
    const Transform* parent = transform_.parent();
    // A root counts as having an active parent. Under an inactive parent the object's own flag
    // still changes, but parentActive is false.
    const bool parentActive = parent == nullptr || parent->gameObject().activeInHierarchy();
    auto woken = world_->componentLists_.Borrow();
    auto slept = world_->componentLists_.Borrow();
    world_->UpdateActiveInHierarchy(*this, parentActive, *woken, *slept);
    // Both lists are gathered before this loop, and components going to sleep are handled before
    // the woken ones.
    for (Component* c : *slept) {
        world_->SetComponentLive(*c, false);
    }
    world_->Activate(*woken);
}

bool GameObject::persistent() const {
    return const_cast<Transform&>(transform_).root().gameObject().persistent_;
}

Component* GameObject::AddComponent(const ComponentType& type) {
    Component* c = Attach(type.create(), type);
    std::vector<Component*> batch{c};
    world_->Activate(batch);
    return c;
}

// Registers without activating; AddComponent makes the World::Activate call itself afterwards.
// Owner and type are set before the World is told of the component. The type is kept by address,
// so it must outlive the component.
Component* GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
    Component* c = component.get();
    c->gameObject_ = this;
    c->type_ = &type;
    components_.push_back(std::move(component));
    world_->RegisterComponent(*c);
    return c;
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const Transform* t = transform_.parent(); t != nullptr; t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

int GameObject::SendMessage(std::string_view name, const Value::Array& args) {
    if (!activeInHierarchy_ || removed_) {
        return 0;
    }
    int answered = 0;
    // By index: a receiver may add components while the message runs.
    for (size_t i = 0; i < components_.size(); ++i) {
        // The reference survives growth of the list, which holds components by pointer. The size
        // is read again each round, so a component added meanwhile gets the message too.
        Component& c = *components_[i];
        if (c.removed_) {
            continue;
        }
        const OperationInfo* operation = c.type().FindOperation(name);
        if (operation == nullptr) {
            continue;
        }
        Value result;
        std::string error;
        if (!operation->call(c, args, result, error)) {
            Log::Error("message '" + std::string(name) + "' to " + c.type().name + " on '" +
                       Path() + "': " + error);
            continue;
        }
        ++answered;
    }
    return answered;
}

int GameObject::BroadcastMessage(std::string_view name, const Value::Array& args) {
    if (!activeInHierarchy_ || removed_) {
        return 0;
    }
    int answered = SendMessage(name, args);
    // Children come after the object's own components, depth first; an inactive child adds 0
    // through the check at the top.
    for (size_t i = 0; i < transform_.children().size(); ++i) {
        answered += transform_.children()[i]->gameObject().BroadcastMessage(name, args);
    }
    return answered;
}

}  // namespace engine
