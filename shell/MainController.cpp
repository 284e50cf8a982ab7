#include "shell/MainController.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "localization/Localization.h"
#include "shell/GameData.h"
#include "shell/Preloader.h"
#include "shell/SceneTransition.h"
#include "shell/save/BinarySaveSystem.h"

engine::Ref<MainController> MainController::_instance;

MainController* MainController::Instance() {
    if (!_instance) {
        _instance = engine::FindObjectOfType<MainController>();
    }
    return _instance.Get();
}

void MainController::Awake() {
    // A player must never lose what they had because of one bad file: a record that cannot be
    // read is moved aside by the save system and the game starts from the default record.
    try {
        auto binary = std::make_shared<BinarySaveSystem>();
        saveSystem = binary;
        saveData = binary->LoadOrRecover();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("MainController: the saved game could not be read (") +
                           e.what() + "); starting from a new record");
        saveData = SaveData();
    }
    // Only the table is chosen here; the stored record stays as loaded until the first Save.
    localization = TableFor(saveData.LanguageIndex);
    OnChangeLanguage.Raise();
}

void MainController::Start() {
    MainController* registered = Instance();
    if (registered != nullptr && registered != this) {
        engine::Destroy(gameObject());
    } else {
        engine::DontDestroyOnLoad(gameObject());
    }
    GameData* data = GameData::Instance();
    if (data == nullptr) {
        engine::Log::Error("MainController: no GameData in the loaded scenes");
        return;
    }
    data->SetMoney(saveData.Money);
    data->SavingScenes = saveData.SavingScenes;
    data->LanguageIndex = saveData.LanguageIndex;
}

void MainController::Save() {
    GameData* data = GameData::Instance();
    if (data == nullptr) {
        engine::Log::Error("MainController: nothing saved, there is no GameData");
        return;
    }
    SaveData record(data->Money(), data->LanguageIndex, data->SavingScenes);
    if (!saveSystem) {
        engine::Log::Error("MainController: nothing saved, there is no save system");
        return;
    }
    try {
        saveSystem->Save(record);
    } catch (const std::exception& e) {
        // The previous file is still in place; the game goes on and saves again later.
        engine::Log::Error(std::string("MainController: the game could not be saved: ") + e.what());
    }
}

void MainController::SelectLocalization(int index) {
    localization = TableFor(index);
    Save();
    OnChangeLanguage.Raise();
}

void MainController::OnAgainClickButton() {
    engine::Time::SetTimeScale(1.0f);
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene()->BuildIndex());
}

void MainController::OnExitClickButton() {
    engine::Time::SetTimeScale(1.0f);
    engine::SceneManager::LoadScene(Preloader::SCENE_MAP);
}

void MainController::StartMatch3Game(int level) {
    switch (level) {
        case 1:
            engine::SceneManager::LoadScene(Preloader::SCENE_MATCH3_GAME_LEVEL_1);
            break;
        case 2:
            engine::SceneManager::LoadScene(Preloader::SCENE_MATCH3_GAME_LEVEL_2);
            break;
        case 3:
            engine::SceneManager::LoadScene(Preloader::SCENE_MATCH3_GAME_LEVEL_3);
            break;
        case 4:
            engine::SceneManager::LoadScene(Preloader::SCENE_MATCH3_GAME_LEVEL_4);
            break;
        case 5:
            engine::SceneManager::LoadScene(Preloader::SCENE_MATCH3_GAME_LEVEL_5);
            break;
        default:
            break;
    }
}

void MainController::StartColorSortPuzzleGame() {
    engine::SceneManager::LoadScene(Preloader::SCENE_WATER_COLOR_SORT_PUZZLE);
}

void MainController::StartCatapultGame() {
    engine::SceneManager::LoadScene(Preloader::SCENE_CATAPULT);
}

void MainController::StartArcanoidGame() {
    engine::SceneManager::LoadScene(Preloader::SCENE_ARCANOID);
}

void MainController::LoadMap() {
    engine::Time::SetTimeScale(1.0f);
    SceneTransition::SwitchToScene(Preloader::SCENE_MAP);
}

const Localization* MainController::TableFor(int languageIndex) const {
    return languageIndex == 0 ? russian : tatar;
}

void MainController::Describe(engine::StateWriter& out) const {
    out.Field("localization", localization != nullptr ? localization->name : std::string());
    out.Field("IsPause", IsPause);
    out.Field("savedMoney", static_cast<int>(saveData.Money));
    out.Field("savedLanguageIndex", static_cast<int>(saveData.LanguageIndex));
}
