#pragma once
// The persistent top panel: its settings button opens the settings popup. The button starts
// hidden and appears from the first scene after the start sequence on.

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"

class MainPanel : public engine::ComponentT<MainPanel> {
  public:
    engine::Ref<engine::Button> settingsButton;

    void Start() override;
    void OnDestroy() override;
    void OnClickSettingsButton();

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "MainPanel"; }

  private:
    void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
    engine::EventToken sceneLoadedToken = 0;
};
