/*
 * Links the car to its overlay: a click handler subscribed once in Start resets the car, and
 * Update shows its speed in whole kilometres per hour, each skipping its work while a reference it
 * needs is unset.
 */
#include "sandbox/SandboxHud.h"

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sandbox/SandboxCar.h"

#include <cmath>

namespace sandbox {

void SandboxHud::DeclareFields(engine::FieldList<SandboxHud>& f) {
    f("car", &SandboxHud::car)("speedLabel", &SandboxHud::speedLabel)("resetButton",
                                                                      &SandboxHud::resetButton);
}

void SandboxHud::Start() {
    if (resetButton) {
        resetButton->onClick.Subscribe(*this, [this] {
            if (car) {
                car->ResetCar();
            }
        });
    }
}

void SandboxHud::Update() {
    if (!car || !speedLabel) {
        return;
    }
    // Rewrite the label only when the shown number changes.
    const int kmh = static_cast<int>(std::lround(car->speed() * 3.6f));
    // The initial -1 differs from 0, so a car at rest still gets its first label.
    if (kmh != shownSpeed_) {
        shownSpeed_ = kmh;
        speedLabel->text = std::to_string(kmh) + " km/h";
    }
}

}  // namespace sandbox
