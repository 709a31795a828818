#include "platform/scene/GameObject.h"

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
    const bool parentActive = parent == nullptr || parent->gameObject().activeInHierarchy();
    auto woken = world_->componentLists_.Borrow();
    auto slept = world_->componentLists_.Borrow();
    world_->UpdateActiveInHierarchy(*this, parentActive, *woken, *slept);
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

}  // namespace engine
