/*
 * Builds object trees from templates, wakes their components, runs them frame by frame and frees
 * or pools them afterwards. Build creates the objects and lists their components, then
 * ApplyFieldsAndActivate fills in the data and hands the list to Activate for Awake and OnEnable.
 * New components wait in newComponents_ and startQueue_ until the next pass picks them up. Destroy
 * just queues a target; FlushDestroyed runs the hooks later, and CompactAfterDestroy clears the
 * raw pointer lists before it frees memory. LoadScene likewise records a name that Frame acts on
 * after the flush.
 */
#include "platform/scene/World.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace engine {
namespace {

// A total order (ties go by creation), so a plain sort is stable and needs no buffer.
bool StageOrder(const Component* a, const Component* b) {
    const int orderA = a->type().executionOrder;
    const int orderB = b->type().executionOrder;
    if (orderA != orderB) {
        return orderA < orderB;
    }
    return a->instanceId() < b->instanceId();
}

// Resolves {"ref": path} for one component built from data: from its template root, or
// from the roots of the scene being built.
class BuildContext final : public FieldReadContext {
  public:
    BuildContext(TemplateLibrary& library, const std::vector<GameObject*>& sceneRoots)
        : library_(library), sceneRoots_(sceneRoots) {}
    // Has to be set before each component's fields are read, as the base can differ between
    // components. Null switches FindObject to the scene roots.
    void SetBase(GameObject* base) { base_ = base; }
    GameObject* FindObject(std::string_view path) override {
        // With a base, a path that is not found gives null; the search does not go on to the scene
        // roots.
        if (base_ != nullptr) {
            if (path.empty() || path == ".") {
                return base_;
            }
            Transform* t = base_->transform().Find(path);
            return t != nullptr ? &t->gameObject() : nullptr;
        }
        // "Hud/Panel/Text" splits into the root name "Hud" and the rest "Panel/Text". Without a
        // slash, find gives npos and substr keeps the whole path as the root name.
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        for (GameObject* root : sceneRoots_) {
            if (root->name() != first) {
                continue;
            }
            if (slash == std::string_view::npos) {
                return root;
            }
            // Root names may repeat: when this root lacks the rest of the path, the loop goes on
            // to the next root of the same name.
            if (Transform* t = root->transform().Find(path.substr(slash + 1))) {
                return &t->gameObject();
            }
        }
        return nullptr;
    }
    std::shared_ptr<const Template> FindTemplate(std::string_view name) override {
        std::string error;
        auto templ = library_.FindTemplate(name, error);
        if (!templ) {
            Log::Error(error);
        }
        return templ;
    }
    bool validating() const override { return false; }

  private:
    TemplateLibrary& library_;
    const std::vector<GameObject*>& sceneRoots_;
    GameObject* base_ = nullptr;
};

}  // namespace

/// The released clones of one pooled template.
struct ObjectPool {
    // Shared ownership keeps the template alive as long as its pool, so the address that FindPool
    // compares cannot pass to another template.
    std::shared_ptr<const Template> templ;
    // Limit for idle and arriving clones together. At 0 the pool entry stays, but PoolFor returns
    // null for it.
    size_t capacity = 0;
    std::vector<GameObject*> idle;  // parked roots, the latest last
    size_t arriving = 0;            // parked in this end-of-frame pass, idle after it
};

World::World(WorldOptions options)
    : random_(options.seed),
      templates_(options.assetsRoot),
      routines_(time_),
      prefs_(options.prefs) {
    // A store given in the options is used but not owned; without one the world makes its own and
    // keeps it in ownPrefs_.
    if (prefs_ == nullptr) {
        ownPrefs_ = std::make_unique<PreferenceStore>();
        prefs_ = ownPrefs_.get();
    }
}

World::~World() {
    // Tear down every object with its OnDisable and OnDestroy, persistent ones included;
    // pooled clones are destroyed too, and the idle ones freed, while the systems still exist.
    tearingDown_ = true;
    // Destroy just queues, so roots_ does not change under this loop. The hooks run in
    // FlushDestroyed, where tearingDown_ keeps pooled clones from being parked again.
    for (Transform* root : roots_) {
        Destroy(root->gameObject());
    }
    FlushDestroyed();
    for (auto& pool : pools_) {
        TrimPool(*pool, 0);
    }
    pools_.clear();
    systems_.clear();
}

