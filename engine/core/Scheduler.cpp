#include "engine/core/Scheduler.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/ErrorPolicy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Time.h"

namespace engine {

Routine& Routine::Wait(float seconds) {
    items_.push_back({engine::Wait::Seconds(seconds), {}, {}});
    return *this;
}
Routine& Routine::WaitFrames(int frames) {
    items_.push_back({engine::Wait::Frames(frames), {}, {}});
    return *this;
}
Routine& Routine::Then(std::function<void()> step) {
    items_.push_back({{}, std::move(step), {}});
    return *this;
}
Routine& Routine::Repeat(std::function<engine::Wait()> step) {
    items_.push_back({{}, {}, std::move(step)});
    return *this;
}

namespace {

// Waits of scaled seconds resume when game time has reached the due time; the tolerance
// absorbs the rounding of summed frame times (ten frames of 0.1 s make a second).
constexpr double kTimeTolerance = 1e-5;

struct Task {
    RoutineHandle handle = 0;
    Component* owner = nullptr;
    ObjectId ownerId{};
    bool isRoutine = true;  // delayed calls are not stopped by deactivation
    bool stopped = false;
    std::vector<Routine::Item> items;
    std::size_t next = 0;
    std::function<Wait()> repeat;  // the repeating step being run, if any
    bool waiting = false;
    Wait wait;
    double due = 0.0;
    std::int64_t waitFrame = 0;  // frame in which the wait began: never resumed in it
    int framesLeft = 0;
};

struct SchedulerState {
    std::vector<std::unique_ptr<Task>> tasks;
    std::unordered_map<RoutineHandle, Task*> byHandle;
    RoutineHandle nextHandle = 0;
    bool ticking = false;
};

SchedulerState& S() {
    static SchedulerState* state = new SchedulerState();
    return *state;
}

bool OwnerGone(const Task& t) {
    if (t.ownerId.IsNull())
        return false;
    if (!Object::IsAlive(t.ownerId))
        return true;
    if (!t.isRoutine)
        return false;
    const GameObject* go = t.owner->gameObject();
    return go == nullptr || !go->ActiveInHierarchy();
}

void BeginWait(Task& t, Wait w) {
    t.waiting = true;
    t.waitFrame = Time::FrameCount();
    t.due = Time::GameTime() + std::max(0.0f, w.seconds);
    t.framesLeft = std::max(1, w.frames);
    t.wait = std::move(w);
}

const char* Kind(const Task& t) {
    return t.isRoutine ? "A routine" : "A delayed call";
}

// A step that throws ends its routine: the steps after it were written for a world in which
// it had succeeded. The other tasks go on.
template <class F>
bool Step(Task& t, F&& fn) {
    if (Guarded(Kind(t), t.ownerId, std::forward<F>(fn)))
        return true;
    t.stopped = true;
    return false;
}

// Runs steps until the next wait or the end of the chain.
void Run(Task& t) {
    while (!t.stopped) {
        if (OwnerGone(t)) {
            t.stopped = true;
            return;
        }
        if (t.waiting)
            return;
        if (t.repeat) {
            Wait w;
            if (!Step(t, [&] { w = t.repeat(); }))
                return;
            if (t.stopped)
                return;
            if (w.kind == Wait::Kind::Finish) {
                t.repeat = nullptr;
            } else {
                BeginWait(t, std::move(w));
            }
            continue;
        }
        if (t.next >= t.items.size()) {
            t.stopped = true;
            return;
        }
        Routine::Item& item = t.items[t.next++];
        if (item.step) {
            // A copy, so that the running step stays whole whatever happens to its chain.
            const std::function<void()> step = item.step;
            Step(t, step);
        } else if (item.repeat) {
            t.repeat = item.repeat;
        } else if (item.wait.kind != Wait::Kind::Finish) {
            BeginWait(t, item.wait);
        }
    }
}

bool WaitOver(Task& t) {
    if (Time::FrameCount() <= t.waitFrame)
        return false;
    switch (t.wait.kind) {
        case Wait::Kind::Seconds:
            return Time::GameTime() + kTimeTolerance >= t.due;
        case Wait::Kind::Frames:
            return --t.framesLeft <= 0;
        case Wait::Kind::Finish:
            return true;
    }
    return true;
}

RoutineHandle Add(Component* owner, bool isRoutine, std::vector<Routine::Item> items) {
    SchedulerState& s = S();
    auto task = std::make_unique<Task>();
    task->handle = ++s.nextHandle;
    task->owner = owner;
    if (owner)
        task->ownerId = owner->GetInstanceId();
    task->isRoutine = isRoutine;
    task->items = std::move(items);
    Task* t = task.get();
    s.tasks.push_back(std::move(task));
    s.byHandle[t->handle] = t;
    Run(*t);
    return t->handle;
}

void Compact() {
    SchedulerState& s = S();
    auto dead = std::remove_if(s.tasks.begin(), s.tasks.end(), [&s](const auto& t) {
        if (!t->stopped)
            return false;
        s.byHandle.erase(t->handle);
        return true;
    });
    s.tasks.erase(dead, s.tasks.end());
}

}  // namespace

RoutineHandle Scheduler::Invoke(Component* owner, std::function<void()> fn, float delay) {
    Routine r;
    r.Wait(delay).Then(std::move(fn));
    return Add(owner, false, r.Items());
}

// Like engines of this kind, a routine cannot be started on an object that is not active: it
// would be stopped before its first wait anyway, so say so instead of half-running it.
RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
    if (owner) {
        const GameObject* go = owner->gameObject();
        if (go == nullptr || !go->ActiveInHierarchy() || go->IsTemplate()) {
            Log::Error("Routine not started: object '" + (go ? go->Name() : std::string()) +
                       "' is not active");
            return 0;
        }
    }
    return Add(owner, true, routine.Items());
}

