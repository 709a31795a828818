/*
 * Keeps each object's pose as local values and derives the world matrix and rotation from them on
 * demand. Local setters store a value and mark the subtree dirty; world getters go through
 * UpdateWorld, which brings the ancestors up to date first and then caches the result. World
 * setters convert their argument into the parent's space and end in the local setters. The caching
 * rests on one invariant: below a dirty transform, everything is dirty. Code that changes a local
 * value or a parent link must therefore call Invalidate.
 */
#include "platform/scene/Transform.h"

#include "platform/core/MathUtil.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

void Transform::MarkDirty() {
    if (dirty_) {
        // Children of a dirty transform are dirty already.
        return;
    }
    dirty_ = true;
    for (Transform* child : children_) {
        child->MarkDirty();
    }
}

void Transform::UpdateWorld() const {
    if (!dirty_) {
        return;
    }
    // Read right to left: scale, rotate, translate. With scale 2, a turn of 90 degrees about Y and
    // position (5,0,0), the point (1,0,0) becomes (2,0,0), then (0,0,-2), then (5,0,-2).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    if (parent_ != nullptr) {
        localToWorld_ = parent_->localToWorldMatrix() * local;
        // Rotation is carried separately because the matrix also holds scale and possibly skew.
        // Normalizing stops rounding errors from growing down a deep chain.
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

// Unlike MarkDirty, this visits the children even if the transform is already dirty; each dirty
// child ends its own branch at once.
void Transform::Invalidate() {
    dirty_ = true;
    for (Transform* child : children_) {
        child->MarkDirty();
    }
}

void Transform::SetLocalPosition(const glm::vec3& position) {
    localPosition_ = position;
    Invalidate();
}

void Transform::SetLocalRotation(const glm::quat& rotation) {
    // The stored rotation is kept at unit length, so repeated Rotate calls do not let it drift and
    // start to distort vectors.
    localRotation_ = glm::normalize(rotation);
    Invalidate();
}

void Transform::SetLocalScale(const glm::vec3& scale) {
    localScale_ = scale;
    Invalidate();
}

glm::vec3 Transform::localEulerAngles() const {
    return math::EulerAngles(localRotation_);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(math::Euler(degrees));
}

void Transform::SetLocalPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    // Written directly because SetLocalRotation invalidates for both values, saving one walk over
    // the subtree.
    localPosition_ = position;
    SetLocalRotation(rotation);
}

glm::vec3 Transform::position() const {
    return glm::vec3(localToWorldMatrix()[3]);
}

void Transform::SetPosition(const glm::vec3& position) {
    if (parent_ == nullptr) {
        SetLocalPosition(position);
    } else {
        // A local position is a point in the parent's space. Under an unrotated parent at (10,0,0)
        // with scale 2, world (14,0,0) is stored as (2,0,0).
        SetLocalPosition(glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(position, 1.0f)));
    }
}

glm::quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(const glm::quat& rotation) {
    if (parent_ == nullptr) {
        SetLocalRotation(rotation);
    } else {
        // World rotation is parent * local, so local is inverse(parent) * world; quaternion
        // products do not commute, so the order matters.
        SetLocalRotation(glm::inverse(parent_->rotation()) * rotation);
    }
}

glm::vec3 Transform::eulerAngles() const {
    return math::EulerAngles(rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(math::Euler(degrees));
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    // The order is free: SetPosition depends on the parent's matrix, not on this transform's own
    // rotation.
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::lossyScale() const {
    // Multiplies axis by axis up the parent chain on each call, without a cache: a child scale of
    // (3,1,1) under (2,1,1) gives (6,1,1).
    return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::forward() const {
    // Uses the rotation rather than the matrix, so the axis has length 1 whatever the scale.
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

const glm::mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    // Inverted anew on each call, so keep the result when converting many points. The inverse
    // exists only while no scale in the chain is zero.
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::TransformPoint(const glm::vec3& point) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& direction) const {
    return rotation() * direction;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& direction) const {
    return glm::inverse(rotation()) * direction;
}

glm::vec3 Transform::TransformVector(const glm::vec3& vector) const {
    // The w of 0 leaves out the translation, while TransformPoint uses 1 to include it. Scale does
    // apply: at scale 3 a unit vector comes out with length 3.
    return glm::vec3(localToWorldMatrix() * glm::vec4(vector, 0.0f));
}

void Transform::Translate(const glm::vec3& offset, Space space) {
    if (space == Space::World) {
        SetPosition(position() + offset);
    } else {
        // Turns the offset but does not scale it, so Self offsets are also distances in world
        // units.
        SetPosition(position() + TransformDirection(offset));
    }
}

void Transform::Rotate(const glm::vec3& degrees, Space space) {
    const glm::quat delta = math::Euler(degrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; the world case puts delta
        // on the left of the world rotation.
        SetLocalRotation(localRotation_ * delta);
    } else {
        SetRotation(delta * rotation());
    }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const glm::quat delta = math::AngleAxis(degrees, axis);
    // Swings the offset from the pivot: 180 degrees about Y around the origin takes (2,0,0) to
    // (-2,0,0). The next line turns the object by the same amount.
    SetPosition(point + delta * (position() - point));
    SetRotation(delta * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 direction = target - position();
    // Compares the squared distance, so a target within about 1e-6 units gives no usable direction
    // and the rotation stays as it is.
    if (glm::dot(direction, direction) > 1e-12f) {
        SetRotation(math::LookRotation(direction, worldUp));
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    // Refuse cycles: a transform cannot move below its own descendant.
    if (parent != nullptr && parent->IsChildOf(*this)) {
        return;
    }
    // The world pose must be read before Reparent changes the link it is derived from.
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::vec3 worldScale = lossyScale();
    owner_->world().Reparent(*owner_, parent);
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = parent_ != nullptr ? parent_->lossyScale() : glm::vec3(1.0f);
        // Divides out the new parent's scale: world 6 under parent 2 becomes local 3. An axis
        // where the parent has scale 0 gets 0 instead of a division by zero.
        SetLocalScale(glm::vec3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : 0.0f,
                                parentScale.y != 0.0f ? worldScale.y / parentScale.y : 0.0f,
                                parentScale.z != 0.0f ? worldScale.z / parentScale.z : 0.0f));
    } else {
        // The local values are unchanged, but the cached world values still belong to the old
        // parent.
        Invalidate();
    }
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr) {
        t = t->parent_;
    }
    return *t;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        // Empty parts are skipped, so "Body//Hand" works like "Body/Hand", and an empty path
        // returns this transform.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty()) {
            continue;
        }
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->owner_->name() == name) {
                // The first child of that name is taken and the search does not go back: if only
                // the second of two "Arm" children has a "Hand", "Arm/Hand" gives null.
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

size_t Transform::GetSiblingIndex() const {
    const auto& siblings =
        parent_ != nullptr ? parent_->children_ : owner_->world().RootTransforms();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<size_t>(it - siblings.begin());
}

// Starts at this transform, so it counts as its own child; SetParent relies on that to refuse a
// transform as its own parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
