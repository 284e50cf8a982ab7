#include "app/StartFailure.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>

#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/core/ErrorPolicy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/io/AssetError.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "localization/Localization.h"
#include "shell/GameData.h"
#include "shell/save/BinarySaveSystem.h"

namespace app {

using namespace engine;

namespace {

// The player reads these in the game's own languages, in the order of its language indices;
// the cause in between is a file name or a reader's message and stays as written.
struct FailureWords {
    const char* heading;
    const char* closeWindow;
    const char* reloadPage;
};
constexpr FailureWords kFailureWords[] = {
    {"Игра не может продолжаться.", "Закройте окно, чтобы выйти.",
     "Обновите страницу, чтобы попробовать снова."},
    {"Уен дәвам итә алмый.", "Чыгу өчен тәрәзәне ябыгыз.", "Яңадан тырышу өчен битне яңартыгыз."},
};

// An index past the list reads as the game reads it (an old save of two languages knew 0 and
// "any other"), so the failure speaks the language the game would have.
const FailureWords& WordsFor(int language) {
    return kFailureWords[static_cast<std::size_t>(
        Localization::LanguagePosition(language, std::size(kFailureWords)))];
}

}  // namespace

int FailureLanguage() {
    if (const GameData* data = GameData::Instance())
        return data->LanguageIndex;
    // Before the game's data exists (or after it was lost) the record is read, never repaired:
    // a game that cannot go on does not touch the save.
    try {
        return BinarySaveSystem().Load().LanguageIndex;
    } catch (const std::exception&) {
        return SaveData::NewPlayerLanguage;
    }
}

// The message alone on a dark screen: whatever the game had built may be half made.
void ShowFailureScreen(const std::string& why, FailureNext next) {
    const FailureWords& words = WordsFor(FailureLanguage());
    World::Reset();
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->SetPosition({0, 0, -10});
    cameraObject->AddComponent<Camera>()->backgroundColor = Color::FromRgb(0x1E2A38);

    GameObject* canvas = GameObject::Create("FailureCanvas");
    canvas->AddComponent<Canvas>();
    GameObject* text = GameObject::Create("FailureText", canvas);
    auto* rect = text->AddComponent<RectTransform>();
    rect->SetAnchors({0.08f, 0.1f}, {0.92f, 0.9f});
    rect->SetSizeDelta({0, 0});
    auto* label = text->AddComponent<Label>();
    label->richText = false;  // file names may hold anything
    label->fontSize = 40.0f;
    label->alignment = TextAlignment::Center;
    label->SetText(std::string(words.heading) + "\n\n" + why + "\n\n" +
                   (next == FailureNext::ReloadPage ? words.reloadPage : words.closeWindow));
}

void CheckBeforeStart() {
    std::string folder;
    try {
        folder = AssetFolder::Path();
    } catch (const std::exception& e) {
        RecordFatalFailure(e.what());  // where it was looked for, in the finder's own words
        return;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        RecordFatalFailure("the assets folder '" + folder + "' is missing");
}

int ReportFatal(sdl::SdlPlatform& platform, std::string_view program, const std::string& why,
                bool onScreen) {
    std::fprintf(stderr, "%.*s: cannot go on: %s\n", static_cast<int>(program.size()),
                 program.data(), why.c_str());
    std::fflush(stderr);
    if (!onScreen)
        return kFatalExitCode;
    ShowFailureScreen(why);
    while (platform.PumpEvents() && !Application::QuitRequested()) {
        const Vector2 size = platform.Render().ScreenSize();
        Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        World::Get().Step(0.05f);
        Renderer::DrawFrame();
        // Nothing moves on this screen: sleep until the player does something (a resize
        // redraws at once), looking again a few times a second.
        SDL_WaitEventTimeout(nullptr, 250);
    }
    return kFatalExitCode;
}

}  // namespace app
