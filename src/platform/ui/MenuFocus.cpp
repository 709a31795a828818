/*
 * Finds or adds the mark on a root object; marking again without a widget keeps the earlier first
 * one.
 */
#include "platform/ui/MenuFocus.h"

#include "platform/scene/GameObject.h"

namespace engine {

MenuFocus& MenuFocus::Mark(GameObject& root, Selectable* firstWidget) {
    MenuFocus* mark = root.GetComponent<MenuFocus>();
    if (mark == nullptr) {
        mark = root.AddComponent<MenuFocus>();
    }
    if (firstWidget != nullptr) {
        mark->first = firstWidget;
    }
    return *mark;
}

}  // namespace engine
