#pragma once

#include "platform/core/Object.h"
#include "platform/scene/Routine.h"

#include <string_view>

namespace engine {

class Collider;
class GameObject;
class PreferenceStore;
class Random;
class Time;
class Transform;
class World;
struct Collision;
struct ComponentType;

/// A behaviour attached to a scene object. The world calls its hooks in this order:
/// Awake (created), OnEnable, Start (before its first frame), FixedUpdate (each physics step),
/// Update (each frame), LateUpdate (each frame after all updates), collision and trigger
/// hooks (after the physics step), visibility hooks, OnDisable, OnDestroy.
/// Within one stage, components run by their type's execution order, then by creation.
class Component : public Object {
  public:
    ~Component() override;

    /// The scene object this component is attached to.
    GameObject& gameObject() const { return *gameObject_; }
    /// The transform of that scene object.
    Transform& transform() const;
    /// The world the scene object lives in.
    World& world() const;
    /// The registered type of this component (name, execution order, fields).
    const ComponentType& type() const { return *type_; }

    /// The enabled flag; a disabled component gets no frame or step calls.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// True when enabled and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Shortcuts to the world's clock, random source and preference store.
    const Time& time() const;
    Random& random() const;
    PreferenceStore& prefs() const;

    /// Starts a timed routine owned by this component; it runs until its first wait now.
    RoutineId StartRoutine(Routine routine);
    /// Ends one routine of this component; unknown ids are ignored.
    void StopRoutine(RoutineId id);
    /// Ends every routine of this component.
    void StopAllRoutines();

    /// Same-object and tree lookups, as on GameObject.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

  protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class World;
    friend class GameObject;
    friend class ComponentHooks;

    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;       // the flag as set
    bool awoken_ = false;       // Awake has run
    bool live_ = false;         // OnEnable ran more recently than OnDisable
    bool started_ = false;      // Start has run
    bool startQueued_ = false;  // waiting in the start list
    bool hasRoutines_ = false;  // may own routines
    bool removed_ = false;      // destroyed, waiting to be freed
};

/// Lets platform services (physics, rendering) call the protected hooks.
class ComponentHooks {
  public:
    static void CollisionEnter(Component& c, const Collision& collision) {
        c.OnCollisionEnter(collision);
    }
    static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
    static void BecameVisible(Component& c) { c.OnBecameVisible(); }
    static void BecameInvisible(Component& c) { c.OnBecameInvisible(); }
    /// True once Start has run and the component is active and enabled.
    static bool Running(const Component& c) { return c.started_ && c.live_; }
};

}  // namespace engine

#include "platform/scene/GameObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
