#pragma once
// Animator: a state machine of animation states on one object. Each state shows an
// AnimationClip (keyframed position offset, scale, rotation and colour) for its length, once
// or looping. Transitions go to another state when a trigger is fired (SetTrigger) or when a
// state that does not loop has played to its end. Behaviours attached to a state hear when it
// is entered and left; animation events call an operation at a time within a state.
//
//   auto* anim = go->AddComponent<Animator>();
//   anim->AddState("Idle");                          // the first state is the default one
//   anim->AddState("Closing", closingClip);
//   anim->AddTransition(Animator::kAnyState, "Closing", "sceneClosing");
//   anim->AddEvent("Closing", closingClip.length, transition, &SceneTransition::OnAnimationOver);
//
// Timing: animators advance once a frame after the components' Update, on scaled time. A
// trigger stays set until a transition of the current state (or of any state) uses it, or
// until ResetTrigger; at most one transition is taken per frame, and the state it enters
// shows its first frame at once. Play(name) enters a state at once. Events fire when the
// state's time reaches theirs (events at time 0 on entering the state, and again at each
// loop); an event whose component has been destroyed is skipped.
//
// Colour: the animator hands colours to its colour target, a function given with
// SetColorTarget, or else every component of its object that implements AnimatedColor.
//
// One layer only (index 0): layer arguments are accepted for the sake of behaviours that
// pass theirs on.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

/// For renderers and UI graphics that an animator may tint.
class AnimatedColor {
  public:
    virtual ~AnimatedColor() = default;
    virtual void SetAnimatedColor(Color color) = 0;
};

class Animator : public ComponentT<Animator> {
  public:
    /// As the `from` of a transition: whatever state is current.
    static constexpr const char* kAnyState = "";

    Animator() = default;
    Animator(const Animator& o);
    Animator& operator=(const Animator&) = delete;
    ~Animator() override;

    // --- set-up (by a scene builder) ---
    /// Adds a state; the first one added is the default state, entered when the animator
    /// first runs. Adding a name again replaces that state's clip.
    void AddState(const std::string& name, AnimationClip clip = {});
    void SetDefaultState(const std::string& name);
    /// Goes from `from` (or any state) to `to` when `trigger` is fired.
    void AddTransition(const std::string& from, const std::string& to, const std::string& trigger);
    /// Goes from `from` to `to` when `from` (which should not loop) has played to its end.
    void AddExitTransition(const std::string& from, const std::string& to);
    /// Attaches a behaviour to a state; the animator owns it.
    template <class B, class... A>
    B* AddBehaviour(const std::string& state, A&&... args) {
        auto b = std::make_unique<B>(std::forward<A>(args)...);
        B* raw = b.get();
        AttachBehaviour(state, std::move(b));
        return raw;
    }
    /// Calls `fn` when the state's time reaches `time`; skipped once `owner` (may be null) has
    /// been destroyed. A copy of the animator calls the same function.
    void AddEvent(const std::string& state, float time, std::function<void()> fn,
                  const Object* owner = nullptr);
    /// Calls `(component->*method)()`; a copy made from a template calls the copy's component.
    template <class T, class C>
    void AddEvent(const std::string& state, float time, T* component, void (C::*method)()) {
        static_assert(std::is_base_of_v<Component, T>, "events call a component");
        static_assert(std::is_base_of_v<C, T>, "the operation must be the component's");
        AddEventTo(state, time, component,
                   [method](Component* c) { (static_cast<T*>(c)->*method)(); });
    }
    void SetColorTarget(std::function<void(GameObject&, Color)> target) {
        colorTarget_ = std::move(target);
    }

    // --- play ---
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    /// Enters the state at once, `normalizedTime` of the way into it. An unknown name is
    /// logged and ignored.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0.0f);
    /// The current state's name; empty before the animator first runs.
    const std::string& CurrentStateName() const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;

    /// Advances by `dt` seconds (the frame update calls it with the scaled frame time).
    void Advance(float dt);

    // --- component moments ---
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const ObjectMap& map) override;
    const char* TypeName() const override { return "Animator"; }
    void Describe(StateWriter& out) const override;

  private:
    struct EventEntry {
        float time = 0.0f;
        std::function<void()> fn;
        ObjectId owner{};
        Ref<Component> component;  // member form
        std::function<void(Component*)> call;
        bool memberForm = false;
    };
    struct State {
        std::string name;
        AnimationClip clip;
        float speed = 1.0f;
        std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;
        std::vector<EventEntry> events;
    };
    struct Transition {
        std::string from;  // empty = any state
        std::string to;
        std::string trigger;  // empty = at the end of `from`
    };

    int FindState(std::string_view name) const;
    State* StateNamed(const std::string& name, const char* what);
    void AttachBehaviour(const std::string& state, std::unique_ptr<StateMachineBehaviour> b);
    void AddEventTo(const std::string& state, float time, Component* component,
                    std::function<void(Component*)> call);
    void Enter(int index, float normalizedTime);
    bool TakeTriggerTransition();
    bool TakeExitTransition();
    /// Fires the current state's events with from < time <= to (from < 0 takes in time 0).
    /// False when an event changed the state or destroyed the animator.
    bool FireEvents(float from, float to);
    void Apply(float t);
    AnimatorStateInfo InfoOf(int index) const;
    bool Alive() const;

    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<std::string> triggers_;
    std::function<void(GameObject&, Color)> colorTarget_;
    int default_ = -1;
    int current_ = -1;
    float time_ = 0.0f;      // seconds into the current pass
    int passes_ = 0;         // full passes played in the current state
    bool finished_ = false;  // a state that does not loop reached its end
    float speed_ = 1.0f;
    std::uint64_t serial_ = 0;  // bumped on every state entry
    int enterDepth_ = 0;
    Vector3 appliedOffset_{};
    bool registered_ = false;
};

}  // namespace engine
