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
    // Music sits under the voice so that the greeting and the dialogs stay clear.
    sound->_musicSource = MakeChannel(root, "MusicSource", 0.45f, true);
    sound->_effectsSource = MakeChannel(root, "EffectsSource", 0.9f, false);
    sound->_voiceSource = MakeChannel(root, "VoiceSource", 1.0f, false);
    sound->winSound = GameSounds::Clip("win");
    return root;
}