void Scheduler::Stop(RoutineHandle handle) {
    auto& m = S().byHandle;
    auto it = m.find(handle);
    if (it != m.end())
        it->second->stopped = true;
}

void Scheduler::StopAll(Component* owner) {
    if (!owner)
        return;
    for (auto& t : S().tasks) {
        if (t->owner == owner)
            t->stopped = true;
    }
}

void Scheduler::OwnerDeactivated(Component* owner) {
    if (!owner)
        return;
    for (auto& t : S().tasks) {
        if (t->owner == owner && t->isRoutine)
            t->stopped = true;
    }
}

bool Scheduler::IsRunning(RoutineHandle handle) {
    auto& m = S().byHandle;
    auto it = m.find(handle);
    return it != m.end() && !it->second->stopped && !OwnerGone(*it->second);
}

double Scheduler::SecondsToNextDue() {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& t : S().tasks) {
        if (t->stopped || OwnerGone(*t))
            continue;
        if (!t->waiting || t->wait.kind != Wait::Kind::Seconds)
            return 0.0;
        soonest = std::min(soonest, std::max(0.0, t->due - Time::GameTime()));
    }
    return soonest;
}

std::size_t Scheduler::RunningCount() {
    std::size_t n = 0;
    for (const auto& t : S().tasks) {
        if (!t->stopped && !OwnerGone(*t))
            ++n;
    }
    return n;
}

void Scheduler::Tick() {
    SchedulerState& s = S();
    if (s.ticking)
        return;
    // Steps are guarded; this only keeps the scheduler alive should its own work throw.
    struct Ticking {
        bool& flag;
        explicit Ticking(bool& f) : flag(f) { flag = true; }
        ~Ticking() { flag = false; }
        Ticking(const Ticking&) = delete;
        Ticking& operator=(const Ticking&) = delete;
    } ticking(s.ticking);
    // Tasks started during this tick already ran up to their first wait: not visited again.
    const std::size_t n = s.tasks.size();
    for (std::size_t i = 0; i < n && i < s.tasks.size(); ++i) {
        Task& t = *s.tasks[i];
        if (t.stopped)
            continue;
        if (OwnerGone(t)) {
            t.stopped = true;
            continue;
        }
        if (t.waiting && t.owner && PauseGroup::Frozen(t.owner)) {
            // Standing still: the wait keeps what it had left when the freeze began.
            t.due += Time::DeltaTime();
            t.waitFrame = Time::FrameCount();
            continue;
        }
        if (!t.waiting || !WaitOver(t))
            continue;
        t.waiting = false;
        Run(t);
    }
    Compact();
}

void Scheduler::Reset() {
    SchedulerState& s = S();
    for (auto& t : s.tasks)
        t->stopped = true;
    if (!s.ticking) {
        s.tasks.clear();
        s.byHandle.clear();
    }
}

}  // namespace engine
