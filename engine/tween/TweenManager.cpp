#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/ErrorPolicy.h"
#include "engine/core/GameObject.h"
#include "engine/core/PauseGroup.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/TweenCore.h"

namespace engine::detail {

namespace {

// A tween stands still with the scene of what it moves; a sequence with the scene of what its
// tweens move; one that moves nothing of a scene with the scene it was made in.
bool Frozen(const TweenCore& t) {
    ObjectId id = t.target;
    if (id.IsNull() && t.IsSequence())
        id = static_cast<const SequenceCore&>(t).FirstTarget();
    if (!id.IsNull())
        return PauseGroup::Frozen(Object::Find(id));
    return t.madeInScene != nullptr && t.madeInScene == PauseGroup::FrozenScene();
}

}  // namespace

TweenManager& TweenManager::Get() {
    static TweenManager manager;
    return manager;
}

void TweenManager::EnsureSystem() {
    if (!hookAdded_) {
        hookAdded_ = true;
        // Reset removes every system; ours comes back with the next tween made.
        World::Get().AddResetHook([] {
            TweenManager& m = Get();
            m.systemId_ = -1;
            m.Clear();
            m.autoPlay = true;
            // The held objects are gone with the world; their handles end nothing later.
            m.holds_.clear();
        });
    }
    if (systemId_ < 0) {
        systemId_ = World::Get().AddSystem(World::Phase::AfterUpdate,
                                           [] { Get().Tick(Time::DeltaTime()); });
    }
}

void TweenManager::Add(std::shared_ptr<TweenCore> t) {
    EnsureSystem();
    t->madeInScene = SceneManager::GetActiveScene();
    list_.push_back(std::move(t));
}

void TweenManager::Tick(float dt) {
    if (dirty_)
        Sweep();
    const std::int64_t frame = Time::FrameCount();
    const bool freezing = PauseGroup::FrozenScene() != nullptr;
    ticking_ = true;
    // Tweens made by callbacks during this update are appended and wait for the next one.
    // Nothing is erased from the list while it is walked, so the raw pointers stay valid.
    const std::size_t count = list_.size();
    for (std::size_t i = 0; i < count && i < list_.size(); ++i) {
        TweenCore* t = list_[i].get();
        if (t->killed || t->parent || !t->playing)
            continue;
        if (!t->TargetAlive()) {
            t->MarkKilled();
            dirty_ = true;
            continue;
        }
        if (freezing && Frozen(*t))
            continue;
        if (t->playPending) {
            t->playPending = false;
            if (t->onPlay) {
                auto fn = t->onPlay;
                CallBack(fn, "Tween OnPlay", t->target);
                if (t->killed || t->parent || !t->playing) {
                    dirty_ = true;
                    continue;
                }
            }
        }
        const float advance = t->playFrame == frame ? 0.0f : dt;
        // Its callbacks are guarded one by one; what else throws (a setter, a getter) would
        // throw again next frame, so that tween ends here.
        if (!Guarded("Tween update", t->target, [t, advance] { t->Goto(t->position + advance); }))
            t->MarkKilled();
        if (t->completed || t->killed) {
            t->MarkKilled();
            dirty_ = true;
        }
    }
    ticking_ = false;
    if (clearPending_) {
        clearPending_ = false;
        list_.clear();
        dirty_ = false;
    }
    if (dirty_)
        Sweep();
}

void TweenManager::Sweep() {
    dirty_ = false;
    std::erase_if(list_, [](const std::shared_ptr<TweenCore>& t) {
        return t->killed || t->parent != nullptr;
    });
}

void TweenManager::Clear() {
    for (auto& t : list_)
        t->MarkKilled();
    if (ticking_) {
        clearPending_ = true;  // the update in progress still walks the list
        return;
    }
    list_.clear();
    dirty_ = false;
}

bool TweenManager::AutoPlays(const Object* target) const {
    if (!autoPlay)
        return false;
    if (holds_.empty() || target == nullptr)
        return true;
    const GameObject* go = dynamic_cast<const GameObject*>(target);
    if (go == nullptr) {
        if (const auto* component = dynamic_cast<const Component*>(target))
            go = component->gameObject();
    }
    // Ids are never reused, so the hold of a destroyed owner matches nothing.
    for (; go != nullptr; go = go->Parent()) {
        if (std::find(holds_.begin(), holds_.end(), go->GetInstanceId()) != holds_.end())
            return false;
    }
    return true;
}

void TweenManager::RemoveHold(ObjectId owner) {
    const auto it = std::find(holds_.begin(), holds_.end(), owner);
    if (it != holds_.end())
        holds_.erase(it);
}

int TweenManager::PlayingCount() const {
    return static_cast<int>(std::count_if(list_.begin(), list_.end(), [](const auto& t) {
        return !t->killed && !t->parent && t->playing && !t->completed && t->TargetAlive();
    }));
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(std::count_if(list_.begin(), list_.end(), [](const auto& t) {
        return !t->killed && !t->parent && !t->completed && t->TargetAlive();
    }));
}

void MarkPlayed(TweenCore& t) {
    t.playing = true;
    t.playPending = true;
    t.playFrame = World::Get().InStep() ? Time::FrameCount() : -1;
}

}  // namespace engine::detail
