#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/ui/Selectable.h"

namespace engine {

class GameObject;

/// Marks a menu screen (a subtree of a canvas) whose buttons and toggles the pad can walk
/// through; widgets outside every marked screen (a battle's touch controls) never take the
/// pad's focus. The screen drawn last takes the focus when it opens, on `first`.
class MenuFocus : public Component {
  public:
    static void DeclareFields(FieldList<MenuFocus>& f) { f("first", &MenuFocus::first); }

    /// The widget focused when the screen opens; the first one drawn when empty.
    Ref<Selectable> first;

    /// Marks `root` as a menu screen (once) and sets its first widget; returns the mark.
    static MenuFocus& Mark(GameObject& root, Selectable* first = nullptr);
};

}  // namespace engine
