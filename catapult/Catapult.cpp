/*
 * Lets the player pull a projectile back from a pivot and shoot it, as a state machine stepped by
 * Update. Idle holds the projectile at its waiting place until a press lands on it; UserPulling
 * moves it with the pointer and redraws the predicted path; letting go either throws it and enters
 * ProjectileFly or returns to Idle. The projectile's own position stores the pull: the preview and
 * the throw both derive their velocity from it through LaunchVelocity, so it must be placed before
 * either is asked for. Pull lengths are divided by Scale before they meet the limits.
 */
#include "catapult/Catapult.h"

#include <algorithm>
#include <cmath>

#include "catapult/Projectile.h"
#include "engine/core/GameObject.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "shell/MainController.h"
#include "sound/SoundManager.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// A direction of length one; vectors too short to have a direction give zero.
Vector3 Normalized(Vector3 v) {
    const float m = v.Magnitude();
    return m > 0.00001f ? v / m : Vector3{};
}

// fmod keeps the sign of its input, so negative results need one more turn: -90 gives 270, and 725
// gives 5.
float Degrees0To360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    return d;
}

const char* StateName(CatapultState state) {
    switch (state) {
        case CatapultState::Idle:
            return "Idle";
        case CatapultState::UserPulling:
            return "UserPulling";
        case CatapultState::ProjectileFly:
            return "ProjectileFly";
    }
    return "?";
}

}  // namespace

void Catapult::Awake() {
    MainController::SettingsPause().Join(this, engine::PauseGate::Update);
}

void Catapult::Start() {
    if (TrajectoryLineRenderer)
        TrajectoryLineRenderer->SetSortingLayerName("Foreground");
    catapultState = CatapultState::Idle;
    if (MainController* controller = MainController::Instance())
        controller->OnGamePause.Add(this, &Catapult::OnGamePause);
    // The arm's resting angles are read once here, before any shot turns it; AnimateVector brings
    // it back to them.
    if (vectorTransform) {
        const Vector3 e = vectorTransform->EulerAngles();
        startVectorRotation = {Degrees0To360(e.x), Degrees0To360(e.y), Degrees0To360(e.z)};
    }
}

void Catapult::OnDestroy() {
    if (MainController* controller = MainController::Instance())
        controller->OnGamePause.Remove(this, &Catapult::OnGamePause);
}

void Catapult::OnGamePause(bool paused) {
    // The finger that pulled is on the popup now: letting go there must not fire a shot.
    if (paused)
        CancelPull();
}

// Ends a pull without going through Release, so there is no shot, no sound and no new
// TimeSinceThrown. The state check matters: without it, a pause during flight would drag the
// projectile back to its waiting place.
void Catapult::CancelPull() {
    if (catapultState != CatapultState::UserPulling)
        return;
    if (TrajectoryLineRenderer)
        TrajectoryLineRenderer->SetEnabled(false);
    engine::GameObject* projectile = ProjectileToThrow.Get();
    if (projectile && ProjectileWaitPosition)
        projectile->SetPosition(ProjectileWaitPosition->Position());
    if (pointer)
        pointer->SetActive(true);
    catapultState = CatapultState::Idle;
}

void Catapult::Update() {
    switch (catapultState) {
        case CatapultState::Idle:
            UpdateIdle();
            break;
        case CatapultState::UserPulling:
            if (engine::Input::GetMouseButton(0))
                UpdatePulling();
            else
                Release();
            break;
        // Nothing is steered here during flight; the velocity given in ThrowProjectile carries the
        // projectile.
        case CatapultState::ProjectileFly:
            break;
    }
}

bool Catapult::PressedOn(const engine::GameObject* projectile, const engine::Camera& camera) const {
    const Vector3 press = engine::Input::mousePosition();
    const Vector3 world = camera.ScreenToWorldPoint(press);
    const engine::Collider2D* pressed = engine::Physics2D::OverlapPoint(world.XY());
    // The null check keeps a press on empty space from matching a projectile that has no circle
    // collider, where both sides would be null.
    if (pressed && pressed == projectile->GetComponent<engine::CircleCollider2D>())
        return true;
    const Vector2 screen = engine::Screen::Size();
    // pressReach is in pixels for a screen whose shorter side is 1080. At 1280x720 it shrinks to
    // two thirds, so the touch area keeps its share of the screen.
    const float reach = pressReach * std::min(screen.x, screen.y) / 1080.0f;
    const Vector3 centre = camera.WorldToScreenPoint(projectile->Position());
    const float dx = press.x - centre.x;
    const float dy = press.y - centre.y;
    return dx * dx + dy * dy <= reach * reach;
}

void Catapult::UpdateIdle() {
    engine::GameObject* projectile = ProjectileToThrow.Get();
    // Repeated every idle frame, so a projectile assigned while idle also snaps to the waiting
    // place.
    if (projectile && ProjectileWaitPosition)
        projectile->SetPosition(ProjectileWaitPosition->Position());
    if (pointer)
        pointer->SetActive(true);
    if (!engine::Input::GetMouseButtonDown(0) || !projectile)
        return;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return;
    if (PressedOn(projectile, *camera)) {
        if (pointer)
            pointer->SetActive(false);
        catapultState = CatapultState::UserPulling;
    }
}

