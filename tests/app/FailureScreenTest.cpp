// With a window up, a game that cannot go on shows why in it: the message is drawn as text on
// the dark screen, not left as a blank window.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <memory>
#include <string>

#include "app/StartFailure.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Label.h"
#include "io/TempFolder.h"
#include "shell/save/BinarySaveSystem.h"

namespace {

TEST(FailureScreen, TheMessageNamingTheFileIsDrawnInTheWindow) {
    engine::sdl::PlatformConfig config;
    config.headless = true;
    std::string error;
    std::unique_ptr<engine::sdl::SdlPlatform> platform =
        engine::sdl::SdlPlatform::Create(config, error);
    ASSERT_NE(platform, nullptr) << error;
    const engine::Vector2 size = platform->Render().ScreenSize();
    engine::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));

    const std::string why = "assets/localization/russian.json: cannot open for reading";
    app::ShowFailureScreen(why);
    engine::World::Get().Step(0.05f);
    engine::Renderer::DrawFrame();

    engine::GameObject* text = engine::FindGameObject("FailureText");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->GetComponent<engine::Label>()->text().find(why), std::string::npos);

    TempFolder dir;
    const std::string png = dir / "failure.png";
    ASSERT_TRUE(platform->Render().Screenshot(png));
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, config.width);
    EXPECT_EQ(h, config.height);
    // Everything not the background is text; a blank window would have none.
    long lit = 0;
    long centreLit = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = pixels + 3 * (y * w + x);
            if (p[0] > 0x80 && p[1] > 0x80 && p[2] > 0x80) {
                ++lit;
                centreLit += (y > h / 3 && y < 2 * h / 3) ? 1 : 0;
            }
        }
    }
    stbi_image_free(pixels);
    EXPECT_GT(lit, 2000);
    EXPECT_GT(centreLit, lit / 3);  // centred, where the player looks
    engine::World::Reset();
    platform.reset();
}

// The heading and the last line are the player's: the saved language first, else the one a new
// player starts in; the cause in between stays as the game wrote it.
TEST(FailureScreen, SpeaksTheSavedLanguageElseTheNewPlayers) {
    constexpr int kNoSave = -100;
    struct Case {
        int saved;  // kNoSave: no saved game
        int newPlayer;
        app::FailureNext next;
        const char* starts;
        const char* ends;
    };
    const Case cases[] = {
        {kNoSave, 0, app::FailureNext::CloseWindow, "Игра не может продолжаться.",
         "Закройте окно, чтобы выйти."},
        {kNoSave, 1, app::FailureNext::ReloadPage, "Уен дәвам итә алмый.",
         "Яңадан тырышу өчен битне яңартыгыз."},
        {1, 0, app::FailureNext::CloseWindow, "Уен дәвам итә алмый.", "Чыгу өчен тәрәзәне ябыгыз."},
        {0, 1, app::FailureNext::ReloadPage, "Игра не может продолжаться.",
         "Обновите страницу, чтобы попробовать снова."},
        // Out of range, the game's rule: the last language, as the game would speak.
        {2, 0, app::FailureNext::CloseWindow, "Уен дәвам итә алмый.", "Чыгу өчен тәрәзәне ябыгыз."},
        {9, 0, app::FailureNext::CloseWindow, "Уен дәвам итә алмый.", "Чыгу өчен тәрәзәне ябыгыз."},
        {-1, 0, app::FailureNext::CloseWindow, "Уен дәвам итә алмый.",
         "Чыгу өчен тәрәзәне ябыгыз."},
    };
    for (const Case& c : cases) {
        TempFolder data;
        engine::DataFolder::SetOverride(data.Path());
        if (c.saved != kNoSave)
            BinarySaveSystem().Save(SaveData(5, c.saved, std::make_shared<StringList>()));
        SaveData::NewPlayerLanguage = c.newPlayer;
        const std::string why = "assets/map/places.json: cannot open for reading";
        app::ShowFailureScreen(why, c.next);
        engine::GameObject* text = engine::FindGameObject("FailureText");
        ASSERT_NE(text, nullptr);
        const std::string shown = text->GetComponent<engine::Label>()->text();
        EXPECT_EQ(shown.rfind(c.starts, 0), 0u) << shown;
        EXPECT_NE(shown.find(why), std::string::npos) << shown;
        const std::string end = c.ends;
        EXPECT_TRUE(shown.size() >= end.size() &&
                    shown.compare(shown.size() - end.size(), end.size(), end) == 0)
            << shown;
        engine::World::Reset();
    }
    SaveData::NewPlayerLanguage = 0;
    engine::DataFolder::Reset();
}

}  // namespace
