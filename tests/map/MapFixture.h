#pragma once
// A clean world on the null backend with the persistent objects the map, dialog and popup
// components talk to: the controller with its game data, the sound manager with its three
// channels, and a small language table whose voice clips have lengths set on the device.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "localization/Localization.h"
#include "shell/GameData.h"
#include "shell/MainController.h"
#include "sound/SoundManager.h"
#include "support/PersistentWorld.h"

namespace map_test {

class GameTest : public ::testing::Test, protected PersistentWorld {
  protected:
    void SetUp() override {
        first.name = "first";
        second.name = "second";
        SetUpWorld("map", &first, &second);
        // The controller hands its loaded record to the game data on its first frame; the
        // tests set their own progress and balance after that.
        Frames(1);
    }

    void TearDown() override { TearDownWorld(); }

    /// A text in both tables (the second one marked so a switch shows).
    void AddText(const std::string& key, const std::string& text) {
        first.localizedTexts.push_back({key, text});
        second.localizedTexts.push_back({key, "[2] " + text});
    }
    /// A voice clip of `seconds` in both tables.
    engine::AudioClip* AddVoice(const std::string& key, float seconds) {
        const std::string path = "voices/test/" + key + ".wav";
        backend->audio.SetClipLength(path, seconds);
        engine::AudioClip* clip = engine::AudioClip::Load(path);
        first.localizedAudio.push_back({key, clip});
        second.localizedAudio.push_back({key, clip});
        return clip;
    }

    std::vector<engine::NullAudioDevice::PlayRecord> VoicePlays() const {
        return backend->audio.PlaysOn(sound->_voiceSource->Channel());
    }

    static engine::Camera* MakeCamera(float size = 5.0f, engine::Vector3 at = {0, 0, -10}) {
        auto* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->SetPosition(at);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->SetOrthographicSize(size);
        return cam;
    }

    static engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent,
                                        engine::Vector2 anchored = {0, 0},
                                        engine::Vector2 size = {100, 100}) {
        auto* go = engine::GameObject::Create(name, parent);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(anchored);
        return go;
    }

    Localization first;
    Localization second;
};

}  // namespace map_test
