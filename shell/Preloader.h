#pragma once
// The preloader scene: waits 4 seconds of game time, then opens the map for a player who has
// completed a scene, or the opening scene for a new one. It also carries the scene names of
// the map and the games.

#include <string>

#include "engine/core/Component.h"
#include "shell/SceneNames.h"

class Preloader : public engine::ComponentT<Preloader> {
  public:
    static constexpr const char* SCENE_MAP = SceneNames::MAP;
    static constexpr const char* SCENE_ARCANOID = SceneNames::ARCANOID;
    static constexpr const char* SCENE_WATER_COLOR_SORT_PUZZLE =
        SceneNames::WATER_COLOR_SORT_PUZZLE;
    static constexpr const char* SCENE_CATAPULT = SceneNames::CATAPULT;
    static constexpr const char* SCENE_MATCH3_GAME_LEVEL_1 = SceneNames::MATCH3_GAME_LEVEL_1;
    static constexpr const char* SCENE_MATCH3_GAME_LEVEL_2 = SceneNames::MATCH3_GAME_LEVEL_2;
    static constexpr const char* SCENE_MATCH3_GAME_LEVEL_3 = SceneNames::MATCH3_GAME_LEVEL_3;
    static constexpr const char* SCENE_MATCH3_GAME_LEVEL_4 = SceneNames::MATCH3_GAME_LEVEL_4;
    static constexpr const char* SCENE_MATCH3_GAME_LEVEL_5 = SceneNames::MATCH3_GAME_LEVEL_5;

    /// Seconds of game time the preloader shows before it opens the next scene.
    static constexpr float LOAD_DELAY = 4.0f;

    bool isLoadScene = false;

    /// Waits LOAD_DELAY seconds of scaled time, then loads `nameScene` directly.
    void LoadScene(const std::string& nameScene);

    void Awake() override;
    void Update() override;

    const char* TypeName() const override { return "Preloader"; }
    void Describe(engine::StateWriter& out) const override {
        out.Field("isLoadScene", isLoadScene);
    }
};
