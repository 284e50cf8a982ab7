// The scene table is the build list: every scene the game builds sits at its place in the
// table, and the indices the code relies on (0 holds the persistent objects, the match-3 exit
// loads the map by index) name the scenes they should.

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "ShellFixture.h"
#include "engine/core/Scene.h"
#include "shell/SceneNames.h"

TEST_F(ShellTest, TheGameBuildsEverySceneOfTheTableAtItsIndex) {
    UseBuildList({});
    const int count = static_cast<int>(SceneNames::SCENE_COUNT);
    ASSERT_EQ(engine::SceneManager::SceneCountInBuildSettings(), count);
    for (int i = 0; i < count; ++i) {
        const std::string name = SceneNames::FLOW[i].name;
        SCOPED_TRACE(name);
        EXPECT_EQ(engine::SceneManager::SceneNameByBuildIndex(i), name);
        EXPECT_EQ(engine::SceneManager::BuildIndexOf(name), i);
        EXPECT_EQ(SceneNames::BuildIndex(name), i);
    }
    EXPECT_EQ(engine::SceneManager::SceneNameByBuildIndex(0), "ChangeLanguage");
    EXPECT_EQ(engine::SceneManager::SceneNameByBuildIndex(SceneNames::MAP_BUILD_INDEX), "MapScene");
    EXPECT_EQ(SceneNames::MAP_BUILD_INDEX, 1);
    EXPECT_EQ(SceneNames::BuildIndex("NoSuchScene"), -1);
}
