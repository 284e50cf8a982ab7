#pragma once
// The title screen: speaks the greeting in the current language, then opens the preloader when
// the greeting has been spoken (or at once on a tap, through a button bound to LoadPreloader).

#include <string>

#include "engine/core/Component.h"

class StartScreen : public engine::ComponentT<StartScreen> {
  public:
    /// Localisation key of the spoken greeting.
    std::string startVoiceKey;
    /// Seconds of quiet after the greeting before the preloader opens.
    float pauseAfterGreeting = 0.6f;
    /// How long the screen waits when there is no greeting clip.
    static constexpr float MISSING_CLIP_LENGTH = 1.0f;

    /// Loads "PreloaderScene" directly.
    void LoadPreloader();

    void Start() override;

    const char* TypeName() const override { return "StartScreen"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    std::string spokenClip_;  // file of the greeting played, for the automation dump
};