void Catapult::UpdatePulling() {
    const float s = Scale();
    engine::GameObject* projectile = ProjectileToThrow.Get();
    const engine::Camera* camera = engine::Camera::main();
    if (!projectile || !camera)
        return;
    const Vector3 screen = camera->ScreenToWorldPoint(engine::Input::mousePosition());
    Vector3 p{screen.x, screen.y, 0.0f};
    const Vector3 c = Pivot();
    // A pull beyond the limit keeps its direction but is cut to MAX_PULL, scaled back to world
    // units. At scale 2, a world distance of 3 counts as a pull of 1.5.
    if ((p - c).Magnitude() / s > MAX_PULL)
        p = c + Normalized(p - c) * (MAX_PULL * s);
    projectile->SetPosition(p);
    // The distance is measured again after the move, so the preview uses the clamped pull, as the
    // shot will.
    DisplayTrajectoryLineRenderer2((c - projectile->Position()).Magnitude() / s);
}

void Catapult::Release() {
    if (TrajectoryLineRenderer)
        TrajectoryLineRenderer->SetEnabled(false);
    // Holds the game time of the release, not a running duration, and is set even when the pull is
    // too short to shoot.
    TimeSinceThrown = static_cast<float>(engine::Time::GameTime());
    engine::GameObject* projectile = ProjectileToThrow.Get();
    const float d = projectile ? (Pivot() - projectile->Position()).Magnitude() / Scale() : 0.0f;
    if (projectile && d > MIN_PULL) {
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlaySound(shotSound);
        catapultState = CatapultState::ProjectileFly;
        ThrowProjectile(d);
        AnimateVector();
    } else {
        if (projectile && ProjectileWaitPosition)
            projectile->SetPosition(ProjectileWaitPosition->Position());
        catapultState = CatapultState::Idle;
    }
}

void Catapult::DisplayTrajectoryLineRenderer2(float d) {
    engine::LineRenderer* line = TrajectoryLineRenderer.Get();
    engine::GameObject* projectile = ProjectileToThrow.Get();
    if (!line || !projectile)
        return;
    line->SetEnabled(true);
    const std::vector<Vector3> points =
        TrajectoryPoints(projectile->Position().XY(), LaunchVelocity(d),
                         engine::Physics2D::Gravity(), engine::Time::FixedDeltaTime());
    line->SetPositionCount(static_cast<int>(points.size()));
    line->SetPositions(points);
}

std::vector<Vector3> Catapult::TrajectoryPoints(Vector2 from, Vector2 velocity, Vector2 gravity,
                                                float fixedStep) {
    std::vector<Vector3> points;
    points.reserve(TRAJECTORY_POINTS);
    points.emplace_back(from.x, from.y, 0.0f);
    for (int k = 1; k < TRAJECTORY_POINTS; ++k) {
        // Points lie STEPS_PER_POINT physics steps apart, with point 0 at the start. For velocity
        // (10, 0) and gravity (0, -10), the point at t = 1 is 10 across and 5 down.
        const float t = static_cast<float>(k * STEPS_PER_POINT) * fixedStep;
        const Vector2 at = from + velocity * t + gravity * (0.5f * t * t);
        points.emplace_back(at.x, at.y, 0.0f);
    }
    return points;
}

void Catapult::ThrowProjectile(float d) {
    engine::GameObject* projectile = ProjectileToThrow.Get();
    if (!projectile)
        return;
    if (auto* flight = projectile->GetComponent<Projectile>())
        flight->OnThrow();
    if (auto* body = projectile->GetComponent<engine::Rigidbody2D>())
        body->SetVelocity(LaunchVelocity(d));
}

void Catapult::AnimateVector() {
    engine::GameObject* arm = vectorTransform.Get();
    if (!arm)
        return;
    const Vector3 rest = startVectorRotation;
    // The arm may be destroyed during the first half second, so the callback holds a Ref and
    // checks it, and takes the resting angles by value.
    engine::Ref<engine::GameObject> armRef = arm;
    engine::Tween::Rotate(arm, Vector3{}, 0.5f).OnComplete([armRef, rest] {
        if (engine::GameObject* a = armRef.Get())
            engine::Tween::Rotate(a, rest, 0.5f);
    });
}

float Catapult::Scale() const {
    return ScalerTranform ? ScalerTranform->LocalScale().x : 1.0f;
}

Vector3 Catapult::Pivot() const {
    return CataputlTransform ? CataputlTransform->Position() : Vector3{};
}

Vector2 Catapult::LaunchVelocity(float d) const {
    const engine::GameObject* projectile = ProjectileToThrow.Get();
    if (!projectile)
        return {};
    const Vector3 c = Pivot();
    const Vector3 p = projectile->Position();
    // The offset to the pivot already grows with the pull and is multiplied by d again, so speed
    // rises with its square: at scale 1, a pull of 1 gives ThrowSpeed and a pull of 2 gives four
    // times that.
    return Vector2{c.x - p.x, c.y - p.y} * (ThrowSpeed * d);
}

// A new object reference in this class needs its own line here, or the remap passes it by.
void Catapult::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(CataputlTransform);
    map.Remap(ScalerTranform);
    map.Remap(pointer);
    map.Remap(TrajectoryLineRenderer);
    map.Remap(ProjectileToThrow);
    map.Remap(ProjectileWaitPosition);
    map.Remap(vectorTransform);
}

void Catapult::Describe(engine::StateWriter& out) const {
    out.Field("catapultState", StateName(catapultState));
    out.Field("ThrowSpeed", ThrowSpeed);
    out.Field("TimeSinceThrown", TimeSinceThrown);
    out.Field("enabled", Enabled());
}
