/*
 * Draws the UI and turns touches, the mouse and scripted clicks into pointer events. Walk visits
 * the active root canvases in sort order, parents before children, and hands down layout, alpha,
 * blocking and clip; drawing, hit tests and focus targets share it, so the order of drawing is
 * also the order of hits. PollInput gathers samples for Process, which updates the pointer's
 * state, casts it into the UI and calls Press, Hover, Drag or Release. These find receivers with
 * FindHandler and deliver through Send. A pointer's state in pointers_ lasts from one poll to the
 * next.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/HealthBar.h"
#include "platform/ui/MenuFocus.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiMeshBuilder.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <array>

namespace engine {

// Takes in the canvases and bars that are already active when the system is made; inactive ones
// have to be registered later.
UiSystem::UiSystem(World& world) : world_(&world), sprites_(world.templates().assetsRoot()) {
    world.ForEachComponent([this](Component& c) {
        if (!c.isActiveAndEnabled()) {
            return;
        }
        if (auto* canvas = dynamic_cast<Canvas*>(&c)) {
            RegisterCanvas(*canvas);
        } else if (auto* bar = dynamic_cast<HealthBar*>(&c)) {
            RegisterHealthBar(*bar);
        }
    });
}

UiSystem::~UiSystem() = default;

// ---- Registration ----

void UiSystem::RegisterCanvas(Canvas& canvas) {
    // Refs of destroyed canvases are swept out here. The search below keeps a canvas from being
    // listed twice, which would draw it and visit its tree twice.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) {
        canvases_.emplace_back(&canvas);
    }
}

void UiSystem::UnregisterCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

void UiSystem::RegisterHealthBar(HealthBar& bar) {
    std::erase_if(bars_, [](const Ref<HealthBar>& b) { return !b; });
    if (std::find(bars_.begin(), bars_.end(), &bar) == bars_.end()) {
        bars_.emplace_back(&bar);
    }
}

void UiSystem::UnregisterHealthBar(HealthBar& bar) {
    std::erase_if(bars_, [&](const Ref<HealthBar>& b) { return !b || b.get() == &bar; });
}

// ---- Traversal ----

void UiSystem::SortCanvases() const {
    // Walk iterates sorted_, so a callback of Walk must not start another Walk: this clear would
    // empty the vector under the outer loop. Nested canvases are left out because Visit reaches
    // them through their root's tree.
    sorted_.clear();
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* canvas = ref.get();
        if (canvas != nullptr && canvas->isActiveAndEnabled() && canvas->isRootCanvas()) {
            sorted_.push_back(canvas);
        }
    }
    // Ties go by creation; a plain sort needs no scratch buffer, unlike stable_sort.
    std::sort(sorted_.begin(), sorted_.end(), [](const Canvas* a, const Canvas* b) {
        // Larger sort orders end up later in the list, and so on top. Comparing ids on a tie gives
        // one fixed order, so overlapping canvases don't swap places between frames.
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder
                                            : a->instanceId() < b->instanceId();
    });
}

namespace {

// The screen box around a layout's corners (it may be turned or scaled).
void ScreenBox(const UiLayout& layout, glm::vec2& lo, glm::vec2& hi) {
    const std::array<glm::vec2, 4> corners = layout.Corners();
    // Starting from a real corner, not from zero, keeps the box from stretching to the screen's
    // origin.
    lo = corners[0];
    hi = corners[0];
    for (const glm::vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
}

// The screen box of a layout grown by `padding` reference units, cut to an outer clip
// (x, y, width, height; a negative width is no clip).
glm::vec4 ClipTo(const UiLayout& layout, float padding, const glm::vec4& outer) {
    glm::vec2 lo;
    glm::vec2 hi;
    ScreenBox(layout, lo, hi);
    // Padding is in reference units and the box in pixels: 4 units at a canvas scale of 2 move
    // each side out by 8 pixels. A negative padding shrinks the box.
    const float grow = padding * layout.canvasScale;
    lo -= glm::vec2(grow);
    hi += glm::vec2(grow);
    // Keeps only the part shared with the outer clip, so a nested mask can narrow the area but not
    // widen it. A box from 80 to 150 in an outer clip from 0 to 100 is left with 80 to 100.
    if (outer.z >= 0.0f) {
        lo = glm::max(lo, glm::vec2(outer.x, outer.y));
        hi = glm::min(hi, glm::vec2(outer.x + outer.z, outer.y + outer.w));
    }
    // A box wholly outside the outer clip would give a negative width, which means no clip and
    // would show everything; clamping to 0 keeps it empty.
    return {lo.x, lo.y, std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)};
}

// Takes the same form of clip as ClipTo returns; points on the edges count as inside.
bool InsideClip(const glm::vec4& clip, const glm::vec2& point) {
    return clip.z < 0.0f || (point.x >= clip.x && point.x <= clip.x + clip.z && point.y >= clip.y &&
                             point.y <= clip.y + clip.w);
}

}  // namespace

// Alpha, blocks and clip are passed by value, so what a group or mask changes here reaches this
// object and its descendants but not its siblings. An inactive object ends the descent for its
// whole subtree. A nested canvas gets no treatment of its own: its place in the tree decides when
// it is visited, not its sortOrder.
template <class Fn>
void UiSystem::Visit(Transform& transform, const UiLayout& parent, float alpha, bool blocks,
                     glm::vec4 clip, Fn& fn) const {
    GameObject& object = transform.gameObject();
    if (!object.activeInHierarchy()) {
        return;
    }
    UiLayout layout = parent;
    if (const UiRect* rect = object.GetComponent<UiRect>()) {
        layout = rect->Compute(parent);
    }
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>();
        group != nullptr && group->enabled()) {
        // Alphas multiply down the tree: a group at 0.5 inside another at 0.5 gives 0.25. Blocking
        // can only be taken away, so a child group cannot turn it on again under a parent that has
        // it off.
        alpha *= group->alpha;
        blocks = blocks && group->blocksRaycasts;
    }
    if (const RectMask* mask = object.GetComponent<RectMask>();
        mask != nullptr && mask->enabled()) {
        // Needs the object's own layout from above, and comes before fn so that the mask also
        // clips graphics on its own object.
        clip = ClipTo(layout, mask->padding, clip);
    }
    fn(object, layout, alpha, blocks, clip);
    // Index loop: the child list is not changed by drawing or hit tests, but stay safe.
    for (size_t i = 0; i < transform.childCount(); ++i) {
        Visit(*transform.GetChild(i), layout, alpha, blocks, clip, fn);
    }
}

template <class Fn>
void UiSystem::Walk(int screenWidth, int screenHeight, Fn&& fn) const {
    SortCanvases();
    for (Canvas* canvas : sorted_) {
        GameObject& object = canvas->gameObject();
        // The canvas object is handled here and not in Visit because its layout comes from
        // RootLayout instead of a parent and a UiRect. Its group and mask therefore have to be
        // applied here as well.
        const UiLayout root = canvas->RootLayout(screenWidth, screenHeight);
        float alpha = 1.0f;
        bool blocks = true;
        if (const CanvasGroup* group = object.GetComponent<CanvasGroup>();
            group != nullptr && group->enabled()) {
            alpha = group->alpha;
            blocks = group->blocksRaycasts;
        }
        // A negative width stands for no clip until a mask sets one.
        glm::vec4 clip{0.0f, 0.0f, -1.0f, -1.0f};
        if (const RectMask* mask = object.GetComponent<RectMask>();
            mask != nullptr && mask->enabled()) {
            clip = ClipTo(root, mask->padding, clip);
        }
        fn(object, root, alpha, blocks, clip);
        Transform& transform = object.transform();
        for (size_t i = 0; i < transform.childCount(); ++i) {
            Visit(*transform.GetChild(i), root, alpha, blocks, clip, fn);
        }
    }
}

// Returns the topmost object with an enabled raycast graphic under the point, or null. Each match
// replaces the one before, so the walk always runs to its end. Alpha is not considered: a fully
// transparent graphic still takes the hit.
GameObject* UiSystem::Raycast(const glm::vec2& screenPoint) const {
    GameObject* hit = nullptr;
    const Screen& screen = world_->screen();
    Walk(
        screen.width, screen.height,
        [&](GameObject& object, const UiLayout& layout, float, bool blocks, const glm::vec4& clip) {
            // Leaves only this object out; its children are still visited with their own blocking
            // and clip.
            if (!blocks || !InsideClip(clip, screenPoint)) {
                return;
            }
            for (const auto& component : object.components()) {
                const auto* graphic = dynamic_cast<const Graphic*>(component.get());
                if (graphic != nullptr && graphic->enabled() && graphic->raycastTarget &&
                    layout.Contains(screenPoint)) {
                    hit = &object;  // later elements are on top
                    return;
                }
            }
        });
    return hit;
}

// Gathers the clickable widgets that lie under an enabled MenuFocus, in two passes: the walk picks
// candidates, then a hit test at each one's centre drops those that are covered. An object adds at
// most one target, since the loop over its components stops at the first usable widget.
void UiSystem::CollectFocusTargets(std::vector<FocusTarget>& targets) const {
    targets.clear();
    const Screen& screen = world_->screen();
    Walk(screen.width, screen.height,
         [&](GameObject& object, const UiLayout& layout, float alpha, bool blocks,
             const glm::vec4& clip) {
             if (!blocks || alpha < 0.05f) {
                 return;  // hidden, or fading in or out
             }
             for (const auto& component : object.components()) {
                 auto* widget = dynamic_cast<Selectable*>(component.get());
                 if (widget == nullptr || !widget->IsInteractable() ||
                     !widget->HandlesPointer(PointerEventType::PointerClick)) {
                     continue;
                 }
                 // Climbs from the widget's own object, so the nearest enabled MenuFocus wins when
                 // scopes are nested.
                 MenuFocus* scope = nullptr;
                 for (Transform* t = &object.transform(); t != nullptr && scope == nullptr;
                      t = t->parent()) {
                     if (auto* mark = t->gameObject().GetComponent<MenuFocus>();
                         mark != nullptr && mark->enabled()) {
                         scope = mark;
                     }
                 }
                 // Without a scope the widget is no focus target, though a pointer can still click
                 // it.
                 if (scope == nullptr) {
                     break;
                 }
                 glm::vec2 lo;
                 glm::vec2 hi;
                 ScreenBox(layout, lo, hi);
                 const glm::vec2 centre = (lo + hi) * 0.5f;
                 // A widget whose centre a mask cuts off is skipped even when part of it still
                 // shows.
                 if (!InsideClip(clip, centre)) {
                     break;
                 }
                 targets.push_back({widget, scope, lo, hi});
                 break;
             }
         });
    // Covered by another panel: the pointer path would not reach it either. (Raycast walks
    // the canvases itself, so this runs after the walk above.)
    std::erase_if(targets, [&](const FocusTarget& target) {
        // A target stays when the hit is its own object or a descendant, such as a label drawn
        // over its button. It is dropped when nothing is hit at its centre or something outside
        // its subtree is.
        const GameObject* hit = Raycast((target.lo + target.hi) * 0.5f);
        for (const Transform* t = hit != nullptr ? &hit->transform() : nullptr; t != nullptr;
             t = t->parent()) {
            if (&t->gameObject() == &target.widget->gameObject()) {
                return false;
            }
        }
        return true;
    });
}

// ---- Drawing ----

void UiSystem::BuildOverlay(UiDrawList& list, int screenWidth, int screenHeight) {
    // Fills the list from back to front: health bars first, then the canvases, then the focus
    // highlight. Later triangles cover earlier ones, so this order keeps the bars behind the UI.
    list.Clear();
    UiMeshBuilder mesh(list);
    UiDrawContext context{mesh, fonts_, textLayout_, sprites_};

    barBuffer_.clear();
    for (const Ref<HealthBar>& ref : bars_) {
        HealthBar* bar = ref.get();
        glm::vec3 screen;
        // Bars for which ScreenPoint reports false are left out of this frame.
        if (bar != nullptr && bar->isActiveAndEnabled() && bar->ScreenPoint(screen)) {
            barBuffer_.push_back({bar, screen});
        }
    }
    // Larger z comes first, so a bar at z 12 is drawn before one at z 5 and is covered by it.
    // Equal depths go by id, which keeps their order steady.
    std::sort(barBuffer_.begin(), barBuffer_.end(), [](const BarEntry& a, const BarEntry& b) {
        return a.screen.z != b.screen.z ? a.screen.z > b.screen.z
                                        : a.bar->instanceId() < b.bar->instanceId();
    });
    for (const BarEntry& entry : barBuffer_) {
        entry.bar->Draw(context, entry.screen);
    }

    const GameObject* focused = focus_.visible() ? focus_.focusedObject() : nullptr;
    bool focusSeen = false;
    glm::vec2 focusLo{0.0f};
    glm::vec2 focusHi{0.0f};
    Walk(screenWidth, screenHeight,
         [&](GameObject& object, const UiLayout& layout, float alpha, bool, const glm::vec4& clip) {
             // Only the box is noted here; drawing the highlight at this point would let later
             // elements cover it.
             if (&object == focused) {
                 const std::array<glm::vec2, 4> corners = layout.Corners();
                 focusLo = corners[0];
                 focusHi = corners[0];
                 for (const glm::vec2& c : corners) {
                     focusLo = glm::min(focusLo, c);
                     focusHi = glm::max(focusHi, c);
                 }
                 focusSeen = true;
             }
             // Set for each object, since the clip of the object visited before may come from a
             // mask that does not apply to this one.
             mesh.SetClip(clip);
             // A pass of its own before the graphics: RefreshVisual can change graphics, as Toggle
             // does with its check mark, and components may stand in any order on the object.
             for (const auto& component : object.components()) {
                 if (auto* selectable = dynamic_cast<Selectable*>(component.get());
                     selectable != nullptr && selectable->enabled()) {
                     selectable->RefreshVisual();
                 }
             }
             for (const auto& component : object.components()) {
                 auto* graphic = dynamic_cast<Graphic*>(component.get());
                 if (graphic == nullptr || !graphic->enabled()) {
                     continue;
                 }
                 glm::vec4 color = graphic->color * graphic->tint();
                 // The inherited group alpha is applied on top of the graphic's own colour and
                 // tint; what ends up fully transparent adds no triangles.
                 color.a *= alpha;
                 if (color.a > 0.0f) {
                     graphic->Populate(context, layout, color);
                 }
             }
         });
    if (focusSeen) {
        focus_.DrawHighlight(mesh, focusLo, focusHi);
    }
}

// ---- Pointers ----

UiSystem::PointerState& UiSystem::State(int pointerId) {
    for (auto& state : pointers_) {
        if (state->data.pointerId == pointerId) {
            return *state;
        }
    }
    // Each state is allocated on its own, so a reference handed out earlier stays valid when the
    // vector grows. Process and ClickAt hold such references while handlers run.
    pointers_.push_back(std::make_unique<PointerState>());
    pointers_.back()->data.pointerId = pointerId;
    return *pointers_.back();
}

// Unlike State, creates nothing: an id that has not been seen gives null.
const PointerEventData* UiSystem::pointer(int pointerId) const {
    for (const auto& state : pointers_) {
        if (state->data.pointerId == pointerId) {
            return &state->data;
        }
    }
    return nullptr;
}

// Only queues the sample; its events are sent in the next PollInput, after those of real input.
void UiSystem::InjectPointer(int pointerId, TouchPhase phase, const glm::vec2& position) {
    injected_.push_back({pointerId, phase, position, false});
}

// Turns this frame's touches, mouse and injected samples into one list, processes it in that order
// and then updates the focus, which thus sees the effects of the pointers.
void UiSystem::PollInput(World& world) {
    samples_.clear();
    if (const Input* input = world.GetSystem<Input>()) {
        for (int i = 0; i < input->touchCount(); ++i) {
            const Touch& touch = input->GetTouch(i);
            samples_.push_back({touch.fingerId, touch.phase, touch.position, false});
        }
        if (input->mousePresent()) {
            const glm::vec2 mouse = input->mousePosition();
            if (!input->mouseEmulatesTouch()) {
                const PointerEventData* previous = pointer(kMousePointerId);
                // The press state comes from the UI's own record, so an Ended is made only for a
                // press that Process has seen.
                const bool wasPressed = previous != nullptr && previous->pressed;
                if (input->GetMouseButtonDown(0) && !wasPressed) {
                    samples_.push_back({kMousePointerId, TouchPhase::Began, mouse, false});
                } else if (!input->GetMouseButton(0) && wasPressed) {
                    samples_.push_back({kMousePointerId, TouchPhase::Ended, mouse, false});
                } else {
                    // While the button is up the sample only hovers; without that flag Process
                    // would take a Moved as the start of a press.
                    samples_.push_back({kMousePointerId, TouchPhase::Moved, mouse, !wasPressed});
                }
            } else if (input->touchCount() == 0) {
                // Here touches do the pressing, so the mouse adds just its hover, and only while
                // there is no touch.
                samples_.push_back({kMousePointerId, TouchPhase::Moved, mouse, true});
            }
        }
    }
    samples_.insert(samples_.end(), injected_.begin(), injected_.end());
    // Cleared before any handler runs, so a sample injected by a handler is kept for the next
    // poll.
    injected_.clear();
    for (size_t i = 0; i < samples_.size(); ++i) {
        Process(samples_[i]);
    }
    focus_.Update(world.GetSystem<Input>(), world.time().unscaledDeltaTime());
}

void UiSystem::Process(const Sample& sample) {
    PointerEventData& data = State(sample.pointerId).data;
    if (sample.phase == TouchPhase::Began) {
        // The stored position belongs to the pointer's last contact: a finger lifted at (10, 10)
        // and set down at (300, 200) would otherwise report a move of (290, 190).
        data.delta = {0.0f, 0.0f};
    } else {
        data.delta = sample.position - data.position;
    }
    data.position = sample.position;
    // One hit test serves the whole sample; handlers that move or hide elements affect the next
    // sample, not this one.
    GameObject* hit = Raycast(sample.position);
    data.pointerCurrentRaycast = hit;
    if (sample.hoverOnly) {
        Hover(data, hit);
        return;
    }
    switch (sample.phase) {
        case TouchPhase::Began:
            Press(data, hit);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!data.pressed) {
                Press(data, hit);  // a pointer we missed the start of
            }
            Hover(data, hit);
            Drag(data);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (data.pressed) {
                // A cancelled pointer passes null, so no click handler is found and the press ends
                // with PointerUp alone.
                Release(data, sample.phase == TouchPhase::Ended ? hit : nullptr);
            }
            // A lifted pointer is over nothing, so the whole hover chain gets its exit. A mouse
            // enters again with its next hover sample.
            Hover(data, nullptr);
            break;
    }
}

void UiSystem::Press(PointerEventData& data, GameObject* hit) {
    if (data.pressed) {
        Release(data, nullptr);  // a second Began without an end: finish the first press
    }
    data.pressed = true;
    data.dragging = false;
    data.eligibleForClick = true;
    data.pressPosition = data.position;
    // Comes before the press is sent, so a target gets PointerEnter ahead of PointerDown.
    Hover(data, hit);
    GameObject* press = FindHandler(hit, PointerEventType::PointerDown);
    if (press == nullptr) {
        // An object that takes only clicks must still be remembered as pressed, or Release would
        // have nothing to match the click against.
        press = FindHandler(hit, PointerEventType::PointerClick);
    }
    data.pointerPress = press;
    // Searched for separately from the press: on a button inside a draggable list, the button can
    // take the press and the list the drag.
    data.pointerDrag = FindHandler(hit, PointerEventType::Drag);
    Send(press, PointerEventType::PointerDown, data);
}

// Ends a press in a fixed order: PointerUp, then PointerClick if it still counts, then EndDrag.
// The state is cleared last because handlers receive it with each event.
void UiSystem::Release(PointerEventData& data, GameObject* hit) {
    GameObject* press = data.pointerPress.get();
    Send(press, PointerEventType::PointerUp, data);
    GameObject* clickHandler = FindHandler(hit, PointerEventType::PointerClick);
    // Compares handlers and not the objects hit, so pressing a button's icon and letting go over
    // its label is still a click. Drag clears eligibleForClick when the drag belongs to another
    // object.
    if (press != nullptr && press == clickHandler && data.eligibleForClick) {
        Send(press, PointerEventType::PointerClick, data);
    }
    if (data.dragging) {
        Send(data.pointerDrag.get(), PointerEventType::EndDrag, data);
    }
    data.pressed = false;
    data.dragging = false;
    data.eligibleForClick = false;
    data.pointerPress.reset();
    data.pointerDrag.reset();
}

void UiSystem::Drag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.get();
    if (!data.pressed || drag == nullptr) {
        return;
    }
    // Measured from the press position, not from the last sample: with a threshold of 10, a press
    // at (100, 100) starts dragging at (106, 108), which is exactly 10 away. Once started, the
    // drag goes on even if the pointer comes back.
    if (!data.dragging && glm::length(data.position - data.pressPosition) >= dragThreshold) {
        data.dragging = true;
        Send(drag, PointerEventType::BeginDrag, data);
        if (data.pointerPress.get() != drag) {
            // Dragging something else than what was pressed: the press ends without a click.
            Send(data.pointerPress.get(), PointerEventType::PointerUp, data);
            data.eligibleForClick = false;
            data.pointerPress.reset();
        }
    }
    // The sample that starts a drag sends Drag right after BeginDrag, with that sample's delta
    // only. A pointer at rest sends none.
    if (data.dragging && data.delta != glm::vec2(0.0f)) {
        Send(drag, PointerEventType::Drag, data);
    }
}

// Does nothing while the same object stays under the pointer, so enter and exit are sent only on a
// change.
void UiSystem::Hover(PointerEventData& data, GameObject* hit) {
    GameObject* old = data.pointerEnter.get();
    if (old == hit) {
        return;
    }
    // Exit the old chain and enter the new one up to the ancestor they share.
    Transform* common = nullptr;
    // Moving between two labels of one panel makes the panel the common ancestor: one label gets
    // the exit, the other the enter, and the panel hears nothing. With either end null there is no
    // common ancestor and the chain runs to the root.
    if (old != nullptr && hit != nullptr) {
        for (Transform* t = &hit->transform(); t != nullptr; t = t->parent()) {
            if (old->transform().IsChildOf(*t)) {
                common = t;
                break;
            }
        }
    }
    // Stored before the events go out, so handlers already see the new object in data, during the
    // exits too.
    data.pointerEnter = hit;
    if (old != nullptr) {
        for (Transform* t = &old->transform(); t != nullptr && t != common; t = t->parent()) {
            Send(&t->gameObject(), PointerEventType::PointerExit, data);
        }
    }
    if (hit != nullptr) {
        for (Transform* t = &hit->transform(); t != nullptr && t != common; t = t->parent()) {
            Send(&t->gameObject(), PointerEventType::PointerEnter, data);
        }
    }
}

// Climbs from start, itself included, and returns the nearest object with an active handler for
// the event. A null start gives null, so callers can pass a missed hit straight in.
GameObject* UiSystem::FindHandler(GameObject* start, PointerEventType type) {
    for (Transform* t = start != nullptr ? &start->transform() : nullptr; t != nullptr;
         t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            const auto* handler = dynamic_cast<const PointerHandler*>(component.get());
            if (handler != nullptr && handler->isActiveAndEnabled() &&
                handler->HandlesPointer(type)) {
                return &t->gameObject();
            }
        }
    }
    return nullptr;
}

// Delivers to the handlers on this one object, without climbing further, and returns true when at
// least one was called.
bool UiSystem::Send(GameObject* target, PointerEventType type, const PointerEventData& data) {
    if (target == nullptr) {
        return false;
    }
    // Collect first: a handler may add components to the object.
    std::array<Ref<PointerHandler>, 8> handlers;
    size_t count = 0;
    for (const auto& component : target->components()) {
        auto* handler = dynamic_cast<PointerHandler*>(component.get());
        // The array holds eight handlers; on an object with more, the rest don't get the event.
        if (handler != nullptr && count < handlers.size() && handler->HandlesPointer(type)) {
            handlers[count++] = handler;
        }
    }
    bool sent = false;
    for (size_t i = 0; i < count; ++i) {
        PointerHandler* handler = handlers[i].get();
        // Checked again just before the call, because a handler earlier in the list may have
        // destroyed or disabled this one.
        if (handler != nullptr && handler->isActiveAndEnabled()) {
            handler->OnPointer(type, data);
            sent = true;
        }
    }
    return sent;
}

// ---- Scripted clicks ----

bool UiSystem::ClickAt(const glm::vec2& screenPoint) {
    PointerEventData& data = State(kScriptPointerId).data;
    Process({kScriptPointerId, TouchPhase::Began, screenPoint, false});
    // Read between the two samples, as the release resets pointerPress. It tells that something
    // took the press.
    const bool taken = static_cast<bool>(data.pointerPress);
    Process({kScriptPointerId, TouchPhase::Ended, screenPoint, false});
    return taken;
}

// Clicks an element as a pointer would, so it fails when the element is inactive or something else
// lies over its centre.
bool UiSystem::Click(GameObject& element) {
    if (!element.activeInHierarchy()) {
        Log::Warning("cannot click '{}': it is not active", element.Path());
        return false;
    }
    const UiLayout layout = UiRect::LayoutOf(element);
    // The middle is taken in local units and then mapped, which also holds for turned elements:
    // with the pivot at a corner, a rectangle from (0, 0) to (100, 40) gives (50, 20) before
    // mapping.
    const glm::vec2 centre = layout.ToScreen(0.5f * (layout.min + layout.max));
    GameObject* hit = Raycast(centre);
    // A hit on a descendant counts, since its events climb to the element through FindHandler.
    if (hit == nullptr || !hit->transform().IsChildOf(element.transform())) {
        Log::Warning("cannot click '{}': {} is on top at its centre", element.Path(),
                     hit != nullptr ? "'" + hit->Path() + "'" : std::string("nothing"));
        return false;
    }
    return ClickAt(centre);
}

bool UiSystem::Click(std::string_view objectPath) {
    // The path is looked up on each call, so the object may have been created or replaced since
    // the last one.
    GameObject* element = world_->Find(objectPath);
    if (element == nullptr) {
        Log::Warning("cannot click '{}': no such object", objectPath);
        return false;
    }
    return Click(*element);
}

}  // namespace engine
