#pragma once
// Tweens: values that move from where they are to a target over scaled game time.
//
//   Tween t = Tween::MoveLocal(go, {1, 2, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete(fn);
//   Sequence s = Sequence::Create();
//   s.Append(a).Join(b).AppendInterval(0.1f).Join(c).OnComplete(done);
//
// Handles are weak: a handle outlives its tween safely (IsActive() turns false, every other
// call does nothing). A tween reads its start value when it really starts (after its delay),
// so tweens chained in a sequence continue from each other. A finished tween is killed.
// A tween bound to an object (the moved object, or the owner given to To) is killed, never
// applied, once that object has been destroyed.
//
// Timing in a sequence: Append places an item at the sequence's current end; Join places it at
// the start time of the item added last; AppendInterval adds an empty item of that length at the
// current end (a following Join starts with it). An item's own delay and loops count inside
// the sequence. A tween put into a sequence belongs to it: it no longer plays on its own, and
// Play / Pause / Rewind / Complete on its handle are ignored (Kill still takes it out of the
// sequence's run, without changing the timing). A sequence itself runs on linear time whatever its
// items' eases are.
//
// Callbacks: OnPlay when the tween begins to play (each Play of a paused tween; inside a
// sequence, when the sequence reaches it); OnStart once in a tween's life, when it first really
// starts after its delay; OnComplete when it has run all its loops (also through Complete()).
// A tween with endless loops completes only through Complete(), at the end of its current loop.
// While OnComplete runs the tween no longer counts as playing.
//
// With the default auto-play on, a new tween or sequence plays from the next tween update;
// with it off, it waits for Play(). A TweenHold makes the tweens of one object and of
// everything under it wait in the same way while the rest of the game keeps the default.
// The tween update runs once a frame after the components' Update, on scaled time. A tween
// made (or played) during a frame starts counting time from that moment: its update in the
// same frame advances it by nothing.

#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;

enum class LoopType {
    Restart,  // every loop starts again from the start value
    Yoyo,     // every other loop runs backwards
};

namespace detail {
class TweenCore;
using TweenPtr = std::weak_ptr<TweenCore>;
void TweenSetEase(const TweenPtr& t, Ease ease);
void TweenSetDelay(const TweenPtr& t, float seconds);
void TweenSetLoops(const TweenPtr& t, int loops, LoopType type);
void TweenOnPlay(const TweenPtr& t, std::function<void()> fn);
void TweenOnStart(const TweenPtr& t, std::function<void()> fn);
void TweenOnComplete(const TweenPtr& t, std::function<void()> fn);
void TweenPlay(const TweenPtr& t);
void TweenPause(const TweenPtr& t);
void TweenRewind(const TweenPtr& t);
void TweenComplete(const TweenPtr& t);
void TweenKill(const TweenPtr& t, bool complete);
bool TweenIsActive(const TweenPtr& t);
bool TweenIsPlaying(const TweenPtr& t);
float TweenDuration(const TweenPtr& t, bool includeLoops);
Ease TweenGetEase(const TweenPtr& t);
}  // namespace detail

/// The values a getter/setter tween can carry.
template <class T>
concept TweenableValue = std::is_same_v<T, float> || std::is_same_v<T, Vector2> ||
    std::is_same_v<T, Vector3> || std::is_same_v<T, Color>;

/// Settings and controls shared by single tweens and sequences; setters return the handle so
/// calls chain.
template <class Self>
class TweenControls {
  public:
    Self& SetEase(Ease ease) { return Do(detail::TweenSetEase, ease); }
    /// Seconds before the tween starts (once, not per loop).
    Self& SetDelay(float seconds) { return Do(detail::TweenSetDelay, seconds); }
    /// Number of passes; -1 = forever.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        detail::TweenSetLoops(core_, loops, type);
        return self();
    }
    Self& OnPlay(std::function<void()> fn) { return Do(detail::TweenOnPlay, std::move(fn)); }
    Self& OnStart(std::function<void()> fn) { return Do(detail::TweenOnStart, std::move(fn)); }
    Self& OnComplete(std::function<void()> fn) {
        return Do(detail::TweenOnComplete, std::move(fn));
    }

    /// Plays a paused (or not yet played) tween; nothing if it plays already.
    Self& Play() { return Do(detail::TweenPlay); }
    Self& Pause() { return Do(detail::TweenPause); }
    /// Back to the start: start values restored (if it had started), paused, elapsed 0.
    void Rewind() { detail::TweenRewind(core_); }
    /// Jumps to the end: end values applied, OnComplete fired, then the tween is killed.
    void Complete() { detail::TweenComplete(core_); }
    /// Removes the tween where it stands; with complete = true, Complete() first.
    void Kill(bool complete = false) { detail::TweenKill(core_, complete); }

    /// Alive: not killed, not finished, and its target (if any) not destroyed.
    bool IsActive() const { return detail::TweenIsActive(core_); }
    /// Active and not paused (also while it waits out its delay).
    bool IsPlaying() const { return detail::TweenIsPlaying(core_); }
    /// Length in seconds without the delay; with includeLoops, of all loops (-1 if endless).
    float Duration(bool includeLoops = true) const {
        return detail::TweenDuration(core_, includeLoops);
    }
    Ease GetEase() const { return detail::TweenGetEase(core_); }

    const detail::TweenPtr& Core() const { return core_; }

  protected:
    TweenControls() = default;
    explicit TweenControls(detail::TweenPtr core) : core_(std::move(core)) {}
    detail::TweenPtr core_;

  private:
    Self& self() { return static_cast<Self&>(*this); }
    template <class F, class... A>
    Self& Do(F f, A&&... a) {
        f(core_, std::forward<A>(a)...);
        return self();
    }
};

