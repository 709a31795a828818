#include "platform/core/Object.h"

#include "platform/core/BlockPool.h"

namespace engine {
namespace {

uint64_t nextInstanceId = 1;

// Anchors come and go with every object: they are recycled, not taken from the heap.
std::shared_ptr<ObjectAnchor> NewAnchor(Object* object) {
    auto anchor = std::allocate_shared<ObjectAnchor>(BlockAllocator<ObjectAnchor>());
    anchor->object = object;
    return anchor;
}

}  // namespace

Object::Object() : anchor_(NewAnchor(this)), instanceId_(nextInstanceId++) {}

Object::~Object() {
    anchor_->object = nullptr;
}

void Object::Renew() {
    anchor_->object = nullptr;
    anchor_ = NewAnchor(this);
    instanceId_ = nextInstanceId++;
    destroyRequested_ = false;
}

}  // namespace engine
