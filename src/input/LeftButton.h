#pragma once

#include "input/HoldButton.h"

/// The left arrow button: full left steering while held.
class LeftButton : public HoldButton {
  protected:
    void Pressed() override;
    void Released() override;
};
