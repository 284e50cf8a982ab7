/*
 * Builds short effects as tweens for a caller to play or queue: a beam, a burst of sparks, a shake
 * and a glow. Three of them create a helper object and give Life a function that poses it; the
 * crack animates the existing crate instead. Each pose is computed from the progress and values
 * captured at creation, so nothing accumulates between frames. The callbacks test their
 * engine::Ref handles because an object can be destroyed while its tween waits or runs.
 */
#include "m3game/view/FieldEffects.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace Tovrel::VantleMatch3Game::FieldEffects {

namespace {

using engine::GameObject;
using engine::Tween;
using engine::Vector3;

// Fast at first, then slowing: 0.5 gives 0.75. The clamp lets callers pass a progress that runs
// past 1 and simply stay at the end.
float EaseOut(float t) {
    const float u = 1.0f - std::clamp(t, 0.0f, 1.0f);
    return 1.0f - u * u;
}

engine::SpriteRenderer* Picture(GameObject* go, engine::Sprite* sprite, int order) {
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(sprite);
    renderer->SetSortingOrder(order);
    return renderer;
}

void SetAlpha(engine::SpriteRenderer* renderer, float alpha) {
    engine::Color c = renderer->color();
    c.a = std::clamp(alpha, 0.0f, 1.0f);
    renderer->SetColor(c);
}

// A tween over the effect's life, 0 to 1, that shows `effect` when the sequence reaches it,
// hands the progress to `apply`, and removes `effect` at the end. `effect` owns the tween: if
// it is destroyed first (the scene ends), the tween goes with it.
Tween Life(GameObject* effect, float seconds, std::function<void(float)> apply) {
    // Shared between the getter and the setter, which must see the same value after this function
    // has returned.
    auto progress = std::make_shared<float>(0.0f);
    engine::Ref<GameObject> ref = effect;
    // Hidden from creation, so an effect queued behind others does not show before its turn.
    effect->SetActive(false);
    Tween tween = Tween::To<float>([progress] { return *progress; },
                                   [progress, apply](float t) {
                                       *progress = t;
                                       apply(t);
                                   },
                                   1.0f, seconds, effect);
    tween.SetEase(engine::Ease::Linear)
        .OnPlay([ref, apply] {
            if (!ref)
                return;
            // Posing comes before showing; otherwise the object could appear in the state it was
            // created with.
            apply(0.0f);
            ref->SetActive(true);
        })
        .OnComplete([ref] {
            if (ref)
                engine::Destroy(ref.Get());
        });
    return tween;
}

}  // namespace

Tween Beam(GameObject* parent, engine::Sprite* sprite, Vector3 from, Vector3 to) {
    GameObject* go = GameObject::Create("Beam", parent);
    engine::SpriteRenderer* renderer = Picture(go, sprite, kEffectOrder);
    const Vector3 d = to - from;
    const float length = d.Magnitude();
    // Equal end points have no direction, so x is used rather than dividing by zero.
    const Vector3 dir = length > 0.0f ? d / length : Vector3{1.0f, 0.0f, 0.0f};
    go->SetLocalEulerAngles({0.0f, 0.0f, std::atan2(dir.y, dir.x) * engine::math::kRad2Deg});
    engine::Ref<GameObject> ref = go;
    engine::Ref<engine::SpriteRenderer> picture = renderer;
    // The first half shoots the beam out to the edge, the second half fades it.
    return Life(go, kBeamSeconds, [ref, picture, from, dir, length](float t) {
        if (!ref || !picture)
            return;
        // The doubled progress reaches 1 at half time and the beam then keeps its full length. For
        // length 4 at t = 0.25 the reach is 3.
        const float reach = length * EaseOut(t * 2.0f);
        // The middle sits half the reach away, so a centred sprite one unit wide keeps its near
        // end at `from` while it stretches.
        ref->SetLocalPosition(from + dir * (reach * 0.5f));
        ref->SetLocalScale({std::max(reach, 0.01f), 1.0f, 1.0f});
        // Both branches give 1 at t = 0.5, so the fade starts without a jump; at 0.75 the alpha is
        // 0.5.
        SetAlpha(picture.Get(), t < 0.5f ? 1.0f : 2.0f - 2.0f * t);
    });
}