/// A handle to one tween (or to a sequence, when a sequence is stored as a Tween). An empty
/// handle (default-constructed) ignores every call and is not active.
class Tween : public TweenControls<Tween> {
  public:
    Tween() = default;
    explicit Tween(detail::TweenPtr core) : TweenControls(std::move(core)) {}

    template <class T>
    using Getter = std::function<T()>;
    template <class T>
    using Setter = std::function<void(T)>;

    /// Any value reached through a getter and a setter (float, Vector2, Vector3, Color); the
    /// type comes from `end`. `owner` (may be null) is the object whose destruction kills the
    /// tween; give it whenever the getter or setter reaches into a scene object.
    template <TweenableValue T>
    static Tween To(Getter<std::type_identity_t<T>> get, Setter<std::type_identity_t<T>> set, T end,
                    float duration, const Object* owner = nullptr);

    // Shortcuts for a game object's transform; the object is the tween's target.
    static Tween MoveLocal(GameObject* go, Vector3 end, float duration);
    /// World height (y) only; x and z are left to whoever else moves the object.
    static Tween MoveY(GameObject* go, float endY, float duration);
    static Tween Scale(GameObject* go, Vector3 end, float duration);
    /// Local scale, the same value on all three axes.
    static Tween Scale(GameObject* go, float end, float duration);
    /// World rotation as Euler degrees; every axis turns the shorter way round.
    static Tween Rotate(GameObject* go, Vector3 endEuler, float duration);
    /// Local position along `numJumps` arcs of height `jumpPower` above the straight path;
    /// the ease paces the whole travel.
    static Tween JumpLocal(GameObject* go, Vector3 endLocal, float jumpPower, int numJumps,
                           float duration);
    /// Anchored position of a UI rectangle (anything with AnchoredPosition() and
    /// SetAnchoredPosition(Vector2)); the rectangle is the target.
    template <class Rect>
    static Tween AnchorPos(Rect* rect, Vector2 end, float duration) {
        static_assert(std::is_base_of_v<Object, Rect>, "the rectangle must be a scene object");
        return To<Vector2>([rect] { return rect->AnchoredPosition(); },
                           [rect](Vector2 v) { rect->SetAnchoredPosition(v); }, end, duration,
                           rect);
    }
};

/// A handle to a sequence: a timeline of tweens, intervals and callbacks.
class Sequence : public TweenControls<Sequence> {
  public:
    Sequence() = default;
    explicit Sequence(detail::TweenPtr core) : TweenControls(std::move(core)) {}
    operator Tween() const { return Tween(core_); }  // NOLINT: a sequence is a tween

    /// A new, empty sequence (it plays by itself when the default auto-play is on).
    static Sequence Create();

    /// At the current end.
    Sequence& Append(const Tween& tween);
    /// At the start time of the item added last (0 in an empty sequence).
    Sequence& Join(const Tween& tween);
    /// An empty stretch at the current end; a following Join starts with it.
    Sequence& AppendInterval(float seconds);
    /// A call at the current end (does not change where a following Join goes).
    Sequence& AppendCallback(std::function<void()> fn);
};

/// The library as a whole.
class Tweens {
  public:
    /// Top-level tweens and sequences that are active and not paused.
    static int PlayingCount();
    /// Top-level tweens and sequences that are active, playing or paused.
    static int ActiveCount();

    /// When off, new tweens wait until Play() is called. On by default and after World::Reset.
    static void SetDefaultAutoPlay(bool autoPlay);
    static bool DefaultAutoPlay();
    /// Whether a tween made now for `target` (the moved object, or the owner given to To)
    /// would play by itself: the default is on and no TweenHold covers the target. Without a
    /// target, the default alone decides (sequences have none).
    static bool AutoPlays(const Object* target);
};

/// Auto-play off for one part of the scene. While the hold lives, a tween made for its owner or
/// for anything under the owner (a component counts as its object) waits for Play(), whatever
/// the default says; every other tween keeps the default. Holds nest: an object under two holds
/// waits until both are gone. Only the moment a tween is made counts: ending the hold does not
/// start the tweens that wait, and a tween that plays already is left alone. The hold ends with
/// its handle (destroyed, reset or assigned over) and has no effect once its owner is destroyed.
/// A copy holds nothing, so that a component copied from a template does not hold its
/// template's objects.
class TweenHold {
  public:
    TweenHold() = default;
    explicit TweenHold(const GameObject* owner);
    ~TweenHold() { Release(); }
    TweenHold(const TweenHold&) {}
    TweenHold& operator=(const TweenHold& other);
    TweenHold(TweenHold&& other) noexcept;
    TweenHold& operator=(TweenHold&& other) noexcept;

    /// Ends the hold now (nothing if it holds nothing).
    void Release();
    bool Holds() const { return !owner_.IsNull(); }

  private:
    ObjectId owner_{};
};

extern template Tween Tween::To<float>(Getter<float>, Setter<float>, float, float, const Object*);
extern template Tween Tween::To<Vector2>(Getter<Vector2>, Setter<Vector2>, Vector2, float,
                                         const Object*);
extern template Tween Tween::To<Vector3>(Getter<Vector3>, Setter<Vector3>, Vector3, float,
                                         const Object*);
extern template Tween Tween::To<Color>(Getter<Color>, Setter<Color>, Color, float, const Object*);

}  // namespace engine
