/*
 * Steps a dialog through its lines by a clock, a button and one delayed first call, which all meet
 * in NextFraze. That method ends the previous line, moves the index on, and either leaves for the
 * next scene or starts the figure's animation and lets SayLine show and voice the text. SayLine
 * works from the index alone, so a language change can repeat the current line without advancing.
 * The two voice flags tell OnGamePause whether a clip has to be resumed or started.
 */
#include "dialogs/HeroesDialog.h"

#include "dialogs/HeroNames.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Time.h"
#include "localization/Localization.h"
#include "shell/MainController.h"
#include "shell/SceneTransition.h"
#include "sound/SoundManager.h"

void HeroesDialog::Awake() {
    MainController::SettingsPause().Join(this, engine::PauseGate::Update);
}

void HeroesDialog::Start() {
    if (MainController* controller = MainController::Instance()) {
        controller->OnChangeLanguage.Add(this, &HeroesDialog::OnChangeLanguage);
        controller->OnGamePause.Add(this, &HeroesDialog::OnGamePause);
    }
    // Not cancelled by an earlier click: the second line then comes from this call.
    engine::Scheduler::Invoke(
        this, [this] { NextFraze(); }, FIRST_LINE_DELAY);
}

void HeroesDialog::Update() {
    currentTime += engine::Time::DeltaTime();
    // The limit is 99 seconds until a line has been shown, so the first line comes from the
    // delayed call or a click and not from this clock.
    if (currentTime >= timeToNextFraze) {
        currentTime = 0.0f;
        NextFraze();
    }
}

// The next button's listener: not a moment the engine withholds, so it asks.
void HeroesDialog::OnNextClick() {
    if (engine::PauseGroup::IsPaused(this))
        return;
    NextFraze();
}

void HeroesDialog::NextFraze() {
    if (isBlockButton)
        return;
    ++currentDialogDataIndex;
    currentTime = 0.0f;
    if (currentHero && currentHero->Animator)
        currentHero->Animator->SetTrigger("Idle");
    // A line skipped within ANIMATION_DELAY still has its trigger waiting; left running, it would
    // fire during the next line.
    if (coroutine != 0) {
        engine::Scheduler::Stop(coroutine);
        coroutine = 0;
    }
    SoundManager* sound = SoundManager::Instance();
    if (sound)
        sound->StopPlayingVoice();
    currentClip = nullptr;

    // Missing dialog data counts as zero lines, so the first call goes straight to the next scene.
    const std::size_t lineCount = dialogData ? dialogData->CharacterDialogs().size() : 0;
    if (currentDialogDataIndex >= static_cast<int>(lineCount)) {
        SceneTransition::SwitchToScene(nextSceneName);
        // From here on the clock, the button and a language change do nothing, so the scene switch
        // is requested once.
        isBlockButton = true;
        return;
    }

    const CharacterDialog& line =
        dialogData->CharacterDialogs()[static_cast<std::size_t>(currentDialogDataIndex)];
    if (textMesh)
        textMesh->SetText("");
    currentHero = nullptr;
    // The pointer kept here leads into heroList, so the list must not be resized while a line is
    // playing.
    for (const Hero& hero : heroList) {
        if (hero.Character == line.Character()) {
            currentHero = &hero;
            break;
        }
    }
    if (currentHero)
        coroutine = PlayAnimation(*currentHero, line.Animation());
    SayLine(true);
    // Cleared only after its animation was scheduled, so the next line sends no "Idle" to the
    // author's figure.
    if (line.Character() == Characters::AUTHOR)
        currentHero = nullptr;
}

