#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <string>
#include <string_view>

namespace engine {
class PreferenceStore;
}

/// Where the player put the on-screen controls: for each control its centre (canvas units
/// from the canvas's bottom-left corner), a uniform scale of its normal size and an
/// opacity. Kept in the preference store per screen shape ("TouchLayout" + 100 × the
/// width-to-height ratio, then "." + the control and ".X", ".Y", ".Scale", ".Alpha").
class TouchLayout {
  public:
    /// The controls, by their object path under the battle HUD.
    static constexpr std::array<std::string_view, 12> kControls = {"TouchControls/SteeringWheel",
                                                                   "TouchControls/Accelerator",
                                                                   "TouchControls/Brake",
                                                                   "TouchControls/LeftArrow",
                                                                   "TouchControls/RightArrow",
                                                                   "TouchControls/TouchPanel",
                                                                   "TouchControls/FireLeft",
                                                                   "FireRight",
                                                                   "Lock",
                                                                   "CameraReset",
                                                                   "CameraSwitch",
                                                                   "ViewZoom"};
    /// Number of controls.
    static constexpr size_t kCount = kControls.size();
    /// Scales and opacities a control may take.
    static constexpr float kMinScale = 0.5f;
    static constexpr float kMaxScale = 2.0f;
    static constexpr float kMinAlpha = 0.2f;
    /// Smallest touch target, millimetres across.
    static constexpr float kMinTargetMm = 9.0f;

    /// One control's place.
    struct Place {
        /// Centre in canvas units.
        glm::vec2 centre{0.0f};
        /// Factor on the control's normal size.
        float scale = 1.0f;
        /// Opacity, kMinAlpha to 1.
        float alpha = 1.0f;
    };

    /// Each control's place, in kControls order.
    std::array<Place, kCount> places{};

    /// Index of a control's path in kControls, or -1.
    static int Find(std::string_view path);
    /// The preference prefix for a screen of this size ("TouchLayout178" for 16:9).
    static std::string AspectKey(int width, int height);
    /// Smallest control side in canvas units for a screen of this pixel density.
    static float MinSide(float dpi, float canvasScale);

    /// True when every control lies inside a canvas of this size, keeps its smaller side
    /// (its normal size × scale) at least `minSide`, and has a scale and opacity in range;
    /// else false with the first fault in `why`.
    bool Fits(const std::array<glm::vec2, kCount>& normalSizes, glm::vec2 canvasSize, float minSide,
              std::string* why) const;
    /// The same controls mirrored left to right across a canvas this wide; the left and
    /// right arrows trade places so that each still points the way it sits.
    TouchLayout Mirrored(float canvasWidth) const;
    /// A point snapped to a grid of this spacing (no snap for 0 or less).
    static glm::vec2 Snap(glm::vec2 point, float grid);

    /// Whether a layout is stored for this aspect key.
    static bool Stored(const engine::PreferenceStore& prefs, std::string_view aspect);
    /// Reads the layout stored for the aspect key; false when there is none or a value is
    /// missing or not finite.
    static bool Load(const engine::PreferenceStore& prefs, std::string_view aspect,
                     TouchLayout& out);
    /// Stores the layout under the aspect key.
    void Save(engine::PreferenceStore& prefs, std::string_view aspect) const;
    /// Removes the layout stored under the aspect key.
    static void Forget(engine::PreferenceStore& prefs, std::string_view aspect);
};
