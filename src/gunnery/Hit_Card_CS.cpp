/*
 * Turns shell strikes into a log line and a short-lived card on the HUD. Awake subscribes Explain
 * to the shell's strike event; Explain drops strikes that do not involve the player, stores the
 * numbers, logs them and then fills the card unless the preference hides it. Update takes the card
 * down once the deadline in hideAt_ has passed, and OnDestroy ends the subscription.
 */
#include "gunnery/Hit_Card_CS.h"

#include "combat/SimpleBullet.h"
#include "combat/SimpleTankStatus.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

#include <cmath>

namespace Halvard::Gearwork {

namespace {

// Above this incidence angle a shell that fails glances off (as the shell judges it).
constexpr float kGlanceAngle = 50.0f;

const char* ResultWord(ShellStrike::Result result) {
    switch (result) {
        case ShellStrike::Result::Penetrated:
            return "penetrated";
        case ShellStrike::Result::Failed:
            return "failed";
        case ShellStrike::Result::Glanced:
            return "glanced off";
        case ShellStrike::Result::Hull:
            return "hull hit";
        case ShellStrike::Result::HighExplosive:
            return "high-explosive hit";
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return "";
}

// True for the results that come with a plate and an angle worth showing; hull and high-explosive
// hits get the shorter texts.
bool OnArmour(ShellStrike::Result result) {
    return result == ShellStrike::Result::Penetrated || result == ShellStrike::Result::Failed ||
           result == ShellStrike::Result::Glanced;
}

}  // namespace

void Hit_Card_CS::DeclareFields(engine::FieldList<Hit_Card_CS>& f) {
    using H = Hit_Card_CS;
    f("Show_Time", &H::Show_Time)("card", &H::card)("titleText", &H::titleText)(
        "detailText", &H::detailText)("resultText", &H::resultText)("strikeCount", &H::strikeCount)(
        "lastIncoming", &H::lastIncoming)("lastAngle", &H::lastAngle)(
        "lastThickness", &H::lastThickness)("lastEffective", &H::lastEffective)(
        "lastPenetration", &H::lastPenetration)("lastDamage", &H::lastDamage)(
        "lastResult", &H::lastResult)("lastLine", &H::lastLine);
}

// A 100 mm plate met at 60 degrees gives 100 / 0.5 = 200 mm. The cosine test also catches angles
// past 90 degrees, where the division would turn negative; those yield infinity, which the texts
// print as "inf".
float Hit_Card_CS::EffectiveThickness(float thickness, float angle) {
    const float c = std::cos(angle * 0.017453292f);
    // Edge-on a plate has no finite thickness left to show.
    return c > 1e-4f ? thickness / c : INFINITY;
}

// A 100 mm plate at 60 degrees, failed against 150 mm of penetration, reads "Hit: 60° on a 100 mm
// plate, 200 mm effective; penetration 150 mm: failed". Only a penetration adds the damage and
// only a glance adds the limit angle.
std::string Hit_Card_CS::Describe(const ShellStrike& s, bool incoming) {
    const char* who = incoming ? "Incoming hit" : "Hit";
    if (s.result == ShellStrike::Result::Hull || s.result == ShellStrike::Result::HighExplosive) {
        return fmt::format("{}: {}, {} damage", who, ResultWord(s.result), s.damage);
    }
    std::string line = fmt::format(
        "{}: {:.0f}° on a {:.0f} mm plate, {:.0f} mm effective; penetration {:.0f} mm: {}", who,
        s.incidentAngle, s.thickNess, EffectiveThickness(s.thickNess, s.incidentAngle),
        s.randomPenetration, ResultWord(s.result));
    if (s.result == ShellStrike::Result::Penetrated) {
        line += fmt::format(", {} damage", s.damage);
    } else if (s.result == ShellStrike::Result::Glanced) {
        line += fmt::format(" (over {:.0f}°)", kGlanceAngle);
    }
    return line;
}

void Hit_Card_CS::Awake() {
    // The callback captures this, so the id is kept for OnDestroy to remove it with the component.
    handler_ = SimpleBullet::StrikeEvent.Subscribe(
        *this, [this](const ShellStrike& strike) { Explain(strike); });
    if (card) {
        card->SetActive(false);
    }
}

void Hit_Card_CS::OnDestroy() {
    SimpleBullet::StrikeEvent.Unsubscribe(handler_);
}

void Hit_Card_CS::Update() {
    // A negative hideAt_ means no card is waiting to be hidden; resetting it makes the hiding
    // happen once per card.
    if (hideAt_ >= 0.0 && time().timeAsDouble() >= hideAt_) {
        hideAt_ = -1.0;
        if (card) {
            card->SetActive(false);
        }
    }
}

void Hit_Card_CS::Explain(const ShellStrike& strike) {
    // The shooter is judged first, so a player's shell that strikes the player's own tank counts
    // as outgoing.
    const bool outgoing = strike.shooter != nullptr && strike.shooter->isPlayer;
    const bool incoming = !outgoing && strike.target != nullptr && strike.target->isPlayer;
    if (!outgoing && !incoming) {
        return;  // enemies striking each other
    }
    ++strikeCount;
    lastIncoming = incoming;
    lastAngle = strike.incidentAngle;
    lastThickness = strike.thickNess;
    lastEffective = EffectiveThickness(strike.thickNess, strike.incidentAngle);
    lastPenetration = strike.randomPenetration;
    lastDamage = strike.damage;
    lastResult = ResultWord(strike.result);
    lastLine = Describe(strike, incoming);
    engine::Log::Info(lastLine);

    // The fields and the log line are already written here, so hiding the card or leaving it
    // unassigned loses neither. A missing preference counts as 1.
    if (prefs().GetInt(kHitInfoKey, 1) == 0 || !card) {
        return;
    }
    const bool armour = OnArmour(strike.result);
    if (engine::Text* title = titleText.get()) {
        title->SetText(
            armour ? fmt::format("{}  {:.0f}°", incoming ? "INCOMING" : "HIT", strike.incidentAngle)
                   : std::string(incoming ? "INCOMING" : "HIT"));
        title->color =
            incoming ? glm::vec4(1.0f, 0.45f, 0.38f, 1.0f) : glm::vec4(1.0f, 0.86f, 0.55f, 1.0f);
    }
    if (engine::Text* detail = detailText.get()) {
        detail->SetText(armour
                            ? fmt::format("Plate {:.0f} mm \u2192 {:.0f} mm effective\n"
                                          "Penetration {:.0f} mm",
                                          strike.thickNess, lastEffective, strike.randomPenetration)
                            : std::string(strike.result == ShellStrike::Result::Hull
                                              ? "Hull, no plate"
                                              : "High-explosive blast"));
    }
    if (engine::Text* result = resultText.get()) {
        switch (strike.result) {
            case ShellStrike::Result::Failed:
                result->SetText("FAILED");
                result->color = {0.78f, 0.8f, 0.82f, 1.0f};
                break;
            case ShellStrike::Result::Glanced:
                result->SetText("GLANCED OFF");
                result->color = {0.55f, 0.78f, 1.0f, 1.0f};
                break;
            // Penetrated, hull and high-explosive hits share this branch: each shows its damage
            // after a minus sign, but only the first is titled PENETRATED.
            default:
                result->SetText(fmt::format(
                    "{}  \u2212{}",
                    strike.result == ShellStrike::Result::Penetrated ? "PENETRATED" : "DAMAGE",
                    strike.damage));
                result->color = {0.45f, 0.92f, 0.4f, 1.0f};
                break;
        }
    }
    card->SetActive(true);
    // Each new strike moves the deadline: with Show_Time 2, strikes at 10 s and 11 s keep the card
    // up until 13 s.
    hideAt_ = time().timeAsDouble() + Show_Time;
}

}  // namespace Halvard::Gearwork
