#pragma once

#include "platform/core/Event.h"
#include "platform/core/Random.h"
#include "platform/core/ScratchLists.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RoutineScheduler.h"
#include "platform/scene/Screen.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/scene/Time.h"
#include "platform/scene/WorldSystem.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PreferenceStore;

/// Settings a world starts with.
struct WorldOptions {
    uint64_t seed = 0;
    /// Where templates and scenes are read from.
    std::filesystem::path assetsRoot;
    /// The preference store to use; an in-memory store when null.
    PreferenceStore* prefs = nullptr;
};

/// The scene graph, the scheduler and the clock: owns every scene object, calls every
/// component at its stages, and loads scenes by name.
class World {
  public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- Objects ----

    /// Creates an empty active object, a root unless a parent is given.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Clones a template into the world; all components are built and their fields set
    /// before any Awake runs. Position and rotation default to the template's own.
    GameObject* Instantiate(const Template& templ, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& templ, const glm::vec3& position,
                            const glm::quat& rotation, Transform* parent = nullptr);
    /// Asks for an object (with its subtree) or a component to be destroyed at the end of
    /// this frame, or at the end of the first frame `delay` seconds of game time later.
    /// Destroying the root of a clone of a pooled template releases it to the pool instead.
    void Destroy(Object& object, float delay = 0.0f);

    /// Pools clones of a template: destroying a clone's root keeps up to `capacity` of them
    /// (their components get OnDisable and OnDestroy, their routines stop, they leave the
    /// scene, and every Ref to them reads null), and Instantiate takes one of those before it
    /// builds a new clone. A clone taken again is made as new: each component is rebuilt
    /// (destructor, constructor), gets its template values and then Awake, OnEnable and Start
    /// as a new one would; names, tags, layers, active flags and local poses come back from
    /// the template. A clone whose tree or components were changed (objects added, moved or
    /// destroyed below it, components added or removed) is destroyed, not kept. A template
    /// whose data says "pool": N starts with capacity N; 0 ends pooling and frees the idle
    /// clones. Only templates held by shared_ptr (as the library's are) can be pooled.
    void SetPoolCapacity(const Template& templ, int capacity);
    /// Released clones of a template waiting to be taken again.
    int PooledCount(const Template& templ) const;
    /// Keeps the object's root across scene loads.
    void DontDestroyOnLoad(GameObject& object);

    /// The object at a path whose first name is a root object ("GameRoot/DataManager");
    /// inactive objects are found too. Null if absent.
    GameObject* Find(std::string_view path) const;
    /// The first active object with this tag, or null.
    GameObject* FindWithTag(std::string_view tag) const;
    /// First active component of type T anywhere, roots in order, depth-first.
    template <class T>
    T* FindObjectOfType() const;
    /// Root objects in the order they became roots.
    const std::vector<Transform*>& RootTransforms() const { return roots_; }
    /// Number of live scene objects (released clones waiting in pools not counted).
    size_t objectCount() const { return objects_.size() - parkedCount_; }

    // ---- Scenes ----

    /// Asks for a scene to be loaded at the end of this frame; false if no such scene.
    bool LoadScene(std::string_view name);
    /// Loads a scene now, outside any frame (start-up and tests); false with a logged
    /// error if it is missing or malformed.
    bool LoadSceneNow(std::string_view name);
    /// Name of the scene last loaded.
    const std::string& activeSceneName() const { return activeScene_; }
    /// Raised after a scene has loaded and its objects were awoken, with its name.
    Event<const std::string&> sceneLoaded;
    /// Raised when a load begins, before the old scene's objects are destroyed, with the
    /// new scene's name (a recording of the old scene ends here).
    Event<const std::string&> sceneUnloading;
    /// Raised during a load once the old scene's objects are gone and before the new one is
    /// built, with its name (a recording of the new scene starts here).
    Event<const std::string&> sceneBuilding;

    // ---- Frame loop ----

    /// Runs one frame that advances real time by `deltaTime` seconds: the physics steps that
    /// fit, input, Update, routines, systems' AfterUpdate (tweens), LateUpdate, rendering,
    /// then destruction and any scene load.
    void Frame(float deltaTime);

    // ---- Services ----

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    PreferenceStore& prefs() { return *prefs_; }
    TemplateLibrary& templates() { return templates_; }
    /// Screen size, refresh rate, quit request and version.
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    RoutineScheduler& routines() { return routines_; }

    /// Adds a system that takes part in the frame loop; systems run in the order added.
    template <class S>
    S& AddSystem(std::unique_ptr<S> system);
    /// The system of type S, or null.
    template <class S>
    S* GetSystem() const;

