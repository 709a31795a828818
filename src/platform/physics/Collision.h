#pragma once

#include <glm/glm.hpp>

#include <array>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point where two colliders touch.
struct ContactPoint {
    glm::vec3 point{0.0f};    ///< World point.
    glm::vec3 normal{0.0f};   ///< Normal pointing from the other collider toward this one.
    float separation = 0.0f;  ///< Distance between the surfaces (negative when overlapping).
    Collider* thisCollider = nullptr;   ///< The receiver's collider.
    Collider* otherCollider = nullptr;  ///< The other collider.
};

/// A collision as seen by one side: what it struck and how.
struct Collision {
    /// Most contact points a collision carries.
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;      ///< The other collider.
    Rigidbody* rigidbody = nullptr;    ///< The other collider's rigid body, or null if static.
    GameObject* gameObject = nullptr;  ///< The other collider's object.
    Transform* transform = nullptr;    ///< Its transform.
    /// Velocity of the other side relative to this side just before the step.
    glm::vec3 relativeVelocity{0.0f};
    /// Total impulse of the contact in this step, along the normals.
    glm::vec3 impulse{0.0f};
    std::array<ContactPoint, kMaxContacts> contacts{};  ///< The first contactCount are valid.
    int contactCount = 0;                               ///< Number of valid contacts.

    /// Contact by index (no bounds check beyond contactCount).
    const ContactPoint& GetContact(int index) const { return contacts[index]; }
};

}  // namespace engine
