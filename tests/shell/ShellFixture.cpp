/*
 * Gives each test a game run that can be ended and started again over one data folder. SetUp makes
 * the world and folder, then the backend, then the build list, but loads no scene: a test may
 * write a record first and then call Launch. The record goes through the game's own
 * BinarySaveSystem, so Relaunch finds what the run before it saved. LaunchedShellTest adds the
 * launch and moves between scenes with Go.
 */
#include "ShellFixture.h"

#include <stdlib.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "scenes/GameScenes.h"
#include "shell/MainController.h"
#include "shell/SceneTransition.h"
#include "shell/save/BinarySaveSystem.h"
#include "support/GameSceneWorld.h"

void ShellTest::SetUp() {
    dataDir_ = BeginGameSceneWorld("shell");
    backend.emplace();
    UseBuildList();
}

void ShellTest::TearDown() {
    EndGameSceneWorld(backend, dataDir_);
}

void ShellTest::WriteRecord(int money, int languageIndex, const std::vector<std::string>& scenes) {
    auto list = std::make_shared<StringList>();
    for (const std::string& s : scenes)
        list->Add(s);
    BinarySaveSystem().Save(SaveData(money, languageIndex, list));
}

SaveData ShellTest::ReadRecord() const {
    return BinarySaveSystem().Load();
}

// The names are kept for Relaunch. The game's scenes are registered first, and a name gets an
// empty scene just when its index is still negative, so a real scene is not replaced.
void ShellTest::UseBuildList(const std::vector<std::string>& emptyScenes) {
    emptyScenes_ = emptyScenes;
    RegisterGameScenes();
    for (const std::string& name : emptyScenes) {
        if (engine::SceneManager::BuildIndexOf(name) < 0) {
            engine::SceneManager::AddToBuild(name, [](engine::Scene&) {});
        }
    }
}

void ShellTest::Launch() {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(engine::SceneManager::SceneNameByBuildIndex(0)));
    Frames(1);
}

// The world is emptied while the old backend still exists. The opening-animation flag is static
// and outlives the run, so it is cleared again by hand.
void ShellTest::Relaunch() {
    engine::World::Reset();
    backend.reset();
    backend.emplace();
    SceneTransition::shouldPlayOpeningAnimation = false;
    UseBuildList(emptyScenes_);
    Launch();
}

std::string ShellTest::ActiveScene() {
    return engine::SceneManager::GetActiveScene()->Name();
}

void ShellTest::Frames(int count) {
    engine::NullBackend::RunFrames(count);
}

void ShellTest::Seconds(float seconds) {
    engine::NullBackend::RunSeconds(seconds);
}

int ShellTest::ErrorsContaining(const std::string& text) {
    int count = 0;
    for (const engine::LogLine& line : engine::Log::Lines()) {
        if (line.level == engine::LogLevel::Error && line.text.find(text) != std::string::npos)
            ++count;
    }
    return count;
}

void LaunchedShellTest::SetUp() {
    ShellTest::SetUp();
    Launch();
    controller = MainController::Instance();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use the
    // controller without a null check.
    ASSERT_NE(controller, nullptr);
}

void LaunchedShellTest::Go(const std::string& scene) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
    Frames(2);
    ASSERT_EQ(ActiveScene(), scene);
}