// ---- Objects ----

GameObject& World::CreateObject(std::string name, Transform* parent) {
    // objects_ owns the object; roots_ and the children lists hold plain pointers. Those stay
    // valid when the vector grows, because the object itself does not move.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    if (parent != nullptr) {
        // A new object has no components yet, so linking it needs no activation pass.
        object.transform().parent_ = parent;
        parent->children_.push_back(&object.transform());
        // Correct for an object that is active itself; Build sets the flag again from the template
        // node.
        object.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    } else {
        roots_.push_back(&object.transform());
    }
    return object;
}

void World::Reparent(GameObject& object, Transform* parent) {
    Transform& t = object.transform();
    if (t.parent_ != nullptr) {
        std::erase(t.parent_->children_, &t);
    } else {
        std::erase(roots_, &t);
    }
    t.parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(&t);
    } else {
        roots_.push_back(&t);
    }
    const bool parentActive = parent == nullptr || parent->gameObject().activeInHierarchy();
    // The affected components are collected before the first hook runs, since a hook may change
    // the tree that is being walked.
    auto woken = componentLists_.Borrow();
    auto slept = componentLists_.Borrow();
    UpdateActiveInHierarchy(object, parentActive, *woken, *slept);
    // Components that fall asleep get OnDisable before the woken ones get Awake and OnEnable.
    for (Component* c : *slept) {
        SetComponentLive(*c, false);
    }
    Activate(*woken);
}

void World::UpdateActiveInHierarchy(GameObject& object, bool parentActive,
                                    std::vector<Component*>& woken,
                                    std::vector<Component*>& slept) {
    const bool active = parentActive && object.activeSelf_;
    // Components are listed just when the effective state flips. An object with activeSelf_ true
    // that moves under an inactive parent goes to slept; one with activeSelf_ false was inactive
    // before and is not listed.
    if (active != object.activeInHierarchy_) {
        object.activeInHierarchy_ = active;
        for (auto& c : object.components_) {
            (active ? woken : slept).push_back(c.get());
        }
    }
    for (Transform* child : object.transform().children_) {
        UpdateActiveInHierarchy(child->gameObject(), active, woken, slept);
    }
}

void World::RegisterComponent(Component& component) {
    // The component joins components_ in MergeNewComponents, at the start of the next pass, so a
    // pass in progress keeps its list unchanged.
    newComponents_.push_back(&component);
}

void World::Activate(std::vector<Component*>& batch) {
    // Awake and OnEnable run as a pair for each component, so the OnEnable of an early one comes
    // before the Awake of a later one in the batch.
    std::sort(batch.begin(), batch.end(), StageOrder);
    for (Component* c : batch) {
        // Tested per component because an earlier hook may have removed it or switched its object
        // off. A component skipped for an inactive object keeps awoken_ false and gets its Awake
        // when the object becomes active.
        if (c->removed_ || !c->gameObject_->activeInHierarchy_) {
            continue;
        }
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        // Awake may have disabled the component or deactivated its object.
        if (c->enabled_ && !c->removed_ && c->gameObject_->activeInHierarchy_) {
            SetComponentLive(*c, true);
        }
    }
}

void World::SetComponentLive(Component& c, bool live) {
    // Asking for the present state does nothing, so OnEnable and OnDisable alternate strictly for
    // a component that goes through here.
    if (live == c.live_) {
        return;
    }
    // Set before the hook runs, so a call back into this method from the hook sees the new state
    // and does not repeat the hook.
    c.live_ = live;
    if (live) {
        // A component switched on, off and on again before its first start pass is queued once,
        // thanks to startQueued_.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(&c);
        }
        c.OnEnable();
    } else {
        c.OnDisable();
    }
}

GameObject* World::Instantiate(const Template& templ, Transform* parent) {
    // A parked clone is preferred to a new one. Either way Awake and OnEnable of the active
    // components have run on return, while Start waits for the next start pass.
    if (GameObject* reused = Reuse(templ, parent, nullptr, nullptr)) {
        return reused;
    }
    auto built = builtLists_.Borrow();
    GameObject& root = Build(templ.root(), parent, nullptr, *built);
    // The pool is recorded on the root alone, and before activation, so the mark is in place when
    // the first hook runs.
    root.pool_ = PoolFor(templ);
    ApplyFieldsAndActivate(*built, {}, templ.name());
    return &root;
}

