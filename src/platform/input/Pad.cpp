/*
 * Looks up the label of a pad button in a constant table by enum value, so rows must keep the
 * order of PadButton; Count and values beyond it give an empty label.
 */
#include "platform/input/Pad.h"

#include <array>

namespace engine {

namespace {

constexpr std::array<std::string_view, static_cast<size_t>(PadButton::Count)> kLabels = {
    "A",  "B",  "X",  "Y",  "Back", "Guide", "Start", "LS",
    "RS", "LB", "RB", "Up", "Down", "Left",  "Right",
};

}  // namespace

std::string_view PadButtonLabel(PadButton button) {
    const auto index = static_cast<size_t>(button);
    return index < kLabels.size() ? kLabels[index] : std::string_view();
}

}  // namespace engine
