#pragma once

namespace engine {

/// The size and abilities of the vehicles a navigation mesh is built for. Units are world
/// units and degrees.
struct NavAgentSettings {
    /// Half the width of the vehicle: the mesh keeps this far from walls and obstacles.
    float radius = 2.0f;
    /// Clearance the vehicle needs above the ground.
    float height = 2.5f;
    /// Highest step the vehicle drives up or down.
    float maxClimb = 0.8f;
    /// Steepest slope it drives on, degrees [0, 90).
    float maxSlope = 40.0f;
};

/// How finely a navigation mesh is sampled.
struct NavBuildSettings {
    /// Horizontal size of one sample cell; about a third of the agent radius or less.
    float cellSize = 0.5f;
    /// Vertical size of one sample cell.
    float cellHeight = 0.25f;
    /// Width of one tile in cells; tiles are built independently and bound the query cost.
    int tileSize = 64;
    /// Islands of walkable ground smaller than this area (square units) are dropped.
    float minRegionArea = 16.0f;
};

}  // namespace engine
