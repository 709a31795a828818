/*
 * Builds menu objects in layers. Rect creates a child object with its rectangle, Card and Label
 * each add one visible component to such a rectangle, and Button is a Card with a click component
 * and a Label inside. Each call creates new objects, so callers keep the returned reference to
 * change the result later. ButtonText finds a button's label again by the child name that Button
 * gave it.
 */
#include "input/MenuBuilder.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <algorithm>

namespace {

// The menus' blue, shaded and outlined like the pill buttons of the scene files.
constexpr glm::vec4 kButtonColor{0.25f, 0.52f, 0.92f, 1.0f};
constexpr glm::vec4 kTextColor{0.96f, 0.97f, 1.0f, 1.0f};

}  // namespace

engine::GameObject& MenuBuilder::Canvas(engine::World& world, const std::string& name,
                                        int sortOrder) {
    engine::GameObject& root = world.CreateObject(name);
    root.AddComponent<engine::Canvas>()->sortOrder = sortOrder;
    auto* scaler = root.AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {1920.0f, 1080.0f};
    // Halfway between following the screen's width and following its height.
    scaler->matchWidthOrHeight = 0.5f;
    return root;
}

engine::UiRect& MenuBuilder::Rect(engine::GameObject& parent, const std::string& name,
                                  glm::vec2 position, glm::vec2 size) {
    engine::GameObject& object = parent.world().CreateObject(name, &parent.transform());
    auto* rect = object.AddComponent<engine::UiRect>();
    // With both anchors on the parent's centre, the parent's size adds nothing and sizeDelta is
    // the full size of the rectangle.
    rect->anchorMin = rect->anchorMax = glm::vec2(0.5f);
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return *rect;
}

engine::Panel& MenuBuilder::Card(engine::GameObject& parent, const std::string& name,
                                 glm::vec2 position, glm::vec2 size, glm::vec4 color) {
    engine::UiRect& rect = Rect(parent, name, position, size);
    auto* panel = rect.gameObject().AddComponent<engine::Panel>();
    panel->color = color;
    panel->gradient = {0.85f, 0.85f, 0.9f, 1.0f};
    panel->cornerRadius = 18.0f;
    return *panel;
}

engine::Text& MenuBuilder::Label(engine::GameObject& parent, const std::string& name,
                                 const std::string& text, glm::vec2 position, glm::vec2 size,
                                 int fontSize, bool centred) {
    engine::UiRect& rect = Rect(parent, name, position, size);
    auto* label = rect.gameObject().AddComponent<engine::Text>();
    label->SetText(text);
    label->fontSize = fontSize;
    label->color = kTextColor;
    label->alignment = centred ? engine::TextAnchor::MiddleCenter : engine::TextAnchor::MiddleLeft;
    // The label takes no pointer hits, so a click on a button's text reaches the button behind it.
    label->raycastTarget = false;
    return *label;
}

engine::Button& MenuBuilder::Button(engine::GameObject& parent, const std::string& name,
                                    const std::string& label, glm::vec2 position, glm::vec2 size) {
    engine::Panel& panel = Card(parent, name, position, size, kButtonColor);
    // Half the height gives fully round ends, up to a cap of 40: a button 60 high gets 30, one 100
    // high gets 40.
    panel.cornerRadius = std::min(size.y * 0.5f, 40.0f);
    panel.gradient = {0.62f, 0.62f, 0.62f, 1.0f};
    panel.outlineWidth = 3.0f;
    panel.outlineColor = {1.0f, 1.0f, 1.0f, 0.22f};
    panel.shadowColor = {0.0f, 0.0f, 0.0f, 0.45f};
    panel.shadowOffset = {0.0f, -7.0f};
    panel.shadowBlur = 12.0f;
    auto* button = panel.gameObject().AddComponent<engine::Button>();
    button->highlightedColor = {1.06f, 1.06f, 1.06f, 1.0f};
    button->pressedColor = {0.82f, 0.82f, 0.82f, 1.0f};
    button->pressedScale = 0.94f;
    // As large as the height allows, small enough for the label to fit on one line.
    const float byWidth =
        label.empty() ? size.y : (size.x - 24.0f) / (0.58f * static_cast<float>(label.size()));
    // The width limit takes each character as 0.58 of the font size. A 200 by 80 button with 10
    // characters allows 176 / 5.8 = 30.3 by width and 33.6 by height, so it gets 30. With 20
    // characters the width allows only 15.2 and the minimum of 28 wins, even if the text is then
    // too wide. An empty label skips the division by zero and is sized by height.
    engine::Text& text =
        Label(panel.gameObject(), "Text", label, {0.0f, 0.0f}, size - glm::vec2(12.0f, 4.0f),
              std::max(28, static_cast<int>(std::min(size.y * 0.42f, byWidth))));
    text.bold = true;
    text.shadowColor = {0.0f, 0.0f, 0.0f, 0.45f};
    text.shadowOffset = {0.0f, -3.0f};
    return *button;
}

// Null when the button has no child called "Text" or that child has no Text component, so a button
// built elsewhere may give null.
engine::Text* MenuBuilder::ButtonText(engine::Button& button) {
    engine::Transform* t = button.transform().Find("Text");
    return t != nullptr ? t->gameObject().GetComponent<engine::Text>() : nullptr;
}
