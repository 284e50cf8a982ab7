/*
 * Fetches the key's clip from the controller's localization and plays it as voice, checking both
 * singletons first so a missing one just means silence.
 */
#include "popups/SpokenLine.h"

#include "localization/Localization.h"
#include "shell/MainController.h"
#include "sound/SoundManager.h"

void SaySpokenLine(const std::string& key) {
    const MainController* controller = MainController::Instance();
    SoundManager* sound = SoundManager::Instance();
    if (controller == nullptr || controller->localization == nullptr || sound == nullptr)
        return;
    if (engine::AudioClip* clip = controller->localization->GetAudioClip(key))
        sound->PlayVoice(clip);
}
