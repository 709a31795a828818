#pragma once

/// Render quality levels of the settings; the settings use only Low and High.
enum class QualityType { Low = 0, Medium = 1, High = 2 };
