#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ErrorPolicy.h"
#include "engine/core/GameObject.h"

namespace engine::detail {
namespace {

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * t;
}
Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

float Tolerance(float t) {
    return 1e-5f * std::max(1.0f, std::isfinite(t) ? t : 1.0f);
}

// Odd passes of a yoyo run backwards.
float LocalOf(const TweenCore& t, float fraction, int loop) {
    return (t.loopType == LoopType::Yoyo && loop % 2 == 1) ? 1.0f - fraction : fraction;
}

}  // namespace

float TweenCore::TotalDuration() const {
    if (Infinite())
        return std::numeric_limits<float>::infinity();
    const int passes = loops < 1 ? 1 : loops;
    return delay + static_cast<float>(passes) * PassDuration();
}

const TweenCore& TweenCore::Root() const {
    const TweenCore* t = this;
    while (t->parent)
        t = t->parent;
    return *t;
}

bool TweenCore::Goto(float pos) {
    if (killed)
        return false;
    if (!TargetAlive()) {
        MarkKilled();
        return false;
    }
    const float total = TotalDuration();
    if (!(pos > 0.0f))
        pos = 0.0f;  // also catches NaN
    // Frame times summed in floats land a hair short of an end (24 frames of 0.1 s make
    // 2.3999998 s): within the tolerance an end or a start counts as reached.
    if (pos > total - Tolerance(total))
        pos = total;
    if (pos < delay && pos > delay - Tolerance(delay))
        pos = delay;
    position = pos;

    if (pos < delay) {
        // Only a backward move gets here after the start: show the start values again.
        if (started) {
            ApplyAt(LocalOf(*this, 0.0f, 0), 0);
            lastLoop = 0;
        }
        completed = false;
        return !killed;
    }

    if (!started) {
        Capture();
        started = true;
    }
    if (!startFired) {
        startFired = true;
        if (onStart) {
            auto fn = onStart;
            CallBack(fn, "Tween OnStart", target);
            if (killed)
                return false;
            if (position != pos)
                return true;  // the callback moved the timeline itself
        }
    }

    const float pass = PassDuration();
    const int passes = Infinite() ? -1 : (loops < 1 ? 1 : loops);
    const float q = pos - delay;
    int loop = 0;
    float fraction = 1.0f;
    if (pass <= 0.0f) {
        loop = passes > 0 ? passes - 1 : 0;
    } else if (passes > 0 && (pos >= total || q >= static_cast<float>(passes) * pass)) {
        loop = passes - 1;
    } else {
        loop = static_cast<int>(q / pass);
        fraction = (q - static_cast<float>(loop) * pass) / pass;
        if (passes > 0 && loop >= passes) {
            loop = passes - 1;
            fraction = 1.0f;
        }
    }

    // Close the pass that was running before moving into a later one, so a sequence ends its
    // items (and fires their callbacks) before it starts over.
    if (lastLoop >= 0 && loop > lastLoop) {
        ApplyAt(LocalOf(*this, 1.0f, lastLoop), lastLoop);
        if (killed)
            return false;
        if (position != pos)
            return true;
    }
    ApplyAt(LocalOf(*this, fraction, loop), loop);
    lastLoop = loop;
    if (killed)
        return false;
    if (position != pos)
        return true;

    if (passes > 0 && pos >= total) {
        if (!completed) {
            completed = true;
            if (onComplete) {
                auto fn = onComplete;
                CallBack(fn, "Tween OnComplete", target);
            }
        }
    } else {
        completed = false;
    }

    // Endless tweens: keep the position small so float precision lasts; an even number of
    // passes keeps the direction of a yoyo.
    if (passes < 0 && loop >= 2 && !killed) {
        const int back = (loop / 2) * 2;
        position -= static_cast<float>(back) * pass;
        lastLoop -= back;
    }
    return !killed;
}

void TweenCore::RewindTimeline() {
    if (started && !killed && TargetAlive()) {
        ApplyAt(LocalOf(*this, 0.0f, 0), 0);
        RewindChildren();
    }
    position = 0.0f;
    completed = false;
    lastLoop = started ? 0 : -1;
}

float TweenCore::EndOfCurrentLoop() const {
    const int loop = lastLoop < 0 ? 0 : lastLoop;
    return delay + static_cast<float>(loop + 1) * PassDuration();
}

void TweenCore::Finish() {
    if (killed)
        return;
    if (!Infinite()) {
        Goto(TotalDuration());
        return;
    }
    if (!TargetAlive()) {
        MarkKilled();
        return;
    }
    // An endless tween ends where its current pass ends.
    if (!started) {
        Capture();
        started = true;
    }
    if (!startFired) {
        startFired = true;
        if (onStart) {
            auto fn = onStart;
            CallBack(fn, "Tween OnStart", target);
            if (killed)
                return;
        }
    }
    const int loop = lastLoop < 0 ? 0 : lastLoop;
    ApplyAt(LocalOf(*this, 1.0f, loop), loop);
    if (killed)
        return;
    position = EndOfCurrentLoop();
    completed = true;
    if (onComplete) {
        auto fn = onComplete;
        CallBack(fn, "Tween OnComplete", target);
    }
}

void CallBack(const std::function<void()>& fn, const char* moment, ObjectId target) {
    Guarded(moment, target, fn);
}

// --- value tweens ---

template <class T>
void ValueTween<T>::Capture() {
    from = get();
    to = end;
    if constexpr (std::is_same_v<T, Vector3>) {
        if (shortestAngles) {
            to = Vector3{from.x + math::DeltaAngle(from.x, end.x),
                         from.y + math::DeltaAngle(from.y, end.y),
                         from.z + math::DeltaAngle(from.z, end.z)};
        }
    }
}

template <class T>
void ValueTween<T>::ApplyAt(float local, int /*loop*/) {
    set(Lerp(from, to, Evaluate(ease, local)));
}

template class ValueTween<float>;
template class ValueTween<Vector2>;
template class ValueTween<Vector3>;
template class ValueTween<Color>;

// --- jumps ---

void JumpTween::Capture() {
    from = go->LocalPosition();
}

void JumpTween::ApplyAt(float local, int /*loop*/) {
    const float p = Evaluate(ease, local);
    Vector3 at = Lerp(from, to, p);
    if (jumps > 0 && p > 0.0f && p < 1.0f) {
        const float x = p * static_cast<float>(jumps);
        const float s = x - std::floor(x);  // progress inside the current jump
        at.y += power * 4.0f * s * (1.0f - s);
    }
    go->SetLocalPosition(at);
}

}  // namespace engine::detail
