#pragma once
// The panel that tells the player what a match-3 level asks before it starts.

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "m3view/GamefieldBuilder.h"
#include "popups/GlyphLocalization.h"

class TaskPanel : public engine::ComponentT<TaskPanel> {
  public:
    engine::Ref<GlyphLocalization> text;
    engine::Ref<Tovrel::VantleMatch3Game::GamefieldBuilder> gamefieldBuilder;
    engine::AudioClip* buttonSound = nullptr;

    /// Shows the localised text of `key`.
    void ShowTask(const std::string& key);
    /// The panel's OK button: a tap sound, and the panel closes.
    void OnGoodButtonClick();

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "TaskPanel"; }
};