void HeroesDialog::SayLine(bool voiceNow) {
    const std::size_t lineCount = dialogData ? dialogData->CharacterDialogs().size() : 0;
    if (currentDialogDataIndex < 0 || currentDialogDataIndex >= static_cast<int>(lineCount))
        return;
    const CharacterDialog& line =
        dialogData->CharacterDialogs()[static_cast<std::size_t>(currentDialogDataIndex)];
    const Hero* speaker = nullptr;
    for (const Hero& hero : heroList) {
        if (hero.Character == line.Character()) {
            speaker = &hero;
            break;
        }
    }
    const MainController* controller = MainController::Instance();
    const Localization* table = controller ? controller->localization : nullptr;
    // With no language table the raw key is shown, no clip is found and the line lasts just
    // PAUSE_AFTER_VOICE.
    const std::string phrase = table ? table->GetLocalization(line.FrazeKey()) : line.FrazeKey();
    if (speaker && textMesh)
        textMesh->SetText("<u><b>" + speaker->Name + ": </u></b>" + phrase);
    engine::AudioClip* clip = table ? table->GetAudioClip(line.AudioKey()) : nullptr;
    currentClip = clip;
    currentTime = 0.0f;
    // A clip of 3.2 seconds keeps the line up for 4.2.
    timeToNextFraze = (clip ? clip->length() : 0.0f) + PAUSE_AFTER_VOICE;
    voicePending = !voiceNow;
    voiceHeld = false;  // stopping the voice ends its hold
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->StopPlayingVoice();
        if (voiceNow)
            sound->PlayVoice(clip);
    }
}

void HeroesDialog::OnChangeLanguage() {
    if (isBlockButton)
        return;
    // The speakers' names first, whichever of the two heard the change first.
    if (HeroNames* names = gameObject()->GetComponent<HeroNames>())
        names->Refresh();
    SayLine(!engine::PauseGroup::IsPaused(this));
}

void HeroesDialog::OnGamePause(bool paused) {
    SoundManager* sound = SoundManager::Instance();
    if (paused) {
        // Not a word under a popup: the voice holds where it is, mid-word, and goes on from
        // there once it closes, as the line's clock does.
        if (currentClip != nullptr && !voicePending && !isBlockButton && !voiceHeld) {
            // Voice is paused once per hold; voiceHeld keeps a repeated pause call from doing it
            // again.
            if (sound)
                sound->PauseVoice();
            voiceHeld = true;
        }
        return;
    }
    if (voiceHeld) {
        voiceHeld = false;
        if (sound)
            sound->ResumeVoice();
    }
    if (!voicePending)
        return;
    // The line was said anew under the popup, so its clip starts from the beginning instead of
    // resuming.
    voicePending = false;
    if (sound)
        sound->PlayVoice(currentClip);
}

engine::RoutineHandle HeroesDialog::PlayAnimation(const Hero& hero, const std::string& animation) {
    engine::Ref<engine::Animator> animator = hero.Animator;
    // The routine runs after this call has returned, so it takes the animator reference and the
    // trigger name by value.
    return engine::Scheduler::Start(
        this, engine::Routine().Wait(ANIMATION_DELAY).Then([this, animator, animation] {
            if (animator)
                animator->SetTrigger(animation);
            // Zero marks the routine as done, so NextFraze does not stop a finished handle.
            coroutine = 0;
        }));
}

void HeroesDialog::OnDestroy() {
    if (MainController* controller = MainController::Instance()) {
        controller->OnChangeLanguage.Remove(this, &HeroesDialog::OnChangeLanguage);
        controller->OnGamePause.Remove(this, &HeroesDialog::OnGamePause);
    }
    dialogData = nullptr;
}

void HeroesDialog::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(textMesh);
    for (Hero& hero : heroList)
        map.Remap(hero.Animator);
}

void HeroesDialog::Describe(engine::StateWriter& out) const {
    out.Field("currentDialogDataIndex", currentDialogDataIndex);
    out.Field("isBlockButton", isBlockButton);
    out.Field("timeToNextFraze", timeToNextFraze);
    out.Field("nextSceneName", nextSceneName);
    out.Field("voice", currentClip ? currentClip->Path() : std::string());
}
