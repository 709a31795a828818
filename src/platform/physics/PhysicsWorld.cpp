/*
 * Forwards gravity, layer and query calls to the Impl that owns the Bullet world, after rejecting
 * arguments the simulation could not use. Query lists are emptied before the checks, so a refused
 * query reads as "nothing found" and leaves no earlier results behind. Bullet's allocator is
 * switched to the block pool at start-up and again before an Impl is built, because Bullet must
 * free memory with the allocator that supplied it.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/BlockPool.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

#include <cmath>

namespace engine {
namespace {

void* BulletAllocate(size_t size, int alignment) {
    return BlockPool::Allocate(size, static_cast<size_t>(alignment));
}
void BulletFree(void* block) {
    BlockPool::Free(block);
}

// Bullet's own memory (bodies, shapes, broadphase entries) comes from the block pool, so that
// bodies made and dropped steadily stop touching the heap. It must be in place before Bullet
// allocates anything: at start-up, and again (harmlessly) before the first world.
bool UseBlockPoolForBullet() {
    // A function-local static runs the installation once, however often the function is called.
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(&BulletAllocate, &BulletFree);
        return true;
    }();
    return installed;
}
[[maybe_unused]] const bool bulletPoolAtStart = UseBlockPoolForBullet();

}  // namespace

// The comma expression forces the order: the allocator is installed before make_unique constructs
// Impl and the Bullet objects inside it. This also covers a world built by another static
// initialiser before bulletPoolAtStart has run.
PhysicsWorld::PhysicsWorld() : impl_((UseBlockPoolForBullet(), std::make_unique<Impl>())) {}

PhysicsWorld::~PhysicsWorld() = default;

glm::vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    impl_->gravity = gravity;
    impl_->dynamics.setGravity(physics_detail::ToBt(gravity));
    // Bodies copy gravity when added; refresh those that use it.
    impl_->BodyFlagsChangedAll();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Log::Warning("IgnoreLayerCollision: layer out of range ({}, {})", a, b);
        return;
    }
    // Both rows of the matrix are written to keep it symmetric. For a = 3 and b = 5 the bits are 8
    // and 32: row 3 loses or gains 32, row 5 loses or gains 8. With a equal to b the layer's own
    // bit changes.
    const uint32_t bitA = 1u << a;
    const uint32_t bitB = 1u << b;
    if (ignore) {
        impl_->collideMask[a] &= ~bitB;
        impl_->collideMask[b] &= ~bitA;
    } else {
        impl_->collideMask[a] |= bitB;
        impl_->collideMask[b] |= bitA;
    }
    impl_->LayerMatrixChanged();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // Out-of-range layers report "not ignored", while LayerCollisionMask answers 0 for them,
    // meaning no layer collides.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        return false;
    }
    return (impl_->collideMask[a] & (1u << b)) == 0;
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
    if (layer < 0 || layer >= kLayerCount) {
        return 0;
    }
    return impl_->collideMask[layer];
}

namespace {
bool ValidRay(const glm::vec3& direction, float maxDistance) {
    // The squared length must exceed 1e-12, so directions of about 1e-6 units or shorter are
    // refused; the direction need not have unit length. Infinity is a valid distance, whereas
    // zero, negative and NaN are not.
    return glm::dot(direction, direction) > 1e-12f && maxDistance > 0.0f &&
           !std::isnan(maxDistance);
}
}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask, bool hitTriggers) {
    if (!ValidRay(direction, maxDistance)) {
        return false;
    }
    return impl_->NearestRay(origin, direction, maxDistance, layerMask, hitTriggers, nullptr, hit);
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                             std::vector<RaycastHit>& out, float maxDistance, uint32_t layerMask,
                             bool hitTriggers) {
    out.clear();
    if (!ValidRay(direction, maxDistance)) {
        return 0;
    }
    impl_->CollectRay(origin, direction, maxDistance, layerMask, hitTriggers, nullptr, out);
    return static_cast<int>(out.size());
}

int PhysicsWorld::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                float maxDistance, uint32_t layerMask, std::vector<RaycastHit>& out,
                                bool hitTriggers) {
    out.clear();
    // Written as a negated comparison so that a NaN radius is refused along with zero and negative
    // ones.
    if (!ValidRay(direction, maxDistance) || !(radius > 0.0f)) {
        return 0;
    }
    impl_->CollectSweep(origin, radius, direction, maxDistance, layerMask, hitTriggers, out);
    return static_cast<int>(out.size());
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              RaycastHit& hit, float maxDistance, uint32_t layerMask,
                              bool hitTriggers) {
    if (!ValidRay(direction, maxDistance) || !(radius > 0.0f)) {
        return false;
    }
    return impl_->NearestSweep(origin, radius, direction, maxDistance, layerMask, hitTriggers, hit);
}

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                std::vector<Collider*>& out, bool hitTriggers) {
    out.clear();
    if (!(radius > 0.0f)) {
        return 0;
    }
    impl_->CollectOverlap(center, radius, layerMask, hitTriggers, out);
    return static_cast<int>(out.size());
}

void PhysicsWorld::PhysicsStep(World& world, float step) {
    impl_->Step(world, step);
}

int64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

}  // namespace engine
