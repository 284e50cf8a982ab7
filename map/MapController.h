#pragma once
// The map: places open one after another by the number of completed scenes. The places done
// and the next one are open (the next one flashes); the ones beyond are locked under clouds.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "shell/SceneNames.h"

namespace engine {
class AudioClip;
class RectTransform;
}  // namespace engine

class MapController : public engine::ComponentT<MapController> {
  public:
    struct ProgressLevel {
        engine::Ref<engine::Button> Button;  // carries an animator with a "Flash" trigger
        std::vector<engine::Ref<engine::GameObject>> Clouds;
    };

    std::vector<ProgressLevel> progress;  // in opening order
    engine::AudioClip* buttonSound = nullptr;
    /// Played when a locked place (its cloud) is tapped (scene setting).
    engine::AudioClip* lockedSound = nullptr;

    /// Joins the settings pause: under the popup the map takes no clicks.
    void Awake() override;
    void Start() override;
    /// Runs the shake of a tapped cloud.
    void Update() override;

    /// A place's button: a match-3 level starts directly, any other scene with the animated
    /// switch.
    void OpenPlace(const SceneNames::Flow& place);
    void OnPlaceClick(const std::string& sceneName);
    void OnMatch3Click(int level);
    /// A tap on the cloud over a locked place: it answers with a short sound and a shake.
    void OnLockedPlaceTap(engine::GameObject* cloud);

    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "MapController"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    /// The place buttons' listeners are not moments the engine withholds: they ask.
    bool Paused() const;
    void EndShake();

    static constexpr float SHAKE_SECONDS = 0.3f;
    static constexpr float SHAKE_SWINGS_PER_SECOND = 12.0f;
    static constexpr float SHAKE_REACH = 14.0f;
    engine::Ref<engine::RectTransform> shaking;  // the cloud shaking now, if any
    engine::Vector2 shakeRest;
    float shakeTime = 0.0f;
};
