#pragma once
// Plays a dialog scene: one line after another, each shown as "speaker: phrase", animated on
// the speaker's figure and spoken on the voice channel. A line lasts its clip plus a second,
// or until the next button; after the last line the next scene opens.

#include <string>
#include <vector>

#include "dialogs/DialogData.h"
#include "dialogs/Hero.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/ui/Label.h"

namespace engine {
class AudioClip;
}

class HeroesDialog : public engine::ComponentT<HeroesDialog> {
  public:
    std::vector<Hero> heroList;
    std::string nextSceneName;
    const DialogData* dialogData = nullptr;
    engine::Ref<engine::Label> textMesh;

    static constexpr float FIRST_LINE_DELAY = 2.0f;
    static constexpr float ANIMATION_DELAY = 0.4f;
    static constexpr float PAUSE_AFTER_VOICE = 1.0f;

    /// Joins the settings pause: under the popup the line's clock stops and clicks are ignored.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void NextFraze();
    void OnNextClick();
    /// The language changed: the current line is shown again in the new one and said again
    /// from its start, at once or, under a popup, as soon as the game goes on.
    void OnChangeLanguage();
    engine::RoutineHandle PlayAnimation(const Hero& hero, const std::string& animation);

    int CurrentDialogDataIndex() const { return currentDialogDataIndex; }
    bool IsBlockButton() const { return isBlockButton; }
    float TimeToNextFraze() const { return timeToNextFraze; }

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "HeroesDialog"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    /// Shows and says the current line in the current language, its clock from zero.
    void SayLine(bool voiceNow);
    void OnGamePause(bool paused);

    int currentDialogDataIndex = -1;
    bool voicePending = false;            // the line's voice waits for the game to go on, to start
    bool voiceHeld = false;               // the line's voice is paused mid-way, to go on
    engine::RoutineHandle coroutine = 0;  // the pending animation start of the current line
    const Hero* currentHero = nullptr;
    bool isBlockButton = false;
    float timeToNextFraze = 99.0f;
    float currentTime = 0.0f;
    engine::AudioClip* currentClip = nullptr;  // what the current line handed to the voice
};
