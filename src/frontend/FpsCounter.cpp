/*
 * Counts frames over windows of at least half a second of unscaled time, then writes the rounded
 * average and a matching colour to a text label.
 */
#include "frontend/FpsCounter.h"

#include "platform/scene/Time.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

#include <cmath>

void FpsCounter::Awake() {
    if (!label) {
        label = GetComponent<engine::Text>();
    }
}

void FpsCounter::Update() {
    elapsed_ += time().unscaledDeltaTime();
    ++frames_;
    if (elapsed_ < 0.5) {
        return;
    }
    // 30 frames in 0.5 s show 60; the return above rules out dividing by zero.
    shownFps = static_cast<int>(std::lround(frames_ / elapsed_));
    elapsed_ = 0.0;
    frames_ = 0;
    if (engine::Text* text = label.get()) {
        // Written in place: the label keeps its storage, so counting allocates nothing.
        const auto end = fmt::format_to_n(buffer_.data(), buffer_.size() - 1, "{} FPS", shownFps);
        // format_to_n writes no terminator, so end.out marks where the text stops.
        text->text.assign(buffer_.data(), end.out);
        text->color = shownFps >= 50   ? glm::vec4(0.55f, 1.0f, 0.55f, 1.0f)
                      : shownFps >= 28 ? glm::vec4(1.0f, 0.9f, 0.4f, 1.0f)
                                       : glm::vec4(1.0f, 0.45f, 0.4f, 1.0f);
    }
}
