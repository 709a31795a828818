/*
 * Draws recent frame times as coloured bars over a dark panel, written as plain quads into a UI
 * draw list. The quads share one draw command, whose index range is fixed by noting the index
 * count before the first quad and after the last. The panel goes in first, then the bars, then the
 * two marks, so later quads lie over earlier ones.
 */
#include "platform/render/FrameTimeGraph.h"

#include "platform/render/FrameTimeHistory.h"
#include "platform/render/UiDrawList.h"

#include <algorithm>

namespace engine {

namespace {

constexpr float kMarginX = 12.0f;
constexpr float kMarginY = 56.0f;
constexpr float kBarWidth = 2.0f;
constexpr float kHeight = 120.0f;
// The graph's top stands for this many seconds; longer frames are clipped.
constexpr float kTopSeconds = 1.0f / 15.0f;

// Indices count from the vertices already in the list, so quads can be appended after other
// content.
void Rect(UiDrawList& list, float x0, float y0, float x1, float y1, const glm::vec4& color) {
    const auto base = static_cast<uint32_t>(list.vertices.size());
    list.vertices.push_back({{x0, y0}, {0, 0}, color});
    list.vertices.push_back({{x1, y0}, {1, 0}, color});
    list.vertices.push_back({{x1, y1}, {1, 1}, color});
    list.vertices.push_back({{x0, y1}, {0, 1}, color});
    const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    list.indices.insert(list.indices.end(), quad, quad + 6);
}

}  // namespace

void FrameTimeGraph::Append(UiDrawList& list, const FrameTimeHistory& history, int screenWidth,
                            int screenHeight) {
    (void)screenHeight;
    const float width = std::min(kBars * kBarWidth, static_cast<float>(screenWidth) - 2 * kMarginX);
    if (width <= 0.0f) {
        return;
    }
    UiDrawCommand command;
    command.firstIndex = static_cast<uint32_t>(list.indices.size());
    const float x0 = kMarginX;
    const float y0 = kMarginY;
    Rect(list, x0, y0, x0 + width, y0 + kHeight, {0.0f, 0.0f, 0.0f, 0.45f});
    // A narrow screen shows fewer bars: at 300 wide the panel is 300 - 24 = 276, which holds 138
    // bars of width 2.
    const auto bars = std::min(history.count(), static_cast<size_t>(width / kBarWidth));
    for (size_t i = 0; i < bars; ++i) {
        const float t = history.Newest(i);
        const float h = std::min(t / kTopSeconds, 1.0f) * kHeight;
        // The limits lie slightly beyond 1/60 s and 1/30 s, so a frame of 17 ms still counts as
        // green (1/58 s is about 17.2 ms).
        const glm::vec4 color = t <= 1.0f / 58.0f   ? glm::vec4(0.3f, 0.9f, 0.35f, 0.9f)
                                : t <= 1.0f / 29.0f ? glm::vec4(0.95f, 0.8f, 0.2f, 0.9f)
                                                    : glm::vec4(0.95f, 0.25f, 0.2f, 0.9f);
        const float x = x0 + width - static_cast<float>(i + 1) * kBarWidth;
        Rect(list, x, y0, x + kBarWidth * 0.75f, y0 + h, color);
    }
    for (const float mark : {1.0f / 60.0f, 1.0f / 30.0f}) {
        // The marks land at a quarter and a half of the height: 30 and 60 of 120.
        const float y = y0 + mark / kTopSeconds * kHeight;
        Rect(list, x0, y, x0 + width, y + 1.0f, {1.0f, 1.0f, 1.0f, 0.6f});
    }
    command.indexCount = static_cast<uint32_t>(list.indices.size()) - command.firstIndex;
    list.commands.push_back(command);
}

}  // namespace engine