    /// Calls `fn` on each component in stage order (execution order, then creation).
    template <class Fn>
    void ForEachComponent(Fn&& fn) const;

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    // A component built from data, with the object its references are relative to (null:
    // from the roots of the scene being built).
    struct BuiltComponent {
        Component* component;
        const TemplateComponent* data;
        GameObject* base;
    };
    struct PendingDestroy {
        Ref<Object> target;
        double dueTime;
    };

    void Reparent(GameObject& object, Transform* parent);
    void RegisterComponent(Component& component);
    // Awake and OnEnable for components whose object is active, in stage order.
    void Activate(std::vector<Component*>& batch);
    void SetComponentLive(Component& component, bool live);
    void UpdateActiveInHierarchy(GameObject& object, bool parentActive,
                                 std::vector<Component*>& woken, std::vector<Component*>& slept);
    void MergeNewComponents();
    void RunStarts();
    void FlushDestroyed();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void CompactAfterDestroy();
    void RunPass(void (Component::*hook)());
    static GameObject* FindTagged(Transform& t, std::string_view tag);
    // Calls fn on every system by index: a hook may add systems while the loop runs.
    template <class Fn>
    void ForEachSystem(Fn&& fn) {
        for (size_t i = 0; i < systems_.size(); ++i) {
            fn(*systems_[i]);
        }
    }
    ObjectPool* FindPool(const Template& templ) const;
    ObjectPool* PoolFor(const Template& templ);
    // A released clone made new again, or null when the pool has none.
    GameObject* Reuse(const Template& templ, Transform* parent, const glm::vec3* position,
                      const glm::quat* rotation);
    // Whether a clone's tree still matches its template, so that it can be kept.
    static bool MatchesTemplate(const GameObject& object, const TemplateNode& node);
    // Releases a clone into its pool: the destruction hooks run, it leaves the scene.
    void Park(GameObject& root);
    void RenewTree(GameObject& object, const TemplateNode& node, GameObject* base,
                   std::vector<BuiltComponent>& built);
    // Frees idle clones beyond `keep`.
    void TrimPool(ObjectPool& pool, size_t keep);
    void BuildScene(const SceneData& scene);
    GameObject& Build(const TemplateNode& node, Transform* parent, GameObject* base,
                      std::vector<BuiltComponent>& built);
    // Sets every built component's fields, then wakes the batch.
    void ApplyFieldsAndActivate(std::vector<BuiltComponent>& built,
                                const std::vector<GameObject*>& sceneRoots, std::string_view where);

    Time time_;
    Random random_;
    Screen screen_;
    TemplateLibrary templates_;
    RoutineScheduler routines_;
    std::unique_ptr<PreferenceStore> ownPrefs_;
    PreferenceStore* prefs_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Component*> components_;     // in stage order
    std::vector<Component*> newComponents_;  // created since the last merge
    std::vector<Component*> mergeBuffer_;
    std::vector<Component*> startQueue_;
    std::vector<Component*> startBatch_;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<Ref<Object>> dueBuffer_;
    std::vector<Ref<Object>> deferredDestroy_;  // removals waiting for a pending Start
    std::vector<std::unique_ptr<Component>> removedComponents_;
    std::vector<std::unique_ptr<ObjectPool>> pools_;
    std::vector<GameObject*> arriving_;  // clones parked in this end-of-frame pass
    size_t parkedCount_ = 0;             // objects of released clones, still in objects_
    bool tearingDown_ = false;
    int flushing_ = 0;  // inside FlushDestroyed
    // Temporary lists, borrowed so that steady frames reuse their buffers.
    ScratchLists<Component*> componentLists_;
    ScratchLists<GameObject*> objectLists_;
    ScratchLists<BuiltComponent> builtLists_;
    bool rootsNeedCompact_ = false;
    std::string activeScene_;
    std::string sceneToLoad_;
};

template <class S>
S& World::AddSystem(std::unique_ptr<S> system) {
    S& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
}

template <class S>
S* World::GetSystem() const {
    for (const auto& system : systems_) {
        if (auto* match = dynamic_cast<S*>(system.get())) {
            return match;
        }
    }
    return nullptr;
}

template <class T>
T* World::FindObjectOfType() const {
    for (Transform* root : roots_) {
        if (T* match = root->gameObject().GetComponentInChildren<T>()) {
            return match;
        }
    }
    return nullptr;
}

template <class Fn>
void World::ForEachComponent(Fn&& fn) const {
    for (Component* c : components_) {
        fn(*c);
    }
}

}  // namespace engine
