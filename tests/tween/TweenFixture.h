#pragma once
// Shared set-up of the tween and animator tests: a clean world and frames of a fixed length.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace tween_test {

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }

    static void Step(float dt) { engine::World::Get().Step(dt); }
    /// Runs frames of `dt` until `seconds` have passed (the last frame may be shorter).
    static void Run(float seconds, float dt = 1.0f / 64.0f) {
        while (seconds > 1e-6f) {
            const float d = seconds < dt ? seconds : dt;
            Step(d);
            seconds -= d;
        }
    }
    static engine::GameObject* Make(const char* name = "Thing") {
        return engine::GameObject::Create(name);
    }
};

}  // namespace tween_test
