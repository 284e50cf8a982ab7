#pragma once
// Ease curves: each maps the linear progress t of a tween, 0..1, to the progress it shows.
// Every curve starts at 0 and ends at 1; back and elastic overshoot in between.
//
// The flash curves blink between the start and the end value: the shown value runs from start
// to end, back to start, and to the end again, kFlashCount times reaching the end, with the
// last arrival at t = 1 (so with the default two flashes: 0 -> 1 -> 0 -> 1). The in / out /
// in-out variants pace the blinking like in-quad / out-quad / in-out-quad: slow first, slow
// last, or slow at both ends.

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

/// The ease every new tween gets unless it is given another one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
/// How many times a flash curve reaches its end value.
inline constexpr int kFlashCount = 2;
/// Overshoot of the back curves.
inline constexpr float kBackOvershoot = 1.70158f;

/// The eased progress for linear progress t; t is clamped to 0..1.
float Evaluate(Ease ease, float t);

}  // namespace engine
