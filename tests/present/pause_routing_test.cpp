// The pointer under a pause group: members that withhold the pointer get none of its moments
// while their group is paused, yet still catch it; everything outside the group is served.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PresentFixture.h"
#include "Probe.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/core/PauseGroup.h"
#include "engine/ui/Button.h"

namespace present_test {
namespace {

using engine::GameObject;
using engine::PauseGate;
using engine::PauseGroup;
using engine::ScriptedPointer;
using Strings = std::vector<std::string>;

bool paused = false;

class PauseRoutingTest : public PresentTest {
  protected:
    void SetUp() override {
        PresentTest::SetUp();
        Probe::Log().clear();
        paused = false;
        group().DriveBy([] { return paused; });
        MakeCamera();
        // The member lies over an outsider: a paused member must not let the tap through.
        bottle = MakeWorldTarget("Bottle", {0, 0, 0}, "Default", 2);
        bottle->AddComponent<Probe>();
        MakeWorldTarget("Table", {0, 0, 0}, "Default", 1)->AddComponent<Probe>();
        cell = MakeWorldTarget("Cell", {3, 0, 0});
        cell->AddComponent<Probe>();
        group().Join(bottle->GetComponent<Probe>(), PauseGate::Pointer);
        group().Join(cell->GetComponent<Probe>(), PauseGate::Update);

        // The popup that pauses: outside the group, its button goes on working.
        GameObject* canvas = MakeCanvas();
        GameObject* go = MakeImage("Close", canvas, {700, 400}, {200, 120});
        go->AddComponent<engine::Button>()->onClick.Add([] { ++closes; });
        closes = 0;
    }
    static PauseGroup& group() { return PauseGroup::Named("RoutingPause"); }
    static Strings Taken() {
        Strings out = Probe::Log();
        Probe::Log().clear();
        return out;
    }

    GameObject* bottle = nullptr;
    GameObject* cell = nullptr;
    static inline int closes = 0;
};

TEST_F(PauseRoutingTest, APausedMemberCatchesTheTapButGetsNoneOfItsMoments) {
    // Set and tapped at once: the first tap after the pause begins is already withheld.
    paused = true;
    ASSERT_TRUE(ScriptedPointer::TapOn(bottle));
    EXPECT_EQ(Taken(), Strings{}) << "neither the member nor the object under it";

    ASSERT_TRUE(ScriptedPointer::TapOn(cell));
    EXPECT_EQ(Taken(), (Strings{"Cell:down", "Cell:up", "Cell:click"}))
        << "a member that withholds only its Update is still tapped";
    ASSERT_TRUE(ScriptedPointer::TapOn("Close"));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Taken(), Strings{"Cell:deselect"});

    paused = false;
    ASSERT_TRUE(ScriptedPointer::TapOn(bottle));
    EXPECT_EQ(Taken(), (Strings{"Bottle:down", "Bottle:up", "Bottle:click"}));

    group().Leave(bottle->GetComponent<Probe>());
    paused = true;
    ASSERT_TRUE(ScriptedPointer::TapOn(bottle));
    EXPECT_EQ(Taken(), (Strings{"Bottle:down", "Bottle:up", "Bottle:click"})) << "left the group";
}

TEST_F(PauseRoutingTest, EachMomentOfAPressCountsTheStateWhenItIsDue) {
    const engine::Vector2 at{640, 360};  // the bottle, in the middle of the screen
    struct Case {
        const char* name;
        bool atPress;
        bool atRelease;
        Strings taken;
    };
    const Case cases[] = {
        {"paused for the press only", true, false, {"Bottle:up", "Bottle:click"}},
        {"paused for the release only", false, true, {"Bottle:down"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paused = c.atPress;
        ScriptedPointer::Press(at);
        engine::NullBackend::RunFrames(1);
        paused = c.atRelease;
        ScriptedPointer::Release(at);
        engine::NullBackend::RunFrames(1);
        EXPECT_EQ(Taken(), c.taken);
    }

    // The bottle was pressed last; a press elsewhere under the pause deselects it silently.
    paused = true;
    ASSERT_TRUE(ScriptedPointer::TapOn(cell));
    EXPECT_EQ(Taken(), (Strings{"Cell:down", "Cell:up", "Cell:click"}));
    paused = false;
    ASSERT_TRUE(ScriptedPointer::TapOn(bottle));
    EXPECT_EQ(Taken(), (Strings{"Cell:deselect", "Bottle:down", "Bottle:up", "Bottle:click"}));
}

}  // namespace
}  // namespace present_test
