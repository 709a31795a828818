#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

/// A spinning pick-up that floats up and vanishes when something touches it.
class Gem : public engine::Component {
  public:
    /// How far the gem rises when touched.
    float upDistance = 1.0f;
    /// Spin in degrees per second; drawn anew before the first frame.
    float rotateSpeed = 10.0f;

    static void DeclareFields(engine::FieldList<Gem>& f) {
        f("upDistance", &Gem::upDistance)("rotateSpeed", &Gem::rotateSpeed);
    }

  protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
