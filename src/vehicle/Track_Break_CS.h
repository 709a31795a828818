#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <string>

namespace Halvard::Gearwork {

/// On the thin armour plate over one side's track: a shell that pierces the plate breaks
/// that side's track. The loop of linked pieces parts nearest the hit and falls free, and the
/// tank hears `TrackBroken_Linkage(Direction)`, so its wheels, stabilizers and scrolling
/// tracks of that side answer; on the player's tank the HUD shows its broken-track marker.
/// The preference "TrackDamage" set to 0 turns this off: the plate then only passes damage.
class Track_Break_CS : public engine::Component {
  public:
    /// Side of the track: 0 left, 1 right.
    int Direction = 0;
    /// Where the battle HUD keeps its broken-track marker.
    static constexpr const char* kHudMarker = "BattleHud/PlayerPanel/TrackBroken";
    /// Path of the HUD's broken-track marker, shown when the player's track breaks.
    std::string Hud_Marker_Path = kHudMarker;
    /// The track of this side has broken.
    bool isBroken = false;

    static void DeclareFields(engine::FieldList<Track_Break_CS>& f);

    /// The name of the preference that turns track breaking on (1, the default) or off (0).
    static constexpr const char* kPreferenceKey = "TrackDamage";

    /// A shell pierced the plate at a world point: the track of this side breaks there.
    void Penetrated(float x, float y, float z);
};

}  // namespace Halvard::Gearwork
