#pragma once
// Inside of the tween library: the timeline of one tween or sequence, and the list that the
// frame update drives. Not for game code; use engine/tween/Tween.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine::detail {

class SequenceCore;

class TweenCore : public std::enable_shared_from_this<TweenCore> {
  public:
    virtual ~TweenCore() = default;

    // Settings.
    float duration = 0.0f;  // one pass (sequences: see PassDuration)
    float delay = 0.0f;
    int loops = 1;  // -1 = forever
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    std::function<void()> onPlay;
    std::function<void()> onStart;
    std::function<void()> onComplete;
    ObjectId target{};  // the object whose destruction kills the tween; null = none
    // The scene that was active when it was made, for one without a target of its own: only
    // compared with a frozen scene, never followed.
    const void* madeInScene = nullptr;

    // State.
    bool killed = false;
    bool playing = false;         // top level only: not paused
    bool playPending = false;     // top level only: OnPlay is due at the next update
    bool started = false;         // start values captured
    bool startFired = false;      // OnStart delivered (once in a life)
    bool completed = false;       // reached the end of its last loop
    float position = 0.0f;        // seconds into the run, delay included
    int lastLoop = -1;            // loop shown by the last Goto, -1 before the start
    std::int64_t playFrame = -1;  // frame in which Play happened inside a World step
    SequenceCore* parent = nullptr;

    virtual bool IsSequence() const { return false; }
    /// Seconds of one pass.
    virtual float PassDuration() const { return duration; }
    bool Infinite() const { return loops < 0 && PassDuration() > 0.0f; }
    /// Delay plus all loops; infinity for endless loops.
    float TotalDuration() const;
    bool TargetAlive() const { return target.IsNull() || Object::IsAlive(target); }
    /// Kills this tween and everything it holds.
    virtual void MarkKilled() { killed = true; }
    /// Moves the timeline to `pos` (clamped to 0..total), capturing start values, applying
    /// values and firing OnStart / OnComplete on the way. Returns false when the tween died on
    /// the way (target gone, or killed by a callback).
    bool Goto(float pos);
    /// Back to position 0: restores the start values of whatever had started; no callbacks.
    void RewindTimeline();
    /// The end of the loop that is running now (for completing endless tweens).
    float EndOfCurrentLoop() const;
    /// Jumps to the end (an endless tween: to the end of its current pass), firing OnStart if
    /// it is still due and OnComplete; the caller kills it afterwards.
    void Finish();
    /// The top-level tween this one belongs to (itself when it is not nested).
    const TweenCore& Root() const;

  protected:
    virtual void Capture() = 0;
    /// Shows loop `loop` at linear progress `local` (0..1, already turned round for a
    /// backward yoyo pass); value tweens ease it themselves.
    virtual void ApplyAt(float local, int loop) = 0;
    /// Resets whatever a rewind must reset below this tween (sequences: their items).
    virtual void RewindChildren() {}
};

/// A tween of one value through a getter and a setter.
template <class T>
class ValueTween final : public TweenCore {
  public:
    std::function<T()> get;
    std::function<void(T)> set;
    T from{};
    T to{};
    T end{};                      // `to` as asked; `to` may be adjusted on capture
    bool shortestAngles = false;  // Vector3 only: turn each axis the shorter way

  protected:
    void Capture() override;
    void ApplyAt(float local, int loop) override;
};

/// Local position along arcs: straight travel, height lifted by a parabola per jump.
class JumpTween final : public TweenCore {
  public:
    GameObject* go = nullptr;  // guarded by `target`
    Vector3 from{};
    Vector3 to{};
    float power = 0.0f;
    int jumps = 1;

  protected:
    void Capture() override;
    void ApplyAt(float local, int loop) override;
};

class SequenceCore final : public TweenCore {
  public:
    struct Item {
        float start = 0.0f;
        std::shared_ptr<TweenCore> tween;  // null for a callback or an interval
        std::function<void()> callback;
        float length = 0.0f;   // intervals only
        bool reached = false;  // the sequence's time has passed the item's start in this pass
    };

    SequenceCore() { ease = Ease::Linear; }

    bool IsSequence() const override { return true; }
    float PassDuration() const override;
    /// Adds a tween at `start`; false (nothing changed) when the tween cannot be taken.
    bool AddTween(float start, const std::shared_ptr<TweenCore>& tween);
    void AddInterval(float start, float length);
    void AddCallback(float start, std::function<void()> fn);
    float LastStart() const { return lastStart_; }
    void MarkKilled() override;
    /// True when `t` is this sequence or holds it at any depth.
    bool Contains(const TweenCore* t) const;
    /// The target of its first tween that has one, at any depth; null when none has.
    ObjectId FirstTarget() const;

  protected:
    void Capture() override {}
    void ApplyAt(float local, int loop) override;
    void RewindChildren() override;

  private:
    void Insert(Item item);
    /// Moves the items to sequence time `t`, stopping at every item boundary on the way so
    /// that callbacks come in time order. False when the sequence died on the way.
    bool Seek(float t);
    bool SeekStep(float t, bool forward);
    float NextBoundary(float from, float to) const;
    std::vector<Item> items_;  // sorted by start time, insertion order among equals
    float lastStart_ = 0.0f;
    float time_ = 0.0f;  // where the items were last put
};

/// The top-level tweens, updated once a frame.
class TweenManager {
  public:
    static TweenManager& Get();

    /// Registers a new top-level tween (and the frame update on first use).
    void Add(std::shared_ptr<TweenCore> t);
    void Tick(float dt);
    void Clear();
    int PlayingCount() const;
    int ActiveCount() const;
    /// A tween left the top level (killed or put into a sequence): sweep at the next update.
    void MarkDirty() { dirty_ = true; }

    /// Whether a tween made now for `target` (null: none) plays by itself.
    bool AutoPlays(const Object* target) const;
    void AddHold(ObjectId owner) { holds_.push_back(owner); }
    /// Ends one hold of `owner` (holds of the same owner count one by one).
    void RemoveHold(ObjectId owner);

    bool autoPlay = true;

  private:
    void EnsureSystem();
    void Sweep();
    std::vector<std::shared_ptr<TweenCore>> list_;
    std::vector<ObjectId> holds_;  // owners of live TweenHolds, one entry per hold
    bool dirty_ = false;
    bool ticking_ = false;
    bool clearPending_ = false;
    int systemId_ = -1;
    bool hookAdded_ = false;
};

/// Records the start of play: OnPlay is due, and a Play inside a frame does not count that
/// frame's time.
void MarkPlayed(TweenCore& t);

/// Calls a tween's callback under the engine's error policy: a throw is logged with the
/// tween's object (`moment` says which callback) and the tween goes on.
void CallBack(const std::function<void()>& fn, const char* moment, ObjectId target);

}  // namespace engine::detail
