#include "catchgame/RandomAnimatorBehaviour.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

void RandomAnimatorBehaviour::OnStateEnter(engine::Animator& animator,
                                           const engine::AnimatorStateInfo& stateInfo,
                                           int layerIndex) {
    if (m_StateNames.empty()) {
        // Nothing to choose from: an animator set up this way stays in its state instead of
        // reading past the end of the list.
        engine::Log::Error("RandomAnimatorBehaviour: no state names to choose from in state '" +
                           stateInfo.name + "'");
        return;
    }
    const int index = engine::Random::Range(0, static_cast<int>(m_StateNames.size()));
    animator.Play(m_StateNames[static_cast<std::size_t>(index)], layerIndex);
}