GameObject* World::Instantiate(const Template& templ, const glm::vec3& position,
                               const glm::quat& rotation, Transform* parent) {
    if (GameObject* reused = Reuse(templ, parent, &position, &rotation)) {
        return reused;
    }
    auto built = builtLists_.Borrow();
    GameObject& root = Build(templ.root(), parent, nullptr, *built);
    root.pool_ = PoolFor(templ);
    // Placed before activation, so that Awake and OnEnable already find the object at its
    // requested position and not at the template's.
    root.transform().SetPositionAndRotation(position, rotation);
    ApplyFieldsAndActivate(*built, {}, templ.name());
    return &root;
}

GameObject& World::Build(const TemplateNode& node, Transform* parent, GameObject* base,
                         std::vector<BuiltComponent>& built) {
    // Objects are made parent first, and no activation hook runs during the walk. That is why the
    // parent's activeInHierarchy_ is final when its children read it.
    GameObject& object = CreateObject(node.name, parent);
    object.tag_ = node.tag;
    object.layer_ = node.layer;
    object.activeSelf_ = node.active;
    object.activeInHierarchy_ =
        node.active && (parent == nullptr || parent->gameObject().activeInHierarchy_);
    Transform& t = object.transform();
    t.SetLocalPosition(node.position);
    t.SetLocalRotation(math::Euler(node.rotation));
    t.SetLocalScale(node.scale);
    // From this node downwards, references are resolved from this object, until a deeper refRoot
    // node replaces it. With no such node above, base stays null and paths start at the scene
    // roots.
    if (node.refRoot) {
        base = &object;
    }
    for (const TemplateComponent& tc : node.components) {
        std::unique_ptr<Component> component = tc.type->create();
        component->enabled_ = tc.enabled;
        Component* c = object.Attach(std::move(component), *tc.type);
        // Stores the address of the template's component data, so the template has to stay alive
        // until ApplyFieldsAndActivate is done.
        built.push_back(BuiltComponent{c, &tc, base});
    }
    for (const TemplateNode& child : node.children) {
        Build(child, &t, base, built);
    }
    return object;
}

void World::ApplyFieldsAndActivate(std::vector<BuiltComponent>& built,
                                   const std::vector<GameObject*>& sceneRoots,
                                   std::string_view where) {
    // Fields of the whole list are set before the first Awake. A reference can therefore point at
    // any object of the tree, and no Awake meets a neighbour whose data is still to come.
    BuildContext context(templates_, sceneRoots);
    for (const BuiltComponent& b : built) {
        context.SetBase(b.base);
        for (const auto& [name, value] : b.data->fields) {
            const FieldInfo* field = b.data->type->FindField(name);
            std::string error;
            // A field that is unknown or does not fit is logged with its place and skipped; the
            // remaining fields are still read.
            if (field == nullptr || !field->read(*b.component, value, context, error)) {
                Log::Error("{}: {}: {}.{}: {}", where, b.component->gameObject().Path(),
                           b.data->type->name, name, field == nullptr ? "unknown field" : error);
            }
        }
    }
    // The components are copied to a list of their own because Activate sorts its batch in place.
    auto batch = componentLists_.Borrow();
    for (const BuiltComponent& b : built) {
        batch->push_back(b.component);
    }
    Activate(*batch);
}

void World::Destroy(Object& object, float delay) {
    // With a delay of 2 at time 10 the target is due at 12, and the first flush at or after that
    // takes it. Zero or a negative delay gives minus infinity, which is due at the next flush
    // whatever the clock says.
    const double due = delay > 0.0f ? time_.time_ + static_cast<double>(delay)
                                    : -std::numeric_limits<double>::infinity();
    if (delay <= 0.0f) {
        object.MarkDestroyRequested();
    }
    // The Ref lets an entry outlive its target: if the object is gone when the entry falls due, it
    // reads null and is skipped.
    destroyQueue_.push_back(PendingDestroy{Ref<Object>(&object), due});
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The mark goes on the root because LoadSceneNow looks at roots alone; the whole tree around
    // the object is kept with it.
    object.transform().root().gameObject().persistent_ = true;
}

