#pragma once

#include "input/HoldButton.h"

/// The brake pedal: full throttle backward while held.
class BrakeButton : public HoldButton {
  protected:
    void Pressed() override;
    void Released() override;
};
