/*
 * Holds the numbers and material names that describe a block wall and exposes them through a field
 * list; the class has no methods that act on them.
 */
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

#include <string>

namespace Halvard::Gearwork {

/// Parameters of a wall of blocks, kept as template data; no run-time behaviour.
class Wall_Builder_CS : public engine::Component {
  public:
    int Type = 3;
    int X_Number = 5;
    int Y_Number = 5;
    int Z_Number = 5;
    float X_Spacing = 0.8f;
    float Y_Spacing = 0.5f;
    float Z_Spacing = 0.8f;
    glm::vec3 Scale{0.5f, 0.5f, 0.5f};
    float Block_Mass = 20.0f;
    /// Names of the render and physics materials of the blocks.
    std::string Block_Material;
    std::string Collider_Material;

    // Each member is listed under its own name. A member added above stays unknown to the field
    // list until it gets an entry here too.
    static void DeclareFields(engine::FieldList<Wall_Builder_CS>& f) {
        f("Type", &Wall_Builder_CS::Type)("X_Number", &Wall_Builder_CS::X_Number)(
            "Y_Number", &Wall_Builder_CS::Y_Number)("Z_Number", &Wall_Builder_CS::Z_Number)(
            "X_Spacing", &Wall_Builder_CS::X_Spacing)("Y_Spacing", &Wall_Builder_CS::Y_Spacing)(
            "Z_Spacing", &Wall_Builder_CS::Z_Spacing)("Scale", &Wall_Builder_CS::Scale)(
            "Block_Mass", &Wall_Builder_CS::Block_Mass)("Block_Material",
                                                        &Wall_Builder_CS::Block_Material)(
            "Collider_Material", &Wall_Builder_CS::Collider_Material);
        // Only the three counts get a declared range. The default of 5 lies inside each, and the
        // upper ends multiply to 100 * 50 * 20 = 100,000.
        f.Range("X_Number", 0, 100).Range("Y_Number", 0, 50).Range("Z_Number", 0, 20);
    }
};

}  // namespace Halvard::Gearwork
