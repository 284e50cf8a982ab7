// Swipe to swap on the playing field: a drag of more than a third of a cell towards a neighbour
// is the two taps, through the cells' own tap path; a shorter drag stays a tap; a drag off the
// field is nothing.

#include <cmath>

#include "ViewFixture.h"
#include "engine/input/PointerRouter.h"
#include "m3game/view/SwipeToSwap.h"

namespace m3viewtest {
namespace {

// No match, and one working swap: (1,0) with (1,1) lines up three 1s in the top row.
const std::vector<std::string> kField = {"1 2 1 4", "2 1 3 5", "3 4 5 2", "4 5 2 3"};

class SwipeTest : public ViewTest {
  protected:
    Gamefield* Start() {
        Gamefield* f = StartLevel(kField, {MakeTarget(TargetType::Element, 1, 10)});
        f->gameObject()->AddComponent<Game::SwipeToSwap>()->gamefield = f;
        return f;
    }
    static engine::Vector2 Centre(const GamefieldCell* cell) {
        engine::Vector2 p;
        EXPECT_TRUE(engine::PointerRouter::TapPointOf(cell->gameObject(), p));
        return p;
    }
    /// Screen pixels from one cell's centre to the next one's.
    engine::Vector2 Pitch() const {
        const engine::Vector2 a = Centre(Cell(0, 0));
        return {Centre(Cell(1, 0)).x - a.x, Centre(Cell(0, 1)).y - a.y};
    }
    /// Presses on the cell, drags by `cells` of a cell (screen directions, y down) in a few
    /// steps, and lets go.
    void Drag(int col, int row, engine::Vector2 cells) const {
        const engine::Vector2 from = Centre(Cell(col, row));
        const engine::Vector2 pitch = Pitch();
        engine::ScriptedPointer::Press(from);
        Frames(1);
        for (int step = 1; step <= 4; ++step) {
            const float t = static_cast<float>(step) / 4.0f;
            engine::ScriptedPointer::Move(
                {from.x + cells.x * pitch.x * t, from.y + cells.y * pitch.y * t});
            Frames(1);
        }
        engine::ScriptedPointer::Release({from.x + cells.x * pitch.x, from.y + cells.y * pitch.y});
        Frames(1);
    }
};

TEST_F(SwipeTest, ASwipeIsTheTwoTapsOfAnAcceptedSwap) {
    Start();
    generator->refills = {1, 1, 2};
    Drag(1, 0, {0.0f, 0.4f});
    // The same sounds, move and sequence as tapping (1,0) and then (1,1).
    EXPECT_EQ(sounds,
              (std::vector<engine::AudioClip*>{selectSound, swapSound, fallSound, fallSound}));
    EXPECT_FALSE(FrameShown(Cell(1, 0)));
    EXPECT_FALSE(FrameShown(Cell(1, 1)));
    EXPECT_FALSE(field->firstSelectedCell);
    EXPECT_EQ(field->moves, 19);
    PlayOut();
    EXPECT_EQ(CellPicture(),
              (std::vector<std::string>{"1 1 2 4", "2 2 3 5", "3 4 5 2", "4 5 2 3"}));
}

TEST_F(SwipeTest, TheDragsDirectionPicksTheNeighbour) {
    struct Case {
        int col, row;
        engine::Vector2 drag;  // in cells, screen directions
        int toCol, toRow;
    };
    const Case cases[] = {
        {1, 1, {0.5f, 0.1f}, 2, 1},
        {1, 1, {-0.45f, -0.2f}, 0, 1},
        {2, 2, {0.1f, -0.6f}, 2, 1},
        {2, 2, {-0.2f, 0.35f}, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.col << "," << c.row);
        Fresh();
        Start();
        GamefieldElement* moving = Cell(c.col, c.row)->Element();
        const engine::Vector3 target =
            Cell(c.toCol, c.toRow)->Element()->gameObject()->LocalPosition();
        Drag(c.col, c.row, c.drag);
        // None of these swaps matches: the two trade places and come back, half a second each.
        ASSERT_TRUE(field->sequence.IsPlaying());
        Seconds(0.5f);
        EXPECT_NEAR(moving->gameObject()->LocalPosition().x, target.x, 0.05f);
        EXPECT_NEAR(moving->gameObject()->LocalPosition().y, target.y, 0.05f);
        PlayOut();
        EXPECT_EQ(CellPicture(), kField);
        EXPECT_EQ(field->moves, 20);
    }
}

TEST_F(SwipeTest, AShortDragIsATapAndADragOffTheFieldIsNothing) {
    Start();
    Drag(1, 0, {0.0f, 0.3f});
    EXPECT_TRUE(FrameShown(Cell(1, 0)));
    EXPECT_EQ(field->firstSelectedCell.Get(), Cell(1, 0));
    EXPECT_EQ(sounds, (std::vector<engine::AudioClip*>{selectSound}));

    // Towards no neighbour: no tap at all, the selection stays as it was.
    Drag(0, 0, {-0.6f, 0.0f});
    EXPECT_FALSE(FrameShown(Cell(0, 0)));
    EXPECT_EQ(field->firstSelectedCell.Get(), Cell(1, 0));
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(CellPicture(), kField);
}

TEST_F(SwipeTest, ASwipeAwayFromAnEarlierSelectionSwapsItsOwnPair) {
    Start();
    generator->refills = {1, 1, 2};
    Tap(3, 3);
    ASSERT_EQ(field->firstSelectedCell.Get(), Cell(3, 3));
    Drag(1, 0, {0.0f, 0.5f});
    EXPECT_FALSE(FrameShown(Cell(3, 3)));
    EXPECT_EQ(field->moves, 19);
    PlayOut();
    EXPECT_EQ(CellPicture(),
              (std::vector<std::string>{"1 1 2 4", "2 2 3 5", "3 4 5 2", "4 5 2 3"}));

    // Swiping from the cell already selected adds only the neighbour's tap.
    Tap(0, 0);
    const std::size_t before = sounds.size();
    Drag(0, 0, {0.5f, 0.0f});
    EXPECT_EQ(sounds[before], swapSound) << "no second select sound";
    EXPECT_FALSE(field->firstSelectedCell);
}

}  // namespace
}  // namespace m3viewtest
