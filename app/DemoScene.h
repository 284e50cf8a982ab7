#pragma once
// The engine demo scene: one of each thing the engine draws or routes, so the desktop backend
// can be checked and photographed without the game. A sprite that pulses (a looping tween) and
// counts taps, a two-language rich-text label (Russian and Tatar, with the Tatar letters
// ә ө ү җ ң һ), a button with a click counter, a toggle and a dropdown.
// It is not part of the game's scene list; the app adds it only when it starts the demo.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class Scene;
class Button;
class Label;
class Toggle;
class Dropdown;
}  // namespace engine

namespace app {

inline constexpr const char* kDemoSceneName = "EngineDemo";

/// Adds the demo scene to the build list (at the end) and returns its name.
const char* RegisterDemoScene();
void BuildDemoScene(engine::Scene& scene);

/// On the demo sprite: a breathing scale tween, and a count of taps on its tap area.
class DemoPulse : public engine::ComponentT<DemoPulse> {
  public:
    float period = 0.8f;

    int Taps() const { return taps_; }

    void Start() override;
    void OnDestroy() override;
    void OnPointerClick(const engine::PointerEventData& event) override;
    const char* TypeName() const override { return "DemoPulse"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    engine::Tween tween_;
    int taps_ = 0;
};

/// Wires the demo's controls and shows what they did, in the counter label and in the log.
class DemoController : public engine::ComponentT<DemoController> {
  public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Label> counter;
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::Dropdown> dropdown;

    int Clicks() const { return clicks_; }

    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "DemoController"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    void OnButtonClick();
    void OnToggleChanged(bool on);
    void OnDropdownChanged(int value);
    void ShowClicks();
    int clicks_ = 0;
};

}  // namespace app
