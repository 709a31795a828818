#pragma once

#include <string>
#include <vector>

namespace Halvard::Gearwork {

/// Template data of a static track's road wheels; no behaviour reads it.
struct RoadWheelsProp {
    std::string parentName;
    float baseRadius = 0.0f;
    std::vector<float> angles;
};

/// An array of ints held by reference, shared with whoever made it.
class IntArray {
  public:
    explicit IntArray(std::vector<int>& array) : intArray(array) {}
    std::vector<int>& intArray;
};

}  // namespace Halvard::Gearwork
