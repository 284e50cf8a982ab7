/*
 * Brings up the color sort puzzle in its real scene on the null backend and gives tests ways to
 * lay out bottles and read back sounds and popups. SetUp passes through the language scene first,
 * because the persistent controller comes from there, and then loads the puzzle. Tests replace the
 * level with a row of their own, look bottles up by index and advance time in frames or seconds.
 */
#include "ColorSortFixture.h"

#include <stdlib.h>

#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "engine/render/Camera.h"
#include "popups/PopupGroup.h"
#include "popups/UIController.h"
#include "popups/WinPopup.h"
#include "scenes/GameScenes.h"
#include "shell/MainController.h"
#include "shell/SceneNames.h"
#include "shell/SceneTransition.h"
#include "sound/SoundManager.h"
#include "support/GameSceneWorld.h"

namespace colorsort_test {

// Joins the names with commas in stack order; an empty stack gives an empty string.
std::string Describe(const Stack& stack) {
    std::string out;
    for (CoinColor c : stack) {
        if (!out.empty())
            out += ",";
        out += CoinColorName(c);
    }
    return out;
}

void ColorSortTest::SetUp() {
    dataDir = BeginGameSceneWorld("colorsort");
    // A fixed seed makes the engine's random draws repeat from run to run.
    engine::Random::Seed(7);
    backend = std::make_unique<engine::NullBackend>();
    RegisterGameScenes();
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(SceneNames::CHANGE_LANGUAGE));
    Frames(1);
    ASSERT_NE(MainController::Instance(), nullptr);
    engine::SceneManager::LoadScene(SceneNames::WATER_COLOR_SORT_PUZZLE);
    // LoadScene takes effect in a later frame, unlike LoadSceneNow above, so frames must run
    // before the scene is checked.
    Frames(2);
    ASSERT_EQ(ActiveScene(), SceneNames::WATER_COLOR_SORT_PUZZLE);
    ASSERT_NE(Puzzle(), nullptr);
    backend->audio.ClearPlays();
    engine::Log::Clear();
}

void ColorSortTest::TearDown() {
    EndGameSceneWorld(backend, dataDir);
    engine::Random::Reset();
}

WaterColorSortPuzzleController* ColorSortTest::Puzzle() const {
    return engine::FindObjectOfType<WaterColorSortPuzzleController>();
}

// A negative amount means the number of bottles in the row: three stacks with -1 give 3.
void ColorSortTest::BuildRow(const std::vector<Stack>& row, int amount) {
    std::vector<BottleConfig> bottles;
    for (const Stack& s : row)
        bottles.push_back(BottleConfig{s});
    Puzzle()->levels = {WaterColorSortPuzzleConfig(
        amount < 0 ? static_cast<int>(row.size()) : amount, std::move(bottles))};
    Puzzle()->CreateAndFillBottles(1);
    Frames(1);  // the earlier row is gone at the end of the frame
    backend->audio.ClearPlays();
    engine::Log::Clear();
}

Bottle* ColorSortTest::At(int index) const {
    // at() throws for an index outside the row.
    return Puzzle()->bottles.at(static_cast<std::size_t>(index)).Get();
}

Bottle* ColorSortTest::MakeBottle(const Stack& stack, engine::Vector3 at) {
    engine::GameObject* go = engine::Instantiate(Puzzle()->bottlePrefab.Get());
    go->SetPosition(at);
    auto* bottle = go->GetComponent<Bottle>();
    // Coins go in one by one, so the stack's first entry is filled first.
    for (CoinColor c : stack)
        bottle->FillUpFillUpBottle(c);
    return bottle;
}

float ColorSortTest::HalfWidth() {
    // An orthographic size is half the view's height, so size 5 at aspect 1.5 gives 7.5.
    const engine::Camera* camera = engine::Camera::main();
    return camera->orthographicSize() * camera->aspect();
}

std::string ColorSortTest::ActiveScene() {
    return engine::SceneManager::GetActiveScene()->Name();
}

void ColorSortTest::Frames(int n) {
    engine::NullBackend::RunFrames(n);
}

void ColorSortTest::Seconds(float s) {
    engine::NullBackend::RunSeconds(s);
}

std::vector<std::string> ColorSortTest::Effects() const {
    std::vector<std::string> names;
    const SoundManager* sound = SoundManager::Instance();
    for (const auto& play : backend->audio.PlaysOn(sound->_effectsSource->Channel()))
        names.push_back(play.clip);
    return names;
}

bool ColorSortTest::WinShown() const {
    // The cast gives null for another controller type, which counts as not shown.
    const auto* ui = dynamic_cast<const UIController*>(MainController::Instance()->UIController());
    return ui && ui->winPopup && popup_group::IsVisible(ui->winPopup->group);
}

}  // namespace colorsort_test
