#pragma once
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

/// The text label of a settings toggle: the Text on its child object "Text", or null.
engine::Text* ToggleLabel(engine::Toggle* toggle);
