#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// GPU objects that back a CPU resource (mesh, texture, particle buffer), owned by whichever
/// renderer uploaded them. Plain ids so public headers stay free of graphics headers.
struct GpuHandle {
    uint32_t vao = 0;
    uint32_t vbo = 0;
    uint32_t ibo = 0;
    uint32_t texture = 0;
    /// Bytes (or texels) allocated on the GPU, to know when a resize needs a new buffer.
    uint64_t capacity = 0;
    uint64_t indexCapacity = 0;
    /// Resource version the GPU copy matches; 0 when nothing was uploaded.
    uint64_t uploadedVersion = 0;
    /// Which graphics device made the ids (0: none); ids of another device are ignored.
    uint64_t owner = 0;

    GpuHandle() = default;
    GpuHandle(const GpuHandle&) = delete;
    GpuHandle& operator=(const GpuHandle&) = delete;
    /// Hands the ids to the release queue, freed by the renderer on its next frame.
    ~GpuHandle();
    /// True when any GPU object exists.
    bool allocated() const { return vao != 0 || vbo != 0 || ibo != 0 || texture != 0; }
};

namespace detail {
/// GPU ids whose CPU resource is gone, waiting for their device to delete them.
struct GpuRelease {
    uint64_t owner;
    uint32_t vao;
    uint32_t vbo;
    uint32_t ibo;
    uint32_t texture;
};
/// The process-wide queue of such ids (main thread only).
std::vector<GpuRelease>& PendingGpuReleases();
}  // namespace detail

}  // namespace engine
