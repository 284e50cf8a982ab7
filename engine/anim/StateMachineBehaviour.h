#pragma once
// A behaviour attached to a state of an Animator: told when the state is entered and left.
// Each animator holds its own copies (templates copy them), so a behaviour may keep state.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Animator;

struct AnimatorStateInfo {
    std::string name;
    float length = 0.0f;          // seconds of one pass
    float normalizedTime = 0.0f;  // passes played: 0.5 = half way through the first pass
    bool loop = false;
};

class StateMachineBehaviour {
  public:
    virtual ~StateMachineBehaviour() = default;
    virtual std::unique_ptr<StateMachineBehaviour> Clone() const = 0;

    /// The state has just been entered (its first frame is already shown). Playing another
    /// state from here is allowed.
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                              int /*layerIndex*/) {}
    /// The state is being left for another one.
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                             int /*layerIndex*/) {}
};

/// `class Mine : public StateMachineBehaviourT<Mine>` gets Clone() from its copy constructor.
template <class Self>
class StateMachineBehaviourT : public StateMachineBehaviour {
  public:
    std::unique_ptr<StateMachineBehaviour> Clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

}  // namespace engine
