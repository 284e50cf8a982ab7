/*
 * Owns the game's objects, runs their components' callbacks frame by frame and frees them. Step
 * advances the clock, then runs starts, fixed steps, updates, the scheduler, late updates,
 * destroys and a pending scene load, with registered systems in between. A callback may create or
 * destroy other objects, so the passes keep a component's pointer together with its id and test
 * the id first. Destroying leaves empty slots in the shared lists, which Compact closes later. New
 * components are not woken while a scene is built or a tree is copied, so that Awake finds their
 * fields set.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/ErrorPolicy.h"
#include "engine/core/Log.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/WorldInternals.h"

namespace engine {
namespace {

// A long hitch must not make the physics catch up for ever (each step would make the next
// frame longer still): beyond this many steps a frame's remaining time is dropped.
constexpr int kMaxFixedStepsPerFrame = 16;
// Summed frame times seldom hit a multiple of the step exactly: a sum this close below it still
// counts, and the accumulator may then dip slightly below zero.
constexpr double kTimeTolerance = 1e-5;

// The id outlives the component, so an entry can be tested after the component was freed; the
// pointer alone could not.
struct CompEntry {
    Component* c = nullptr;
    ObjectId id{};
};

struct System {
    int id = 0;
    World::Phase phase;
    std::function<void()> fn;
};

bool Alive(const CompEntry& e) {
    return e.c && Object::IsAlive(e.id);
}

}  // namespace

struct World::Impl {
    // Creation order. A destroyed object leaves a null slot until the next compaction; an
    // object's order_ is its slot, a component's order_ its slot in `comps`.
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<CompEntry> comps;
    // Set when a slot is emptied; Compact returns at once without it.
    bool dirty = false;
    // Templates are not counted.
    std::size_t liveObjects = 0;

    std::vector<CompEntry> pendingWake;
    int buildDepth = 0;  // scene builders running
    int wakeHold = 0;    // Instantiate copying a tree

    std::vector<ObjectId> destroyQueue;
    // Due game time and id. An id stays harmless if the object goes earlier by another way.
    std::vector<std::pair<double, ObjectId>> delayedDestroys;

    std::vector<System> systems;
    int nextSystemId = 0;
    // Reset keeps these, unlike the systems, so a hook runs again at each reset.
    std::vector<std::function<void()>> resetHooks;

    // Scaled time not yet used up by fixed steps, carried from frame to frame.
    double fixedAccumulator = 0.0;
    bool inStep = false;
    bool resetting = false;

    void Wake(Component* c);
    void WakePending();
    void Recompute(GameObject* g, bool parentActive, std::vector<CompEntry>& changed);
    void DestroyObject(GameObject* go);
    void DestroyComponent(Component* c);
    void StartPass();
    template <class F>
    void ForEachComponent(F&& f);
    void RunSystems(Phase phase);
    void Compact();
    void ProcessDelayedDestroys();
};

// Brings a component to life as far as its state allows: Awake once in its life, OnEnable each
// time it becomes active and enabled again. Calling it once too often does nothing, because
// awoken_ and enabledCalled_ record what has already run. Both are set before the callback, so a
// callback that leads back here does not run twice.
void World::Impl::Wake(Component* c) {
    const ObjectId id = c->GetInstanceId();
    GameObject* go = c->gameObject_;
    if (c->destroying_ || c->pendingWake_ || go->IsTemplate() || !go->ActiveInHierarchy())
        return;
    if (!c->awoken_) {
        c->awoken_ = true;
        Guarded("Awake", c, [c] { c->Awake(); });
        if (!Object::IsAlive(id))
            return;
    }
    // Awake may have disabled the component or deactivated its object, so the state is read again.
    if (c->enabled_ && !c->destroying_ && go->ActiveInHierarchy() && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        Guarded("OnEnable", c, [c] { c->OnEnable(); });
    }
}

void World::Impl::WakePending() {
    std::vector<CompEntry> list;
    list.swap(pendingWake);
    // The marks are cleared on the whole list before the first Awake runs. Otherwise an Awake that
    // activates or enables a later component in the list would find it still marked, and the
    // change would be passed over.
    for (const CompEntry& e : list) {
        if (Alive(e))
            e.c->pendingWake_ = false;
    }
    for (const CompEntry& e : list) {
        if (Alive(e))
            Wake(e.c);
    }
    // Every Instantiate passes here: hand the buffer back so the next one does not allocate.
    if (pendingWake.empty()) {
        list.clear();
        pendingWake.swap(list);
    }
}

// Updates the flags of a whole subtree and collects the components of objects whose state flipped.
// No callback runs here, so the tree cannot change during the walk. A child that is itself
// switched off stays inactive when its parent is activated and is not reported.
void World::Impl::Recompute(GameObject* g, bool parentActive, std::vector<CompEntry>& changed) {
    const bool now = parentActive && g->activeSelf_;
    if (now != g->activeInHierarchy_) {
        g->activeInHierarchy_ = now;
        for (const auto& c : g->components_)
            changed.push_back({c.get(), c->GetInstanceId()});
    }
    for (GameObject* child : g->children_)
        Recompute(child, now, changed);
}

// Tears down a subtree: children, then OnDisable, then OnDestroy, then the links and the memory.
// The pointer is dead once this returns from a full run, so callers that need the object later
// must keep its id.
void World::Impl::DestroyObject(GameObject* go) {
    if (go->destroying_)
        return;
    go->destroying_ = true;
    // Children go first, so a parent's OnDestroy still sees a consistent (smaller) tree.
    const std::vector<GameObject*> children = go->children_;
    // The loop needs its own copy of the list, because each destroyed child erases itself from
    // go->children_.
    for (GameObject* child : children)
        DestroyObject(child);

    std::vector<CompEntry> list;
    for (const auto& c : go->components_)
        list.push_back({c.get(), c->GetInstanceId()});
    // OnDisable reaches the whole object before the first OnDestroy, so a component being disabled
    // can still work with its neighbours.
    for (const CompEntry& e : list) {
        if (!Alive(e))
            continue;
        e.c->destroying_ = true;
        if (e.c->enabledCalled_) {
            e.c->enabledCalled_ = false;
            Guarded("OnDisable", e.c, [c = e.c] { c->OnDisable(); });
        }
    }
    for (const CompEntry& e : list) {
        if (!Alive(e))
            continue;
        // A component that never had Awake, such as one on a template or on an object that was
        // never active, gets no OnDestroy either.
        if (e.c->awoken_)
            Guarded("OnDestroy", e.c, [c = e.c] { c->OnDestroy(); });
        // Tasks hold a raw owner pointer, so they are stopped before the component is freed.
        Scheduler::StopAll(e.c);
    }
    for (const auto& c : go->components_) {
        // The slot is cleared only if it still holds this component, so that another's entry is
        // never wiped.
        if (c->order_ < comps.size() && comps[c->order_].c == c.get())
            comps[c->order_] = {};
    }
    if (GameObject* p = go->parent_) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), go), siblings.end());
        go->parent_ = nullptr;
    }
    for (GameObject* child : go->children_)
        child->parent_ = nullptr;  // destroyed above
    if (!go->isTemplate_)
        --liveObjects;
    dirty = true;
    // Frees the object and its components but keeps the slot, so the order_ of the objects behind
    // it stays right until Compact.
    objects[go->order_].reset();
}

// Removes one component from a living object. Its callbacks may destroy the whole object and free
// c with it, so the id is checked after each one before c is touched again.
void World::Impl::DestroyComponent(Component* c) {
    if (c->destroying_)
        return;
    const ObjectId id = c->GetInstanceId();
    c->destroying_ = true;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Guarded("OnDisable", c, [c] { c->OnDisable(); });
        if (!Object::IsAlive(id))
            return;
    }
    if (c->awoken_) {
        Guarded("OnDestroy", c, [c] { c->OnDestroy(); });
        if (!Object::IsAlive(id))
            return;
    }
    Scheduler::StopAll(c);
    if (c->order_ < comps.size() && comps[c->order_].c == c)
        comps[c->order_] = {};
    dirty = true;
    auto& owned = c->gameObject_->components_;
    auto it = std::find_if(owned.begin(), owned.end(), [c](const auto& p) { return p.get() == c; });
    // Erasing the owning pointer frees c, so this has to come last.
    if (it != owned.end())
        owned.erase(it);
}

// Start runs once, before a component's first Update (and before its first FixedUpdate).
// Components added while this pass runs wait for the next one.
void World::Impl::StartPass() {
    const std::size_t n = comps.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Copied, not referenced: a Start that adds components can make the vector reallocate.
        const CompEntry e = comps[i];
        if (!Alive(e))
            continue;
        Component* c = e.c;
        if (c->started_ || !c->awoken_ || c->pendingWake_ || !c->IsActiveAndEnabled())
            continue;
        // Set before the call, so a Start that throws is not tried again next frame.
        c->started_ = true;
        Guarded("Start", c, [c] { c->Start(); });
    }
}

template <class F>
void World::Impl::ForEachComponent(F&& f) {
    // The state is tested at each component's turn, not up front: one that was disabled or
    // destroyed by an earlier callback in the same pass is skipped.
    const std::size_t n = comps.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CompEntry e = comps[i];
        if (!Alive(e))
            continue;
        if (!e.c->started_ || !e.c->IsActiveAndEnabled())
            continue;
        f(e.c);
    }
}

void World::Impl::RunSystems(Phase phase) {
    // Systems of a phase run in the order they were added; those added during the pass wait for
    // the next one.
    const std::size_t n = systems.size();
    for (std::size_t i = 0; i < n && i < systems.size(); ++i) {
        if (systems[i].phase != phase)
            continue;
        // Copy: the system may add others, which can move the vector.
        std::function<void()> fn = systems[i].fn;
        Guarded("An engine system", nullptr, fn);
    }
}

// Slides the live entries down and rewrites order_ to match. With slots A, empty, C, the object C
// moves from slot 2 to slot 1 and gets order_ 1. It must not run inside a loop over these lists,
// which would then skip or repeat entries.
void World::Impl::Compact() {
    if (!dirty)
        return;
    dirty = false;
    std::size_t w = 0;
    for (std::size_t r = 0; r < objects.size(); ++r) {
        if (!objects[r])
            continue;
        if (w != r)
            objects[w] = std::move(objects[r]);
        objects[w]->order_ = w;
        ++w;
    }
    objects.resize(w);
    w = 0;
    for (std::size_t r = 0; r < comps.size(); ++r) {
        if (!Alive(comps[r]))
            continue;
        comps[w] = comps[r];
        comps[w].c->order_ = w;
        ++w;
    }
    comps.resize(w);
}

void World::Impl::ProcessDelayedDestroys() {
    if (delayedDestroys.empty())
        return;
    const double now = Time::GameTime() + kTimeTolerance;
    // Due ids are collected first and destroyed afterwards, because an OnDestroy may add to
    // delayedDestroys, which must not happen during the erase.
    std::vector<ObjectId> due;
    std::erase_if(delayedDestroys, [&](const std::pair<double, ObjectId>& d) {
        if (d.first > now)
            return false;
        due.push_back(d.second);
        return true;
    });
    for (ObjectId id : due) {
        if (Object* o = Object::Find(id))
            World::Internals::DestroyNow(o);
    }
}

// --- World ---

World::World() : impl_(std::make_unique<Impl>()) {}
World::~World() = default;

World& World::Get() {
    // Never destroyed: objects may still be torn down by statics at exit.
    static World* world = new World();
    return *world;
}

// Brings the world back to its starting state. Objects go first, while the clock, the scheduler
// and the scenes they may use in OnDestroy still exist; the services are reset after that. Returns
// false, with nothing changed, when the world is locked.
bool World::Reset() {
    World& w = Get();
    Impl& m = *w.impl_;
    // Resetting frees every object, the caller's own too: only between frames.
    if (const char* reason = w.LockReason()) {
        Log::Error(std::string("World::Reset was called ") + reason +
                   ": refused (reset between frames)");
        return false;
    }
    m.resetting = true;
    // Everything goes, templates and kept objects too; roots first in creation order.
    for (std::size_t i = 0; i < m.objects.size(); ++i) {
        GameObject* go = m.objects[i].get();
        if (go && go->parent_ == nullptr)
            m.DestroyObject(go);
    }
    // Takes whatever the first pass left, whether or not it has a parent.
    for (std::size_t i = 0; i < m.objects.size(); ++i) {
        if (m.objects[i])
            m.DestroyObject(m.objects[i].get());
    }
    m.objects.clear();
    m.comps.clear();
    m.liveObjects = 0;
    m.dirty = false;
    m.pendingWake.clear();
    m.buildDepth = 0;
    m.wakeHold = 0;
    m.destroyQueue.clear();
    m.delayedDestroys.clear();
    m.systems.clear();
    m.fixedAccumulator = 0.0;
    Time::Reset();
    Application::Reset();
    Scheduler::Reset();
    SceneManager::Reset();
    Random::Reset();
    detail::ClearFatalFailure();
    // A copy, since a hook may add another hook. The resetting flag is still on here, so a hook
    // cannot start a second reset.
    const auto hooks = m.resetHooks;
    for (const auto& hook : hooks)
        hook();
    m.resetting = false;
    return true;
}

void World::Step(float unscaledDt) {
    Impl& m = *impl_;
    // Game code is guarded below; this keeps the world usable should the engine itself throw.
    struct InStep {
        bool& flag;
        explicit InStep(bool& f) : flag(f) { flag = true; }
        ~InStep() { flag = false; }
        InStep(const InStep&) = delete;
        InStep& operator=(const InStep&) = delete;
    } inStep(m.inStep);
    Time::Advance(unscaledDt);

    m.StartPass();
    // The fixed phase is off here, so DeltaTime is the scaled frame time. A 0.05 s frame with a
    // 0.02 s step runs two steps and carries 0.01 s over.
    m.fixedAccumulator += Time::DeltaTime();
    const double step = Time::FixedDeltaTime();
    int steps = 0;
    while (m.fixedAccumulator + kTimeTolerance >= step) {
        // With a 0.02 s step, a 1 s frame runs 16 steps, or 0.32 s, and drops the other 0.68 s.
        if (++steps > kMaxFixedStepsPerFrame) {
            m.fixedAccumulator = 0.0;
            break;
        }
        m.fixedAccumulator -= step;
        // Covers the FixedStep systems as well as the components, so both read the fixed step as
        // DeltaTime.
        Time::SetFixedPhase(true);
        m.ForEachComponent([](Component* c) {
            if (!PauseGroup::Frozen(c))
                Guarded("FixedUpdate", c, [c] { c->FixedUpdate(); });
        });
        m.RunSystems(Phase::FixedStep);
        Time::SetFixedPhase(false);
    }

    m.RunSystems(Phase::EarlyUpdate);
    // A second pass, so that components made by the fixed steps or the early systems get Start
    // before their first Update.
    m.StartPass();
    m.ForEachComponent([](Component* c) {
        if (!PauseGroup::Withholds(c, PauseGate::Update))
            Guarded("Update", c, [c] { c->Update(); });
    });
    // Runs between Update and LateUpdate, so LateUpdate sees what routines and delayed calls did
    // this frame.
    Scheduler::Tick();
    m.RunSystems(Phase::AfterUpdate);
    m.ForEachComponent([](Component* c) {
        if (!PauseGroup::Frozen(c))
            Guarded("LateUpdate", c, [c] { c->LateUpdate(); });
    });

    // Queued destroys wait until the component passes are over. Those asked for by a delayed
    // destroy's OnDestroy stay queued until the next flush.
    Internals::FlushDestroyed();
    m.ProcessDelayedDestroys();
    // A scene loaded now is drawn after this step: its components start first, so its first
    // picture is the one its Start prepared (labels filled in, popups hidden).
    if (SceneManager::ProcessPendingLoad())
        m.StartPass();
    m.RunSystems(Phase::EndOfFrame);
    // Comes last, when none of the passes above is walking the slots.
    m.Compact();
}

// Ids start at 1 and are not reused, as Reset clears the systems but not the counter.
int World::AddSystem(Phase phase, std::function<void()> fn) {
    const int id = ++impl_->nextSystemId;
    impl_->systems.push_back({id, phase, std::move(fn)});
    return id;
}

int World::AddResetHook(std::function<void()> fn) {
    impl_->resetHooks.push_back(std::move(fn));
    return static_cast<int>(impl_->resetHooks.size());
}

bool World::InStep() const {
    return impl_->inStep;
}

// Null means that the world may be reset or a scene loaded at once. Otherwise the text completes
// the caller's error message, and the frame takes precedence when several reasons apply.
const char* World::LockReason() const {
    if (impl_->inStep)
        return "during a frame";
    if (impl_->resetting)
        return "while the world is being reset";
    if (impl_->buildDepth > 0)
        return "while a scene is built";
    // Catches callbacks that run outside a frame, such as an Awake caused by an Instantiate
    // between two frames.
    if (detail::GuardDepth() > 0)
        return "from a component's callback";
    return nullptr;
}

// Returns a snapshot in creation order, so the caller may create objects while walking it. Objects
// being destroyed are left out here, though ObjectCount includes them until they are freed.
std::vector<GameObject*> World::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(impl_->liveObjects);
    for (const auto& go : impl_->objects) {
        if (go && !go->isTemplate_ && !go->destroying_)
            out.push_back(go.get());
    }
    return out;
}

std::size_t World::ObjectCount() const {
    return impl_->liveObjects;
}

GameObject* World::Internals::NewObject(std::string name, Scene* scene, bool isTemplate) {
    Impl& m = *World::Get().impl_;
    std::unique_ptr<GameObject> go(new GameObject(std::move(name), scene, isTemplate));
    // Read before the push, so it equals the slot the object is about to get.
    go->order_ = m.objects.size();
    GameObject* raw = go.get();
    m.objects.push_back(std::move(go));
    if (!isTemplate)
        ++m.liveObjects;
    return raw;
}

// Registers the component and, outside a build or copy, runs Awake and OnEnable before returning.
// Components of templates take a slot too but are not woken.
void World::Internals::ComponentAdded(Component* c) {
    Impl& m = *World::Get().impl_;
    c->order_ = m.comps.size();
    const CompEntry entry{c, c->GetInstanceId()};
    m.comps.push_back(entry);
    if (c->gameObject_->IsTemplate())
        return;
    if (m.buildDepth > 0 || m.wakeHold > 0) {
        // The builder (or the copy) has yet to set its fields: wake it once that is done.
        c->pendingWake_ = true;
        m.pendingWake.push_back(entry);
        return;
    }
    m.Wake(c);
}

// Works in two stages: the flags of the whole subtree are settled first, then the callbacks run,
// so a callback finds its parents and children already in their new state.
void World::Internals::ActiveChanged(GameObject* go) {
    Impl& m = *World::Get().impl_;
    std::vector<CompEntry> changed;
    const bool parentActive = go->parent_ ? go->parent_->ActiveInHierarchy() : true;
    m.Recompute(go, parentActive, changed);
    for (const CompEntry& e : changed) {
        if (!Alive(e))
            continue;
        Component* c = e.c;
        // A pending component is left to WakePending, which goes by the state it finds then.
        if (c->gameObject_->IsTemplate() || c->pendingWake_)
            continue;
        // Read again rather than remembered, since an earlier callback in this loop may have
        // switched the object back.
        if (c->gameObject_->ActiveInHierarchy()) {
            m.Wake(c);
        } else {
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                Guarded("OnDisable", c, [c] { c->OnDisable(); });
            }
            // OnDisable may have destroyed the component.
            if (Object::IsAlive(e.id))
                Scheduler::OwnerDeactivated(c);
        }
    }
}

// Disabling a component calls OnDisable but leaves its routines running; deactivating its object
// stops them.
void World::Internals::EnabledChanged(Component* c) {
    if (c->gameObject_->IsTemplate() || c->pendingWake_ || c->destroying_)
        return;
    if (c->enabled_) {
        World::Get().impl_->Wake(c);
    } else if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Guarded("OnDisable", c, [c] { c->OnDisable(); });
    }
}

void World::Internals::DestroyNow(Object* obj) {
    if (!obj)
        return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        World::Get().impl_->DestroyObject(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        World::Get().impl_->DestroyComponent(c);
    }
}

// With a delay, the time is game time: asked at 10 s with a delay of 2, the object goes at 12 s,
// and later on the real clock if the time scale is below 1.
void World::Internals::DestroyLater(Object* obj, float delay) {
    if (!obj)
        return;
    if (delay > 0.0f) {
        World::Get().impl_->delayedDestroys.emplace_back(Time::GameTime() + delay,
                                                         obj->GetInstanceId());
    } else {
        World::Get().impl_->destroyQueue.push_back(obj->GetInstanceId());
    }
}

void World::Internals::FlushDestroyed() {
    Impl& m = *World::Get().impl_;
    // OnDestroy may ask for more destroys; those go in the same flush.
    while (!m.destroyQueue.empty()) {
        // The batch is moved out, so destroys requested meanwhile collect in the emptied queue and
        // make the loop run again.
        std::vector<ObjectId> queue = std::move(m.destroyQueue);
        m.destroyQueue.clear();
        for (ObjectId id : queue) {
            if (Object* o = Object::Find(id))
                DestroyNow(o);
        }
    }
}

// Destroys the scene's roots, and their children go with them. The roots are kept as ids because
// one root's OnDestroy may destroy another. Objects created in the scene by those callbacks are
// not in the list and stay.
void World::Internals::UnloadScene(Scene* scene) {
    if (!scene)
        return;
    Impl& m = *World::Get().impl_;
    std::vector<ObjectId> roots;
    for (const auto& go : m.objects) {
        if (go && go->scene_ == scene && go->parent_ == nullptr)
            roots.push_back(go->GetInstanceId());
    }
    for (ObjectId id : roots) {
        if (auto* go = dynamic_cast<GameObject*>(Object::Find(id)))
            m.DestroyObject(go);
    }
    // Moves slots, so an unload must not be started from inside a loop over objects or components.
    m.Compact();
}

void World::Internals::BeginBuild() {
    ++World::Get().impl_->buildDepth;
}

void World::Internals::EndBuild() {
    Impl& m = *World::Get().impl_;
    if (m.buildDepth > 0)
        --m.buildDepth;
    // Waking waits for both counters to reach zero. A scene built inside another builder therefore
    // wakes with the outer one.
    if (m.buildDepth == 0 && m.wakeHold == 0)
        m.WakePending();
}

bool World::Internals::Building() {
    return World::Get().impl_->buildDepth > 0;
}

// Calls must come in pairs, true then false. The count lets copies nest, and a copy made inside a
// scene builder is woken by EndBuild instead.
void World::Internals::HoldWake(bool hold) {
    Impl& m = *World::Get().impl_;
    if (hold) {
        ++m.wakeHold;
        return;
    }
    if (m.wakeHold > 0)
        --m.wakeHold;
    if (m.wakeHold == 0 && m.buildDepth == 0)
        m.WakePending();
}

void World::Internals::AttachComponent(GameObject* go, std::unique_ptr<Component> c) {
    go->Attach(std::move(c));
}

void World::Internals::ReserveComponents(GameObject* go, std::size_t count) {
    go->components_.reserve(count);
}

// Each object stores its own scene, so the whole subtree has to be changed, not just the root.
void World::Internals::MoveToScene(GameObject* root, Scene* scene) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->scene_ = scene;
        for (GameObject* c : g->children_)
            stack.push_back(c);
    }
}

// --- free functions ---

void Destroy(Object* obj, float delay) {
    World::Internals::DestroyLater(obj, delay);
}

void DestroyImmediate(Object* obj) {
    World::Internals::DestroyNow(obj);
}

namespace detail {
namespace {

// The copied components in creation order; an element's few fit without allocating.
class CopyList {
  public:
    // The array fills before the vector is used, so ForEach keeps the order of adding: the ninth
    // component is the first in more_.
    void Add(Component* c) {
        if (count_ < first_.size())
            first_[count_++] = c;
        else
            more_.push_back(c);
    }
    template <class F>
    void ForEach(F&& f) const {
        for (std::size_t i = 0; i < count_; ++i)
            f(first_[i]);
        for (Component* c : more_)
            f(c);
    }

  private:
    std::array<Component*, 8> first_{};
    std::size_t count_ = 0;
    std::vector<Component*> more_;
};

// Copies one object, then its children depth first, and records each original with its copy in the
// map. References inside the copied components are left as Clone made them until the caller remaps
// them.
GameObject* CopyTree(const GameObject* src, GameObject* parent, ObjectMap& map, CopyList& copies) {
    // A copy is a template only under a template parent, so copying a template without a parent
    // gives an ordinary object.
    const bool isTemplate = parent && parent->IsTemplate();
    Scene* scene = parent ? parent->GetScene() : SceneManager::TargetScene();
    GameObject* g = World::Internals::NewObject(src->Name(), scene, isTemplate);
    g->SetTag(src->Tag());
    g->SetLocalPosition(src->LocalPosition());
    g->SetLocalEulerAngles(src->LocalEulerAngles());
    g->SetLocalScale(src->LocalScale());
    // Done before components are attached, so switching the copy off triggers no callbacks.
    if (!src->ActiveSelf())
        g->SetActive(false);
    map.Add(src, g);
    if (parent)
        g->SetParent(parent, false);
    World::Internals::ReserveComponents(g, src->AllComponents().size());
    for (const auto& c : src->AllComponents()) {
        std::unique_ptr<Component> copy = c->Clone();
        Component* raw = copy.get();
        map.Add(c.get(), raw);
        copies.Add(raw);
        World::Internals::AttachComponent(g, std::move(copy));
    }
    for (const GameObject* child : src->Children())
        CopyTree(child, g, map, copies);
    return g;
}

}  // namespace

GameObject* InstantiateMapped(const GameObject* original, const Vector3* position,
                              const Vector3* euler, GameObject* parent, ObjectMap& map) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is null");
        return nullptr;
    }
    // Held from here to the matching release, so no copied component wakes before its position and
    // references are set.
    World::Internals::HoldWake(true);
    CopyList copies;
    GameObject* copy = CopyTree(original, parent, map, copies);
    if (position)
        copy->SetPosition(*position);
    if (euler)
        copy->SetEulerAngles(*euler);
    // Needs the complete map: a component may refer to an object that was copied after it.
    copies.ForEach([&map](Component* c) { c->RemapReferences(map); });
    // Awake and OnEnable of the copies run in this call, before the caller gets the object, unless
    // a builder or an outer copy still holds them back.
    World::Internals::HoldWake(false);
    return copy;
}

}  // namespace detail

GameObject* Instantiate(const GameObject* original, GameObject* parent) {
    ObjectMap map;
    return detail::InstantiateMapped(original, nullptr, nullptr, parent, map);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Vector3 eulerDegrees,
                        GameObject* parent) {
    ObjectMap map;
    return detail::InstantiateMapped(original, &position, &eulerDegrees, parent, map);
}

void DontDestroyOnLoad(GameObject* go) {
    if (!go || go->IsTemplate())
        return;
    // UnloadScene destroys children along with their root, so a kept object must first become a
    // root itself.
    if (go->Parent())
        go->SetParent(nullptr, true);
    World::Internals::MoveToScene(go, SceneManager::PersistentScene());
}

// Inactive objects are not found. Among active objects of the same name, the one created first
// wins.
GameObject* FindGameObject(const std::string& name) {
    for (GameObject* go : World::Get().AllObjects()) {
        if (go->ActiveInHierarchy() && go->Name() == name)
            return go;
    }
    return nullptr;
}

}  // namespace engine
