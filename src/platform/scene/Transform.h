#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// Frame of reference for Translate and Rotate.
enum class Space { World, Self };

/// Position, rotation and scale of a scene object, relative to its parent, and the tree links.
/// World values are derived and cached; setting them writes the local values.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    /// The scene object this transform belongs to.
    GameObject& gameObject() const { return *owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& position);
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& rotation);
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& scale);
    /// Local rotation as Euler angles (Z, then X, then Y), each in [0, 360).
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    /// Sets local position and rotation together.
    void SetLocalPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

    /// World position.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& position);
    /// World rotation.
    glm::quat rotation() const;
    void SetRotation(const glm::quat& rotation);
    /// World rotation as Euler angles, each in [0, 360).
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    /// Sets world position and rotation together.
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    /// World scale, ignoring any skew from rotated non-uniform parents.
    glm::vec3 lossyScale() const;

    /// World directions of the local axes.
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    /// Matrix from local to world space.
    const glm::mat4& localToWorldMatrix() const;
    /// Matrix from world to local space.
    glm::mat4 worldToLocalMatrix() const;
    /// Local point to world point.
    glm::vec3 TransformPoint(const glm::vec3& point) const;
    /// World point to local point.
    glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
    /// Local direction to world direction (rotation only).
    glm::vec3 TransformDirection(const glm::vec3& direction) const;
    /// World direction to local direction (rotation only).
    glm::vec3 InverseTransformDirection(const glm::vec3& direction) const;
    /// Local vector to world vector (rotation and scale).
    glm::vec3 TransformVector(const glm::vec3& vector) const;

    /// Moves by `offset`, given in world axes or in this transform's own axes.
    void Translate(const glm::vec3& offset, Space space = Space::Self);
    /// Rotates by Euler angles about world axes or own axes.
    void Rotate(const glm::vec3& degrees, Space space = Space::Self);
    /// Rotates about a world axis through a world point.
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    /// Turns forward towards a world point.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    /// The parent, or null for a root.
    Transform* parent() const { return parent_; }
    /// Re-parents; by default the world pose is kept and the local values change.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    /// The topmost ancestor (this transform for a root).
    Transform& root();
    /// Number of direct children.
    size_t childCount() const { return children_.size(); }
    /// Direct child by index, in sibling order.
    Transform* GetChild(size_t index) const { return children_[index]; }
    const std::vector<Transform*>& children() const { return children_; }
    /// Descendant by a path of child names separated by '/', active or not; null if absent.
    Transform* Find(std::string_view path) const;
    /// Index among the parent's children (or among the roots).
    size_t GetSiblingIndex() const;
    /// True if this transform is `other` or lies below it.
    bool IsChildOf(const Transform& other) const;

  private:
    friend class World;
    friend class GameObject;
    // Marks this transform and its subtree as needing new world values.
    void Invalidate();
    // Invalidate for a child: stops early where the subtree is dirty already.
    void MarkDirty();
    void UpdateWorld() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};

    // Cached world values, valid while dirty_ is false.
    mutable glm::mat4 localToWorld_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool dirty_ = true;
};

}  // namespace engine
