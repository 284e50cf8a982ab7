#include "scenes/PersistentObjects.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "localization/Localization.h"
#include "shell/GameData.h"
#include "shell/MainController.h"
#include "sound/GameSounds.h"
#include "sound/SoundManager.h"

namespace {

engine::AudioSource* MakeChannel(engine::GameObject* parent, const char* name, float volume,
                                 bool loop) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetVolume(volume);
    source->SetLoop(loop);
    return source;
}

}  // namespace

engine::GameObject* BuildPersistentObjects() {
    engine::GameObject* root = engine::GameObject::Create("MainController");
    auto* controller = root->AddComponent<MainController>();
    controller->languages = Localization::Languages();
    root->AddComponent<GameData>();

    auto* sound = root->AddComponent<SoundManager>();
    // Full volume on every channel: the mix is in the clips, each brought to its loudness at
    // build time (sound/loudness-targets.txt), the music well under the voice.
    sound->_musicSource = MakeChannel(root, "MusicSource", 1.0f, true);
    sound->_effectsSource = MakeChannel(root, "EffectsSource", 1.0f, false);
    sound->_voiceSource = MakeChannel(root, "VoiceSource", 1.0f, false);
    sound->winSound = GameSounds::Clip("win");
    return root;
}
