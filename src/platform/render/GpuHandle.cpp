#include "platform/render/GpuHandle.h"

namespace engine {

namespace detail {
std::vector<GpuRelease>& PendingGpuReleases() {
    // Never destroyed: resources held by statics release into it during exit.
    static auto* queue = new std::vector<GpuRelease>();
    return *queue;
}
}  // namespace detail

GpuHandle::~GpuHandle() {
    if (owner != 0 && allocated()) {
        detail::PendingGpuReleases().push_back({owner, vao, vbo, ibo, texture});
    }
}

}  // namespace engine