GameObject* World::Find(std::string_view path) const {
    // Leading slashes are ignored, so "/Hud/Panel" and "Hud/Panel" find the same object.
    while (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (Transform* root : roots_) {
        GameObject& object = root->gameObject();
        // A destroyed root stays in roots_ until CompactAfterDestroy, so a search made from a hook
        // has to pass over it.
        if (object.removed_ || object.name() != first) {
            continue;
        }
        if (slash == std::string_view::npos) {
            return &object;
        }
        if (Transform* found = root->Find(path.substr(slash + 1))) {
            return &found->gameObject();
        }
    }
    return nullptr;
}

// Depth-first, active objects only, the object itself first.
GameObject* World::FindTagged(Transform& t, std::string_view tag) {
    GameObject& object = t.gameObject();
    // An inactive object ends the search of its whole branch, as nothing below it can be active
    // either.
    if (!object.activeInHierarchy_ || object.removed_) {
        return nullptr;
    }
    if (object.CompareTag(tag)) {
        return &object;
    }
    for (Transform* child : t.children()) {
        if (GameObject* found = FindTagged(*child, tag)) {
            return found;
        }
    }
    return nullptr;
}

namespace {

// Children before their parent.
void CollectPostOrder(GameObject& object, std::vector<GameObject*>& out) {
    // For A with children B and C, and D below B, the result is D, B, C, A.
    for (Transform* child : object.transform().children()) {
        CollectPostOrder(child->gameObject(), out);
    }
    out.push_back(&object);
}

}  // namespace

GameObject* World::FindWithTag(std::string_view tag) const {
    for (Transform* root : roots_) {
        if (GameObject* found = FindTagged(*root, tag)) {
            return found;
        }
    }
    return nullptr;
}

// ---- Destruction ----

void World::FlushDestroyed() {
    // While this is not zero, TrimPool leaves the freeing to CompactAfterDestroy.
    ++flushing_;
    // OnDestroy may destroy more objects: go on until nothing due is left.
    for (;;) {
        // Due entries are moved out of the queue before any hook runs, because a hook that calls
        // Destroy appends to destroyQueue_ and would upset a walk over it.
        dueBuffer_.clear();
        const double now = time_.time_;
        for (auto it = destroyQueue_.begin(); it != destroyQueue_.end();) {
            if (it->dueTime <= now) {
                dueBuffer_.push_back(it->target);
                it = destroyQueue_.erase(it);
            } else {
                ++it;
            }
        }
        if (dueBuffer_.empty()) {
            break;
        }
        for (const Ref<Object>& target : dueBuffer_) {
            Object* object = target.get();
            if (object == nullptr) {
                continue;
            }
            if (auto* go = dynamic_cast<GameObject*>(object)) {
                // Already handled: the object was queued twice, or went together with an ancestor.
                if (go->removed_) {
                    continue;
                }
                // Clones parked earlier in this pass count towards the limit. With a capacity of
                // 4, 3 idle and 1 arriving, the next clone is destroyed for good.
                ObjectPool* pool = go->pool_;
                if (pool != nullptr && !tearingDown_ &&
                    pool->idle.size() + pool->arriving < pool->capacity &&
                    MatchesTemplate(*go, pool->templ->root())) {
                    Park(*go);
                } else {
                    DestroyNow(*go);
                }
            } else if (auto* c = dynamic_cast<Component*>(object)) {
                if (c->removed_) {
                    continue;
                }
                // A component removed in the frame it was created still gets its Start
                // first: its removal waits for the frame after that start pass.
                if (c->startQueued_ && !c->started_) {
                    // Kept apart until the loop ends. Put back in the queue at once, the entry
                    // would be due again on the next round and the loop would not finish.
                    deferredDestroy_.push_back(target);
                    continue;
                }
                DestroyComponentNow(*c);
            }
        }
    }
    for (Ref<Object>& target : deferredDestroy_) {
        destroyQueue_.push_back({std::move(target), time_.time_});
    }
    deferredDestroy_.clear();
    CompactAfterDestroy();
    --flushing_;
}

void World::DestroyNow(GameObject& object) {
    // Children go first, then the object itself; each component gets OnDisable if it was
    // enabled and OnDestroy if it had woken.
    auto subtree = objectLists_.Borrow();
    // The list is taken before the hooks, so it stays fixed even if a hook moves children about.
    CollectPostOrder(object, *subtree);
    for (GameObject* o : *subtree) {
        // The whole subtree is marked before the first hook, so each hook finds its relatives
        // already removed, and a separate request for one of them is ignored later.
        o->removed_ = true;
        o->MarkDestroyRequested();
    }
    for (GameObject* o : *subtree) {
        for (auto& c : o->components_) {
            if (c->removed_) {
                continue;
            }
            c->removed_ = true;
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
            if (c->awoken_) {
                c->OnDestroy();
            }
            if (c->hasRoutines_) {
                routines_.StopAll(*c);
            }
        }
    }
    // Detach the subtree; its objects are freed together in CompactAfterDestroy.
    Transform& t = object.transform();
    // The topmost link alone is cut. Links inside the subtree stay, since Park still compares and
    // walks the tree afterwards. A root stays listed until one sweep in CompactAfterDestroy takes
    // out the removed roots together.
    if (t.parent_ != nullptr) {
        std::erase(t.parent_->children_, &t);
        t.parent_ = nullptr;
    } else {
        rootsNeedCompact_ = true;
    }
}

void World::DestroyComponentNow(Component& c) {
    c.removed_ = true;
    if (c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
    if (c.awoken_) {
        c.OnDestroy();
    }
    if (c.hasRoutines_) {
        routines_.StopAll(c);
    }
    auto& list = c.gameObject_->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            // Moved aside and not freed yet, because components_, newComponents_ and startQueue_
            // may still point to it until CompactAfterDestroy.
            removedComponents_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void World::CompactAfterDestroy() {
    auto removed = [](const Component* c) { return c->removed_; };
    // These lists are cleaned first because the test reads removed_ from each component; once
    // objects_ and removedComponents_ let go of the memory, the pointers would dangle.
    std::erase_if(components_, removed);
    std::erase_if(newComponents_, removed);
    std::erase_if(startQueue_, removed);
    if (rootsNeedCompact_) {
        std::erase_if(roots_, [](Transform* t) { return t->gameObject().removed_; });
        rootsNeedCompact_ = false;
    }
    // Parked clones stay: their pool owns them through this list. They can be taken again
    // only now that no list of the frame holds their components.
    std::erase_if(objects_,
                  [](const std::unique_ptr<GameObject>& o) { return o->removed_ && !o->parked_; });
    removedComponents_.clear();
    for (GameObject* root : arriving_) {
        // The clone passes from arriving to idle, so the sum that is checked against the capacity
        // stays the same.
        root->pool_->arriving--;
        root->pool_->idle.push_back(root);
    }
    arriving_.clear();
}

// ---- Pools ----

ObjectPool* World::FindPool(const Template& templ) const {
    for (const auto& pool : pools_) {
        if (pool->templ.get() == &templ) {
            return pool.get();
        }
    }
    return nullptr;
}

ObjectPool* World::PoolFor(const Template& templ) {
    if (ObjectPool* pool = FindPool(templ)) {
        // An existing pool wins over the template's own poolCapacity, so a capacity set through
        // SetPoolCapacity, 0 included, stays in force.
        return pool->capacity > 0 ? pool : nullptr;
    }
    if (templ.poolCapacity() <= 0) {
        return nullptr;
    }
    SetPoolCapacity(templ, templ.poolCapacity());
    // Looked up again because SetPoolCapacity may refuse the template; the result is then null and
    // the clone is not pooled.
    return FindPool(templ);
}

void World::SetPoolCapacity(const Template& templ, int capacity) {
    ObjectPool* pool = FindPool(templ);
    if (pool == nullptr) {
        std::shared_ptr<const Template> owner = templ.weak_from_this().lock();
        if (owner == nullptr) {
            Log::Warning("template \"{}\" is not held by a shared_ptr: it cannot be pooled",
                         templ.name());
            return;
        }
        pools_.push_back(std::make_unique<ObjectPool>());
        pool = pools_.back().get();
        pool->templ = std::move(owner);
    }
    // A negative capacity counts as 0. Lowering it from 8 to 3 with 5 idle clones frees 2 of them
    // in TrimPool.
    pool->capacity = static_cast<size_t>(std::max(capacity, 0));
    pool->idle.reserve(pool->capacity);
    TrimPool(*pool, pool->capacity);
}

int World::PooledCount(const Template& templ) const {
    const ObjectPool* pool = FindPool(templ);
    // Clones parked in a flush that is still running are not counted until it ends.
    return pool == nullptr ? 0 : static_cast<int>(pool->idle.size());
}

bool World::MatchesTemplate(const GameObject& object, const TemplateNode& node) {
    // Compares shape and component types by position, because RenewTree later pairs objects and
    // components with template nodes by index. Names, tags and field values may differ, as renewal
    // sets them again.
    if (object.components_.size() != node.components.size() ||
        object.transform_.children_.size() != node.children.size()) {
        return false;
    }
    for (size_t i = 0; i < node.components.size(); ++i) {
        const ComponentType* type = node.components[i].type;
        if (object.components_[i]->type_ != type || type->rebuild == nullptr) {
            return false;
        }
    }
    for (size_t i = 0; i < node.children.size(); ++i) {
        const GameObject& child = object.transform_.children_[i]->gameObject();
        // A child with a pool of its own is a separate clone that was moved in here, so the tree
        // is refused even if the shape fits.
        if (child.pool_ != nullptr || !MatchesTemplate(child, node.children[i])) {
            return false;
        }
    }
    return true;
}

void World::Park(GameObject& root) {
    // The hooks of a destruction, in its order. A hook may still change the tree or the
    // pool's capacity: then the clone is freed like any destroyed object.
    DestroyNow(root);
    ObjectPool& pool = *root.pool_;
    // Both tests are repeated because the hooks have just run. On return parked_ is still false,
    // so CompactAfterDestroy frees the clone.
    if (pool.idle.size() + pool.arriving >= pool.capacity ||
        !MatchesTemplate(root, pool.templ->root())) {
        return;
    }
    // Every Ref to the clone reads null from now on.
    auto subtree = objectLists_.Borrow();
    CollectPostOrder(root, *subtree);
    for (GameObject* o : *subtree) {
        o->parked_ = true;
        o->anchor_->object = nullptr;
        for (auto& c : o->components_) {
            c->anchor_->object = nullptr;
        }
    }
    // Counts objects and not clones: a clone of 3 objects adds 3, and RenewTree takes off one for
    // each object.
    parkedCount_ += subtree->size();
    pool.arriving++;
    arriving_.push_back(&root);
}

GameObject* World::Reuse(const Template& templ, Transform* parent, const glm::vec3* position,
                         const glm::quat* rotation) {
    ObjectPool* pool = FindPool(templ);
    if (pool == nullptr || pool->idle.empty()) {
        return nullptr;
    }
    // The clone parked last is taken first. It leaves the pool before any hook runs, so an Awake
    // that instantiates the same template cannot receive it too.
    GameObject& root = *pool->idle.back();
    pool->idle.pop_back();
    // Back into the scene where a new clone would go, then made new from the top down.
    root.transform_.parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(&root.transform_);
    } else {
        roots_.push_back(&root.transform_);
    }
    auto built = builtLists_.Borrow();
    RenewTree(root, templ.root(), nullptr, *built);
    // A null position keeps the template's own placement; with a position, rotation must be given
    // too.
    if (position != nullptr) {
        root.transform_.SetPositionAndRotation(*position, *rotation);
    }
    ApplyFieldsAndActivate(*built, {}, templ.name());
    return &root;
}

void World::RenewTree(GameObject& object, const TemplateNode& node, GameObject* base,
                      std::vector<BuiltComponent>& built) {
    object.Renew();
    object.parked_ = false;
    object.removed_ = false;
    object.persistent_ = false;
    object.name_ = node.name;
    object.tag_ = node.tag;
    object.layer_ = node.layer;
    object.activeSelf_ = node.active;
    // Parents are renewed before their children, so the parent's flag already holds its new value
    // here.
    const Transform* parent = object.transform_.parent_;
    object.activeInHierarchy_ =
        node.active && (parent == nullptr || parent->gameObject().activeInHierarchy_);
    Transform& t = object.transform_;
    t.SetLocalPosition(node.position);
    t.SetLocalRotation(math::Euler(node.rotation));
    t.SetLocalScale(node.scale);
    --parkedCount_;
    if (node.refRoot) {
        base = &object;
    }
    for (size_t i = 0; i < node.components.size(); ++i) {
        const TemplateComponent& tc = node.components[i];
        Component& c = *object.components_[i];
        // The destructor and constructor run in the same memory, which wipes the owner, type and
        // enabled flag; they have to be set after this call. The component is registered again
        // because CompactAfterDestroy took it out of the frame lists.
        tc.type->rebuild(c);
        c.gameObject_ = &object;
        c.type_ = tc.type;
        c.enabled_ = tc.enabled;
        RegisterComponent(c);
        built.push_back(BuiltComponent{&c, &tc, base});
    }
    for (size_t i = 0; i < node.children.size(); ++i) {
        // The index is valid for both lists because Park accepted the tree after MatchesTemplate
        // had compared their sizes.
        RenewTree(t.children_[i]->gameObject(), node.children[i], base, built);
    }
}

void World::TrimPool(ObjectPool& pool, size_t keep) {
    if (pool.idle.size() <= keep) {
        return;
    }
    // The first entries are kept, so the clones parked longest stay and the later ones go.
    for (size_t i = keep; i < pool.idle.size(); ++i) {
        auto subtree = objectLists_.Borrow();
        CollectPostOrder(*pool.idle[i], *subtree);
        for (GameObject* o : *subtree) {
            o->parked_ = false;  // still removed: freed below
        }
        parkedCount_ -= subtree->size();
    }
    // The pool drops its pointers before the objects behind them are freed.
    pool.idle.resize(keep);
    // During an end-of-frame pass other destroyed objects wait in the list with their
    // components still listed: the pass's own clean-up frees these with them.
    if (flushing_ == 0) {
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) {
            return o->removed_ && !o->parked_;
        });
    }
}

