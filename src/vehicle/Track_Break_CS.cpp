/*
 * Breaks one side's track at most once, in answer to a hit. Penetrated searches the whole tank for
 * the nearest eligible piece of its side, starts the break there, and then broadcasts the side
 * from the root so that wheels and joints can react. The HUD marker comes last and concerns the
 * player's tank alone.
 */
#include "vehicle/Track_Break_CS.h"

#include "platform/core/Value.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "vehicle/Static_Track_CS.h"
#include "vehicle/Tank_ID_Control_CS.h"

#include <limits>
#include <vector>

namespace Halvard::Gearwork {

void Track_Break_CS::DeclareFields(engine::FieldList<Track_Break_CS>& f) {
    f("Direction", &Track_Break_CS::Direction)("Hud_Marker_Path", &Track_Break_CS::Hud_Marker_Path)(
        "isBroken", &Track_Break_CS::isBroken);
    f.Op("Penetrated", &Track_Break_CS::Penetrated);
}

void Track_Break_CS::Penetrated(float x, float y, float z) {
    // A missing preference counts as 1, so breaking is on by default.
    if (isBroken || prefs().GetInt(kPreferenceKey, 1) == 0) {
        return;
    }
    isBroken = true;
    engine::GameObject& root = transform().root().gameObject();
    // The loop parts at its piece of this side nearest the hit.
    const glm::vec3 hit{x, y, z};
    std::vector<Static_Track_CS*> tracks;
    root.GetComponentsInChildren(tracks);
    Static_Track_CS* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (Static_Track_CS* piece : tracks) {
        // The scrolling belts go with the break: the pieces left, and those falling free,
        // are drawn at every distance from now on.
        if (auto* renderer = piece->GetComponent<engine::MeshRenderer>()) {
            renderer->lodDistance = 0.0f;
        }
        // This filter comes after the draw distance change, which therefore reaches pieces of both
        // sides and every Type.
        if (piece->Type > 2 || !piece->enabled() || piece->isLeft != (Direction == 0)) {
            continue;
        }
        // Squared distance ranks the same as true distance and saves the root: an offset of (3, 4,
        // 0) gives 25.
        const glm::vec3 d = piece->transform().position() - hit;
        if (const float distance = glm::dot(d, d); distance < best) {
            best = distance;
            nearest = piece;
        }
    }
    // Without an eligible piece the broadcast below still goes out.
    if (nearest != nullptr) {
        nearest->Start_Breaking();
    }
    root.BroadcastMessage("TrackBroken_Linkage", {engine::Value(Direction)});
    const auto* top = root.GetComponent<Tank_ID_Control_CS>();
    if (top != nullptr && top->isPlayer && !Hud_Marker_Path.empty()) {
        if (engine::GameObject* marker = world().Find(Hud_Marker_Path)) {
            marker->SetActive(true);
        }
    }
}

}  // namespace Halvard::Gearwork
