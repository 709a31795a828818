/*
 * Moves a controller focus among the widgets that UiSystem collects and clicks the focused one.
 * Each Update with the pad in use rebuilds the target list, finds which screens are new, repairs
 * the focus, and then turns D-pad or stick state into Move and the A button into Submit. The focus
 * is remembered as a bare pointer that is compared with the current targets but not dereferenced,
 * so a widget missing from the rebuilt list simply counts as no focus.
 */
#include "platform/ui/FocusNavigator.h"

#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/MenuFocus.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiMeshBuilder.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

glm::vec2 Centre(const FocusTarget& t) {
    return (t.lo + t.hi) * 0.5f;
}

// The boxes overlap across the direction of travel: the same row (moving sideways) or the
// same column (moving up or down).
bool SameLine(const FocusTarget& a, const FocusTarget& b, glm::vec2 direction) {
    // The larger component picks the axis. The comparisons are strict, so boxes that merely touch
    // edges are not on the same line.
    if (std::fabs(direction.x) >= std::fabs(direction.y)) {
        return a.lo.y < b.hi.y && b.lo.y < a.hi.y;
    }
    return a.lo.x < b.hi.x && b.lo.x < a.hi.x;
}

}  // namespace

FocusNavigator::FocusNavigator(UiSystem& ui) : ui_(&ui) {
    // The scope lists keep their capacity through clear and swap, so up to 16 screens need no
    // further allocation.
    targets_.reserve(64);
    scopes_.reserve(16);
    lastScopes_.reserve(16);
    opened_.reserve(16);
}

int FocusNavigator::FindStep(std::span<const FocusTarget> targets, int from, glm::vec2 direction) {
    // A zero direction has to be refused before normalize, which would divide by its length.
    if (from < 0 || from >= static_cast<int>(targets.size()) || direction == glm::vec2(0.0f)) {
        return -1;
    }
    const glm::vec2 dir = glm::normalize(direction);
    const glm::vec2 side{-dir.y, dir.x};
    const FocusTarget& origin = targets[static_cast<size_t>(from)];
    const glm::vec2 start = Centre(origin);
    int best = -1;
    float bestScore = 0.0f;
    int wrap = -1;
    float wrapAlong = 0.0f;
    for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
        if (i == from) {
            continue;
        }
        const FocusTarget& t = targets[static_cast<size_t>(i)];
        const glm::vec2 offset = Centre(t) - start;
        const float along = glm::dot(offset, dir);
        const float across = std::fabs(glm::dot(offset, side));
        // Centres within half a pixel of level along the direction count as neither ahead nor
        // behind.
        if (along > 0.5f) {
            // A target straight ahead at 100 scores 100, while one 60 ahead and 30 aside scores 60
            // + 2 * 30 = 120 and loses. On equal scores the earlier target stays.
            const float score = along + 2.0f * across;
            if (best < 0 || score < bestScore) {
                best = i;
                bestScore = score;
            }
        } else if (along < -0.5f && SameLine(origin, t, dir) && (wrap < 0 || along < wrapAlong)) {
            // The most negative distance is the farthest one back. With centres at 0, 100 and 200,
            // a step right from 200 sees -100 and -200 and wraps to the one at 0. It is used only
            // if nothing lies ahead.
            wrap = i;
            wrapAlong = along;
        }
    }
    return best >= 0 ? best : wrap;
}

