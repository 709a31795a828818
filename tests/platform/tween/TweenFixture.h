#pragma once

#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tweentest {

/// A world with one owner object and a float value to tween; frames of 0.25 s are exact
/// in binary, so times and values compare exactly.
class TweenFixture : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.25f;

    void Frames(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i) {
            world.Frame(dt);
        }
    }
    engine::TweenManager& tweens() { return engine::Tweens(world); }
    /// A linear float tween of `value` to `end` bound to `owner`.
    engine::TweenHandle FloatTo(float& value, float end, float duration,
                                engine::GameObject* by = nullptr) {
        float* v = &value;
        return tweens()
            .Float(
                by != nullptr ? *by : owner, [v] { return *v; }, [v](float x) { *v = x; }, end,
                duration)
            .SetEase(engine::Ease::Linear);
    }
    int64_t frame() const { return world.time().frameCount(); }
    /// A callback that logs `what@frame`.
    std::function<void()> Mark(const std::string& what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(frame())); };
    }

    engine::World world;
    engine::GameObject& owner = world.CreateObject("Owner");
    std::vector<std::string> log;
};

}  // namespace tweentest
