#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Object;

/// Shared by an object and every Ref to it; cleared when the object is destroyed.
struct ObjectAnchor {
    Object* object = nullptr;
};

/// Base of everything that lives in a world and can be destroyed: scene objects and components.
/// References to it are kept as Ref<T>, which read as null once the object is gone.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique id of this object within the process, in order of creation.
    uint64_t instanceId() const { return instanceId_; }

    /// The anchor that Refs share; detached when this object is destroyed.
    const std::shared_ptr<ObjectAnchor>& anchor() const { return anchor_; }

    /// True once destruction was asked for (it takes effect at the end of the frame).
    bool destroyRequested() const { return destroyRequested_; }

  protected:
    void MarkDestroyRequested() { destroyRequested_ = true; }
    friend class World;

  private:
    // A new identity for an object taken from a pool: a new instance id and a new anchor,
    // so Refs to what it was before read null.
    void Renew();

    std::shared_ptr<ObjectAnchor> anchor_;
    uint64_t instanceId_;
    bool destroyRequested_ = false;
};

/// A weak reference to an Object that becomes null when the object is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object != nullptr) {
            anchor_ = static_cast<const Object*>(object)->anchor();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The object, or null when it was never set or has been destroyed.
    T* get() const {
        return anchor_ && anchor_->object ? static_cast<T*>(anchor_->object) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { anchor_.reset(); }

  private:
    std::shared_ptr<ObjectAnchor> anchor_;
};

}  // namespace engine
