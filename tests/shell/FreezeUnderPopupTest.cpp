// Every game and dialog under each popup that pauses it, and under a hidden window: a player
// who reads the settings or the help, or looks away, comes back to the game as they left it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ShellFixture.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "popups/UIController.h"
#include "shell/MainController.h"

namespace {

enum class Cover { Settings, Help, Hidden };

struct Case {
    const char* scene;
    const char* startButton;  // tapped first where the game waits for it, else null
    bool movesByItself;       // something of it moves within two seconds of play
};

const Case kGames[] = {
    {"ArcanoidScene", "StartButton", true},
    {"CatapultScene", "StartButton", false},
    {"WaterColorSortPuzzleScene", nullptr, false},
    {"Match3Game", "TaskOkButton", true},  // its first fill falls in as one sequence
    {"FirstCutScene", nullptr, true},
    {"ArcanoidCutScene", nullptr, true},
};

// Every object of the active scene with where it is and what its components say of themselves:
// a life lost, a score counted, a timer run down or a piece moved all show in it.
class SceneState final : public engine::StateWriter {
  public:
    static std::string Of(const engine::Scene* scene) {
        SceneState out;
        for (engine::GameObject* root : scene->GetRootGameObjects())
            out.Walk(root);
        return out.text_.str();
    }
    void Field(std::string_view key, std::string_view value) override {
        text_ << key << '=' << value << ' ';
    }
    void Field(std::string_view key, double value) override { text_ << key << '=' << value << ' '; }
    void Field(std::string_view key, bool value) override { text_ << key << '=' << value << ' '; }

  private:
    void Walk(engine::GameObject* go) {
        const engine::Vector3 p = go->Position();
        text_ << '\n' << go->Name() << ' ' << go->ActiveSelf() << ' ' << p.x << ',' << p.y << ' ';
        for (const auto& c : go->AllComponents()) {
            text_ << c->TypeName() << ": ";
            c->Describe(*this);
        }
        for (engine::GameObject* child : go->Children())
            Walk(child);
    }
    std::ostringstream text_;
};

std::string TestName(const ::testing::TestParamInfo<std::tuple<Case, Cover>>& info) {
    const char* const covers[] = {"Settings", "Help", "Hidden"};
    return std::string(std::get<0>(info.param).scene) + "_" +
           covers[static_cast<int>(std::get<1>(info.param))];
}

// The lines of `after` that are not in `before`: what moved.
std::string Changed(const std::string& before, const std::string& after) {
    std::istringstream a(before);
    std::istringstream b(after);
    std::string out;
    std::string la;
    std::string lb;
    while (std::getline(b, lb)) {
        if (!std::getline(a, la) || la != lb)
            out += lb + "\n";
    }
    return out;
}

class FreezeUnderPopupTest : public ShellTest,
                             public ::testing::WithParamInterface<std::tuple<Case, Cover>> {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        engine::Random::Seed(5);
        Launch();
        controller = MainController::Instance();
        ASSERT_NE(controller, nullptr);
    }

    void Open(Cover cover) {
        switch (cover) {
            case Cover::Settings:
                controller->uiController->ShowSettingsPopup();
                break;
            case Cover::Help:
                ASSERT_TRUE(engine::ScriptedPointer::TapOn("HelpButton"));
                break;
            case Cover::Hidden:
                engine::Application::SetHidden(true);
                Frames(1);
                engine::Application::SetHidden(false);
                break;
        }
        Frames(1);
    }
    void Close(Cover cover) {
        if (cover == Cover::Help)
            controller->helpPopup->Hide();
        else
            controller->uiController->settingsPopup->Hide();
    }
    int GameSounds() const {
        int n = 0;
        for (const auto& play : backend->audio.Plays())
            n += play.clip.rfind("music_", 0) == 0 ? 0 : 1;
        return n;
    }

    MainController* controller = nullptr;
};

TEST_P(FreezeUnderPopupTest, NothingOfTheGameMovesCountsOrSoundsUntilThePopupCloses) {
    const auto [game, cover] = GetParam();
    ASSERT_TRUE(engine::SceneManager::LoadScene(game.scene));
    Frames(2);
    ASSERT_EQ(ActiveScene(), game.scene);
    if (game.startButton) {
        ASSERT_TRUE(engine::ScriptedPointer::TapOn(game.startButton));
    }
    Seconds(0.5f);

    Open(cover);
    ASSERT_TRUE(controller->uiController->PausingPopupShown());
    if (cover == Cover::Hidden) {
        EXPECT_TRUE(controller->IsPause) << "coming back shows the settings";
    }
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    const std::string before = SceneState::Of(scene);
    const int sounds = GameSounds();
    Seconds(12.0f);
    EXPECT_EQ(ActiveScene(), game.scene);
    EXPECT_EQ(Changed(before, SceneState::Of(scene)), "");
    EXPECT_EQ(GameSounds(), sounds);

    Close(cover);
    EXPECT_FALSE(controller->uiController->PausingPopupShown());
    if (game.movesByItself) {
        Seconds(2.0f);
        EXPECT_NE(SceneState::Of(engine::SceneManager::GetActiveScene()), before)
            << "and it does go on";
    }
}

INSTANTIATE_TEST_SUITE_P(GamesAndCovers, FreezeUnderPopupTest,
                         ::testing::Combine(::testing::ValuesIn(kGames),
                                            ::testing::Values(Cover::Settings, Cover::Help,
                                                              Cover::Hidden)),
                         TestName);

}  // namespace
