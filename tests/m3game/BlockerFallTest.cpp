// Complications, falls and generation: where new elements come from (start layout,
// complication cells, random), freezing of transparent blockers, the falling pass with its
// diagonal roll, collection of below-destroy elements, opaque blocker hits, freeing of matched
// transparent blockers, and the hint's filter.

#include <algorithm>
#include <functional>

#include "M3GameFixture.h"

namespace m3gametest {
namespace {

using M3::Matchers::MatchElementsData;

class BlockerFallTest : public M3GameTest {
  protected:
    std::unique_ptr<ProbeModel> Build(int cols, int rows,
                                      std::shared_ptr<Match3GamefieldStartConfig> config,
                                      int opaque, int below, int transparent) {
        generator = MakeGenerator(cols, rows);
        return std::make_unique<ProbeModel>(generator, std::move(config), StandardMatchers(),
                                            Supertiles(), opaque, below, transparent);
    }
    void Queue(const std::vector<std::string>& tokens) {
        for (const auto& t : tokens) {
            generator->queue.push_back(templates.Get(t));
        }
    }
    static std::vector<std::string> Before(const std::vector<std::string>& lines,
                                           const std::string& stop) {
        const auto end = std::find(lines.begin(), lines.end(), stop);
        return std::vector<std::string>(lines.begin(), end);
    }
};

TEST_F(BlockerFallTest, StartLayoutIsWrittenFromTheBottomRowUp) {
    auto config = std::make_shared<Match3GamefieldStartConfig>();
    // Plain type 2, an opaque blocker, a type-4 transparent blocker; then a code above 3,
    // which leaves its cell to the random generator like the cells the layout does not reach.
    config->elements = {{2, 0}, {0, 1}, {4, 3}, {1, 7}};
    auto model = Build(3, 3, config, 0, 0, 0);
    Queue({"1", "3", "5", "3", "1", "3"});
    Trace t(*model);
    model->Start();

    EXPECT_EQ(Picture(*model), (std::vector<std::string>{"3 1 3", "1 3 5", "2 O2 t4"}));
    EXPECT_EQ(t.lastState, GamefieldStateType::UserInput);
    EXPECT_TRUE(generator->queue.empty());
    EXPECT_EQ(model->GeneratedCounter(), 9);
    EXPECT_FALSE(model->CellsForComplications().has_value());
    // Not frozen during the first fill: the blocker fell from the top row like the others.
    const auto fill = Before(t.lines, "state CheckMatches");
    EXPECT_NE(std::find(fill.begin(), fill.end(), "created 2 t4"), fill.end());
    EXPECT_NE(std::find(fill.begin(), fill.end(), "moved 2>8 t4"), fill.end());
}

TEST_F(BlockerFallTest, ComplicationListPositionsDecideTheKind) {
    // Cells are drawn as (batch, column), repeats drawn again: opaque (0,0) (0,0) (1,3),
    // below-destroy (1,3) (2,2), transparent (2,2) (2,1); the transparent type draw is 4.
    engine::Random::SetSource(std::make_unique<engine::ScriptedRandom>(
        std::vector<int>{0, 0, 0, 0, 1, 3, 1, 3, 2, 2, 2, 2, 2, 1, 4}));
    auto model = Build(4, 3, nullptr, 2, 1, 1);
    using Cell = Match3GamefieldModel::ColRow;
    ASSERT_TRUE(model->CellsForComplications().has_value());
    EXPECT_EQ(*model->CellsForComplications(), (std::vector<Cell>{{0, 0}, {1, 3}, {2, 2}, {2, 1}}));

    Queue({"1", "2", "1", "3", "2", "1", "2", "1"});
    Trace t(*model);
    model->Start();
    // Batch x lands in row Rows - 1 - x, column y.
    EXPECT_EQ(Picture(*model), (std::vector<std::string>{"2 t4 B 1", "3 2 1 O2", "O2 1 2 1"}));
    EXPECT_EQ(t.lastState, GamefieldStateType::UserInput);
}

TEST_F(BlockerFallTest, LayoutThenComplicationPairThenRandomPerGeneratedCell) {
    struct Case {
        const char* name;
        int cols, rows;
        std::vector<std::pair<int, int>> layout;
        int opaque, below, transparent;
        std::vector<int> draws;            // cell choice at construction, then type draws
        std::vector<std::string> randoms;  // the generator's plain draws, in order
        std::vector<std::string> made;     // one per call, batch by batch, left to right
    };
    const std::vector<Case> cases = {
        // Batch 0: the layout's plain type 2 takes the cell although the opaque pair (0, 0)
        // names it too; code 7 leaves its cell to the below-destroy pair (0, 1); a negative
        // code is a plain element. Batch 1 lies past the layout: the transparent pair (1, 2)
        // with the highest type. Batch 2 is a refill: only random elements.
        {"layout before pairs",
         3,
         2,
         {{2, 0}, {1, 7}, {3, -1}},
         1,
         1,
         1,
         {0, 0, 0, 1, 1, 2, 5},
         {"4", "1", "5", "4", "1"},
         {"2", "B", "3", "4", "1", "t5", "5", "4", "1"}},
        // Entries past the field's size never reach a refill.
        {"layout longer than the field",
         3,
         1,
         {{1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}, {4, 3}},
         0,
         0,
         0,
         {},
         {"4", "5", "4"},
         {"1", "2", "3", "4", "5", "4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        engine::Random::SetSource(std::make_unique<engine::ScriptedRandom>(c.draws));
        auto config = std::make_shared<Match3GamefieldStartConfig>();
        config->elements = c.layout;
        auto model = Build(c.cols, c.rows, config, c.opaque, c.below, c.transparent);
        Queue(c.randoms);
        std::vector<std::string> made;
        for (std::size_t n = 0; n < c.made.size(); ++n) {
            made.push_back(Token(model->GetNewGameFieldElement(static_cast<int>(n) % c.cols, 0)));
        }
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(model->GeneratedCounter(), static_cast<int>(c.made.size()));
        EXPECT_TRUE(generator->queue.empty());
    }
}

TEST_F(BlockerFallTest, OneBelowDestroyIsPlacedOnTheFirstFill) {
    for (int seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        Fresh();
        engine::Random::Seed(static_cast<std::uint64_t>(seed));
        auto model = Build(5, 5, nullptr, 0, 1, 0);
        Trace t(*model);
        model->Start();
        const auto fill = Before(t.lines, "state CheckMatches");
        const auto placed = std::count_if(fill.begin(), fill.end(), [](const std::string& line) {
            return line.rfind("created", 0) == 0 && line.size() > 2 &&
                   line.compare(line.size() - 2, 2, " B") == 0;
        });
        EXPECT_EQ(placed, 1);
        EXPECT_EQ(t.lastState, GamefieldStateType::UserInput);
    }
}

TEST_F(BlockerFallTest, ComplicationCountsMustFitTheField) {
    struct Case {
        int cols, rows, opaque, below, transparent;
        bool rejected;
    };
    const std::vector<Case> cases = {
        {2, 2, 2, 2, 1, true},  {2, 2, 2, 1, 1, false}, {3, 1, 0, 0, 4, true},
        {1, 1, 1, 0, 0, false}, {1, 1, 0, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        Fresh();
        if (!c.rejected) {
            auto model = Build(c.cols, c.rows, nullptr, c.opaque, c.below, c.transparent);
            EXPECT_EQ(model->CellsForComplications()->size(),
                      static_cast<std::size_t>(c.opaque + c.below + c.transparent));
            continue;
        }
        try {
            Build(c.cols, c.rows, nullptr, c.opaque, c.below, c.transparent);
            ADD_FAILURE() << "accepted";
        } catch (const M3::Exception& e) {
            const std::string message = e.what();
            const std::string size = std::to_string(c.cols) + " x " + std::to_string(c.rows);
            EXPECT_NE(message.find(size), std::string::npos) << message;
            EXPECT_NE(message.find(std::to_string(c.opaque + c.below + c.transparent) + " cells"),
                      std::string::npos)
                << message;
        }
    }
}

TEST_F(BlockerFallTest, LayoutFailures) {
    struct Case {
        std::pair<int, int> entry;
        const char* log;
    };
    const std::vector<Case> cases = {
        {{9, 0}, nullptr},
        {{9, 3}, "Can't find TRANSPARENT_BLOCKER 9"},
    };
    for (const auto& c : cases) {
        Fresh();
        auto config = std::make_shared<Match3GamefieldStartConfig>();
        config->elements = {c.entry};
        auto model = Build(1, 1, config, 0, 0, 0);
        try {
            model->Start();
            ADD_FAILURE() << "started";
        } catch (const M3::Exception& e) {
            EXPECT_STREQ(e.what(), "Element prefab for generate is null.");
        }
        if (c.log) {
            EXPECT_TRUE(engine::Log::ContainsError(c.log));
        }
    }
}

TEST_F(BlockerFallTest, TransparentBlockersFreezeFromTheFirstCheckOn) {
    const std::vector<std::string> field = {"1 2 3 1", "4 t5 1 2", "3 3 4 3"};
    {
        auto placed = Place({"1 2 3 1", "4 t5 1 2", "3 . 4 3"});
        EXPECT_FALSE(placed->IsActivateFreezeMoveTransparentBlocker());
        EXPECT_TRUE(placed->EmptyCellUnderElement(5));
    }
    auto model = StartWith(field);
    EXPECT_TRUE(model->IsActivateFreezeMoveTransparentBlocker());
    model->Set(9, nullptr);
    model->Set(10, nullptr);
    EXPECT_FALSE(model->EmptyCellUnderElement(5));  // frozen
    EXPECT_TRUE(model->EmptyCellUnderElement(6));   // a plain element still falls
}

TEST_F(BlockerFallTest, DiagonalRollRightThenLeftThenNew) {
    struct Case {
        const char* name;
        std::string top;
        std::string middle;
        std::vector<int> emptied;
        std::vector<std::string> queue;
        std::vector<std::string> pass;  // events of one falling pass
    };
    // The blocker t5 stands at index 5; the cell under it is index 9.
    const std::vector<Case> cases = {
        {"right", "1 2 3 1", "4 t5 1 2", {9}, {}, {"moved 6>9 1", "moved 2>6 3"}},
        {"right is a blocker", "1 2 3 1", "4 t5 t1 2", {9}, {}, {"moved 4>9 4", "moved 0>4 1"}},
        // An empty right cell under a blocker of its own leaves the pass's result false.
        {"right is empty", "1 2 t3 1", "4 t5 1 2", {6, 9}, {}, {"moved 4>9 4", "moved 0>4 1"}},
        {"neither", "1 2 3 1", "t4 t5 t1 2", {9}, {"2"}, {"created 9 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        auto model = StartWith({c.top, c.middle, "3 3 4 3"});
        IGamefieldElement* blocker = model->GetGamefieldElement(5);
        for (int i : c.emptied) {
            model->Set(i, nullptr);
        }
        Queue(c.queue);
        const int generated = model->GeneratedCounter();
        EXPECT_TRUE(model->ProcessFall());
        EXPECT_EQ(trace->lines, c.pass);
        // A roll makes its element straight from the generator, outside the batches.
        EXPECT_EQ(model->GeneratedCounter(), generated);

        // The rest of the cascade fills every cell; the frozen blocker moves only if a
        // reshuffle (which exchanges any two occupied cells) takes it along.
        model->Handle_OnNextState(model->FallState());
        EXPECT_EQ(trace->lastState, GamefieldStateType::UserInput);
        EXPECT_TRUE(TransparentBlockersMovedOnlyByReshuffles(trace->lines));
        if (std::find(trace->lines.begin(), trace->lines.end(), "state MixField") ==
            trace->lines.end()) {
            EXPECT_EQ(model->GetGamefieldElement(5), blocker);
        }
        for (int i = 0; i < 12; ++i) {
            EXPECT_NE(model->GetGamefieldElement(i), nullptr) << i;
        }
    }
}

TEST_F(BlockerFallTest, EmptyCellUnderABlockerClearsTheResultSoALaterRollStillRuns) {
    auto model = StartWith({"1 2 3 1", "4 t5 t1 2", "3 5 4 3", "5 1 5 5"});
    model->Set(9, nullptr);   // under t5
    model->Set(14, nullptr);  // the bottom cell of column 2
    EXPECT_TRUE(model->ProcessFall());
    // The 4 falling sets the result; the empty cell under t5 sets it back, so t1 (visited
    // next, with the cell under it just emptied) still rolls its right neighbour in, and the
    // 1 above that neighbour follows. t5 comes after a roll and waits for the next pass.
    EXPECT_EQ(trace->lines,
              (std::vector<std::string>{"moved 10>14 4", "moved 7>10 2", "moved 3>7 1"}));
}

TEST_F(BlockerFallTest, MatchUnderAFrozenBlockerIsFilledByARollBeforeRest) {
    auto model = StartWith({"1 2 3 1", "4 t5 1 2", "3 3 4 3"});
    model->SwapElements(10, 11);  // 3 3 3 4 in the bottom row, under the blocker
    const auto& lines = trace->lines;
    const auto firstCheck = std::find(lines.begin(), lines.end(), "state CheckMatches");
    ASSERT_NE(firstCheck, lines.end());
    const auto secondCheck = std::find(firstCheck + 1, lines.end(), "state CheckMatches");
    // The element that fell next to the blocker rolls under it in the second pass, when the
    // pass's result is still false as the blocker is visited.
    EXPECT_NE(std::find(firstCheck, secondCheck, "moved 6>9 3"), secondCheck);
    EXPECT_EQ(trace->lastState, GamefieldStateType::UserInput);
    EXPECT_EQ(Token(model->GetGamefieldElement(5)), "t5");
}

TEST_F(BlockerFallTest, BelowDestroyCollectedRightToLeftAtACheckWithoutMatches) {
    auto model = Place({"1 2 3 1", "2 3 1 1", "B 1 B 2"});
    IGamefieldElement* left = model->GetGamefieldElement(8);
    IGamefieldElement* right = model->GetGamefieldElement(10);
    Trace t(*model);
    model->Handle_OnNextState(model->FallState());
    ASSERT_GE(t.lines.size(), 5u);
    ASSERT_EQ(std::vector<std::string>(t.lines.begin(), t.lines.begin() + 5),
              (std::vector<std::string>{"state Fall", "state CheckMatches", "match [B]",
                                        "match [B]", "state Fall"}));
    using M3::Events::Data::MatchFoundEventData;
    EXPECT_EQ(Data<MatchFoundEventData>(t.events.at(0)).MatchedElements.at(0), right);
    EXPECT_EQ(Data<MatchFoundEventData>(t.events.at(1)).MatchedElements.at(0), left);
    EXPECT_EQ(t.lastState, GamefieldStateType::UserInput);

    // Outside the bottom row nothing is collected.
    auto higher = Place({"1 B 3", "2 3 1"});
    EXPECT_FALSE(higher->PostProcessMatches());
    EXPECT_EQ(Token(higher->GetGamefieldElement(1)), "B");
}

TEST_F(BlockerFallTest, BelowDestroyReachingTheBottomInACascadeWaitsForACheckWithoutMatches) {
    auto model = StartWith({
        "1 2 B 4",
        "2 3 1 4",
        "3 4 1 2",
        "4 1 3 1",
    });
    IGamefieldElement* below = model->GetGamefieldElement(2);
    model->SwapElements(14, 15);  // 1 1 1 under the below-destroy element
    std::size_t collectedAt = 0;
    int collected = 0;
    for (std::size_t i = 0, e = 0; i < trace->lines.size(); ++i) {
        if (trace->lines[i].rfind("state", 0) == 0) {
            continue;
        }
        const auto* m = trace->events.at(e++).DataAs<M3::Events::Data::MatchFoundEventData>();
        if (m && m->MatchedElements == std::vector<IGamefieldElement*>{below}) {
            ++collected;
            collectedAt = i;
        }
    }
    ASSERT_EQ(collected, 1);
    // First thing of its check: the check processed no match before collecting it.
    EXPECT_EQ(trace->lines.at(collectedAt - 1), "state CheckMatches");
    EXPECT_EQ(trace->lastState, GamefieldStateType::UserInput);
}

TEST_F(BlockerFallTest, OpaqueBlockerTakesOneHitPerMatch) {
    auto model = Place({"1 1 1", "2 O3 2"});
    IGamefieldElement* blocker = model->GetGamefieldElement(4);
    Trace t(*model);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3; ++i) {
            model->Set(i, generator->GenerateElement(templates.Get("1")));
        }
        model->ProcessMatch(MatchElementsData({0, 1, 2}, nullptr, 1, 1));
    }
    // Its own MatchFound comes before the match's own on the third match.
    EXPECT_EQ(t.lines, (std::vector<std::string>{"match [1 1 1]", "match [1 1 1]", "match [O0]",
                                                 "match [1 1 1]"}));
    EXPECT_EQ(Data<M3::Events::Data::MatchFoundEventData>(t.events.at(2)).MatchedElements,
              std::vector<IGamefieldElement*>{blocker});
    EXPECT_EQ(model->GetGamefieldElement(4), nullptr);
    // The hits were taken by the instance; the template still gives full blockers.
    EXPECT_EQ(Match3GamefieldModel::AsSupertile(templates.Get("O3"))->data(), 3);

    // Next to two cells of one match: still one hit.
    auto corner = Place({"1 1 2", "O2 1 3"});
    corner->ProcessMatch(MatchElementsData({0, 1, 4}, nullptr, 0, 1));
    EXPECT_EQ(Token(corner->GetGamefieldElement(3)), "O1");

    // The match's hit comes before its supertiles fire: the line then takes the last hit
    // and lists the blocker itself.
    auto withLine = Place({"1 V1 1", "2 O2 2"});
    Trace lineTrace(*withLine);
    withLine->ProcessMatch(MatchElementsData({0, 1, 2}, nullptr, 1, 1));
    EXPECT_EQ(lineTrace.lines, (std::vector<std::string>{"deleted []", "deleted [O0]",
                                                         "deleted [V1]", "match [1 . 1]"}));
}

TEST_F(BlockerFallTest, MatchedTransparentBlockerLeavesAPlainElement) {
    struct Case {
        const char* name;
        std::vector<std::string> field;
        std::function<void(ProbeModel&)> act;
        std::vector<std::string> lines;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"matched",
         {"t2 2 2"},
         [](ProbeModel& m) {
             m.ProcessMatch(MatchElementsData({0, 1, 2}, nullptr, 1, 2));
         },
         // Standing in the match, the blocker is activated like every supertile there (an
         // empty list) before the match is raised.
         {"deleted []", "match [t2 2 2]", "created 0 2"},
         "2 . ."},
        {"result supertile in its cell",
         {"2 t2 2 2"},
         [this](ProbeModel& m) {
             m.ProcessMatch(MatchElementsData({0, 1, 2, 3}, templates.Get("H1"), 1, 2));
         },
         {"deleted []", "match [2 t2 2 2]", "created 1 H2"},
         ". H2 . ."},
        // Removed by a line of its own match before the match is processed: the snapshot still
        // names it, so its cell gets the plain element.
        {"line in the same match",
         {"t2 H2 2"},
         [](ProbeModel& m) {
             m.ProcessMatch(MatchElementsData({0, 1, 2}, nullptr, 1, 2));
         },
         {"deleted []", "deleted []", "deleted [2]", "deleted [t2 H2]", "match [. . .]",
          "created 0 2"},
         "2 . ."},
        {"deleted by a line",
         {"t2 1 3"},
         [](ProbeModel& m) {
             m.DeleteHorizontalLine({1, 0});
         },
         {"deleted []"},
         ". . ."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        auto model = Place(c.field);
        Trace t(*model);
        c.act(*model);
        EXPECT_EQ(t.lines, c.lines);
        EXPECT_EQ(Picture(*model).at(0), c.after);
    }
}

TEST_F(BlockerFallTest, NeighboursInOrderLeftRightUpDown) {
    auto model = Place({"1 2 3", "4 5 1", "2 . 4"});
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "2 4"},
        {4, "4 1 2 ."},
        {8, ". 1"},
        {7, "2 4 5"},
    };
    for (const auto& [index, expected] : cases) {
        std::string got;
        for (const auto* e : model->GetNeighboursElements(index)) {
            got += (got.empty() ? "" : " ") + Token(e);
        }
        EXPECT_EQ(got, expected) << index;
    }
    EXPECT_THROW(model->GetNeighboursElements(9), std::out_of_range);
}

TEST_F(BlockerFallTest, HintNeverNamesATransparentBlockerOrAnEmptyCell) {
    // The core would propose 0 <-> 1 (a 1 into the empty cell) or 4 <-> 5 (the blocker);
    // the only swap left is 8 <-> 9.
    auto model = Place({"1 . 1 1", "t2 3 2 2", "1 4 1 1"});
    const auto hint = model->GetFirstPossibleCombination();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->firstElementIndex, 8);
    EXPECT_EQ(hint->secondElementIndex, 9);

    const std::vector<std::pair<std::string, bool>> movable = {
        {"1", true}, {"H1", true}, {"O2", true}, {"B", true}, {"T", true}, {"t3", false}};
    for (const auto& [token, expected] : movable) {
        model->Set(0, generator->GenerateElement(templates.Get(token)));
        EXPECT_EQ(model->CanMoveElement(0), expected) << token;
    }
    EXPECT_FALSE(model->CanMoveElement(1));  // empty
}

}  // namespace
}  // namespace m3gametest