// ---- Scenes ----

bool World::LoadScene(std::string_view name) {
    std::string error;
    // The name is checked now, so the caller learns of a bad one at once. The load itself waits
    // for the end of the frame, and a later request in the same frame replaces this one.
    if (!templates_.FindScene(name, error)) {
        Log::Error(error);
        return false;
    }
    sceneToLoad_ = std::string(name);
    return true;
}

bool World::LoadSceneNow(std::string_view name) {
    std::string error;
    // Looked up before anything is torn down, so a failure leaves the current scene as it is.
    auto scene = templates_.FindScene(name, error);
    if (!scene) {
        Log::Error(error);
        return false;
    }
    // Values written without an explicit save are kept at every scene change.
    prefs_->SaveIfDirty();
    sceneUnloading.Invoke(scene->name);
    for (Transform* root : roots_) {
        if (!root->gameObject().persistent_) {
            Destroy(root->gameObject());
        }
    }
    // Flushed here so that the old scene's hooks have run before the first new object is built.
    FlushDestroyed();
    sceneBuilding.Invoke(scene->name);
    BuildScene(*scene);
    // Set after the build, so Awake and OnEnable in the new scene still run under the previous
    // scene's name.
    activeScene_ = scene->name;
    ForEachSystem([&](WorldSystem& system) { system.SceneLoaded(*this); });
    sceneLoaded.Invoke(activeScene_);
    return true;
}

