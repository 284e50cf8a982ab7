#include "shell/MainController.h"

#include <exception>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/KeyValueStore.h"
#include "localization/Localization.h"
#include "shell/GameData.h"
#include "shell/HelpPopupConfig.h"
#include "shell/NextLoadingScene.h"
#include "shell/SceneNames.h"
#include "shell/SceneTransition.h"
#include "shell/save/BinarySaveSystem.h"
#include "sound/SoundManager.h"

engine::Ref<MainController> MainController::_instance;

MainController* MainController::Instance() {
    if (!_instance) {
        _instance = engine::FindObjectOfType<MainController>();
    }
    return _instance.Get();
}

engine::PauseGroup& MainController::SettingsPause() {
    return engine::PauseGroup::Named("Settings");
}

namespace {

// The record file keeps only the places a win opens (the map counts its entries), so the level
// a player has reached inside the match-3 place is kept in the settings store beside it.
constexpr const char* kMatch3LevelReached = "match3_level_reached";

// The levels before the first one whose win is recorded are played on from the same map place.
constexpr int Match3PlaceLastLevel() {
    int last = 0;
    for (const SceneNames::Flow& row : SceneNames::FLOW) {
        if (row.level > 0 && row.counts && (last == 0 || row.level < last))
            last = row.level;
    }
    return last;
}
constexpr int kMatch3PlaceLastLevel = Match3PlaceLastLevel();

int Match3LevelOf(const std::string& name) {
    const SceneNames::Flow* row = SceneNames::Find(name);
    return row != nullptr ? row->level : 0;
}

}  // namespace

void MainController::Awake() {
    // Read at every moment the group gates, so a tap right after the popup opens is already
    // ignored. The controller the games find is the one that counts, as it always was.
    SettingsPause().DriveBy([] {
        const MainController* controller = Instance();
        return controller != nullptr && controller->GamePaused();
    });
    // The game under the popup stands still as under its own pause: a player reading the
    // settings or the help must come back to the game exactly as they left it.
    SettingsPause().FreezeActiveScene(true);
    timesHiddenSeen_ = engine::Application::TimesHidden();
    // Only the first controller listens to loads: a second one is about to remove itself.
    if (!_instance || _instance.Get() == this) {
        engine::SceneManager::sceneLoaded().Add(this, &MainController::OnSceneLoaded);
    }
    // A player must never lose what they had because of one bad file: a damaged record is
    // moved aside by the save system, one that cannot be read at all is kept and never saved
    // over during this run, and the game starts from the default record.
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
    hasStarted_ = true;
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

bool MainController::GamePaused() const {
    if (IsPause || engine::Application::TimesHidden() != timesHiddenSeen_)
        return true;
    const PopupHost* ui = uiController.Get();
    return ui != nullptr && ui->PausingPopupShown();
}

void MainController::Update() {
    if (engine::Application::TimesHidden() != timesHiddenSeen_) {
        timesHiddenSeen_ = engine::Application::TimesHidden();
        // Back from elsewhere the player needs a moment: the game waits under the settings,
        // as on a phone. A screen that offers no settings has nothing running to lose.
        PopupHost* ui = uiController.Get();
        if (ui && !ui->PausingPopupShown() && ui->SettingsOffered())
            ui->ShowSettingsPopup();
    }
    if (engine::Input::GetKeyDown(engine::Key::Back) ||
        engine::Input::GetKeyDown(engine::Key::Escape))
        OnBack();
    if (const bool paused = GamePaused(); paused != wasPaused_) {
        wasPaused_ = paused;
        OnGamePause.Raise(paused);
    }
}

void MainController::OnBack() {
    // A scene on its way out takes no more orders: a second Back would act on the next one.
    const std::int64_t frame = engine::Time::FrameCount();
    if (SceneTransition::Switching() || frame == lastBackFrame_)
        return;
    lastBackFrame_ = frame;
    PopupHost* ui = uiController.Get();
    if (ui == nullptr)
        return;
    if (Popup* top = ui->TopShownPopup()) {
        top->OnBack();
        return;
    }
    if (ui->SettingsOffered())
        ui->ShowSettingsPopup();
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

void MainController::RecordWin(int coins) {
    GameData* data = GameData::Instance();
    const engine::Scene* active = engine::SceneManager::GetActiveScene();
    const SceneNames::Flow* row = active != nullptr ? SceneNames::Find(active->Name()) : nullptr;
    if (data != nullptr && data->SavingScenes && row != nullptr && row->counts &&
        !data->SavingScenes->Contains(row->name)) {
        data->SavingScenes->Add(row->name);
    }
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayWinSound();
    if (data != nullptr)
        data->AddMoney(coins);
    MainController* controller = Instance();
    if (controller == nullptr)
        return;
    controller->Save();
    if (PopupHost* ui = controller->UIController())
        ui->ShowWinPopup(coins);
}

void MainController::RecordLoss(int shown, int coins, engine::Sprite* counts) {
    MainController* controller = Instance();
    if (coins != 0) {
        if (GameData* data = GameData::Instance())
            data->AddMoney(coins);
        if (controller != nullptr)
            controller->Save();
    }
    if (controller != nullptr) {
        if (PopupHost* ui = controller->UIController())
            ui->ShowLossPopup(shown, counts);
    }
}

void MainController::OnAgainClickButton() {
    engine::Time::SetTimeScale(1.0f);
    if (const engine::Scene* active = engine::SceneManager::GetActiveScene())
        engine::SceneManager::LoadScene(active->BuildIndex());
}

void MainController::OnExitClickButton() {
    engine::Time::SetTimeScale(1.0f);
    engine::SceneManager::LoadScene(SceneNames::MAP);
}

int MainController::Match3LevelReached() {
    const int reached = engine::KeyValueStore::GetInt(kMatch3LevelReached, 1);
    return std::clamp(reached, 1, kMatch3PlaceLastLevel);
}

void MainController::NoteMatch3LevelWon(int level) {
    if (level < 1 || level >= kMatch3PlaceLastLevel || level + 1 <= Match3LevelReached())
        return;
    engine::KeyValueStore::SetInt(kMatch3LevelReached, level + 1);
    try {
        engine::KeyValueStore::Flush();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("MainController: the level reached was not kept: ") +
                           e.what());
    }
}

void MainController::StartMatch3Game(int level) {
    // The match-3 place goes on from the level the player has reached there.
    if (level == 1)
        level = Match3LevelReached();
    if (const char* scene = SceneNames::Match3Level(level))
        engine::SceneManager::LoadScene(scene);
}

void MainController::LoadMap() {
    engine::Time::SetTimeScale(1.0f);
    SceneTransition::SwitchToScene(SceneNames::MAP);
}

void MainController::LoadScene() {
    engine::Time::SetTimeScale(1.0f);
    if (!nextLoadingScene) {
        engine::Log::Error("MainController: this scene names no next scene");
        return;
    }
    SceneTransition::SwitchToScene(nextLoadingScene->NameNextScene());
}

void MainController::OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode) {
    if (scene == nullptr || mode != engine::LoadSceneMode::Single)
        return;
    // Every popup belongs to the scene it was opened over; the new one starts clear. (The
    // scene that made the popups is not one of these: they hide themselves as they start.)
    PopupHost* ui = uiController.Get();
    if (ui != nullptr && hasStarted_)
        ui->HideAllPopups();
    std::vector<Information> pages;
    if (winPopup)
        winPopup->OnClickNextLevel.Remove(this, &MainController::LoadScene);
    nextLoadingScene = engine::FindObjectOfType<NextLoadingScene>();

    // Scenes the flow table lacks look for pages under their own name.
    const SceneNames::Flow* row = SceneNames::Find(scene->Name());
    const char* help = row != nullptr ? row->help : scene->Name().c_str();
    const bool hasHelp = help != nullptr && TryGetInfoHelp(help, pages);
    if (hasHelp && helpPopup)
        helpPopup->SetInformation(pages);
    // A match-3 level without pages leaves the button as it was.
    if (helpButton && (hasHelp || row == nullptr || row->level == 0))
        helpButton->SetActive(hasHelp);
    if (row != nullptr && row->level > 0)
        Match3GameSceneLoaded();

    if (winPopup)
        winPopup->OnClickNextLevel.Add(this, &MainController::LoadScene);
}

