#pragma once
// Fixtures for the catch game.
//
// CatchSceneTest: the game as the player meets it — the first scene (with the persistent
// controller, game data, sound manager and popups) and then "ArcanoidScene" from the game's
// build list, on the null backend with its own data folder. The random source is one that
// answers from written-down lists and records what was asked of it, so a test states exactly
// which item falls where and can check the ranges the game draws from.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catchgame/ArcanoidGame.h"
#include "catchgame/ElementTriggerEnter.h"
#include "catchgame/ObjectMovement.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/core/Random.h"
#include "engine/render/Screen.h"

namespace catch_test {

/// Answers scripted draws and records every request. Integer draws without a script answer
/// their lower end (the items' animators draw one each); a float draw without a script is a
/// fault of the test and fails it.
class RecordingRandom final : public engine::IRandomSource {
  public:
    std::deque<float> floats;
    std::deque<int> ints;
    std::vector<std::pair<float, float>> floatRequests;
    std::vector<std::pair<int, int>> intRequests;

    int Range(int minInclusive, int maxExclusive) override;
    float Range(float minInclusive, float maxInclusive) override;
};

class CatchSceneTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Installs the scripted source, then runs the scene's first frame (the game's Start
    /// draws the pause before the first item: `firstPause`).
    void Begin(float firstPause = 100.0f);
    /// Taps the start button as the player does.
    void PressStart();
    /// Lets the next frame spawn one item of that kind from pool `pool`, at world x, followed
    /// by a pause of `nextPause`; returns the item.
    engine::GameObject* Spawn(bool good, int pool, float x, float nextPause = 100.0f);
    /// Active items under the game's object.
    std::vector<engine::GameObject*> ActiveItems() const;

    /// Names of the clips played on the effects channel so far.
    std::vector<std::string> EffectClips() const;
    engine::AudioClip* TestClip(const std::string& name);

    static void Frames(int n) { engine::NullBackend::RunFrames(n); }
    static void Seconds(float s) { engine::NullBackend::RunSeconds(s); }
    static std::string ActiveScene();

    /// The screen the scene is played on (a fixture may set them before SetUp).
    engine::Vector2 screen{1280.0f, 720.0f};
    engine::ScreenInsets insets;
    std::optional<engine::NullBackend> backend;
    RecordingRandom* random = nullptr;
    ArcanoidGame* game = nullptr;
    ObjectMovement* movement = nullptr;
    ElementTriggerEnter* basketSensor = nullptr;
    ElementTriggerEnter* floorSensor = nullptr;

  private:
    std::string dataDir_;
};

/// A clean world on the null backend, for the components on their own.
class CatchPartsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    static void Frames(int n) { engine::NullBackend::RunFrames(n); }

    std::optional<engine::NullBackend> backend;
};

}  // namespace catch_test
