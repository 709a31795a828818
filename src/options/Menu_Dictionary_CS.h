#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"

#include <map>
#include <optional>
#include <string>

namespace Halvard::Gearwork {

/// Remembers, across scene loads, the selection of every option dropdown and the value of
/// every option slider by widget object name, and puts them back when a scene with such
/// widgets opens. The scene fader takes the snapshot just before leaving a scene. The newest
/// holder takes over the maps of older ones; a scene without menu widgets drops it.
class Menu_Dictionary_CS : public engine::Component {
  public:
    /// Dropdown object name to selected template; absent until the first snapshot.
    std::optional<std::map<std::string, engine::TemplateRef>> Tank_Dictionary;
    /// Slider object name to value; absent until the first snapshot.
    std::optional<std::map<std::string, float>> Multiplier_Dictionary;

    /// Takes a snapshot of the scene's widgets.
    void Create_Dictionary();

  protected:
    void Awake() override;
    void Start() override;
};

}  // namespace Halvard::Gearwork