Tween Burst(GameObject* parent, engine::Sprite* sprite, Vector3 from,
            const std::vector<Vector3>& targets) {
    GameObject* go = GameObject::Create("Burst", parent);
    // The container sits at the parent's origin, so `from` and the targets are positions in the
    // parent's space. Hiding or destroying it takes the sparks along.
    go->SetLocalPosition({0.0f, 0.0f, 0.0f});
    std::vector<std::pair<engine::Ref<GameObject>, Vector3>> sparks;
    for (const Vector3& target : targets) {
        GameObject* spark = GameObject::Create("Spark", go);
        spark->SetLocalPosition(from);
        Picture(spark, sprite, kEffectOrder);
        sparks.emplace_back(spark, target);
    }
    // Three quarters of the time to fly out, the rest to shrink away on the piece.
    return Life(go, kBurstSeconds, [sparks, from](float t) {
        const float fly = EaseOut(t / 0.75f);
        // Sparks grow from 0.6 to 1 in flight, then shrink to 0. At t = 0.75 both formulas give 1,
        // which keeps the size continuous.
        const float size = t < 0.75f ? 0.6f + 0.4f * fly : 4.0f * (1.0f - t);
        for (const auto& [spark, target] : sparks) {
            if (!spark)
                continue;
            spark->SetLocalPosition(engine::math::Lerp(from, target, fly));
            spark->SetLocalScale({size, size, 1.0f});
            spark->SetLocalEulerAngles({0.0f, 0.0f, 360.0f * t});
        }
    });
}

// Life is not used here since it would hide the crate and destroy it at the end; this tween leaves
// the crate standing.
Tween Crack(GameObject* crate, engine::Sprite* cracked) {
    engine::Ref<GameObject> ref = crate;
    // Taken when the tween is built, not when it plays, so the shake returns to the angle the
    // crate had at this call.
    const Vector3 rest = crate->LocalEulerAngles();
    Tween tween = Tween::To<float>([] { return 0.0f; },
                                   [ref, rest](float t) {
                                       if (!ref)
                                           return;
                                       // Two fading shakes, back to rest at the end.
                                       const float swing = 9.0f * (1.0f - t) *
                                                           std::sin(t * engine::math::kPi * 4.0f);
                                       ref->SetLocalEulerAngles({rest.x, rest.y, rest.z + swing});
                                   },
                                   1.0f, kCrackSeconds, crate);
    // The picture changes when the tween starts playing, so a queued hit does not show its crack
    // early.
    tween.SetEase(engine::Ease::Linear).OnPlay([ref, cracked] {
        if (!ref)
            return;
        if (auto* picture = ref->GetComponentInChildren<engine::SpriteRenderer>(true))
            picture->SetSprite(cracked);
    });
    return tween;
}

// The ring is a child of the piece, so it follows the rocking, and only the ring is removed at the
// end.
Tween Glow(GameObject* piece, engine::Sprite* sprite, float seconds) {
    GameObject* go = GameObject::Create("HintGlow", piece);
    go->SetLocalPosition({0.0f, 0.0f, 0.0f});
    engine::SpriteRenderer* renderer = Picture(go, sprite, kEffectOrder);
    engine::Ref<GameObject> ring = go;
    engine::Ref<GameObject> owner = piece;
    engine::Ref<engine::SpriteRenderer> picture = renderer;
    const Vector3 rest = piece->LocalEulerAngles();
    // Two pulses of the ring, the piece rocking with them, all back at rest at the end.
    return Life(go, seconds, [ring, owner, picture, rest](float t) {
        // The absolute value turns one sine period into two pulses, peaking at t = 0.25 and 0.75
        // and back at 0 in between.
        const float pulse = std::fabs(std::sin(t * engine::math::kPi * 2.0f));
        if (ring && picture) {
            const float s = 1.0f + 0.12f * pulse;
            ring->SetLocalScale({s, s, 1.0f});
            SetAlpha(picture.Get(), pulse);
        }
        if (owner) {
            // At t = 0.25 the tilt is -10 degrees. The end is set to exactly 0 because a
            // floating-point sine of a multiple of pi leaves a small remainder.
            const float rock =
                t >= 1.0f ? 0.0f : 10.0f * std::sin(t * engine::math::kPi * 6.0f) * pulse;
            owner->SetLocalEulerAngles({rest.x, rest.y, rest.z + rock});
        }
    });
}

}  // namespace Tovrel::VantleMatch3Game::FieldEffects
