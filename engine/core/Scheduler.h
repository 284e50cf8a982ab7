#pragma once
// Delayed calls and routines on scaled game time. A routine is a chain of steps and waits of
// our own (not a language coroutine, so it builds everywhere):
//
//   Scheduler::Start(this, Routine().Wait(4.0f).Then([this] { LoadNext(); }));
//
// Steps run at once until the first wait; waits are checked once a frame after Update. A
// routine stops when stopped through its handle, or when its owner is destroyed or its
// owner's object is deactivated; a stopped routine never resumes.

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Component;

/// What a repeating step asks for next.
struct Wait {
    enum class Kind { Seconds, Frames, Finish };
    Kind kind = Kind::Frames;
    float seconds = 0.0f;
    int frames = 1;

    static Wait Seconds(float s) {
        Wait w;
        w.kind = Kind::Seconds;
        w.seconds = s;
        return w;
    }
    static Wait NextFrame() { return Wait{}; }
    static Wait Frames(int n) {
        Wait w;
        w.frames = n;
        return w;
    }
    static Wait Finish() {
        Wait w;
        w.kind = Kind::Finish;
        return w;
    }
};

class Routine {
  public:
    /// Waits this many seconds of scaled game time.
    Routine& Wait(float seconds);
    Routine& WaitFrames(int frames);
    /// Runs a step.
    Routine& Then(std::function<void()> step);
    /// A step run again and again; each call says what to wait for before the next call,
    /// or Wait::Finish() to go on with the rest of the chain.
    Routine& Repeat(std::function<engine::Wait()> step);

    struct Item {
        engine::Wait wait;
        std::function<void()> step;
        std::function<engine::Wait()> repeat;
    };
    const std::vector<Item>& Items() const { return items_; }

  private:
    std::vector<Item> items_;
};

using RoutineHandle = std::uint64_t;  // 0 = none

class Scheduler {
  public:
    /// Calls fn after `delay` seconds of scaled time (owner may be null: no owner check).
    static RoutineHandle Invoke(Component* owner, std::function<void()> fn, float delay);
    static RoutineHandle Start(Component* owner, Routine routine);
    static void Stop(RoutineHandle handle);
    static void StopAll(Component* owner);
    static bool IsRunning(RoutineHandle handle);
    static std::size_t RunningCount();
    /// Seconds of scaled game time until the first waiting task is due: 0 when one waits for
    /// frames (it is looked at every frame), infinity when none waits.
    static double SecondsToNextDue();

    // Driven by the World.
    static void Tick();
    /// The owner's object left the hierarchy's active state: its routines stop for good
    /// (its delayed calls go on).
    static void OwnerDeactivated(Component* owner);
    static void Reset();
};

}  // namespace engine
