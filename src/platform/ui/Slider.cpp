/*
 * Keeps a number between two limits and shows it by moving the anchors of a fill and a handle
 * rectangle. A press or drag is turned into a fraction of the track, then into a value, and passes
 * through Set like nearly every other change. Set constrains the value, updates the visuals and
 * then raises the event, in that order.
 */
#include "platform/ui/Slider.h"

#include "platform/core/MathUtil.h"

#include <cmath>

namespace engine {

// Orders the limits first, so a minimum above the maximum still works: limits 10 and 0 with v = 12
// give 10. Rounding comes after the clamp, and halves go away from zero.
float Slider::Constrain(float v) const {
    const float lo = std::min(minValue_, maxValue_);
    const float hi = std::max(minValue_, maxValue_);
    v = math::Clamp(v, lo, hi);
    if (wholeNumbers_) {
        v = std::round(v);
    }
    return v;
}

// Constrains again on reading, because DeclareFields exposes the stored value and limits to
// writers that bypass the setters.
float Slider::value() const {
    return Constrain(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    const float old = value_;
    value_ = Constrain(v);
    RefreshVisual();
    // Compares constrained values, so a whole-number slider at 3 that is set to 3.2 raises
    // nothing.
    if (notify && value_ != old) {
        onValueChanged.Invoke(value_);
    }
}

float Slider::normalizedValue() const {
    // Equal limits span no range to take a fraction of.
    if (minValue_ == maxValue_) {
        return 0.0f;
    }
    return math::InverseLerp(minValue_, maxValue_, value());
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(minValue_ + (maxValue_ - minValue_) * math::Clamp01(fraction));
}

void Slider::SetMinValue(float v) {
    minValue_ = v;
    // Each limit takes effect at once. Moving 0..1 with value 0.8 to 5..10, minimum first, passes
    // through limits 5 and 1, so listeners hear 1 and then 5.
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
}

void Slider::RefreshVisual() {
    Selectable::RefreshVisual();
    const float t = normalizedValue();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (UiRect* fill = fillRect.get()) {
        glm::vec2 lo(0.0f);
        glm::vec2 hi(1.0f);
        // At t = 0.25 a reversed fill spans 0.75 to 1, and the handle sits at 0.75.
        if (reversed) {
            lo[axis] = 1.0f - t;
        } else {
            hi[axis] = t;
        }
        fill->SetAnchors(lo, hi);
    }
    if (UiRect* handle = handleRect.get()) {
        glm::vec2 lo(0.0f);
        glm::vec2 hi(1.0f);
        lo[axis] = hi[axis] = reversed ? 1.0f - t : t;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::Awake() {
    Selectable::Awake();
    // Assigned directly, so correcting the initial value raises no event.
    value_ = Constrain(value_);
    RefreshVisual();
}

void Slider::SetFromPointer(const glm::vec2& screenPoint) {
    // The area the handle (or fill) moves in: its parent, else the slider itself.
    const UiRect* moving = handleRect ? handleRect.get() : fillRect.get();
    const Transform* area = moving != nullptr ? moving->transform().parent() : nullptr;
    const UiLayout layout = UiRect::LayoutOf(area != nullptr ? area->gameObject() : gameObject());
    // A collapsed transform has no inverse to map the pointer back with, so the value stays as it
    // was.
    if (glm::determinant(layout.toScreen) == 0.0f) {
        return;
    }
    const glm::vec2 local = layout.ToLocal(screenPoint);
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    // For TopToBottom, a point at 50 on an area from 0 to 200 gives 0.25, flipped to 0.75.
    float t = math::InverseLerp(layout.min[axis], layout.max[axis], local[axis]);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) {
        t = 1.0f - t;
    }
    SetNormalizedValue(t);
}

void Slider::HandlePointer(PointerEventType type, const PointerEventData& data) {
    if (type == PointerEventType::PointerDown || type == PointerEventType::Drag) {
        SetFromPointer(data.position);
    }
}

}  // namespace engine
