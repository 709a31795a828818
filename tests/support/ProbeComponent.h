#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/World.h"

#include <functional>
#include <string>
#include <vector>

/// Records every hook it receives as "name:Hook" into a shared journal; optional actions run
/// inside chosen hooks. Two types with different execution orders are registered by tests.
class ProbeComponent : public engine::Component {
  public:
    std::vector<std::string>* journal = nullptr;
    std::string label = "probe";
    std::function<void(ProbeComponent&)> onAwake;
    std::function<void(ProbeComponent&)> onStart;
    std::function<void(ProbeComponent&)> onUpdate;

  protected:
    void Awake() override {
        Note("Awake");
        if (onAwake) {
            onAwake(*this);
        }
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) {
            onStart(*this);
        }
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* hook) {
        if (journal != nullptr) {
            journal->push_back(label + ":" + hook);
        }
    }
};

/// A probe that runs early in every stage.
class EarlyProbe : public ProbeComponent {};
/// A probe that runs late in every stage.
class LateProbe : public ProbeComponent {};