int FocusNavigator::IndexOf(const Selectable* widget) const {
    if (widget == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < targets_.size(); ++i) {
        if (targets_[i].widget == widget) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FocusNavigator::DefaultIndex(std::span<const MenuFocus* const> scopes) const {
    // The last screen drawn whose first widget can be focused; else that screen's first
    // widget; else the first widget of all.
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
        // Scopes come in drawing order, so walking backwards prefers the topmost screen.
        if (const int first = IndexOf((*it)->first.get()); first >= 0) {
            return first;
        }
    }
    if (!scopes.empty()) {
        for (size_t i = 0; i < targets_.size(); ++i) {
            if (targets_[i].scope == scopes.back()) {
                return static_cast<int>(i);
            }
        }
    }
    // Yields -1 only when there are no targets, which Update relies on when it indexes without a
    // check.
    return targets_.empty() ? -1 : 0;
}

Selectable* FocusNavigator::focused() const {
    const int index = IndexOf(focused_);
    return index >= 0 ? targets_[static_cast<size_t>(index)].widget : nullptr;
}

GameObject* FocusNavigator::focusedObject() const {
    Selectable* widget = focused();
    return widget != nullptr ? &widget->gameObject() : nullptr;
}

bool FocusNavigator::Move(glm::vec2 direction) {
    // Without a valid focus IndexOf gives -1, FindStep passes that on, and nothing moves.
    const int next = FindStep(targets_, IndexOf(focused_), direction);
    if (next < 0) {
        return false;
    }
    focused_ = targets_[static_cast<size_t>(next)].widget;
    return true;
}

bool FocusNavigator::Submit() {
    GameObject* object = focusedObject();
    return object != nullptr && ui_->Click(*object);
}

void FocusNavigator::Update(const Input* input, float deltaTime) {
    if (input != nullptr) {
        // Moving the mouse hides the focus as a click does; the pad's next press brings it back.
        const glm::vec2 moved = input->mouseDelta();
        if (input->mousePresent() && std::fabs(moved.x) + std::fabs(moved.y) > 2.0f) {
            mouseMoved_ = true;
        }
        // Any pad button pressed this frame clears the flag and ends the loop. While the flag is
        // clear the loop does not run at all.
        for (int b = 0; b < static_cast<int>(PadButton::Count) && mouseMoved_; ++b) {
            mouseMoved_ = !input->GetPadButtonDown(static_cast<PadButton>(b));
        }
        const glm::vec2 stick{input->GetPadAxis(PadAxis::LeftX), input->GetPadAxis(PadAxis::LeftY)};
        // The stick has no press event, so a deflection past the threshold stands in for one.
        if (mouseMoved_ && std::max(std::fabs(stick.x), std::fabs(stick.y)) >= stickThreshold &&
            held_ == glm::ivec2(0, 0)) {
            mouseMoved_ = false;
        }
    }
    if (input == nullptr || input->lastDevice() != InputDevice::Pad || mouseMoved_) {
        visible_ = false;
        held_ = {0, 0};
        scopes_.clear();  // when the pad comes back, the main widget takes the focus
        return;
    }
    ui_->CollectFocusTargets(targets_);
    // Last frame's screens become the basis for comparison. With A up before and A and B now,
    // opened_ holds only B. After a hidden spell the old list is empty, so every screen counts as
    // opened.
    lastScopes_.swap(scopes_);
    scopes_.clear();
    opened_.clear();
    for (const FocusTarget& target : targets_) {
        // Many targets share a screen; the search keeps one entry for each, in order of first
        // appearance.
        if (std::find(scopes_.begin(), scopes_.end(), target.scope) == scopes_.end()) {
            scopes_.push_back(target.scope);
            if (std::find(lastScopes_.begin(), lastScopes_.end(), target.scope) ==
                lastScopes_.end()) {
                opened_.push_back(target.scope);
            }
        }
    }
    if (targets_.empty()) {
        visible_ = false;
        focused_ = nullptr;
        held_ = {0, 0};
        return;
    }
    // A screen that just opened takes the focus; a focus whose widget went away goes back
    // to the main widget of the screens still up.
    if (!opened_.empty() || IndexOf(focused_) < 0) {
        // Newly opened screens alone compete for the focus; the full list serves only when the old
        // focus was lost.
        const int index = DefaultIndex(opened_.empty() ? scopes_ : opened_);
        focused_ = targets_[static_cast<size_t>(index)].widget;
    }
    // Read before visible_ is set, since it marks the change from hidden to shown.
    const bool justShown = !visible_;
    visible_ = true;

    glm::ivec2 want{0, 0};
    if (input->GetPadButton(PadButton::DPadLeft)) {
        want.x -= 1;
    }
    if (input->GetPadButton(PadButton::DPadRight)) {
        want.x += 1;
    }
    if (input->GetPadButton(PadButton::DPadUp)) {
        want.y += 1;
    }
    if (input->GetPadButton(PadButton::DPadDown)) {
        want.y -= 1;
    }
    // The stick counts only when the D-pad gives no direction; opposite arrows cancel to none as
    // well.
    if (want == glm::ivec2(0, 0)) {
        const glm::vec2 stick{input->GetPadAxis(PadAxis::LeftX), input->GetPadAxis(PadAxis::LeftY)};
        if (std::max(std::fabs(stick.x), std::fabs(stick.y)) >= stickThreshold) {
            want = std::fabs(stick.x) >= std::fabs(stick.y)
                       ? glm::ivec2(stick.x > 0.0f ? 1 : -1, 0)
                       : glm::ivec2(0, stick.y > 0.0f ? 1 : -1);
        }
    }
    if (want.x != 0 && want.y != 0) {
        want.y = 0;  // two D-pad arrows at once: the sideways one wins
    }
    bool step = false;
    // A new direction steps at once and starts the long delay. With the default times, holding it
    // steps again after 0.4 s and then about every 0.15 s.
    if (want != held_) {
        step = want != glm::ivec2(0, 0);
        repeatTimer_ = repeatDelay;
    } else if (want != glm::ivec2(0, 0)) {
        repeatTimer_ -= deltaTime;
        if (repeatTimer_ <= 0.0f) {
            step = true;
            // Adding instead of assigning carries the overshoot over: a timer at -0.02 restarts at
            // 0.13, so the average rate holds at uneven frame times.
            repeatTimer_ += repeatInterval;
        }
    }
    // Stored even when the focus has just appeared, so the press that revealed it is not taken for
    // a new one next frame.
    held_ = want;
    if (justShown) {
        return;  // the first press only shows where the focus is
    }
    if (step) {
        // Moving comes before submitting, so a direction and A in the same frame click the newly
        // focused widget.
        Move(glm::vec2(want));
    }
    if (input->GetPadButtonDown(PadButton::A)) {
        Submit();
    }
}

void FocusNavigator::DrawHighlight(UiMeshBuilder& mesh, glm::vec2 lo, glm::vec2 hi) const {
    // Whole pixels keep the outline crisp; a faint wider ring around it reads as a glow.
    lo = glm::floor(lo);
    hi = glm::ceil(hi);
    const float span = std::min(hi.x - lo.x, hi.y - lo.y);
    // The outline grows with the shorter side: 100 pixels give 4, while 40 give 2 and are raised
    // to 3. From 200 upwards it stays at 8.
    const float width = std::clamp(std::round(span * 0.04f), 3.0f, 8.0f);
    // Builds a frame from four quads: full-width strips below and above, then left and right
    // strips only between them. The corners are thus covered once, which matters for the
    // translucent ring, where an overlap would look denser.
    const auto ring = [&](float inner, float outer, const glm::vec4& color) {
        const glm::vec2 a = lo - glm::vec2(outer);
        const glm::vec2 b = hi + glm::vec2(outer);
        const glm::vec2 c = lo - glm::vec2(inner);
        const glm::vec2 d = hi + glm::vec2(inner);
        const glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
        mesh.AddQuad(nullptr, {{{a.x, a.y}, {a.x, c.y}, {b.x, c.y}, {b.x, a.y}}}, uv, color);
        mesh.AddQuad(nullptr, {{{a.x, d.y}, {a.x, b.y}, {b.x, b.y}, {b.x, d.y}}}, uv, color);
        mesh.AddQuad(nullptr, {{{a.x, c.y}, {a.x, d.y}, {c.x, d.y}, {c.x, c.y}}}, uv, color);
        mesh.AddQuad(nullptr, {{{d.x, c.y}, {d.x, d.y}, {b.x, d.y}, {b.x, c.y}}}, uv, color);
    };
    mesh.SetClip({0.0f, 0.0f, -1.0f, -1.0f});
    // Starts where the solid ring ends, so the two do not blend over each other.
    ring(width, width * 2.0f, {1.0f, 0.85f, 0.2f, 0.3f});
    ring(0.0f, width, {1.0f, 0.9f, 0.3f, 1.0f});
}

}  // namespace engine
