#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace sandbox {

class SandboxCar;

/// The sandbox's overlay: a speed label and a button that resets the car.
class SandboxHud : public engine::Component {
  public:
    engine::Ref<SandboxCar> car;
    engine::Ref<engine::Text> speedLabel;
    engine::Ref<engine::Button> resetButton;

    static void DeclareFields(engine::FieldList<SandboxHud>& f);

  protected:
    void Start() override;
    void Update() override;

  private:
    int shownSpeed_ = -1;
};

}  // namespace sandbox
