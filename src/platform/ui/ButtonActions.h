#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <string>
#include <vector>

namespace engine {

class GameObject;

/// What a click on the button of its object does, set in data: named operations called on
/// objects (on every component that declares one of that name and takes no arguments, active
/// or not, so a click can open a hidden panel), then objects hidden, then objects shown.
/// Lets scenes wire buttons to game operations without code.
class ButtonActions : public Component {
  public:
    static void DeclareFields(FieldList<ButtonActions>& f) {
        f("targets", &ButtonActions::targets)("messages", &ButtonActions::messages)(
            "hide", &ButtonActions::hide)("show", &ButtonActions::show);
        f.Op("Run", &ButtonActions::Run);
    }

    /// Objects that receive the messages; the i-th message goes to the i-th target (the last
    /// target when there are fewer targets than messages).
    std::vector<Ref<GameObject>> targets;
    /// Operation names, in the order they are sent.
    std::vector<std::string> messages;
    /// Objects deactivated after the messages.
    std::vector<Ref<GameObject>> hide;
    /// Objects activated last.
    std::vector<Ref<GameObject>> show;

    /// Does what a click does.
    void Run();

  protected:
    void Awake() override;
};

}  // namespace engine
