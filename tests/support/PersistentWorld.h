#pragma once
// A clean world on the null backend holding the persistent objects game scenes talk to: the
// controller with its game data and the sound manager with its three channels, saving into a
// data folder of the test's own. Scene test fixtures derive from it.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "localization/Localization.h"
#include "shell/GameData.h"
#include "shell/MainController.h"
#include "sound/SoundManager.h"

class PersistentWorld {
  protected:
    /// `first` is the table of language index 0 and the current one, `second` the other.
    void SetUpWorld(const std::string& tag, const Localization* first, const Localization* second) {
        engine::World::Reset();
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        dataDir = std::filesystem::temp_directory_path() /
                  ("tovrel-" + tag + "-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine::DataFolder::SetOverride(dataDir.string());
        backend = std::make_unique<engine::NullBackend>();

        persistent = engine::GameObject::Create("Persistent");
        data = persistent->AddComponent<GameData>();
        controller = persistent->AddComponent<MainController>();
        controller->languages = {first, second};
        controller->localization = first;

        auto* soundObject = engine::GameObject::Create("Sound", persistent);
        sound = soundObject->AddComponent<SoundManager>();
        sound->_musicSource = soundObject->AddComponent<engine::AudioSource>();
        sound->_effectsSource = soundObject->AddComponent<engine::AudioSource>();
        sound->_voiceSource = soundObject->AddComponent<engine::AudioSource>();
    }

    void TearDownWorld() {
        engine::World::Reset();
        backend.reset();
        engine::DataFolder::Reset();
        std::filesystem::remove_all(dataDir);
    }

    static void Frames(int n) { engine::NullBackend::RunFrames(n); }
    static void Seconds(float s) { engine::NullBackend::RunSeconds(s); }

    std::filesystem::path dataDir;
    std::unique_ptr<engine::NullBackend> backend;
    engine::GameObject* persistent = nullptr;
    GameData* data = nullptr;
    MainController* controller = nullptr;
    SoundManager* sound = nullptr;
};