void World::BuildScene(const SceneData& scene) {
    std::vector<BuiltComponent> built;
    std::vector<GameObject*> sceneRoots;
    // The roots are all built before any field is read, so a component in the first root can refer
    // to an object in the last.
    for (const TemplateNode& node : scene.roots) {
        sceneRoots.push_back(&Build(node, nullptr, nullptr, built));
    }
    ApplyFieldsAndActivate(built, sceneRoots, scene.name);
}

// ---- Frame loop ----

void World::MergeNewComponents() {
    if (newComponents_.empty()) {
        return;
    }
    // components_ is already in order, so sorting the new ones and merging is enough: orders 0 and
    // 10 with a new 5 give 0, 5, 10. Both inputs must follow StageOrder.
    std::sort(newComponents_.begin(), newComponents_.end(), StageOrder);
    mergeBuffer_.clear();
    mergeBuffer_.reserve(components_.size() + newComponents_.size());
    std::merge(components_.begin(), components_.end(), newComponents_.begin(), newComponents_.end(),
               std::back_inserter(mergeBuffer_), StageOrder);
    components_.swap(mergeBuffer_);
    newComponents_.clear();
}

void World::RunStarts() {
    if (startQueue_.empty()) {
        return;
    }
    // Components made ready during these Starts wait for the next start pass.
    startBatch_.swap(startQueue_);
    std::sort(startBatch_.begin(), startBatch_.end(), StageOrder);
    for (Component* c : startBatch_) {
        // Cleared even when Start is skipped, so a component that is disabled now is queued again
        // by SetComponentLive when it is next enabled.
        c->startQueued_ = false;
        if (c->live_ && !c->started_ && !c->removed_) {
            c->started_ = true;
            c->Start();
        }
    }
    startBatch_.clear();
}

