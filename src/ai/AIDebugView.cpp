/*
 * Floats a state label over AI tanks and switches the navigation mesh drawing together with them.
 * Awake builds one child object for each of the two, and Show is the single place that activates
 * or hides both; the key and the operations go through it. While shown, LateUpdate walks the
 * navigation system's agents, projects a point above each tank body onto the screen and fills a
 * pool of labels by position in that walk, so a label can pass from one tank to another.
 */
#include "ai/AIDebugView.h"

#include "ai/AI.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshDebugView.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace {

// Above the HUD.
constexpr int kLabelSortOrder = 900;

// The label's text and colour for a state.
const char* StateText(const AI& ai) {
    switch (ai.aiState) {
        case AIState::Wander:
            return ai.isStuck ? "Wander stuck" : "Wander";
        case AIState::Chase:
            return ai.isStuck ? "Chase stuck" : "Chase";
        case AIState::Mad:
            return ai.isStuck ? "Mad stuck" : "Mad";
        case AIState::Dead:
            return "Dead";
        case AIState::None:
            break;
    }
    return "None";
}

glm::vec4 StateColor(AIState state) {
    switch (state) {
        case AIState::Wander:
            return {0.55f, 0.95f, 0.55f, 1.0f};
        case AIState::Chase:
            return {1.0f, 0.8f, 0.2f, 1.0f};
        case AIState::Mad:
            return {1.0f, 0.3f, 0.25f, 1.0f};
        case AIState::Dead:
            return {0.7f, 0.7f, 0.7f, 1.0f};
        case AIState::None:
            break;
    }
    return glm::vec4(1.0f);
}

}  // namespace

void AIDebugView::DeclareFields(engine::FieldList<AIDebugView>& f) {
    f("shown", &AIDebugView::shown)("labelHeight", &AIDebugView::labelHeight)(
        "fontSize", &AIDebugView::fontSize);
    f.Range("fontSize", 1, 500);
    f.Op("Toggle", &AIDebugView::Toggle).Op("Show", &AIDebugView::Show);
}

void AIDebugView::Awake() {
    engine::GameObject& lines = world().CreateObject("NavMeshDebug", &transform());
    // Both children are switched off before they get their components, so nothing appears until
    // Show applies the configured value below.
    lines.SetActive(false);
    navView_ = lines.AddComponent<engine::NavMeshDebugView>();
    engine::GameObject& canvas = world().CreateObject("StateLabels", &transform());
    canvas.SetActive(false);
    canvas.AddComponent<engine::Canvas>()->sortOrder = kLabelSortOrder;
    labelCanvas_ = &canvas;
    Show(shown);
}

void AIDebugView::Show(bool show) {
    // Stored even while the children don't exist yet: Awake reads it back and applies it.
    shown = show;
    if (navView_) {
        navView_->gameObject().SetActive(show);
    }
    if (labelCanvas_) {
        labelCanvas_->SetActive(show);
    }
}

void AIDebugView::Update() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input != nullptr && input->GetKeyDown(engine::Key::F3)) {
        Toggle();
    }
}

void AIDebugView::LateUpdate() {
    if (shown) {
        PlaceLabels();
    }
}

// The index may be at most the current label count, which appends one. The returned reference
// holds only until the next append.
AIDebugView::Label& AIDebugView::LabelFor(AI& ai, size_t index) {
    if (index == labels_.size()) {
        // A new label, once per tank: the list only grows.
        engine::GameObject& object = world().CreateObject("Label", &labelCanvas_->transform());
        auto* rect = object.AddComponent<engine::UiRect>();
        // Anchored to the canvas corner with the pivot at bottom centre, so the text stands
        // centred on the projected point. At font size 20 the box is 30 high.
        rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
        rect->pivot = {0.5f, 0.0f};
        rect->sizeDelta = {220.0f, static_cast<float>(fontSize) * 1.5f};
        auto* text = object.AddComponent<engine::Text>();
        text->fontSize = fontSize;
        text->bold = true;
        text->alignment = engine::TextAnchor::LowerCenter;
        text->raycastTarget = false;
        labels_.push_back(Label{&ai, text, nullptr});
    }
    Label& label = labels_[index];
    label.ai = &ai;
    return label;
}

void AIDebugView::PlaceLabels() {
    const engine::Camera* camera = engine::Camera::Main(world());
    engine::NavigationSystem* navigation = world().GetSystem<engine::NavigationSystem>();
    size_t used = 0;
    if (navigation != nullptr && camera != nullptr && labelCanvas_) {
        for (engine::NavMeshAgent* agent : navigation->agents()) {
            AI* ai = agent->GetComponent<AI>();
            if (ai == nullptr || !ai->mainBody) {
                // Skipped before the index advances, so the labels in use stay contiguous from 0.
                continue;
            }
            Label& label = LabelFor(*ai, used++);
            engine::Text& text = *label.text;
            const glm::vec3 above =
                ai->mainBody->transform().position() + glm::vec3(0.0f, labelHeight, 0.0f);
            const glm::vec3 screen = camera->WorldToScreenPoint(above);
            // A point behind the camera has no positive depth, and its x and y would put the label
            // in a false place.
            const bool visible = screen.z > 0.0f;
            if (text.gameObject().activeSelf() != visible) {
                text.gameObject().SetActive(visible);
            }
            if (!visible) {
                continue;
            }
            text.GetComponent<engine::UiRect>()->anchoredPosition = {screen.x, screen.y};
            const char* state = StateText(*ai);
            // Compares pointers, not characters: StateText returns literals, and a new label
            // starts at null, so its first visible frame writes text and colour.
            if (state != label.shownText) {
                label.shownText = state;
                text.SetText(state);
                text.color = StateColor(ai->aiState);
            }
        }
    }
    // Labels of tanks no longer listed are hidden.
    for (size_t i = used; i < labels_.size(); ++i) {
        if (labels_[i].text && labels_[i].text->gameObject().activeSelf()) {
            labels_[i].text->gameObject().SetActive(false);
        }
    }
}

const engine::Text* AIDebugView::LabelOf(const AI& ai) const {
    // The first match wins, which matters after a tank drops out: with A, B, C reduced to B, C,
    // label 1 now serves C while hidden label 2 still refers to it.
    for (const Label& label : labels_) {
        if (label.ai.get() == &ai) {
            return label.text.get();
        }
    }
    return nullptr;
}
