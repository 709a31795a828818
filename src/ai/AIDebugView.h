#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <vector>

namespace engine {
class NavMeshDebugView;
class Text;
}  // namespace engine

class AI;

/// The battle's debug view, toggled with F3: the navigation mesh, every agent's path and,
/// above each AI tank, a label with its state ("Wander", "Chase", "Mad", "Dead"; "stuck"
/// while it backs out). Hidden by default; it costs nothing while hidden.
class AIDebugView : public engine::Component {
  public:
    /// The view is showing.
    bool shown = false;
    /// Height of the labels above the tank body.
    float labelHeight = 5.0f;
    /// Label text size in pixels.
    int fontSize = 20;

    /// Template-facing fields; the operations "Toggle" and "Show".
    static void DeclareFields(engine::FieldList<AIDebugView>& f);

    /// Shows the view if hidden, hides it if shown.
    void Toggle() { Show(!shown); }
    /// Shows or hides the view.
    void Show(bool show);
    /// The label over `ai`'s tank, or null when it has none (yet).
    const engine::Text* LabelOf(const AI& ai) const;

  protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

  private:
    struct Label {
        engine::Ref<AI> ai;
        engine::Ref<engine::Text> text;
        const char* shownText = nullptr;
    };
    void PlaceLabels();
    Label& LabelFor(AI& ai, size_t index);

    engine::Ref<engine::NavMeshDebugView> navView_;
    engine::Ref<engine::GameObject> labelCanvas_;
    std::vector<Label> labels_;
};
