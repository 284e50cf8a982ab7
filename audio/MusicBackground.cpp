/*
 * Starts the background clip unless it is already current, so repeated calls don't restart it.
 */
#include "audio/MusicBackground.h"

#include "audio/SoundManager.h"

void MusicBackground::Start() {
    SoundManager* sound = SoundManager::Instance();
    if (sound != nullptr && sound->CurrentClip() != musicClip) {
        sound->PlayMusic(musicClip);
    }
}
