#pragma once

#include <cstdint>

/// The states of an enemy tank's AI.
enum class AIState : int32_t { None = 0, Wander = 1, Chase = 2, Mad = 3, Dead = 4 };
