/*
 * On start, gives the scene's clip to SoundManager unless it is already current.
 */
#include "sound/MusicBackground.h"

#include "sound/SoundManager.h"

void MusicBackground::Start() {
    SoundManager* sound = SoundManager::Instance();
    if (sound != nullptr && sound->CurrentClip() != musicClip) {
        sound->PlayMusic(musicClip);
    }
}
