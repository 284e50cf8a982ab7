/*
 * Checks scene loading by journaling: Marker components and a sceneLoaded listener append to one
 * list of strings, and tests compare its order after a load. The fixture installs a two-scene
 * build list, and tests either load at once with LoadSceneNow or request a load that a later World
 * step carries out. Further tests cover refused scenes, a background load held before activation,
 * and a replaced scene that a surviving object still names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// One list for component moments and load notices, so their relative order can be compared. A test
// clears it again before the part it measures.
std::vector<std::string> events;

class Marker : public ComponentT<Marker> {
  public:
    void Awake() override { events.push_back("Awake " + Name()); }
    void Start() override { events.push_back("Start " + Name()); }
    void OnDestroy() override { events.push_back("OnDestroy " + Name()); }
};

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        Log::SetEcho(false);
        Log::Clear();
        events.clear();
        // The position in this list is the build index: First is 0 and Second is 1.
        SceneManager::SetBuildList({
            {"First",
             [](Scene&) {
                 GameObject* keep = GameObject::Create("keeper");
                 keep->AddComponent<Marker>();
                 // Exempts the keeper from the unload, which is why the journal later has an
                 // OnDestroy entry for first-only but none for the keeper.
                 DontDestroyOnLoad(keep);
                 GameObject::Create("first-only")->AddComponent<Marker>();
             }},
            {"Second", [](Scene&) { GameObject::Create("second-only")->AddComponent<Marker>(); }},
        });
        SceneManager::sceneLoaded().Add([](Scene* s, LoadSceneMode mode) {
            // A load in a mode other than Single would get a trailing "+", so an expected "loaded
            // First" checks the mode as well.
            events.push_back("loaded " + s->Name() + (mode == LoadSceneMode::Single ? "" : "+"));
        });
    }
    void TearDown() override {
        World::Reset();
        SceneManager::SetBuildList({});
    }
};

TEST_F(SceneTest, DirectLoadHappensAtTheEndOfTheFrameAndKeepsMarkedObjects) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("First"));
    // An immediate load wakes the components and reports the scene, but no Start appears: that
    // waits for the next step.
    EXPECT_EQ(events,
              (std::vector<std::string>{"Awake keeper", "Awake first-only", "loaded First"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->BuildIndex(), 0);
    // Held as a Ref because the object dies in the step below; the Ref then tests false, where a
    // raw pointer would dangle.
    Ref<GameObject> firstOnly = FindGameObject("first-only");
    events.clear();

    ASSERT_TRUE(SceneManager::LoadScene(1));
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "First");  // not yet
    // First still gets its frame: both Start entries come before the load, then first-only is
    // destroyed before Second is built.
    World::Get().Step(0.016f);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Second");
    EXPECT_FALSE(firstOnly);
    EXPECT_NE(FindGameObject("keeper"), nullptr);
    // The new scene's components start in the step that loaded it, so the frame drawn after
    // it shows what their Start prepared.
    EXPECT_EQ(events, (std::vector<std::string>{"Start keeper", "Start first-only",
                                                "OnDestroy first-only", "Awake second-only",
                                                "loaded Second", "Start second-only"}));
}

TEST_F(SceneTest, UnknownSceneLogsItsNameAndTheCurrentSceneStays) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("First"));
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_FALSE(SceneManager::LoadScene(7));
    // The background form reports a refusal with a null operation rather than false, so callers
    // must test it before use.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    World::Get().Step(0.016f);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "First");
    EXPECT_TRUE(Log::ContainsError("Nowhere"));
    EXPECT_TRUE(Log::ContainsError("build index 7"));
    EXPECT_EQ(SceneManager::SceneNameByBuildIndex(1), "Second");
    EXPECT_EQ(SceneManager::BuildIndexOf("Second"), 1);
}

TEST_F(SceneTest, BackgroundLoadWaitsForActivation) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("First"));
    auto op = SceneManager::LoadSceneAsync("Second");
    ASSERT_NE(op, nullptr);
    // Set before any step runs, since the load could otherwise activate during the five steps
    // below.
    op->allowSceneActivation = false;
    int completed = 0;
    op->completed.Add([&] { ++completed; });
    for (int i = 0; i < 5; ++i)
        World::Get().Step(0.1f);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "First");
    EXPECT_FALSE(op->IsDone());
    // While activation is withheld, progress rests at 0.9 and the operation is not done, so code
    // that waits for IsDone before setting the flag would wait forever.
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    op->allowSceneActivation = true;
    // One step after permission is enough to switch scenes, finish the operation and fire
    // completed once.
    World::Get().Step(0.1f);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Second");
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(completed, 1);
}

}  // namespace

namespace {

// Leaves an object behind while its scene is being unloaded.
class LeavesAnHeir : public ComponentT<LeavesAnHeir> {
  public:
    // Runs in the middle of the unload, yet the new object belongs to the scene being left and
    // survives it.
    void OnDestroy() override { GameObject::Create("heir"); }
};

}  // namespace

// A replaced scene is freed once nothing points at it; one that an object still names stays
// readable for as long as that object lives (under ASan a freed one would be caught here).
TEST_F(SceneTest, AReplacedSceneStaysWhileAnObjectStillNamesIt) {
    SceneManager::SetBuildList({
        {"Leaving", [](Scene&) { GameObject::Create("leaver")->AddComponent<LeavesAnHeir>(); }},
        {"Plain", [](Scene&) { GameObject::Create("plain"); }},
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("Leaving"));
    // Unloading Leaving destroys the leaver, whose OnDestroy creates the heir looked up next.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Plain"));
    GameObject* heir = FindGameObject("heir");
    ASSERT_NE(heir, nullptr);
    // Each further load gives the replaced scene another chance to be freed; the heir must keep it
    // readable, though no longer loaded, through all three.
    for (int load = 0; load < 3; ++load) {
        ASSERT_TRUE(SceneManager::LoadSceneNow("Plain"));
        ASSERT_NE(heir->GetScene(), nullptr);
        EXPECT_EQ(heir->GetScene()->Name(), "Leaving");
        EXPECT_FALSE(heir->GetScene()->IsLoaded());
    }
    // Removes the last object naming Leaving, so the next load runs with nothing holding that
    // scene and must still succeed.
    DestroyImmediate(heir);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Plain"));
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Plain");
    EXPECT_NE(FindGameObject("plain"), nullptr);
}
