#pragma once
// The one game controller. It lives on the first scene's persistent object for the whole run
// and owns what every scene shares: the save system, the record loaded at start and the
// current language table. Scenes reach it through Instance().

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "shell/Match3Results.h"
#include "shell/PopupHooks.h"
#include "shell/save/ISaveSystem.h"
#include "shell/save/SaveData.h"

class Localization;
class HelpPopupConfig;
class NextLoadingScene;
struct Information;

namespace engine {
class AudioClip;
class GameObject;
class PauseGroup;
class Sprite;
class Scene;
enum class LoadSceneMode;
}  // namespace engine

class MainController : public engine::ComponentT<MainController> {
  public:
    /// The cached controller while it exists, else the first one found in the loaded scenes
    /// (or none). Never creates one.
    static MainController* Instance();

    // Persistent interface and match-3 results; wired with the popups, which implement the
    // shell's hooks (shell/PopupHooks.h) so the shell needs nothing of the interface above it.
    engine::Ref<PopupHost> uiController;
    std::vector<const HelpPopupConfig*> helpPopupConfigs;
    engine::Ref<engine::GameObject> helpButton;

    /// The language tables by saved language index (Localization::Languages()); an index past
    /// the list selects the last.
    std::vector<const Localization*> languages;
    /// The current table: every text and voice lookup goes through it.
    const Localization* localization = nullptr;

    /// Raised by a game with the number of hearts (remaining tries) to show.
    engine::Event<int> OnChangeCountHearts;
    /// Raised after the current table has changed.
    engine::Event<> OnChangeLanguage;
    /// Raised when the game scene starts (true) or stops (false) standing still under a popup,
    /// in the frame it happens: what a player had under way (a pull) is let go then.
    engine::Event<bool> OnGamePause;

    std::shared_ptr<ISaveSystem> saveSystem;
    SaveData saveData;
    /// True while the settings popup is open; with the other pausing popups it drives
    /// SettingsPause() below.
    bool IsPause = false;
    /// The group paused while GamePaused(): it freezes the whole active scene then. Game
    /// components that ask it themselves (a sensor's event, a button's listener) join it
    /// (engine/core/PauseGroup.h).
    static engine::PauseGroup& SettingsPause();

    engine::Ref<NextLevelPopup> winPopup;
    engine::Ref<HelpPagesPopup> helpPopup;
    /// The match-3 field hooked at the last load of a match-3 scene (may be gone since).
    engine::Ref<Match3Results> match3Gamefield;
    engine::Ref<NextLoadingScene> nextLoadingScene;
    engine::Ref<ScorePopup> lossPopup;

    /// The persistent popup host the games show their results through.
    PopupHost* UIController() const { return uiController.Get(); }
    /// Time back to normal, then the animated switch to the scene the loaded scene names as
    /// its next one. The win popup's next button leads here.
    void LoadScene();

    /// Writes a new record built from GameData. A failed write is logged and the game goes on:
    /// the previous file stays as it was.
    void Save();
    /// Selects the table for `index` (see languages), saves, and tells the labels.
    /// Callers set GameData::LanguageIndex to the same index first.
    void SelectLocalization(int index);

    /// The end of a won game, for every game alike: records the active scene once if the flow
    /// table counts it, plays the win sound, pays `coins`, saves and shows the win popup with
    /// `coins`. Whatever of it is missing (no controller, no popups) is skipped.
    static void RecordWin(int coins);
    /// The end of a lost game: pays `coins` and saves when there are any, then shows the loss
    /// popup with `shown` (and the picture of what it counts).
    static void RecordLoss(int shown, int coins = 0, engine::Sprite* counts = nullptr);

    /// Time back to normal, and the active scene again / the map, without transition. Every
    /// game's again and map buttons lead here.
    static void OnAgainClickButton();
    static void OnExitClickButton();
    /// The level the match-3 place starts at: one past the last level won there (1 at first).
    static int Match3LevelReached();
    /// A win of a level of the match-3 place moves the level reached on; kept at once.
    static void NoteMatch3LevelWon(int level);
    /// Direct loads of the game scenes; a match-3 level the flow table lacks does nothing.
    /// Level 1 is the match-3 place: it starts at the level reached.
    void StartMatch3Game(int level);
    /// Time back to normal, then the animated switch to the map.
    void LoadMap();

    void Awake() override;
    void Start() override;
    /// Watches for the back key (Escape on a keyboard).
    void Update() override;
    /// Back: the topmost open popup handles it; with none open the settings open, where the
    /// settings button is offered. Once a frame, and not while the scene is being left.
    void OnBack();
    /// The game scene stands still: a popup that pauses it is open, or the window was hidden
    /// and the settings have not been shown for it yet.
    bool GamePaused() const;

    const char* TypeName() const override { return "MainController"; }
    void Describe(engine::StateWriter& out) const override;

    // Handlers of the scene loads and of the match-3 field's results.
    void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
    /// The pages of the first configuration named `nameScene`; false (and no pages) if none.
    bool TryGetInfoHelp(const std::string& nameScene, std::vector<Information>& pages) const;
    void Match3GameSceneLoaded();
    void Match3GamefieldUnsubscribe();
    void OnMatch3GameWin(int score);
    void OnMatch3GameLoss(int score);
    void PlaySoundMatch3(engine::AudioClip* clip);

  private:
    const Localization* TableFor(int languageIndex) const;

    static engine::Ref<MainController> _instance;
    int timesHiddenSeen_ = 0;
    bool hasStarted_ = false;
    bool wasPaused_ = false;
    std::int64_t lastBackFrame_ = -1;
};
