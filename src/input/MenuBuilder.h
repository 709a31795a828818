#pragma once

#include <glm/glm.hpp>

#include <string>

namespace engine {
class Button;
class GameObject;
class Panel;
class Text;
class UiRect;
class World;
}  // namespace engine

/// Builds the plain panels, labels and buttons of the controls screens in code, in the look
/// of the game's menus.
class MenuBuilder {
  public:
    MenuBuilder() = delete;

    /// A root canvas scaled from 1920 × 1080, drawn above the game's other canvases at
    /// `sortOrder`.
    static engine::GameObject& Canvas(engine::World& world, const std::string& name, int sortOrder);
    /// A rectangle under `parent`, centred at `position` from the parent's centre.
    static engine::UiRect& Rect(engine::GameObject& parent, const std::string& name,
                                glm::vec2 position, glm::vec2 size);
    /// A rounded panel of a colour.
    static engine::Panel& Card(engine::GameObject& parent, const std::string& name,
                               glm::vec2 position, glm::vec2 size, glm::vec4 color);
    /// A label, centred or left-aligned.
    static engine::Text& Label(engine::GameObject& parent, const std::string& name,
                               const std::string& text, glm::vec2 position, glm::vec2 size,
                               int fontSize, bool centred = true);
    /// A button with a label (its child "Text").
    static engine::Button& Button(engine::GameObject& parent, const std::string& name,
                                  const std::string& label, glm::vec2 position, glm::vec2 size);
    /// The label of a button made by Button.
    static engine::Text* ButtonText(engine::Button& button);
};
