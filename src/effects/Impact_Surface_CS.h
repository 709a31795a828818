#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace Halvard::Gearwork {

/// On a shell-impact effect: looks at what the shell struck where the effect appears. On a
/// tank (armour plates, a tank body) it keeps the armour parts (sparks) and plays
/// Armor_Clip; anywhere else it keeps the ground parts (dirt) and plays Ground_Clip.
class Impact_Surface_CS : public engine::Component {
  public:
    /// Clip for a strike on a tank.
    engine::AudioClipRef Armor_Clip;
    /// Clip for a strike on the ground or a building.
    engine::AudioClipRef Ground_Clip;
    /// Child shown only on a tank strike.
    engine::Ref<engine::GameObject> Armor_Object;
    /// Child shown only on a ground strike.
    engine::Ref<engine::GameObject> Ground_Object;
    /// Radius around the effect searched for the struck surface.
    float Probe_Radius = 0.6f;
    /// The strike was on a tank.
    bool onArmor = false;

    /// Template fields, probes and named messages.
    static void DeclareFields(engine::FieldList<Impact_Surface_CS>& f) {
        f("Armor_Clip", &Impact_Surface_CS::Armor_Clip)("Ground_Clip",
                                                        &Impact_Surface_CS::Ground_Clip)(
            "Armor_Object", &Impact_Surface_CS::Armor_Object)("Ground_Object",
                                                              &Impact_Surface_CS::Ground_Object)(
            "Probe_Radius", &Impact_Surface_CS::Probe_Radius)("onArmor",
                                                              &Impact_Surface_CS::onArmor);
    }

  protected:
    void Awake() override;
};

}  // namespace Halvard::Gearwork
