#include "sound/MusicBackground.h"

#include "engine/core/Scene.h"
#include "sound/GameSounds.h"
#include "sound/SceneMusic.h"
#include "sound/SoundManager.h"

void MusicBackground::Start() {
    // The game's scenes take their piece from the one table, so that which tune plays where is
    // decided in one place; a scene the table does not know keeps the clip it was given.
    if (const engine::Scene* scene = engine::SceneManager::GetActiveScene()) {
        if (const char* piece = SceneMusic::PieceFor(scene->Name()))
            musicClip = GameSounds::Clip(piece);
    }
    SoundManager* sound = SoundManager::Instance();
    if (sound != nullptr && sound->CurrentClip() != musicClip) {
        sound->PlayMusic(musicClip);
    }
}
