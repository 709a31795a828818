#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <memory>

namespace engine {
struct UiImage;
}

namespace Halvard::Gearwork {

/// Paints an image of the gun sight in code, at the pixel size it is shown at, so that its
/// lines stay sharp at any resolution and in both sizes of the gun view: the reticle
/// (chevron, stadia and lead marks, the index over the range wheel) or the range wheel
/// (a ring of distance marks labelled in hundreds). It repaints only when that size
/// changes, and only while the image is shown.
class Sight_Painter_CS : public engine::Component {
  public:
    /// What to paint: 0 the reticle, 1 the range wheel.
    int Design = 0;
    /// For the range wheel: the shown distance of half a turn (as ReticleWheel_Control_CS).
    float Max_Distance = 4000.0f;
    /// Side of the image last painted, pixels (0: none yet).
    int paintedSize = 0;

    static void DeclareFields(engine::FieldList<Sight_Painter_CS>& f);

    /// Paints the reticle into `image`, `size` pixels square: dark lines with a light rim.
    static void PaintReticle(int size, engine::UiImage& image);
    /// Paints the range wheel into `image`: a mark every 100 shown units, a longer one and
    /// a label (in hundreds) every 500, running clockwise from the top for half a turn per
    /// `maxDistance`.
    static void PaintRangeWheel(int size, float maxDistance, engine::UiImage& image);

  protected:
    void LateUpdate() override;

  private:
    std::shared_ptr<engine::UiImage> image_;
};

}  // namespace Halvard::Gearwork
