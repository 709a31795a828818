#pragma once

#include "input/HoldButton.h"

/// The right arrow button: full right steering while held.
class RightButton : public HoldButton {
  protected:
    void Pressed() override;
    void Released() override;
};
