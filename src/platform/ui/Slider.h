#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiRect.h"

namespace engine {

/// Which way a slider's value grows.
enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

/// A value between minValue and maxValue, set by pressing or dragging along it. The fill
/// rectangle's anchors stretch to the value and the handle's anchors follow it.
class Slider : public Selectable {
  public:
    static void DeclareFields(FieldList<Slider>& f) {
        DeclareSelectableFields(f);
        f("fillRect", &Slider::fillRect)("handleRect", &Slider::handleRect)(
            "direction", &Slider::direction)("minValue", &Slider::minValue_)(
            "maxValue", &Slider::maxValue_)("wholeNumbers", &Slider::wholeNumbers_)(
            "value", &Slider::value_);
    }

    /// Stretched from the start to the value (its anchors are set); may be empty.
    Ref<UiRect> fillRect;
    /// Placed at the value (its anchors are set); may be empty.
    Ref<UiRect> handleRect;
    /// Which way the value grows.
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Raised with the new value whenever it changes (also from SetValue).
    Event<float> onValueChanged;

    /// The value, within [minValue, maxValue] (whole when wholeNumbers).
    float value() const;
    /// Sets the value (clamped, rounded for whole numbers); raises onValueChanged on change.
    void SetValue(float value);
    /// Sets the value without raising onValueChanged.
    void SetValueWithoutNotify(float value);
    /// The value as a fraction 0 to 1 of the range.
    float normalizedValue() const;
    /// Sets the value from a fraction of the range.
    void SetNormalizedValue(float fraction);

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    /// Sets the lower end; the value is clamped into the new range (notifying on change).
    void SetMinValue(float v);
    /// Sets the upper end; the value is clamped into the new range (notifying on change).
    void SetMaxValue(float v);
    /// Rounds the value from now on (notifying on change).
    void SetWholeNumbers(bool whole);

    void RefreshVisual() override;

  protected:
    void Awake() override;
    bool WantsPointer(PointerEventType type) const override {
        return type == PointerEventType::BeginDrag || type == PointerEventType::Drag ||
               type == PointerEventType::EndDrag;
    }
    void HandlePointer(PointerEventType type, const PointerEventData& data) override;

  private:
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void SetFromPointer(const glm::vec2& screenPoint);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

}  // namespace engine
