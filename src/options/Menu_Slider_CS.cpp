/*
 * Keeps a slider on steps of one tenth and shows its value in a text below it. Awake finds both
 * and subscribes; the label keeps its initial text until the first change.
 */
#include "options/Menu_Slider_CS.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

#include <cmath>

namespace Halvard::Gearwork {

// Rounds halves to the even tenth: 0.25 scales to 2.5 and gives 0.2, while 0.75 scales to 7.5 and
// gives 0.8.
float Menu_Slider_CS::RoundToTenth(float value) {
    // The product is taken in float, as the slider holds it; only exact halves go even.
    const double scaled = static_cast<double>(value * 10.0f);
    double n = std::floor(scaled);
    const double fraction = scaled - n;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(n, 2.0) != 0.0)) {
        n += 1.0;
    }
    return static_cast<float>(n / 10.0);
}

void Menu_Slider_CS::Awake() {
    This_Slider = GetComponent<engine::Slider>();
    Value = This_Slider != nullptr ? This_Slider->value() : 0.0f;
    thisText = nullptr;
    for (size_t i = 0; i < transform().childCount() && thisText == nullptr; ++i) {
        thisText = transform().GetChild(i)->gameObject().GetComponentInChildren<engine::Text>();
    }
    if (This_Slider != nullptr) {
        This_Slider->onValueChanged.Subscribe(*this, [this](float v) { On_Value_Changed(v); });
    }
}

void Menu_Slider_CS::On_Value_Changed(float value) {
    Value = RoundToTenth(value);
    if (This_Slider != nullptr) {
        // Puts the rounded value back on the slider, so 0.537 becomes 0.5 there as well as in the
        // label.
        This_Slider->SetValue(Value);
    }
    if (thisText != nullptr) {
        // Output is cut at the buffer's size, and end.out marks where it stopped, so no terminator
        // is needed.
        const auto end = fmt::format_to_n(buffer_.data(), buffer_.size() - 1, "{}", Value);
        thisText->text.assign(buffer_.data(), end.out);
    }
}

}  // namespace Halvard::Gearwork
