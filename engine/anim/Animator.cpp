/*
 * Plays keyframed states on game objects: one system per world calls Advance on each enabled
 * animator, which takes a trigger transition or moves the state's time, poses the object and fires
 * the events passed over. All state changes go through Enter, whether they come from Play, a
 * trigger or the end of a pass. Behaviours and events run foreign code that may play another state
 * or destroy the animator in mid-call. After such calls the code therefore compares the object's
 * id and serial_, which grows with every entry, and stops if either shows that its state is gone.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/ErrorPolicy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// A behaviour that plays another state on entering can chain; beyond this something plays
// states in a circle.
constexpr int kMaxEnterDepth = 16;
// A frame longer than this many passes of a looping state only plays the last ones.
constexpr int kMaxPassesPerFrame = 64;

// Frame times summed in floats land a hair short of a key time (5 frames of 0.1 s make
// 0.49999997 s): within this an end or an event time counts as reached.
float Tolerance(float t) {
    // The slack is 0.00001 up to a time of 1 and grows in proportion above it, as float spacing
    // does: at 30 seconds it is 0.0003.
    return 1e-5f * std::max(1.0f, t);
}

struct Registry {
    std::vector<Animator*> active;
    int systemId = -1;
    bool hookAdded = false;
};

Registry& Animators() {
    static Registry r;
    return r;
}

void Tick() {
    // Events and behaviours may enable, disable or destroy animators: walk a copy and check
    // each one by its id before touching it.
    std::vector<std::pair<Animator*, ObjectId>> snapshot;
    snapshot.reserve(Animators().active.size());
    for (Animator* a : Animators().active)
        snapshot.emplace_back(a, a->GetInstanceId());
    const float dt = Time::DeltaTime();
    for (auto& [a, id] : snapshot) {
        // The id is tested first because the pointer may already dangle; an animator disabled
        // earlier in this same walk is skipped too.
        if (!Object::IsAlive(id) || !a->IsActiveAndEnabled() || PauseGroup::Frozen(a))
            continue;
        a->Advance(dt);
    }
}

void EnsureSystem() {
    Registry& r = Animators();
    if (!r.hookAdded) {
        r.hookAdded = true;
        // The reset hook is added once for the whole run, while the system is added again after
        // each reset, which sets its id back to -1.
        World::Get().AddResetHook([] {
            Animators().systemId = -1;
            Animators().active.clear();
        });
    }
    if (r.systemId < 0)
        r.systemId = World::Get().AddSystem(World::Phase::AfterUpdate, Tick);
}

}  // namespace

Animator::Animator(const Animator& o)
    : ComponentT<Animator>(o),
      transitions_(o.transitions_),
      colorTarget_(o.colorTarget_),
      default_(o.default_),
      speed_(o.speed_) {
    // States are copied by hand because each owns its behaviours, which have to be cloned. The
    // current state, its time and the triggers set are not carried over.
    states_.reserve(o.states_.size());
    for (const State& s : o.states_) {
        State copy;
        copy.name = s.name;
        copy.clip = s.clip;
        copy.speed = s.speed;
        copy.events = s.events;
        for (const auto& b : s.behaviours)
            copy.behaviours.push_back(b->Clone());
        states_.push_back(std::move(copy));
    }
}

Animator::~Animator() {
    // Takes the pointer out of the shared list if OnDisable has not done so, since Tick would
    // otherwise read a destroyed animator.
    if (registered_)
        std::erase(Animators().active, this);
}

void Animator::OnEnable() {
    EnsureSystem();
    if (!registered_) {
        Animators().active.push_back(this);
        registered_ = true;
    }
}

void Animator::OnDisable() {
    if (registered_) {
        std::erase(Animators().active, this);
        registered_ = false;
    }
}

void Animator::RemapReferences(const ObjectMap& map) {
    for (State& s : states_) {
        for (EventEntry& e : s.events) {
            // Only events bound to a component can follow a copied object; a plain function keeps
            // whatever it captured.
            if (e.memberForm)
                map.Remap(e.component);
        }
    }
}

void Animator::Describe(StateWriter& out) const {
    out.Field("state", CurrentStateName());
    out.Field("time", time_);
}

// --- set-up ---

int Animator::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// The pointer leads into states_ and holds only until a state is added.
Animator::State* Animator::StateNamed(const std::string& name, const char* what) {
    const int i = FindState(name);
    if (i < 0) {
        Log::Warning("Animator: " + std::string(what) + " for unknown state \"" + name + "\"");
        return nullptr;
    }
    return &states_[static_cast<std::size_t>(i)];
}

void Animator::AddState(const std::string& name, AnimationClip clip) {
    clip.length = std::max(0.0f, clip.length);
    // A known name gets the new clip but keeps its events, behaviours and speed.
    if (const int i = FindState(name); i >= 0) {
        states_[static_cast<std::size_t>(i)].clip = std::move(clip);
        return;
    }
    State s;
    s.name = name;
    s.clip = std::move(clip);
    states_.push_back(std::move(s));
    // The first state added is the default until SetDefaultState names another.
    if (default_ < 0)
        default_ = static_cast<int>(states_.size()) - 1;
}

void Animator::SetDefaultState(const std::string& name) {
    const int i = FindState(name);
    if (i < 0) {
        Log::Warning("Animator: no state \"" + name + "\" to start in");
        return;
    }
    default_ = i;
}

void Animator::AddTransition(const std::string& from, const std::string& to,
                             const std::string& trigger) {
    // Names are looked up when the transition is tried, so states may be added afterwards. An
    // empty from means any state, and an empty trigger makes it an exit transition.
    transitions_.push_back({from, to, trigger});
}

void Animator::AddExitTransition(const std::string& from, const std::string& to) {
    transitions_.push_back({from, to, std::string()});
}

void Animator::AttachBehaviour(const std::string& state, std::unique_ptr<StateMachineBehaviour> b) {
    if (State* s = StateNamed(state, "behaviour"))
        s->behaviours.push_back(std::move(b));
}

void Animator::AddEvent(const std::string& state, float time, std::function<void()> fn,
                        const Object* owner) {
    State* s = StateNamed(state, "event");
    if (!s || !fn)
        return;
    EventEntry e;
    e.time = time;
    e.fn = std::move(fn);
    // With an owner the event is skipped once that object is gone; without one it fires for as
    // long as the animator plays the state.
    if (owner)
        e.owner = owner->GetInstanceId();
    s->events.push_back(std::move(e));
}

void Animator::AddEventTo(const std::string& state, float time, Component* component,
                          std::function<void(Component*)> call) {
    State* s = StateNamed(state, "event");
    if (!s || !component)
        return;
    EventEntry e;
    e.time = time;
    e.component = component;
    e.call = std::move(call);
    e.memberForm = true;
    s->events.push_back(std::move(e));
}

// --- play ---

void Animator::SetTrigger(const std::string& name) {
    // A trigger stays set until a transition uses it or it is reset, so one with no matching
    // transition now can still act in a later state. Setting it twice counts once.
    if (!IsTriggerSet(name))
        triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
    std::erase(triggers_, name);
}

bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (layer > 0) {
        Log::Warning("Animator: there is no layer " + std::to_string(layer));
        return;
    }
    const int i = FindState(stateName);
    if (i < 0) {
        Log::Warning("Animator: no state \"" + stateName + "\" to play");
        return;
    }
    // Playing the state that is already current restarts it, with its exit and enter handlers.
    Enter(i, normalizedTime);
}

const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    return current_ < 0 ? none : states_[static_cast<std::size_t>(current_)].name;
}

AnimatorStateInfo Animator::InfoOf(int index) const {
    AnimatorStateInfo info;
    if (index < 0)
        return info;
    const State& s = states_[static_cast<std::size_t>(index)];
    info.name = s.name;
    info.length = s.clip.length;
    info.loop = s.clip.loop;
    if (index == current_) {
        // A looping clip of 2 seconds, 0.5 seconds into the pass after three full ones, gives
        // 3.25. A clip of zero length counts as complete.
        const float inPass = s.clip.length > 0.0f ? time_ / s.clip.length : 1.0f;
        info.normalizedTime = s.clip.loop ? static_cast<float>(passes_) + inPass : inPass;
    }
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
    return InfoOf(current_);
}

// Runs the old state's exit handlers, switches, poses the object, then runs the enter handlers and
// the events at time 0. Each way out lowers enterDepth_ again, except where the animator has been
// destroyed and its fields may no longer be touched.
void Animator::Enter(int index, float normalizedTime) {
    if (enterDepth_ >= kMaxEnterDepth) {
        Log::Error("Animator: states of \"" + Name() + "\" keep playing each other; stopped at \"" +
                   states_[static_cast<std::size_t>(index)].name + "\"");
        return;
    }
    const ObjectId self = GetInstanceId();
    ++enterDepth_;
    if (current_ >= 0) {
        const std::uint64_t before = serial_;
        // Taken before the switch, because InfoOf fills in the normalized time only for the
        // current state.
        const AnimatorStateInfo info = InfoOf(current_);
        State& old = states_[static_cast<std::size_t>(current_)];
        for (std::size_t i = 0; i < old.behaviours.size(); ++i) {
            Guarded("OnStateExit", this,
                    [&, i] { old.behaviours[i]->OnStateExit(*this, info, 0); });
            if (!Object::IsAlive(self))
                return;
            if (serial_ != before) {  // the exit handler went somewhere else itself
                --enterDepth_;
                return;
            }
        }
    }

    current_ = index;
    const std::uint64_t serial = ++serial_;
    const AnimationClip& clip = states_[static_cast<std::size_t>(index)].clip;
    // In a looping clip of 0.6 seconds, 2.25 means two passes done and a time of 0.15; in one that
    // does not loop, 1.5 is held at the end.
    const float n = std::max(0.0f, normalizedTime);
    if (clip.loop && clip.length > 0.0f) {
        passes_ = static_cast<int>(n);
        time_ = (n - static_cast<float>(passes_)) * clip.length;
    } else {
        passes_ = n >= 1.0f ? 1 : 0;
        time_ = std::min(n, 1.0f) * clip.length;
    }
    // Even a state entered at its very end counts as unfinished, so the next Advance still takes
    // its exit transition.
    finished_ = false;
    Apply(time_);

    const AnimatorStateInfo info = InfoOf(index);
    // The state is looked up by index on each round, as a handler may add states and so move the
    // vector's contents.
    for (std::size_t i = 0; i < states_[static_cast<std::size_t>(index)].behaviours.size(); ++i) {
        Guarded("OnStateEnter", this, [&, i] {
            states_[static_cast<std::size_t>(index)].behaviours[i]->OnStateEnter(*this, info, 0);
        });
        if (!Object::IsAlive(self))
            return;
        if (serial_ != serial) {  // the behaviour played another state
            --enterDepth_;
            return;
        }
    }
    // The lower bound of -1 lets events at time 0 through; a state entered further in skips them.
    if (time_ <= 0.0f && !FireEvents(-1.0f, 0.0f)) {
        if (Object::IsAlive(self))
            --enterDepth_;
        return;
    }
    --enterDepth_;
}

bool Animator::TakeTriggerTransition() {
    if (triggers_.empty() || current_ < 0)
        return false;
    const std::string& here = CurrentStateName();
    // Transitions from any state come first, then those of the current state.
    for (int pass = 0; pass < 2; ++pass) {
        // Within a pass the order in which transitions were added decides, not the order in which
        // triggers were set.
        for (const Transition& tr : transitions_) {
            if (tr.trigger.empty())
                continue;
            if (pass == 0 ? !tr.from.empty() : tr.from != here)
                continue;
            auto it = std::find(triggers_.begin(), triggers_.end(), tr.trigger);
            if (it == triggers_.end())
                continue;
            const int to = FindState(tr.to);
            // A transition to an unknown state is passed over and leaves its trigger set.
            if (to < 0)
                continue;
            // The trigger is used up before Enter, so a handler that sets it again is asking for a
            // further transition.
            triggers_.erase(it);
            Enter(to, 0.0f);
            return true;
        }
    }
    return false;
}

bool Animator::TakeExitTransition() {
    if (current_ < 0)
        return false;
    // This name is a copy, so it does not depend on the state list while transitions are tried.
    const std::string here = CurrentStateName();
    for (const Transition& tr : transitions_) {
        if (!tr.trigger.empty() || tr.from != here)
            continue;
        const int to = FindState(tr.to);
        if (to < 0)
            continue;
        Enter(to, 0.0f);
        return true;
    }
    return false;
}

// Fires the events after from and up to to, in the order they were added, not by time. False means
// the animator is gone or has entered a state, and the caller must stop working on the old one.
bool Animator::FireEvents(float from, float to) {
    const ObjectId self = GetInstanceId();
    const std::uint64_t serial = serial_;
    const int state = current_;
    for (std::size_t i = 0; i < states_[static_cast<std::size_t>(state)].events.size(); ++i) {
        // A copy, since the callback may add events and move the list it is stored in.
        const EventEntry e = states_[static_cast<std::size_t>(state)].events[i];
        // Both ends carry the same slack, so an event near a frame's edge fires once: with time at
        // 0.49999997 an event at 0.5 fires now, and the next window, starting just above 0.5,
        // leaves it out.
        if (!(e.time > from + Tolerance(from) && e.time <= to + Tolerance(to)))
            continue;
        if (e.memberForm) {
            Component* c = e.component.Get();
            if (!c)
                continue;
            Guarded("An animation event", c, [&] { e.call(c); });
        } else {
            if (!e.owner.IsNull() && !Object::IsAlive(e.owner))
                continue;
            Guarded("An animation event", e.owner.IsNull() ? GetInstanceId() : e.owner,
                    [&] { e.fn(); });
        }
        if (!Object::IsAlive(self) || serial_ != serial)
            return false;
    }
    return true;
}

void Animator::Apply(float t) {
    GameObject* go = gameObject();
    if (!go || current_ < 0)
        return;
    const AnimationClip& c = states_[static_cast<std::size_t>(current_)].clip;
    if (c.posesPerSecond > 0.0f) {
        // A hair over a whole pose counts as that pose: steps of a float frame time land there.
        t = std::floor(t * c.posesPerSecond + 1e-3f) / c.posesPerSecond;
    }
    if (!c.position.Empty()) {
        const Vector3 offset = c.position.Evaluate(t);
        // The previous offset is taken out before the new one goes in: at x = 5 with an offset of
        // 2, a new offset of 3 gives 6, and a move made by other code in between is kept.
        go->SetLocalPosition(go->LocalPosition() - appliedOffset_ + offset);
        appliedOffset_ = offset;
    }
    if (!c.scale.Empty())
        go->SetLocalScale(c.scale.Evaluate(t));
    if (!c.rotation.Empty())
        go->SetLocalEulerAngles(c.rotation.Evaluate(t));
    if (!c.color.Empty()) {
        const Color color = c.color.Evaluate(t);
        if (colorTarget_) {
            colorTarget_(*go, color);
        } else {
            // Without a target function, every component of the object that accepts an animated
            // colour receives it.
            for (const auto& comp : go->AllComponents()) {
                if (auto* target = dynamic_cast<AnimatedColor*>(comp.get())) {
                    target->SetAnimatedColor(color);
                }
            }
        }
    }
}

void Animator::Advance(float dt) {
    const ObjectId self = GetInstanceId();
    if (current_ < 0) {
        // The first run shows the default state's first frame, and takes a trigger fired
        // before it (say, in a Start) at once.
        if (default_ < 0)
            return;
        Enter(default_, 0.0f);
        if (Object::IsAlive(self))
            TakeTriggerTransition();
        return;
    }
    // A transition uses up the frame: the new state stays at its first pose and begins to move at
    // the next Advance.
    if (TakeTriggerTransition())
        return;

    const State& st = states_[static_cast<std::size_t>(current_)];
    const float step = dt * speed_ * st.speed;
    // Zero or negative speed holds the pose, but triggers are still taken because they were tried
    // above.
    if (!(step > 0.0f))
        return;
    // Kept by value, as handlers called below may add states and leave st dangling.
    const float length = st.clip.length;
    const std::uint64_t serial = serial_;

    if (st.clip.loop && length > 0.0f) {
        float from = time_;
        float t = time_ + step;
        int wraps = 0;
        // With a length of 0.6, a time of 0.5 and a step of 0.2, this pass ends at 0.6 with its
        // last events, and the next one starts with 0.1 left over.
        while (t >= length - Tolerance(length)) {
            if (++wraps > kMaxPassesPerFrame) {
                // After 64 passes the remaining time is cut down to less than one pass; the passes
                // dropped fire no events and are not added to passes_.
                t = std::fmod(t, length);
                break;
            }
            time_ = length;
            Apply(time_);
            if (!FireEvents(from, length))
                return;
            // The slack can end a pass slightly early, which would make the remainder negative.
            t = std::max(0.0f, t - length);
            from = -1.0f;  // the next pass takes in its events at time 0
            ++passes_;
            // An exit transition on a looping state is taken at the end of a pass, and the time
            // left in the frame is dropped.
            if (TakeExitTransition() || !Object::IsAlive(self) || serial_ != serial)
                return;
        }
        time_ = t;
        Apply(time_);
        FireEvents(from, t);
        return;
    }

    const float from = time_;
    // Snapping to the exact length makes the test below reliable. Later frames then pass an empty
    // window to FireEvents, so the last events do not repeat while the end pose is held.
    time_ = time_ + step >= length - Tolerance(length) ? length : time_ + step;
    Apply(time_);
    if (!FireEvents(from, time_))
        return;
    // The exit transition is tried once per entry, when the end is first reached; looping clips of
    // zero length end here too.
    if (time_ >= length && !finished_) {
        finished_ = true;
        passes_ = 1;
        TakeExitTransition();
    }
}

}  // namespace engine