bool MainController::TryGetInfoHelp(const std::string& nameScene,
                                    std::vector<Information>& pages) const {
    for (const HelpPopupConfig* config : helpPopupConfigs) {
        if (config != nullptr && config->NameScene() == nameScene) {
            pages = config->HelpInformation();
            return true;
        }
    }
    pages.clear();
    return false;
}

void MainController::Match3GameSceneLoaded() {
    Match3GamefieldUnsubscribe();
    Match3Results* field = engine::FindObjectOfType<Match3Results>();
    if (field == nullptr)
        return;
    match3Gamefield = field;
    field->Win.Add(this, &MainController::OnMatch3GameWin);
    field->Loss.Add(this, &MainController::OnMatch3GameLoss);
    field->PlaySound.Add(this, &MainController::PlaySoundMatch3);
}

void MainController::Match3GamefieldUnsubscribe() {
    if (Match3Results* field = match3Gamefield.Get()) {
        field->Win.Remove(this, &MainController::OnMatch3GameWin);
        field->Loss.Remove(this, &MainController::OnMatch3GameLoss);
        field->PlaySound.Remove(this, &MainController::PlaySoundMatch3);
    }
}

void MainController::OnMatch3GameWin(int score) {
    const engine::Scene* active = engine::SceneManager::GetActiveScene();
    NoteMatch3LevelWon(Match3LevelOf(active != nullptr ? active->Name() : std::string()));
    RecordWin(score);
}

void MainController::OnMatch3GameLoss(int score) {
    RecordLoss(score, score);
}

void MainController::PlaySoundMatch3(engine::AudioClip* clip) {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySound(clip);
}

const Localization* MainController::TableFor(int languageIndex) const {
    if (languages.empty())
        return nullptr;
    return languages[static_cast<std::size_t>(
        Localization::LanguagePosition(languageIndex, languages.size()))];
}

void MainController::Describe(engine::StateWriter& out) const {
    out.Field("localization", localization != nullptr ? localization->name : std::string());
    out.Field("IsPause", IsPause);
    out.Field("savedMoney", static_cast<int>(saveData.Money));
    out.Field("savedLanguageIndex", static_cast<int>(saveData.LanguageIndex));
}
