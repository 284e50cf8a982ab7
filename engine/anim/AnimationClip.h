#pragma once
// What a state of an Animator shows over its time: keyframed curves of the object's position
// offset, local scale, local rotation and colour, a length, and whether it loops.
//
//   AnimationClip pulse;
//   pulse.length = 0.6f;
//   pulse.loop = true;
//   pulse.scale = {{0.0f, {1, 1, 1}}, {0.3f, {1.15f, 1.15f, 1}}, {0.6f, {1, 1, 1}}};

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

template <class T>
struct Keyframe {
    float time = 0.0f;
    T value{};
    /// Pace of the stretch from this key to the next.
    Ease ease = Ease::Linear;
};

/// Values of one property over time: eased between keys, held before the first key and after
/// the last. An empty curve leaves its property alone.
template <class T>
class Curve {
  public:
    Curve() = default;
    Curve(std::initializer_list<Keyframe<T>> keys) : keys_(keys) { Sort(); }  // NOLINT

    bool Empty() const { return keys_.empty(); }
    const std::vector<Keyframe<T>>& Keys() const { return keys_; }
    void Add(Keyframe<T> key) {
        keys_.push_back(key);
        Sort();
    }

    T Evaluate(float t) const {
        if (keys_.empty())
            return T{};
        if (t <= keys_.front().time)
            return keys_.front().value;
        if (t >= keys_.back().time)
            return keys_.back().value;
        auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                     [](float v, const Keyframe<T>& k) { return v < k.time; });
        const Keyframe<T>& b = *next;
        const Keyframe<T>& a = *(next - 1);
        const float span = b.time - a.time;
        const float f = span > 0.0f ? Evaluate01(a.ease, (t - a.time) / span) : 1.0f;
        return Mix(a.value, b.value, f);
    }

  private:
    static float Evaluate01(Ease e, float f) { return engine::Evaluate(e, f); }
    static float Mix(float a, float b, float f) { return a + (b - a) * f; }
    static Vector3 Mix(Vector3 a, Vector3 b, float f) { return a + (b - a) * f; }
    static Color Mix(Color a, Color b, float f) {
        return {Mix(a.r, b.r, f), Mix(a.g, b.g, f), Mix(a.b, b.b, f), Mix(a.a, b.a, f)};
    }
    void Sort() {
        std::stable_sort(
            keys_.begin(), keys_.end(),
            [](const Keyframe<T>& x, const Keyframe<T>& y) { return x.time < y.time; });
    }
    std::vector<Keyframe<T>> keys_;
};

struct AnimationClip {
    /// Seconds of one pass.
    float length = 1.0f;
    bool loop = false;
    /// Added to wherever the object otherwise stands (local position), so code may still
    /// move an animated object.
    Curve<Vector3> position;
    /// Local scale.
    Curve<Vector3> scale;
    /// Local Euler angles in degrees.
    Curve<Vector3> rotation;
    /// Colour and opacity, handed to the animator's colour target.
    Curve<Color> color;
    /// Poses a second, each held until the next; 0 for a new pose every frame. A slow, soft
    /// motion looks the same at a lower rate, and every pose costs a redraw of its pixels.
    float posesPerSecond = 0.0f;
};

}  // namespace engine
