#pragma once

#include "platform/scene/Component.h"

namespace engine {

class AudioSystem;

/// The ears of the scene, at its object's position and facing. Of several enabled
/// listeners, the one enabled most recently is heard.
class AudioListener : public Component {
  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AudioSystem;
    AudioSystem* system_ = nullptr;
};

}  // namespace engine
