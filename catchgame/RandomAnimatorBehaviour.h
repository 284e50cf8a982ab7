#pragma once
// Attached to an animation state: on entering it, plays one of a few other states chosen at
// random, so that objects sharing one animator do not all move alike.

#include <string>
#include <vector>

#include "engine/anim/StateMachineBehaviour.h"

class RandomAnimatorBehaviour : public engine::StateMachineBehaviourT<RandomAnimatorBehaviour> {
  public:
    std::vector<std::string> m_StateNames;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;
};
