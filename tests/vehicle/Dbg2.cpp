/*
 * Prints how far the map's terrain departs from a flat incline around one fixed point, as 13 rows
 * along the slope with three heights each.
 */
#include "VehicleScenes.h"
#include "core/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include <gtest/gtest.h>
TEST(Dbg2, X) {
    vehicle_scenes::VehicleWorld scene(11);
    scene.Map(); scene.Frames(1);
    engine::RaycastHit hit;
    scene.physics->Raycast({-156,200,-180},{0,-1,0},hit,400, Layers::Mask(Layers::Default));
    glm::vec3 n = hit.normal; glm::vec3 up(0,1,0);
    glm::vec3 uphill = glm::normalize(glm::vec3(-n.x, 0, -n.z));
    float slope = std::tan(std::acos(n.y));
    for (float d = -6; d <= 6.01f; d += 1.0f) {
        for (float side : {-1.6f, 0.0f, 1.6f}) {
            glm::vec3 lat = glm::normalize(glm::cross(up, uphill));
            glm::vec3 q = hit.point + uphill * d + lat * side;
            engine::RaycastHit h2; scene.physics->Raycast({q.x,200,q.z},{0,-1,0},h2,400, Layers::Mask(Layers::Default));
            // Zero means the ground lies on the tangent plane. The sideways offset runs along the
            // contour, so all three columns share one expected height.
            printf("%6.2f ", h2.point.y - (hit.point.y + d * slope));
        }
        printf("  d=%.0f\n", d);
    }
}
