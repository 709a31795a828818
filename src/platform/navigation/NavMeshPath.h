#pragma once

#include <glm/glm.hpp>

#include <array>
#include <span>

namespace engine {

/// Most corners a path holds; a longer way is cut here and continues as the agent moves.
inline constexpr int kMaxPathCorners = 128;

/// How far a path reaches.
enum class NavMeshPathStatus {
    Complete = 0,  ///< It ends at the destination (snapped onto the mesh).
    Partial = 1,   ///< The destination cannot be reached; it ends at the nearest point that can.
    Invalid = 2,   ///< There is no path (no destination, no mesh, or off the mesh).
};

/// The corners of a way over the navigation mesh, first the start, last the end. A plain
/// value with room for kMaxPathCorners corners: copying or filling it never allocates.
class NavMeshPath {
  public:
    /// The corners, in order.
    std::span<const glm::vec3> corners() const {
        return {corners_.data(), static_cast<size_t>(count_)};
    }
    /// Number of corners.
    int cornerCount() const { return count_; }
    /// Corner `i` (0 to cornerCount() - 1).
    const glm::vec3& corner(int i) const { return corners_[static_cast<size_t>(i)]; }
    /// How far the path reaches.
    NavMeshPathStatus status() const { return status_; }
    /// Length along the corners.
    float Length() const {
        float length = 0.0f;
        for (int i = 1; i < count_; ++i) {
            length += glm::distance(corners_[static_cast<size_t>(i - 1)],
                                    corners_[static_cast<size_t>(i)]);
        }
        return length;
    }

    /// Empties the path and sets its status.
    void Clear(NavMeshPathStatus status = NavMeshPathStatus::Invalid) {
        count_ = 0;
        status_ = status;
    }
    /// Appends a corner; false when the path is full.
    bool Add(const glm::vec3& corner) {
        if (count_ >= kMaxPathCorners) {
            return false;
        }
        corners_[static_cast<size_t>(count_++)] = corner;
        return true;
    }
    /// Sets the status.
    void SetStatus(NavMeshPathStatus status) { status_ = status; }

  private:
    std::array<glm::vec3, kMaxPathCorners> corners_{};
    int count_ = 0;
    NavMeshPathStatus status_ = NavMeshPathStatus::Invalid;
};

}  // namespace engine
