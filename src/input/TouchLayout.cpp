/*
 * Checks, mirrors and snaps control placements and keeps them as whole numbers in the preference
 * store. Every control has four values, each under a key that ValueKey builds from the aspect
 * prefix, the control's path and a field name; Stored, Load, Save and Forget must use the same
 * four names. Load tests only that the values are present, so its result should go through Fits
 * before use.
 */
#include "input/TouchLayout.h"

#include "platform/prefs/PreferenceStore.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Stored as whole numbers: positions in tenths of a canvas unit, scale and opacity in
// thousandths.
constexpr float kPositionUnit = 10.0f;
// A scale of 0.75 is stored as 750, and a position of 123.4 units as 1234.
constexpr float kFactorUnit = 1000.0f;

// Gives keys such as "TouchLayout178.TouchControls/Brake.X"; changing the format or a control's
// path orphans saved layouts.
std::string ValueKey(std::string_view aspect, size_t control, std::string_view field) {
    std::string key(aspect);
    key += '.';
    key += TouchLayout::kControls[control];
    key += '.';
    key += field;
    return key;
}

}  // namespace

int TouchLayout::Find(std::string_view path) {
    for (size_t i = 0; i < kCount; ++i) {
        if (kControls[i] == path) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string TouchLayout::AspectKey(int width, int height) {
    // 1920 x 1080 gives 177.8, rounded to 178, and 2560 x 1440 shares that key. A height of zero
    // gives ratio 0 instead of a division by zero.
    const int ratio = height > 0 ? static_cast<int>(std::lround(100.0 * width / height)) : 0;
    return "TouchLayout" + std::to_string(ratio);
}

float TouchLayout::MinSide(float dpi, float canvasScale) {
    // Written as negated comparisons so that NaN is caught too. The result 0 means no minimum
    // size.
    if (!(dpi > 0.0f) || !(canvasScale > 0.0f)) {
        return 0.0f;
    }
    // Millimetres to inches to pixels to canvas units: 9 mm at 254 dpi is 90 pixels, or 60 units
    // at a canvas scale of 1.5.
    return kMinTargetMm / 25.4f * dpi / canvasScale;
}

bool TouchLayout::Fits(const std::array<glm::vec2, kCount>& normalSizes, glm::vec2 canvasSize,
                       float minSide, std::string* why) const {
    auto fail = [why](size_t i, const char* fault) {
        if (why != nullptr) {
            *why = std::string(kControls[i]) + " " + fault;
        }
        return false;
    };
    // Half a unit of slack for rounding in the stored values.
    constexpr float kSlack = 0.5f;
    for (size_t i = 0; i < kCount; ++i) {
        const Place& p = places[i];
        // Has to come first: NaN compares false with everything and would pass the range tests
        // below.
        if (!std::isfinite(p.centre.x) || !std::isfinite(p.centre.y) || !std::isfinite(p.scale) ||
            !std::isfinite(p.alpha)) {
            return fail(i, "has no number");
        }
        // The margin absorbs float rounding but is smaller than one stored step of 0.001, so 0.499
        // is still refused.
        if (p.scale < kMinScale - 1e-4f || p.scale > kMaxScale + 1e-4f) {
            return fail(i, "has a scale out of range");
        }
        if (p.alpha < kMinAlpha - 1e-4f || p.alpha > 1.0f + 1e-4f) {
            return fail(i, "has an opacity out of range");
        }
        const glm::vec2 size = normalSizes[i] * p.scale;
        // The look panel is an area, not a button: it only has to stay on the screen.
        if (kControls[i] != "TouchControls/TouchPanel" &&
            std::min(size.x, size.y) + kSlack < minSide) {
            return fail(i, "is too small");
        }
        const glm::vec2 lo = p.centre - 0.5f * size;
        const glm::vec2 hi = p.centre + 0.5f * size;
        // A control 100 units wide centred at x = 40 would start at -10 and fail.
        if (lo.x < -kSlack || lo.y < -kSlack || hi.x > canvasSize.x + kSlack ||
            hi.y > canvasSize.y + kSlack) {
            return fail(i, "is off the screen");
        }
    }
    return true;
}

TouchLayout TouchLayout::Mirrored(float canvasWidth) const {
    TouchLayout out = *this;
    for (Place& p : out.places) {
        // On a canvas 1280 wide, a centre at 200 moves to 1080.
        p.centre.x = canvasWidth - p.centre.x;
    }
    // The arrows trade places: the left arrow stays the left one of the pair.
    const int left = Find("TouchControls/LeftArrow");
    // Both paths must stay in `kControls`: a -1 from Find would become a huge index in the swap
    // below.
    const int right = Find("TouchControls/RightArrow");
    // The whole place is swapped, so scale and opacity travel with the position.
    std::swap(out.places[static_cast<size_t>(left)], out.places[static_cast<size_t>(right)]);
    return out;
}

glm::vec2 TouchLayout::Snap(glm::vec2 point, float grid) {
    if (!(grid > 0.0f)) {
        return point;
    }
    // Rounds to the nearest grid line: 13 on a grid of 5 is 2.6 steps, so it becomes 15.
    return glm::vec2(std::round(point.x / grid), std::round(point.y / grid)) * grid;
}

// One key is enough, so a partly saved layout counts as stored and can be found and removed.
bool TouchLayout::Stored(const engine::PreferenceStore& prefs, std::string_view aspect) {
    for (size_t i = 0; i < kCount; ++i) {
        for (const char* field : {"X", "Y", "Scale", "Alpha"}) {
            if (prefs.HasKey(ValueKey(aspect, i, field))) {
                return true;
            }
        }
    }
    return false;
}

bool TouchLayout::Load(const engine::PreferenceStore& prefs, std::string_view aspect,
                       TouchLayout& out) {
    for (size_t i = 0; i < kCount; ++i) {
        int values[4] = {};
        int n = 0;
        for (const char* field : {"X", "Y", "Scale", "Alpha"}) {
            const std::string key = ValueKey(aspect, i, field);
            if (!prefs.HasKey(key)) {
                // Controls read before the gap have already been written to `out`, so a caller
                // must not use it after a false result.
                return false;
            }
            values[n++] = prefs.GetInt(key, 0);
        }
        out.places[i].centre =
            glm::vec2(static_cast<float>(values[0]), static_cast<float>(values[1])) / kPositionUnit;
        out.places[i].scale = static_cast<float>(values[2]) / kFactorUnit;
        out.places[i].alpha = static_cast<float>(values[3]) / kFactorUnit;
    }
    return true;
}

void TouchLayout::Save(engine::PreferenceStore& prefs, std::string_view aspect) const {
    const auto whole = [](float value, float unit) {
        const double scaled = std::round(static_cast<double>(value) * unit);
        // The clamp keeps very large values within the range of an int, where the conversion is
        // defined. Rounding to tenths moves a position by at most about 0.05 units, well within
        // the slack Fits allows.
        return static_cast<int>(std::clamp(scaled, -1e9, 1e9));
    };
    for (size_t i = 0; i < kCount; ++i) {
        const Place& p = places[i];
        prefs.SetInt(ValueKey(aspect, i, "X"), whole(p.centre.x, kPositionUnit));
        prefs.SetInt(ValueKey(aspect, i, "Y"), whole(p.centre.y, kPositionUnit));
        prefs.SetInt(ValueKey(aspect, i, "Scale"), whole(p.scale, kFactorUnit));
        prefs.SetInt(ValueKey(aspect, i, "Alpha"), whole(p.alpha, kFactorUnit));
    }
}

// Deletes every possible key, not just complete sets, since a single leftover would keep Stored
// true.
void TouchLayout::Forget(engine::PreferenceStore& prefs, std::string_view aspect) {
    for (size_t i = 0; i < kCount; ++i) {
        for (const char* field : {"X", "Y", "Scale", "Alpha"}) {
            prefs.DeleteKey(ValueKey(aspect, i, field));
        }
    }
}
