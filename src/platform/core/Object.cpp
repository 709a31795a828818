#include "platform/core/Object.h"

namespace engine {
namespace {
uint64_t nextInstanceId = 1;
}

Object::Object() : anchor_(std::make_shared<ObjectAnchor>()), instanceId_(nextInstanceId++) {
    anchor_->object = this;
}

Object::~Object() {
    anchor_->object = nullptr;
}

}  // namespace engine
