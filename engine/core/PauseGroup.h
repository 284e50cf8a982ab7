#pragma once
// Pause groups: components that stop together while something else has the player's attention
// (a settings screen over a game). A component joins a named group and names the moments the
// engine withholds from it while the group is paused:
//   PauseGate::Update   the world skips its Update;
//   PauseGate::Pointer  the pointer router gives it no press, release, tap or deselect.
// Nothing else stops: Start, FixedUpdate, LateUpdate, physics, delayed calls, routines, tweens
// and animators run on, and components outside the group are not touched at all, so a pause
// cannot freeze the very popup that caused it. Callbacks the engine does not deliver itself (a
// button's listener, a sensor's event) ask IsPaused(this).
//
// A group may also freeze the active scene whole while it is paused (FreezeActiveScene): then
// every object of that scene is held as if its game's own pause had stopped the clock: no
// frame moment (FixedUpdate, Update, LateUpdate), no pointer moment, no physics step, and its
// tweens, animators, routines and delayed calls stand still, their waits not running out, so
// they go on exactly where they stopped. Objects kept across loads are in no active scene and
// run on: the popup over the game, its counters, the music.
//
// A group is paused while the predicate its owner binds says so. The predicate is asked at the
// moment a member's moment is due, so a change counts at once: a tap right after the pause
// begins is already withheld. Membership belongs to the component (a copy does not inherit it)
// and ends with it. World::Reset forgets every member and predicate; the groups themselves stay,
// so a reference to one remains valid.

#include <functional>
#include <string>
#include <utility>

namespace engine {

class Component;
class Object;
class Scene;

namespace detail {
// Kept by PauseGroup.cpp: false while no group has a member, the case of most frames.
inline bool pauseGroupsHaveMembers = false;
// Kept by PauseGroup.cpp: true while some group freezes the active scene when paused.
inline bool pauseGroupsFreeze = false;
}  // namespace detail

enum class PauseGate : unsigned {
    None = 0,  // a member that only asks IsPaused
    Update = 1u << 0,
    Pointer = 1u << 1,
};

constexpr PauseGate operator|(PauseGate a, PauseGate b) {
    return static_cast<PauseGate>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

class PauseGroup {
  public:
    /// The group of this name, made on first use.
    static PauseGroup& Named(const std::string& name);

    const std::string& Name() const { return name_; }

    /// The group is paused whenever `paused` returns true; replaces an earlier predicate.
    /// Without one the group never pauses.
    void DriveBy(std::function<bool()> paused);
    bool Paused() const;

    /// While paused, the group also holds every object of the active scene (see above).
    void FreezeActiveScene(bool on);
    bool FreezesActiveScene() const { return freezes_; }
    /// The scene some paused group freezes now, else null.
    static const Scene* FrozenScene();
    /// Whether the object (a game object or a component) is in the scene frozen now.
    static bool Frozen(const Object* o);
    /// The same for a component, without finding out what the object is (once a frame each).
    static bool Frozen(const Component* c);

    /// Makes the component a member withholding `gates` (joining again replaces both the
    /// group and the gates). Null is ignored.
    void Join(const Component* c, PauseGate gates);
    /// Ends the membership if it is in this group.
    void Leave(const Component* c);
    bool Has(const Component* c) const;

    /// Whether the component belongs to a group that is paused now.
    static bool IsPaused(const Component* c);
    /// Whether `moment` is withheld from the component now (for the world and the router).
    /// Inline for the frame's sake: without members it costs one test per component.
    static bool Withholds(const Component* c, PauseGate moment) {
        return (detail::pauseGroupsHaveMembers || detail::pauseGroupsFreeze) &&
               MemberWithholds(c, moment);
    }

    PauseGroup(const PauseGroup&) = delete;
    PauseGroup& operator=(const PauseGroup&) = delete;

  private:
    static bool MemberWithholds(const Component* c, PauseGate moment);

    explicit PauseGroup(std::string name) : name_(std::move(name)) {}

    std::string name_;
    std::function<bool()> paused_;
    bool freezes_ = false;
};

}  // namespace engine
