/*
 * Keeps a height grid, describes it as a height field and answers height queries from the same
 * samples. SetHeights replaces size, spacing and samples together before its single ShapeChanged
 * call.
 */
#include "platform/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TerrainCollider::SetHeights(int width, int length, float cellSize,
                                 std::vector<float> heights) {
    width_ = width;
    length_ = length;
    cellSize_ = cellSize;
    heights_ = std::move(heights);
    ShapeChanged();
}

void TerrainCollider::SetOrigin(const glm::vec3& origin) {
    origin_ = origin;
    ShapeChanged();
}

float TerrainCollider::SampleHeight(float x, float z) const {
    // Interpolation needs two samples per axis, a positive divisor and enough heights for every
    // index; the default empty grid stops here.
    if (width_ < 2 || length_ < 2 || cellSize_ <= 0.0f ||
        heights_.size() < static_cast<size_t>(width_) * static_cast<size_t>(length_)) {
        return 0.0f;
    }
    const float gx = (x - origin_.x) / cellSize_;
    const float gz = (z - origin_.z) / cellSize_;
    if (gx < 0.0f || gz < 0.0f || gx > static_cast<float>(width_ - 1) ||
        gz > static_cast<float>(length_ - 1)) {
        return 0.0f;
    }
    // The far edge belongs to the last cell: with width 5, gx = 4 gives x0 = 3 and fx = 1, so x0 +
    // 1 stays in range.
    const int x0 = std::min(static_cast<int>(gx), width_ - 2);
    const int z0 = std::min(static_cast<int>(gz), length_ - 2);
    const float fx = gx - static_cast<float>(x0);
    const float fz = gz - static_cast<float>(z0);
    auto h = [&](int ix, int iz) { return heights_[static_cast<size_t>(iz * width_ + ix)]; };
    const float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * fx;
    const float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * fx;
    return origin_.y + a + (b - a) * fz;
}

void TerrainCollider::Describe(ShapeDesc& desc) const {
    desc.kind = ShapeDesc::Kind::HeightField;
    desc.center = origin_;
    // Points at the member vector without copying it, so the description must not outlive this
    // collider.
    desc.heights = &heights_;
    desc.width = width_;
    desc.length = length_;
    desc.cellSize = cellSize_;
}

void TerrainCollider::DeclareFields(FieldList<TerrainCollider>& f) {
    DeclareColliderFields(f);
    f("origin", &TerrainCollider::origin_)("width", &TerrainCollider::width_)(
        "length", &TerrainCollider::length_)("cellSize", &TerrainCollider::cellSize_)(
        "heights", &TerrainCollider::heights_);
    // The heights limit is the product of both side limits, 16785409, which fits a 32-bit int.
    f.Range("width", 0, 4097).Range("length", 0, 4097).Range("heights", 0, 4097 * 4097);
}

}  // namespace engine
