#pragma once

namespace engine {

class FrameTimeHistory;
struct UiDrawList;

/// A bar graph of the last frames' times for the overlay: one bar per frame, newest on the
/// right, green within 1/60 s, yellow within 1/30 s, red beyond; lines mark 1/60 s and
/// 1/30 s.
class FrameTimeGraph {
  public:
    /// Bars drawn (the newest frames).
    static constexpr int kBars = 240;

    /// Appends the graph to `list`, in the bottom-left corner of a screen of this size.
    static void Append(UiDrawList& list, const FrameTimeHistory& history, int screenWidth,
                       int screenHeight);
};

}  // namespace engine
