#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <string>
#include <string_view>

struct ShellStrike;

namespace engine {
class Text;
}

namespace Halvard::Gearwork {

/// The hit explanation, on the battle HUD: after every strike of the player's shell on a
/// tank, and of any shell on the player's tank (marked incoming), a card near the crosshair
/// for Show_Time seconds and one log line with the same numbers: the impact angle, the
/// plate's thickness, its effective thickness at that angle, the shell's randomised
/// penetration and the result (penetrated with the damage, failed, or glanced off above
/// 50 degrees). The preference "HitInfo" at 0 hides the card; the log line stays.
class Hit_Card_CS : public engine::Component {
  public:
    /// The preference that shows (1, the default) or hides (0) the card.
    static constexpr std::string_view kHitInfoKey = "HitInfo";

    /// Seconds a card stays up.
    float Show_Time = 2.0f;
    /// The card, shown and hidden; its texts below.
    engine::Ref<engine::GameObject> card;
    /// "HIT" or "INCOMING" and the impact angle.
    engine::Ref<engine::Text> titleText;
    /// The plate, its effective thickness and the penetration.
    engine::Ref<engine::Text> detailText;
    /// The result, coloured by it.
    engine::Ref<engine::Text> resultText;

    /// The last strike explained, as shown and logged.
    int strikeCount = 0;
    bool lastIncoming = false;
    float lastAngle = 0.0f;
    float lastThickness = 0.0f;
    float lastEffective = 0.0f;
    float lastPenetration = 0.0f;
    int lastDamage = 0;
    std::string lastResult;
    std::string lastLine;

    static void DeclareFields(engine::FieldList<Hit_Card_CS>& f);

    /// The log line for a strike.
    static std::string Describe(const ShellStrike& strike, bool incoming);
    /// The plate's thickness as the shell meets it at `angle` degrees: thickness / cos.
    static float EffectiveThickness(float thickness, float angle);

  protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void Explain(const ShellStrike& strike);

    engine::Event<const ShellStrike&>::Id handler_ = 0;
    double hideAt_ = -1.0;
};

}  // namespace Halvard::Gearwork
