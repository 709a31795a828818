#pragma once

#include "platform/physics/Collider.h"

#include <vector>

namespace engine {

/// A height-field ground: a grid of heights, `width` samples along X by `length` along Z,
/// `cellSize` apart, with sample (0, 0) at `origin` in the object's local frame.
class TerrainCollider : public Collider {
  public:
    /// Sets the grid; `heights` holds width × length values, row by row along Z
    /// (index z * width + x).
    void SetHeights(int width, int length, float cellSize, std::vector<float> heights);
    /// Local position of sample (0, 0) at height 0.
    const glm::vec3& origin() const { return origin_; }
    void SetOrigin(const glm::vec3& origin);
    int width() const { return width_; }
    int length() const { return length_; }
    float cellSize() const { return cellSize_; }
    const std::vector<float>& heights() const { return heights_; }
    /// Height of the grid at local (x, z), bilinear between samples; 0 outside.
    float SampleHeight(float x, float z) const;

    void Describe(ShapeDesc& desc) const override;

    /// Template-facing fields.
    static void DeclareFields(FieldList<TerrainCollider>& f);

  private:
    glm::vec3 origin_{0.0f};
    int width_ = 0;
    int length_ = 0;
    float cellSize_ = 1.0f;
    std::vector<float> heights_;
};

}  // namespace engine
