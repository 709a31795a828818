#pragma once

#include "platform/core/Object.h"
#include "platform/input/Touch.h"
#include "platform/render/UiDrawList.h"
#include "platform/scene/WorldSystem.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/FontCache.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/SpriteLoader.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiLayout.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class HealthBar;
class Transform;
class World;

/// The UI event system and overlay builder.
///
/// Input: in PollInput (add this system after engine::Input so it sees this frame's state)
/// it routes every touch (by finger id; the mouse arrives as finger 0 while it emulates
/// touch) and the mouse pointer (id -1: hover, and presses when it does not emulate touch) to
/// the topmost element under it that accepts hits. Elements draw, and are hit, in order: root
/// canvases by sort order, then parents before children, earlier siblings before later ones;
/// the last one drawn is on top. An event goes to the nearest object, from the hit element
/// upwards, with a PointerHandler for it: enter/exit, down, up, click (down and up on the same
/// element), begin-drag/drag/end-drag (after the pointer moves `dragThreshold` pixels).
///
/// Output: BuildOverlay fills the renderer's draw list: floating health bars first (far to
/// near), then the canvases.
class UiSystem : public WorldSystem, public UiOverlaySource {
  public:
    /// Pointer id of scripted clicks (ClickAt, Click).
    static constexpr int kScriptPointerId = -2;
    /// Pointer id of the mouse.
    static constexpr int kMousePointerId = -1;

    /// Picks up canvases and health bars that already exist in the world.
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// Pixels a pressed pointer must move before a drag begins.
    float dragThreshold = 5.0f;

    void PollInput(World& world) override;
    void BuildOverlay(UiDrawList& list, int screenWidth, int screenHeight) override;

    /// The topmost element accepting hits at a screen point (pixels from the bottom-left),
    /// or null.
    GameObject* Raycast(const glm::vec2& screenPoint) const;
    /// True when some element accepting hits lies under the screen point.
    bool IsPointerOverUi(const glm::vec2& screenPoint) const {
        return Raycast(screenPoint) != nullptr;
    }

    /// Presses and releases a scripted pointer at a screen point now (down, up, click);
    /// true when an element took the press.
    bool ClickAt(const glm::vec2& screenPoint);
    /// Clicks the centre of an element now; true when the press reached the element (or
    /// something inside it); false (with a warning) when it is inactive or covered.
    bool Click(GameObject& element);
    /// Clicks the element at a scene path ("Canvas/Menu/Play") as Click does; false (with a
    /// warning) when there is no such object.
    bool Click(std::string_view objectPath);
    /// Queues a pointer event for the next PollInput (tests and scenario timelines that do
    /// not go through engine::Input).
    void InjectPointer(int pointerId, TouchPhase phase, const glm::vec2& position);
    /// The record of a pointer id, or null if that pointer never appeared. The address stays
    /// valid while the system lives.
    const PointerEventData* pointer(int pointerId) const;

    /// The pad's focus over the menu screens' widgets.
    FocusNavigator& focus() { return focus_; }
    /// Fills `targets` with the widgets the pad can focus, in drawing order: buttons, toggles
    /// and other clickable widgets inside an active MenuFocus, interactable, visible and not
    /// covered at their centre by another element.
    void CollectFocusTargets(std::vector<FocusTarget>& targets) const;

    /// The shared glyph atlases.
    FontCache& fonts() { return fonts_; }
    /// The sprite images loaded for images.
    SpriteLoader& sprites() { return sprites_; }

    /// Called by canvases when they are enabled and disabled.
    void RegisterCanvas(Canvas& canvas);
    void UnregisterCanvas(Canvas& canvas);
    /// Called by health bars when they are enabled and disabled.
    void RegisterHealthBar(HealthBar& bar);
    void UnregisterHealthBar(HealthBar& bar);

  private:
    struct PointerState {
        PointerEventData data;
    };
    struct Sample {
        int pointerId;
        TouchPhase phase;
        glm::vec2 position;
        bool hoverOnly;
    };
    struct BarEntry {
        HealthBar* bar;
        glm::vec3 screen;
    };

    template <class Fn>
    void Walk(int screenWidth, int screenHeight, Fn&& fn) const;
    template <class Fn>
    void Visit(Transform& transform, const UiLayout& parent, float alpha, bool blocks,
               glm::vec4 clip, Fn& fn) const;
    void SortCanvases() const;

    PointerState& State(int pointerId);
    void Process(const Sample& sample);
    void Press(PointerEventData& data, GameObject* hit);
    void Release(PointerEventData& data, GameObject* hit);
    void Hover(PointerEventData& data, GameObject* hit);
    void Drag(PointerEventData& data);
    static GameObject* FindHandler(GameObject* start, PointerEventType type);
    static bool Send(GameObject* target, PointerEventType type, const PointerEventData& data);

    World* world_;
    FontCache fonts_;
    SpriteLoader sprites_;
    TextLayout textLayout_;
    std::vector<Ref<Canvas>> canvases_;
    mutable std::vector<Canvas*> sorted_;
    std::vector<Ref<HealthBar>> bars_;
    std::vector<BarEntry> barBuffer_;
    std::vector<std::unique_ptr<PointerState>> pointers_;
    std::vector<Sample> samples_;
    std::vector<Sample> injected_;
    FocusNavigator focus_{*this};
};

}  // namespace engine
