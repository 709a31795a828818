/*
 * Turns a button click into the actions listed in the component's data. Awake subscribes Run to
 * the button's onClick; Run passes each message to Send, which looks the operation up by name on
 * the target's components, and then hides and shows objects. Because showing comes last, an object
 * in both lists ends up active.
 */
#include "platform/ui/ButtonActions.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"

namespace engine {

namespace {

// Calls a declared operation on every component of the object that has it, active or not:
// a click may open a hidden panel.
int Send(GameObject& target, const std::string& name) {
    int answered = 0;
    // Indexed, with the size read again on each pass, so an operation may add components to the
    // object while the loop runs.
    for (size_t i = 0; i < target.components().size(); ++i) {
        Component& c = *target.components()[i];
        const OperationInfo* operation = c.type().FindOperation(name);
        if (operation == nullptr || operation->arity != 0) {
            continue;
        }
        Value result;
        std::string error;
        if (operation->call(c, {}, result, error)) {
            ++answered;
        }
    }
    return answered;
}

}  // namespace

void ButtonActions::Awake() {
    if (Button* button = GetComponent<Button>()) {
        button->onClick.Subscribe(*this, [this] { Run(); });
    } else {
        Log::Warning("ButtonActions on '{}': no Button on the object", gameObject().Path());
    }
}

void ButtonActions::Run() {
    for (size_t i = 0; i < messages.size(); ++i) {
        // Without targets only the messages are skipped; hide and show below still apply.
        if (targets.empty()) {
            break;
        }
        // Three messages with two targets use indexes 0, 1, 1. The empty check above keeps size()
        // - 1 from wrapping around.
        GameObject* target = targets[std::min(i, targets.size() - 1)].get();
        if (target == nullptr) {
            continue;  // destroyed since the scene was built
        }
        if (Send(*target, messages[i]) == 0) {
            Log::Warning("ButtonActions on '{}': nothing on '{}' answers '{}'", gameObject().Path(),
                         target->Path(), messages[i]);
        }
    }
    for (const Ref<GameObject>& object : hide) {
        if (object) {
            object->SetActive(false);
        }
    }
    for (const Ref<GameObject>& object : show) {
        if (object) {
            object->SetActive(true);
        }
    }
}

}  // namespace engine