void World::RunPass(void (Component::*hook)()) {
    MergeNewComponents();
    // The list does not change during a pass: new components wait in newComponents_ and
    // removals wait for the end of the frame.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        // Tested right before the call, so a component disabled by an earlier one in the same pass
        // is left out.
        if (c->started_ && c->live_) {
            (c->*hook)();
        }
    }
}

void World::Frame(float deltaTime) {
    time_.frameCount_++;
    time_.unscaledDeltaTime_ = deltaTime;
    time_.unscaledTime_ += deltaTime;
    // The frame time is limited first and scaled second, so a time scale above 1 can still exceed
    // maximumDeltaTime_.
    const float scaled = std::min(deltaTime, time_.maximumDeltaTime_) * time_.timeScale_;
    const double frameStart = time_.time_;

    // Fixed steps as game time accrues, capped so one slow frame cannot snowball.
    const double step = time_.fixedDeltaTime_;
    // A maximum of 0.25 with steps of 0.0625 allows 4 steps; a fraction is rounded up.
    const int maxSteps =
        static_cast<int>(std::ceil(time_.maximumDeltaTime_ / time_.fixedDeltaTime_));
    time_.fixedAccumulator_ += scaled;
    int steps = 0;
    // The small tolerance lets a step run when rounding has left the accumulator a hair below a
    // full step.
    while (time_.fixedAccumulator_ + 1e-9 >= step && steps < maxSteps) {
        time_.fixedAccumulator_ -= step;
        ++steps;
        time_.fixedStepCount_++;
        time_.fixedTime_ += step;
        // During a step the game clock shows fixed time; the frame's own time is restored from
        // frameStart below.
        time_.time_ = time_.fixedTime_;
        time_.inFixedStep_ = true;
        // Starts run before the pass, so a component has had its Start before its first
        // FixedUpdate.
        RunStarts();
        RunPass(&Component::FixedUpdate);
        ForEachSystem(
            [&](WorldSystem& system) { system.PhysicsStep(*this, time_.fixedDeltaTime_); });
        routines_.ResumeFixedStep();
        time_.inFixedStep_ = false;
    }
    // The backlog beyond the cap is dropped from game time as well, so that frame time never
    // runs ahead of the time physics covered.
    float advanced = scaled;
    // Take steps of 0.0625, at most 4, an empty accumulator and scaled time 0.5. The steps use
    // 0.25 and leave 0.25; one step of 0.0625 is kept, and the other 0.1875 is taken off, so the
    // frame advances by 0.3125.
    if (steps == maxSteps && time_.fixedAccumulator_ > step) {
        advanced -= static_cast<float>(time_.fixedAccumulator_ - step);
        time_.fixedAccumulator_ = step;
    }

    // The frame proper.
    time_.time_ = frameStart + advanced;
    time_.deltaTime_ = advanced;
    ForEachSystem([&](WorldSystem& system) { system.PollInput(*this); });
    RunStarts();
    RunPass(&Component::Update);
    // Routines resume between Update and LateUpdate, so LateUpdate sees what they changed in this
    // frame.
    routines_.ResumeFrame();
    ForEachSystem([&](WorldSystem& system) { system.AfterUpdate(*this, advanced); });
    RunPass(&Component::LateUpdate);
    ForEachSystem([&](WorldSystem& system) { system.Render(*this); });

    // End of frame: destruction, then a scene load asked for during the frame.
    FlushDestroyed();
    if (!sceneToLoad_.empty()) {
        // The request is taken out before loading, so a LoadScene call from a hook during the load
        // is kept for the next frame. The clear is needed because a moved-from string has no
        // guaranteed content.
        const std::string name = std::move(sceneToLoad_);
        sceneToLoad_.clear();
        LoadSceneNow(name);
    }
}

}  // namespace engine
