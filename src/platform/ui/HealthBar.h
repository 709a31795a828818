#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiDrawContext.h"

#include <glm/glm.hpp>

#include <concepts>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class FontAtlas;

/// A floating health bar over a world object: drawn in the overlay at the screen point of its
/// object's position + `offset` as seen by its camera (so it always faces the camera), hidden
/// while that point is behind the camera. Shows an integer value out of a maximum as a fill
/// and as text.
class HealthBar : public Component {
  public:
    static void DeclareFields(FieldList<HealthBar>& f) {
        f("offset", &HealthBar::offset)("size", &HealthBar::size)("referenceDistance",
                                                                  &HealthBar::referenceDistance)(
            "backgroundColor", &HealthBar::backgroundColor)("fillColor", &HealthBar::fillColor)(
            "textColor", &HealthBar::textColor)("fontSize", &HealthBar::fontSize)(
            "showText", &HealthBar::showText)("showMaxInText", &HealthBar::showMaxInText)(
            "maxValue", &HealthBar::maxValue_)("value", &HealthBar::value_);
        f.Range("fontSize", 1, 500);
    }

    /// World offset from the object's position.
    glm::vec3 offset{0.0f, 2.5f, 0.0f};
    /// Bar size in pixels (at the reference distance when that is set).
    glm::vec2 size{100.0f, 12.0f};
    /// Above 0: the bar scales by referenceDistance / depth (within 0.25 to 2); 0: constant.
    float referenceDistance = 0.0f;
    glm::vec4 backgroundColor{0.1f, 0.1f, 0.1f, 0.7f};
    glm::vec4 fillColor{0.85f, 0.15f, 0.1f, 1.0f};
    glm::vec4 textColor{1.0f};
    /// Text size in pixels.
    int fontSize = 12;
    /// Show the value as text.
    bool showText = true;
    /// Show "value/max" instead of the value alone.
    bool showMaxInText = false;

    /// The value shown.
    int value() const { return value_; }
    /// Sets the value shown (clamped to [0, maxValue]) and redraws.
    void SetValue(int value);
    /// The maximum.
    int maxValue() const { return maxValue_; }
    /// Sets the maximum (at least 1); the value is clamped to it.
    void SetMaxValue(int value);
    /// value / maxValue.
    float fillAmount() const;
    /// The text shown.
    const std::string& text();

    /// Faces a camera: any component with `glm::vec3 WorldToScreenPoint(const glm::vec3&)`
    /// (pixels from the bottom-left, z = depth). Null: hidden.
    template <class Cam>
    requires std::derived_from<Cam, Component>
    void SetCamera(Cam* camera) {
        camera_ = camera;
        project_ =
            camera == nullptr ? nullptr : +[](Component& c, const glm::vec3& p) -> glm::vec3 {
            return static_cast<Cam&>(c).WorldToScreenPoint(p);
        };
        projector_ = nullptr;
    }
    /// Faces whatever a projection function describes (tests, custom cameras).
    void SetProjector(std::function<glm::vec3(const glm::vec3&)> projector);
    /// The camera set with SetCamera, or null.
    Component* camera() const { return camera_.get(); }

    /// The world point the bar floats at.
    glm::vec3 anchorPoint() const;
    /// The bar's screen point (pixels, z = depth); false when there is no camera or the point
    /// lies behind it.
    bool ScreenPoint(glm::vec3& out) const;

    /// Adds the bar to the overlay at a screen point (called by the UI system).
    void Draw(UiDrawContext& context, const glm::vec3& screen);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void UpdateText();

    int maxValue_ = 100;
    int value_ = 100;
    Ref<Component> camera_;
    glm::vec3 (*project_)(Component&, const glm::vec3&) = nullptr;
    std::function<glm::vec3(const glm::vec3&)> projector_;
    std::string text_;
    int textValue_ = -1;
    int textMax_ = -1;
    bool textShowsMax_ = false;
    std::vector<LaidGlyph> glyphs_;
    std::string builtText_;
    FontAtlas* atlas_ = nullptr;
    glm::vec2 builtSize_{-1.0f};
};

}  // namespace engine
