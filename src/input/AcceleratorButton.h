#pragma once

#include "input/HoldButton.h"

/// The accelerator pedal: full throttle forward while held.
class AcceleratorButton : public HoldButton {
  protected:
    void Pressed() override;
    void Released() override;
};
