#pragma once
// The retry and exit actions of a match-3 level's own buttons.

#include "engine/core/Component.h"

namespace Tovrel::VantleMatch3Game {

class Match3SceneController : public engine::ComponentT<Match3SceneController> {
  public:
    /// Time back to normal and the same level again (by build index), directly.
    void OnAgainClickButton();
    /// Time back to normal and the map by its build index (SceneNames::MAP_BUILD_INDEX), directly.
    void OnExitClickButton();

    const char* TypeName() const override { return "Match3SceneController"; }
};

}  // namespace Tovrel::VantleMatch3Game
