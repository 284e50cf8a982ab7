#pragma once
// The slingshot: the player presses on the loaded projectile, drags it back within a circle
// around the pivot while the predicted path is drawn, and lets go to throw it towards and past
// the pivot. The game manager loads projectiles and turns the catapult on and off between shots.

#include <vector>

#include "catapult/CatapultState.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class Camera;
class GameObject;
class LineRenderer;
}  // namespace engine

class Catapult : public engine::ComponentT<Catapult> {
  public:
    /// How far from the pivot the projectile may be pulled, in units of the catapult's scale.
    static constexpr float MAX_PULL = 1.5f;
    /// A pull up to this far (in the same units) is let go without a shot.
    static constexpr float MIN_PULL = 1.0f;
    /// Points of the predicted path, and fixed steps of flight between two of them.
    static constexpr int TRAJECTORY_POINTS = 15;
    static constexpr int STEPS_PER_POINT = 5;

    engine::Ref<engine::GameObject> CataputlTransform;
    engine::Ref<engine::GameObject> ScalerTranform;
    CatapultState catapultState = CatapultState::Idle;
    /// The hint shown while the catapult waits for a pull (scene setting).
    engine::Ref<engine::GameObject> pointer;
    engine::Ref<engine::LineRenderer> TrajectoryLineRenderer;
    engine::Ref<engine::GameObject> ProjectileToThrow;
    engine::Ref<engine::GameObject> ProjectileWaitPosition;
    float ThrowSpeed = 1.0f;
    float TimeSinceThrown = 0.0f;
    engine::Ref<engine::GameObject> vectorTransform;
    /// A press this near the loaded projectile's centre takes it as well as one on its collider,
    /// so a fingertip need not hit a small ball: in pixels of a screen whose shorter side is
    /// 1080 pixels, and in proportion on other screens (0: the collider only; scene setting).
    float pressReach = 0.0f;
    /// Played on a launch (scene setting).
    engine::AudioClip* shotSound = nullptr;

    /// The arm's rest rotation, taken before the first frame.
    engine::Vector3 StartVectorRotation() const { return startVectorRotation; }

    /// Draws the path a throw with pull `d` would take from where the projectile is now.
    void DisplayTrajectoryLineRenderer2(float d);
    /// Throws the loaded projectile with pull `d`.
    void ThrowProjectile(float d);
    /// Swings the arm forward and back.
    void AnimateVector();
    /// A pull under way is let go without a shot: the projectile back in its place.
    void CancelPull();

    /// The predicted path: point 0 at `from`, then one point every STEPS_PER_POINT fixed
    /// steps of a flight with `velocity` under `gravity`, without collisions or damping.
    static std::vector<engine::Vector3> TrajectoryPoints(engine::Vector2 from,
                                                         engine::Vector2 velocity,
                                                         engine::Vector2 gravity, float fixedStep);

    /// Joins the settings pause: under the popup it neither reads the pointer nor moves the
    /// projectile.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectMap& map) override;

    const char* TypeName() const override { return "Catapult"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    float Scale() const;
    engine::Vector3 Pivot() const;
    engine::Vector2 LaunchVelocity(float d) const;
    bool PressedOn(const engine::GameObject* projectile, const engine::Camera& camera) const;
    void UpdateIdle();
    void UpdatePulling();
    void Release();
    void OnGamePause(bool paused);

    engine::Vector3 startVectorRotation;
};
