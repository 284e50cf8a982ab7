/*
 * Runs the catch game under test with its random draws scripted. The scene fixture loads the real
 * game scene and finds its main objects, while the parts fixture gives just an empty world and a
 * backend. Begin installs the random source and has to come before Spawn, which queues the draws
 * for one item in the order the game takes them. A draw too many or too few shifts the ones after
 * it.
 */
#include "CatchFixture.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/PointerRouter.h"
#include "engine/io/DataFolder.h"
#include "scenes/GameScenes.h"
#include "shell/SceneTransition.h"
#include "sound/SoundManager.h"
#include "support/GameSceneWorld.h"

namespace catch_test {

// An unscripted whole-number draw quietly gives the minimum, unlike a float draw, which fails the
// test. Scripted values are returned without a check against the range.
int RecordingRandom::Range(int minInclusive, int maxExclusive) {
    intRequests.emplace_back(minInclusive, maxExclusive);
    if (ints.empty())
        return minInclusive;
    const int v = ints.front();
    ints.pop_front();
    return v;
}

float RecordingRandom::Range(float minInclusive, float maxInclusive) {
    floatRequests.emplace_back(minInclusive, maxInclusive);
    if (floats.empty()) {
        ADD_FAILURE() << "unscripted float draw in [" << minInclusive << ", " << maxInclusive
                      << "]";
        // The failure does not stop the test, so a value within the range is still handed back.
        return minInclusive;
    }
    const float v = floats.front();
    floats.pop_front();
    return v;
}

void CatchSceneTest::SetUp() {
    dataDir_ = BeginGameSceneWorld("catch");
    backend.emplace(screen);
    engine::Screen::SetSafeInsets(insets);
    RegisterGameScenes();
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("ChangeLanguage"));
    Frames(1);
    // No frame runs after this load, which leaves Begin time to script the game's first draw.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("ArcanoidScene"));
    game = engine::FindObjectOfType<ArcanoidGame>();
    movement = engine::FindObjectOfType<ObjectMovement>();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(movement, nullptr);
    basketSensor = game->basket.Get();
    floorSensor = game->bottomCatch.Get();
    ASSERT_NE(basketSensor, nullptr);
    ASSERT_NE(floorSensor, nullptr);
}

void CatchSceneTest::TearDown() {
    // The insets are shared by the whole program and would carry over into the next test.
    engine::Screen::SetSafeInsets({});
    EndGameSceneWorld(backend, dataDir_);
}

void CatchSceneTest::Begin(float firstPause) {
    auto source = std::make_unique<RecordingRandom>();
    // Ownership moves to the engine on the next line; this plain pointer stays good only until
    // another source replaces it.
    random = source.get();
    engine::Random::SetSource(std::move(source));
    // Queued before the frame, because the game draws its first pause during it.
    random->floats.push_back(firstPause);
    Frames(1);
}

void CatchSceneTest::PressStart() {
    ASSERT_TRUE(engine::ScriptedPointer::TapOn("StartButton"));
    ASSERT_TRUE(game->isStartGame);
}

engine::GameObject* CatchSceneTest::Spawn(bool good, int pool, float x, float nextPause) {
    // The new item is found by comparing with this list, so an object that was inactive before and
    // is used again still counts as new.
    const std::vector<engine::GameObject*> before = ActiveItems();
    // 0.9 makes the game choose a good item and 0.1 a bad one. The pool index, the x position and
    // the pause until the next item follow.
    random->floats.push_back(good ? 0.9f : 0.1f);
    random->ints.push_back(pool);
    random->floats.push_back(x);
    random->floats.push_back(nextPause);
    // Makes the spawn due at once, so a single frame is enough.
    game->nextSpawn = 0.0f;
    Frames(1);
    for (engine::GameObject* item : ActiveItems()) {
        if (std::find(before.begin(), before.end(), item) == before.end())
            return item;
    }
    ADD_FAILURE() << "no item was spawned";
    return nullptr;
}

std::vector<engine::GameObject*> CatchSceneTest::ActiveItems() const {
    std::vector<engine::GameObject*> out;
    // Looks at direct children only, and skips items that are switched off.
    for (engine::GameObject* child : game->gameObject()->Children()) {
        if (child->ActiveSelf() && child->GetComponent<ArcanoidGameElement>())
            out.push_back(child);
    }
    return out;
}

std::vector<std::string> CatchSceneTest::EffectClips() const {
    std::vector<std::string> names;
    // Plays on other channels are left out.
    const int channel = SoundManager::Instance()->_effectsSource->Channel();
    for (const auto& play : backend->audio.PlaysOn(channel))
        names.push_back(play.clip);
    return names;
}

engine::AudioClip* CatchSceneTest::TestClip(const std::string& name) {
    const std::string path = "test/" + name + ".wav";
    backend->audio.SetClipLength(path, 0.2f);
    return engine::AudioClip::Load(path);
}

std::string CatchSceneTest::ActiveScene() {
    return engine::SceneManager::GetActiveScene()->Name();
}

void CatchPartsTest::SetUp() {
    engine::World::Reset();
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    backend.emplace();
}

void CatchPartsTest::TearDown() {
    // The world is emptied while the backend still exists, so objects being destroyed can still
    // reach it.
    engine::World::Reset();
    backend.reset();
}

}  // namespace catch_test
