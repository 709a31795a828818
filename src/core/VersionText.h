#pragma once

#include "platform/scene/Component.h"

/// Shows "Version: " and the application's version on the text label of its object.
class VersionText : public engine::Component {
  protected:
    void Start() override;
};
