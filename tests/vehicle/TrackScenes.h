#pragma once

// Small tanks with tracks for the track tests: a hull with two reference wheels and a track
// parent whose pieces the test lays out, in the frame the game's tanks use (the track
// parent's and the wheel group's Y axis point to the tank's left, X up, Z ahead).

#include "VehicleScenes.h"

#include "platform/core/MathUtil.h"
#include "vehicle/MainBody_Setting_CS.h"
#include "vehicle/Static_Track_CS.h"

#include <glm/glm.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace track_scenes {

/// One piece of a test track, in the track parent's frame.
struct Piece {
    std::string name;
    int type = 0;
    glm::vec3 position{0.0f};
    /// Rest angle about the track's lateral axis, degrees.
    float angle = 0.0f;
    /// Names of the neighbours (siblings below the track parent); empty for none.
    std::string front{};
    std::string rear{};
    /// More Static_Track_CS fields, as JSON members (", "key": value ...).
    std::string fields{};
    /// More components, as JSON objects each with a leading comma.
    std::string components{};
    /// The piece's mesh by resource name.
    std::string mesh = "box";
};

/// A test tank: "Tank/MainBody" with "RoadWheels/Wheel_L" and "Wheel_R" (sphere meshes of
/// radius 0.5) and the track parent "Track" holding the pieces.
struct TrackSpec {
    /// More fields of the track parent, as JSON members.
    std::string parent = R"(, "Length": 0.2)";
    std::vector<Piece> pieces{};
    /// More children of "MainBody" (JSON objects each with a leading comma).
    std::string body{};
    /// More children of "MainBody/RoadWheels".
    std::string wheels{};
    /// Name of the right reference wheel the parent looks for.
    std::string referenceR = "Wheel_R";
};

inline std::string Vec(const glm::vec3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.6g, %.6g, %.6g]", v.x, v.y, v.z);
    return text;
}

inline std::string PieceJson(const Piece& p) {
    std::string fields = R"({"type": "Static_Track_CS", "Type": )" + std::to_string(p.type);
    if (!p.front.empty()) {
        fields += R"(, "Front_Transform": {"ref": "MainBody/Track/)" + p.front + R"("})";
    }
    if (!p.rear.empty()) {
        fields += R"(, "Rear_Transform": {"ref": "MainBody/Track/)" + p.rear + R"("})";
    }
    return R"({"name": ")" + p.name + R"(", "position": )" + Vec(p.position) + R"(, "rotation": )" +
           Vec({0.0f, p.angle, 270.0f}) + R"(, "components": [{"type": "MeshRenderer", "mesh": ")" +
           p.mesh + R"("}, )" + fields + p.fields + "}" + p.components + "]}";
}

inline std::string TrackTankJson(const TrackSpec& s) {
    std::string pieces;
    for (const Piece& p : s.pieces) {
        pieces += (pieces.empty() ? "" : ", ") + PieceJson(p);
    }
    const std::string track = R"(, {"name": "Track", "rotation": [0, 0, 90], "components": [
              {"type": "Static_Track_CS", "Type": 9, "Reference_Name_L": "Wheel_L",
               "Reference_Parent_Name_L": "RoadWheels", "Reference_Name_R": ")" +
                              s.referenceR + R"(", "Reference_Parent_Name_R": "RoadWheels")" +
                              s.parent + R"(}], "children": [)" + pieces + "]}";
    return std::string(R"({"name": "Tank", "components": [{"type": "Tank_ID_Control_CS"}],
      "children": [{"name": "MainBody", "components": [{"type": "MainBody_Setting_CS"}],
        "children": [{"name": "RoadWheels", "rotation": [0, 0, 90], "children": [
            {"name": "Wheel_L", "position": [0, 1, 0], "components": [
              {"type": "MeshRenderer", "mesh": "sphere"}]},
            {"name": "Wheel_R", "position": [0, -1, 0], "rotation": [0, 0, 180], "components": [
              {"type": "MeshRenderer", "mesh": "sphere"}]})") +
           s.wheels + "]}" + track + s.body + "]}]}";
}

/// A closed loop of four static pieces on each side: "L0" to "L3" at lateral +0.5 and "R0"
/// to "R3" at -0.5, each piece's front the next one, with rest angles 0, 10, 170 and 190.
inline std::vector<Piece> FourPieceLoops(const std::string& components = {}) {
    std::vector<Piece> pieces;
    const glm::vec3 at[4] = {
        {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.2f}, {0.3f, 0.0f, 0.2f}, {0.3f, 0.0f, 0.0f}};
    const float angles[4] = {0.0f, 10.0f, 170.0f, 190.0f};
    for (const char* side : {"L", "R"}) {
        const float y = side[0] == 'L' ? 0.5f : -0.5f;
        for (int i = 0; i < 4; ++i) {
            const std::string s(side);
            pieces.push_back({.name = s + std::to_string(i),
                              .position = at[i] + glm::vec3(0.0f, y, 0.0f),
                              .angle = angles[i],
                              .front = s + std::to_string((i + 1) % 4),
                              .rear = s + std::to_string((i + 3) % 4),
                              .components = components});
        }
    }
    return pieces;
}

/// The vehicle world with helpers for the test tanks.
class TrackWorld : public vehicle_scenes::VehicleWorld {
  public:
    explicit TrackWorld(uint64_t seed = 1) : VehicleWorld(seed) {}

    /// Makes a test tank; it starts in the first frame.
    engine::GameObject& Make(const TrackSpec& setup) {
        auto templ = AddTemplate(TrackTankJson(setup));
        return *world->Instantiate(*templ);
    }
};

/// The object at a path below the tank's root.
inline engine::GameObject& Object(engine::GameObject& tank, const std::string& path) {
    return tank.transform().Find(path)->gameObject();
}

/// The track parent of a test tank.
inline Halvard::Gearwork::Static_Track_CS& Parent(engine::GameObject& tank) {
    return *Object(tank, "MainBody/Track").GetComponent<Halvard::Gearwork::Static_Track_CS>();
}

/// A piece of a test tank by name.
inline Halvard::Gearwork::Static_Track_CS& PieceOf(engine::GameObject& tank,
                                                   const std::string& name) {
    return *Object(tank, "MainBody/Track/" + name)
                .GetComponent<Halvard::Gearwork::Static_Track_CS>();
}

/// Sets a wheel's spin (local Y angle), keeping its side.
inline void Spin(engine::GameObject& tank, const std::string& wheel, float degrees) {
    engine::Transform& t = Object(tank, "MainBody/RoadWheels/" + wheel).transform();
    const float z = wheel == "Wheel_R" ? 180.0f : 0.0f;
    t.SetLocalEulerAngles({0.0f, degrees, z});
}

/// The main body's visibility switch.
inline void SetVisible(engine::GameObject& tank, bool visible) {
    vehicle_scenes::OnBody<Halvard::Gearwork::MainBody_Setting_CS>(tank).visibleFlag = visible;
}

}  // namespace track_scenes
