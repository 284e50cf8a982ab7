#include "engine/core/PauseGroup.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct Member {
    PauseGroup* group = nullptr;
    PauseGate gates = PauseGate::None;
};

struct PauseState {
    // Groups are never freed: components and the shell hold references to them.
    std::map<std::string, std::unique_ptr<PauseGroup>, std::less<>> groups;
    // By id, generation included: a new object in a freed slot is never taken for a member.
    std::unordered_map<std::uint64_t, Member> members;
    bool hookAdded = false;
    bool sweeping = false;
};

PauseState& S() {
    static PauseState s;
    return s;
}

std::uint64_t Key(const Component* c) {
    const ObjectId id = c->GetInstanceId();
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

ObjectId IdOf(std::uint64_t key) {
    return {static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key)};
}

void NoteMembers() {
    detail::pauseGroupsHaveMembers = !S().members.empty();
}

void NoteFreezes() {
    detail::pauseGroupsFreeze = false;
    for (const auto& [name, group] : S().groups)
        detail::pauseGroupsFreeze = detail::pauseGroupsFreeze || group->FreezesActiveScene();
}

bool Gates(PauseGate set, PauseGate moment) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(moment)) != 0;
}

// Members go with their scene; forgetting them at the end of the frame keeps the lookup in
// the frame's Update pass empty (and free) in scenes that have no members.
void SweepDestroyed() {
    std::erase_if(S().members,
                  [](const auto& entry) { return !Object::IsAlive(IdOf(entry.first)); });
    NoteMembers();
}

// Reset forgets what the groups were told (members and predicates) but keeps the groups.
void EnsureResetHook() {
    PauseState& s = S();
    if (s.hookAdded)
        return;
    s.hookAdded = true;
    World::Get().AddResetHook([] {
        PauseState& st = S();
        st.members.clear();
        NoteMembers();
        st.sweeping = false;  // Reset removed the sweep; the next join adds it again
        for (auto& [name, group] : st.groups) {
            group->DriveBy(nullptr);
            group->FreezeActiveScene(false);
        }
    });
}

void EnsureSweep() {
    PauseState& s = S();
    if (s.sweeping)
        return;
    s.sweeping = true;
    World::Get().AddSystem(World::Phase::EndOfFrame, SweepDestroyed);
}

const Member* Find(const Component* c) {
    const PauseState& s = S();
    if (!c || s.members.empty())
        return nullptr;
    const auto it = s.members.find(Key(c));
    return it == s.members.end() ? nullptr : &it->second;
}

}  // namespace

PauseGroup& PauseGroup::Named(const std::string& name) {
    PauseState& s = S();
    const auto it = s.groups.find(name);
    if (it != s.groups.end())
        return *it->second;
    EnsureResetHook();
    std::unique_ptr<PauseGroup> group(new PauseGroup(name));
    PauseGroup& ref = *group;
    s.groups.emplace(name, std::move(group));
    return ref;
}

void PauseGroup::DriveBy(std::function<bool()> paused) {
    paused_ = std::move(paused);
}

bool PauseGroup::Paused() const {
    return paused_ && paused_();
}

void PauseGroup::Join(const Component* c, PauseGate gates) {
    if (!c)
        return;
    EnsureSweep();
    SweepDestroyed();
    S().members[Key(c)] = Member{this, gates};
    NoteMembers();
}

void PauseGroup::Leave(const Component* c) {
    const Member* m = Find(c);
    if (m && m->group == this) {
        S().members.erase(Key(c));
        NoteMembers();
    }
}

bool PauseGroup::Has(const Component* c) const {
    const Member* m = Find(c);
    return m && m->group == this;
}

bool PauseGroup::IsPaused(const Component* c) {
    const Member* m = Find(c);
    return m && m->group->Paused();
}

void PauseGroup::FreezeActiveScene(bool on) {
    freezes_ = on;
    NoteFreezes();
}

const Scene* PauseGroup::FrozenScene() {
    if (!detail::pauseGroupsFreeze)
        return nullptr;
    for (const auto& [name, group] : S().groups) {
        if (group->freezes_ && group->Paused())
            return SceneManager::GetActiveScene();
    }
    return nullptr;
}

namespace {

// The scene test first: objects kept across loads never ask the groups' predicates.
bool InFrozenScene(const GameObject* go) {
    return go != nullptr && go->GetScene() == SceneManager::GetActiveScene() &&
           PauseGroup::FrozenScene() != nullptr;
}

}  // namespace

bool PauseGroup::Frozen(const Object* o) {
    if (!o || !detail::pauseGroupsFreeze)
        return false;
    if (const auto* c = dynamic_cast<const Component*>(o))
        return InFrozenScene(c->gameObject());
    return InFrozenScene(dynamic_cast<const GameObject*>(o));
}

bool PauseGroup::Frozen(const Component* c) {
    return c != nullptr && detail::pauseGroupsFreeze && InFrozenScene(c->gameObject());
}

bool PauseGroup::MemberWithholds(const Component* c, PauseGate moment) {
    if (Frozen(c))
        return true;
    const Member* m = Find(c);
    return m && Gates(m->gates, moment) && m->group->Paused();
}

}  // namespace engine
