#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <array>
#include "platform/ui/Text.h"

/// The on-screen frame-rate counter: shows the frames per second of the last half second
/// of real time in the text label on its object, green, yellow or red by how smooth it is.
class FpsCounter : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<FpsCounter>& f) {
        f("label", &FpsCounter::label)("shownFps", &FpsCounter::shownFps);
    }

    /// The label written to; the text on this object when left empty.
    engine::Ref<engine::Text> label;
    /// The figure shown last.
    int shownFps = 0;

  protected:
    void Awake() override;
    void Update() override;

  private:
    double elapsed_ = 0.0;
    int frames_ = 0;
    std::array<char, 32> buffer_{};
};
