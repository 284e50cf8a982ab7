// A swipe ends its press: however long the finger stays down after the swap and wherever in the
// starting cell it lifts, the lift is no tap, so the swap leaves nothing selected.

#include "ViewFixture.h"
#include "engine/input/PointerRouter.h"
#include "m3view/SwipeToSwap.h"

namespace m3viewtest {
namespace {

// No match, and one working swap: (1,0) with (1,1) lines up three 1s in the top row.
const std::vector<std::string> kField = {"1 2 1 4", "2 1 3 5", "3 4 5 2", "4 5 2 3"};

class SwipeReleaseTest : public ViewTest {
  protected:
    engine::Vector2 Centre(int col, int row) const {
        engine::Vector2 p;
        EXPECT_TRUE(engine::PointerRouter::TapPointOf(Cell(col, row)->gameObject(), p));
        return p;
    }
};

TEST_F(SwipeReleaseTest, AShortSwipeLiftedInsideItsCellLeavesNothingSelected) {
    struct Case {
        const char* name;
        int toCol, toRow;
        bool matches;
    };
    const Case cases[] = {{"a swap that matches", 1, 1, true}, {"one that goes back", 2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Gamefield* f = StartLevel(kField, {MakeTarget(TargetType::Element, 1, 10)});
        f->gameObject()->AddComponent<Game::SwipeToSwap>()->gamefield = f;
        generator->refills = {1, 1, 2};
        const engine::Vector2 from = Centre(1, 0);
        const engine::Vector2 to = Centre(c.toCol, c.toRow);
        // Two fifths of the way: past the swipe's threshold, still inside the starting cell.
        const engine::Vector2 lift{from.x + (to.x - from.x) * 0.4f,
                                   from.y + (to.y - from.y) * 0.4f};
        engine::ScriptedPointer::Press(from);
        Frames(1);
        engine::ScriptedPointer::Move(lift);
        Frames(1);
        ASSERT_EQ(engine::PointerRouter::ObjectAt(lift), Cell(1, 0)->gameObject());
        // The finger stays down until the field is still again, then lifts.
        PlayOut();
        const std::size_t heard = sounds.size();
        engine::ScriptedPointer::Release(lift);
        Frames(1);
        EXPECT_EQ(sounds.size(), heard) << "no select sound on the lift";
        EXPECT_FALSE(field->firstSelectedCell);
        EXPECT_FALSE(FrameShown(Cell(1, 0)));
        EXPECT_EQ(field->moves, c.matches ? 19 : 20);
    }
}

}  // namespace
}  // namespace m3viewtest
