/*
 * Checks that the layer numbers compiled into the code agree with the global layer table, and that
 * a new physics world copies its collision masks from that table. Both tests call SetUpGameTypes
 * before they touch the table or build a world.
 */
#include "GameTestSetup.h"

#include "core/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/LayerTable.h"

#include <gtest/gtest.h>

namespace {

// The named constants the code uses and the table the data files use are one table.
TEST(LayersTest, CodeConstantsMatchTheGameData) {
    SetUpGameTypes();
    const engine::LayerTable& table = engine::LayerTable::Global();
    const std::pair<const char*, int> layers[] = {
        {"Default", Layers::Default},
        {"TransparentFX", Layers::TransparentFX},
        {"Ignore Raycast", Layers::IgnoreRaycast},
        {"Water", Layers::Water},
        {"UI", Layers::UI},
        {"Wheels", Layers::Wheels},
        {"No Collision", Layers::NoCollision},
        {"Tank Body", Layers::TankBody},
    };
    int named = 0;
    for (int layer = 0; layer < engine::LayerTable::kCount; ++layer) {
        named += table.LayerToName(layer).empty() ? 0 : 1;
    }
    // The count catches a layer that is named in the table but absent from the list above, which
    // the name lookups below would miss.
    EXPECT_EQ(named, static_cast<int>(std::size(layers)));
    for (const auto& [name, number] : layers) {
        EXPECT_EQ(table.NameToLayer(name), number) << name;
    }
    EXPECT_EQ(Layers::IgnoreRaycast, engine::kIgnoreRaycastLayer);
    // Three layers give three bits: 1540 is 4 + 512 + 1024, so bits 2, 9 and 10.
    EXPECT_EQ(Layers::Mask(Layers::IgnoreRaycast, Layers::Wheels, Layers::NoCollision), 1540u);
    EXPECT_EQ(Layers::Mask(), 0u);
}

// Every new physics world starts from the game's pair table.
TEST(LayersTest, PhysicsWorldsStartFromTheProjectPairs) {
    SetUpGameTypes();
    engine::PhysicsWorld physics;
    for (int a = 0; a < engine::LayerTable::kCount; ++a) {
        EXPECT_EQ(physics.LayerCollisionMask(a), engine::LayerTable::Global().CollisionMask(a))
            << a;
    }
}

}  // namespace
