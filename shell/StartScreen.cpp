/*
 * On start, looks up the greeting, hands it to the sound manager and schedules LoadPreloader by
 * the clip's length. A missing controller, localization or sound manager is stepped over, so the
 * screen still moves on.
 */
#include "shell/StartScreen.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "localization/Localization.h"
#include "shell/MainController.h"
#include "shell/SceneNames.h"
#include "sound/SoundManager.h"

void StartScreen::Start() {
    engine::AudioClip* greeting = nullptr;
    MainController* controller = MainController::Instance();
    if (controller != nullptr && controller->localization != nullptr) {
        greeting = controller->localization->GetAudioClip(startVoiceKey);
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlayVoice(greeting);
    }
    spokenClip_ = greeting != nullptr ? greeting->Path() : std::string();
    // With the default pause, a 2.5 second clip opens the preloader after 3.1 seconds, no clip
    // after 1.6.
    const float spoken = greeting != nullptr ? greeting->length() : MISSING_CLIP_LENGTH;
    engine::Scheduler::Invoke(
        this, [this] { LoadPreloader(); }, spoken + pauseAfterGreeting);
}

void StartScreen::LoadPreloader() {
    engine::SceneManager::LoadScene(SceneNames::PRELOADER);
}

void StartScreen::Describe(engine::StateWriter& out) const {
    out.Field("startVoiceKey", startVoiceKey);
    out.Field("greeting", spokenClip_);
}
