// The five shipped match-3 levels played in their scenes: none is decided by its first fill,
// and each can be won within its moves by a simple greedy player.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/null/NullBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "m3game/Match3GamefieldModel.h"
#include "m3view/Gamefield.h"
#include "m3view/GamefieldBuilder.h"
#include "popups/LossPopup.h"
#include "popups/WinPopup.h"
#include "scenes/GameScenes.h"
#include "shell/MainController.h"
#include "shell/SceneTransition.h"
#include "support/GameSceneWorld.h"

namespace m3viewtest {
namespace {

namespace Game = Tovrel::VantleMatch3Game;
using Game::Match3GamefieldModel;
using Game::TypeDestroyElements;
using Tovrel::VantleM3::Models::IGamefieldElement;

// Each name serves as the scene passed to LoadScene, as the name the active scene must then
// report, and as the RecordProperty key, so renaming a scene means changing it here too.
const char* const kLevels[] = {"Match3Game", "Match3Game_Level_2", "Match3Game_Level_3",
                               "Match3Game_Level_4", "Match3Game_Level_5"};

// Runs the queued animation to its end at once (removals are counted as they end).
void PlayOut(Game::Gamefield* field) {
    // The sequence member can be active again after Complete, so one call may not be enough. The
    // cap of 100 keeps a chain that never settles from hanging the test.
    for (int i = 0; i < 100 && field->sequence.IsActive(); ++i)
        field->sequence.Complete();
    // One frame runs after the last sequence, so that work done per frame has had a turn before
    // the caller reads the field or clicks again.
    engine::NullBackend::RunFrames(1);
}

// A level as it was started: the chosen configuration and what became of it.
struct Play {
    // Stays null until Start has passed all its checks. An ASSERT inside Start leaves only Start,
    // so each caller has to test this pointer before going on.
    Game::Gamefield* field = nullptr;
    std::string config;  // task key and targets, for messages
    std::vector<int> startCounts;
    // Both counters are raised by handlers that hold a reference to this Play, so it must stay at
    // the same address for as long as the field can report a result.
    int wins = 0;
    int losses = 0;
};

class LevelPlayTest : public ::testing::Test {
  protected:
    // The order matters: the data folder comes first, then the backend, then the scene
    // registrations that the load by build index needs. The first scene is loaded because
    // MainController must exist before Start can reach its popups.
    void SetUp() override {
        dataDir = BeginGameSceneWorld("m3play");
        backend.emplace();
        RegisterGameScenes();
        ASSERT_TRUE(
            engine::SceneManager::LoadSceneNow(engine::SceneManager::SceneNameByBuildIndex(0)));
        engine::NullBackend::RunFrames(1);
        ASSERT_NE(MainController::Instance(), nullptr);
    }
    // Start seeds the one shared random source, so it is reset here. Otherwise a later test in the
    // same process would carry on from the last seed.
    void TearDown() override {
        EndGameSceneWorld(backend, dataDir);
        engine::Random::Reset();
    }

    /// Loads the level with the random source seeded, confirms its task as the player does
    /// and plays out the first fill; `play.field` stays null when that fails.
    void Start(const char* scene, std::uint64_t seed, Play& play) {
        // The last game's result popup would lie over the task panel: a player closes it.
        MainController* controller = MainController::Instance();
        controller->winPopup->Hide();
        controller->lossPopup->Hide();
        // One fixture plays many games in a row, so the time scale is set afresh each time and a
        // value left by the previous game cannot change how this one runs.
        engine::Time::SetTimeScale(1.0f);
        // Seeding comes before the load, so that random draws made while the scene is set up
        // repeat for a given seed, as those of the first fill do. Seeded later, they would depend
        // on the games played before.
        engine::Random::Seed(seed);
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        // SetUp uses LoadSceneNow, but here the scene is requested and frames are run to let the
        // change happen. The name check then proves that the search below looks in the new scene
        // and not the old one.
        engine::NullBackend::RunFrames(2);
        ASSERT_EQ(engine::SceneManager::GetActiveScene()->Name(), scene);
        Game::Gamefield* field = engine::FindObjectOfType<Game::Gamefield>();
        ASSERT_NE(field, nullptr);
        // The handlers are added before the task is confirmed, so a win or loss raised during the
        // first fill is counted too. The check for zero wins before the first move depends on
        // this.
        field->Win.Add([&play](int) { ++play.wins; });
        field->Loss.Add([&play](int) { ++play.losses; });
        const auto* builder = engine::FindObjectOfType<Game::GamefieldBuilder>();
        ASSERT_TRUE(builder && builder->Config());
        play.config = builder->Config()->startTextKey;
        play.startCounts.clear();
        // Each target adds its type, data and count to the message: type 0 with data 1 and count
        // 10 appends " 0:1x10". The counts are copied from the configuration, before play can
        // change what is left.
        for (const Target& t : builder->Config()->targets) {
            play.startCounts.push_back(t.count);
            play.config += " " + std::to_string(static_cast<int>(t.targetType)) + ":" +
                           std::to_string(t.data) + "x" + std::to_string(t.count);
        }
        // Tapping the button has to start the game within the call, since the cells are checked
        // right after it with no frame in between.
        ASSERT_TRUE(engine::ScriptedPointer::TapOn("TaskOkButton"));
        ASSERT_FALSE(field->gamefieldCells.empty());
        PlayOut(field);
        // Set last, so a non-null field means that the scene was loaded, the task confirmed and
        // the fill played out.
        play.field = field;
    }

    std::string dataDir;
    std::optional<engine::NullBackend> backend;
};

TEST_F(LevelPlayTest, NoLevelIsWonOrHasATargetMetBeforeTheFirstMove) {
    // Every level is started with seeds 1 to 200, which makes 1000 starts in one fixture.
    constexpr int kSeeds = 200;
    for (const char* level : kLevels) {
        for (int seed = 1; seed <= kSeeds; ++seed) {
            SCOPED_TRACE(std::string(level) + " seed " + std::to_string(seed));
            Play play;
            Start(level, static_cast<std::uint64_t>(seed), play);
            ASSERT_NE(play.field, nullptr);
            EXPECT_EQ(play.wins, 0) << play.config;
            EXPECT_EQ(play.field->moves, 20);
            // The start layouts hold no match, so the fill removes nothing at all.
            EXPECT_EQ(play.field->score, 0) << play.config;
            // This has to be an ASSERT, because the loop below indexes _targets by the size of
            // startCounts.
            ASSERT_EQ(play.field->_targets.size(), play.startCounts.size());
            for (std::size_t t = 0; t < play.startCounts.size(); ++t) {
                EXPECT_GT(play.field->_targets[t].count, 0) << play.config << ", target " << t;
            }
            // The EXPECT checks do not stop the test, so without this return a broken level could
            // repeat its failure for every seed that follows.
            if (HasFailure())
                return;  // one case tells the story
        }
    }
}

TEST_F(LevelPlayTest, EveryTargetOfTheLevelIsShownInOrderWithWhatIsLeft) {
    Play play;
    Start("Match3Game_Level_5", 1, play);
    ASSERT_NE(play.field, nullptr);
    Game::Gamefield* field = play.field;
    ASSERT_EQ(field->_targets.size(), 3u);
    // The third slot is looked up by object name, while the first two come from the field's own
    // members. Renaming the scene object breaks this test even if the display still works.
    const engine::GameObject* image3 = engine::FindGameObject("ImageTarget3");
    const engine::GameObject* text3 = engine::FindGameObject("TextTarget3");
    ASSERT_NE(image3, nullptr) << "the third target has a slot";
    ASSERT_NE(text3, nullptr);
    // The order is first, third, second: the third slot stands between the other two. Target 1 is
    // therefore shown in ImageTarget3 and target 2 in imageTarget2, and the text array must follow
    // the same order.
    const engine::Image* images[] = {field->imageTarget1.Get(),
                                     image3->GetComponent<engine::Image>(),
                                     field->imageTarget2.Get()};
    const engine::Label* texts[] = {field->textTarget1.Get(), text3->GetComponent<engine::Label>(),
                                    field->textTarget2.Get()};
    // These pictures also fix the order of this level's targets: opaque blocker, transparent
    // blocker, below-destroy.
    engine::Sprite* const pictures[] = {field->supertileOpaueBlocker,
                                        field->supertileTransparentBlocker,
                                        field->supertileBellowDestroy};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("target " + std::to_string(k));
        EXPECT_TRUE(images[k]->gameObject()->ActiveInHierarchy());
        EXPECT_TRUE(texts[k]->gameObject()->ActiveInHierarchy());
        EXPECT_EQ(images[k]->sprite(), pictures[k]);
        EXPECT_EQ(texts[k]->text(), std::to_string(field->_targets[k].count));
    }
    // In a row, in order, none on top of another.
    const float x0 = images[0]->gameObject()->Position().x;
    const float x1 = images[1]->gameObject()->Position().x;
    const float x2 = images[2]->gameObject()->Position().x;
    EXPECT_LT(x0, x1);
    EXPECT_LT(x1, x2);
    // The two gaps may differ by at most one unit: positions 100, 200 and 300.5 pass with gaps of
    // 100 and 100.5.
    EXPECT_NEAR(x1 - x0, x2 - x1, 1.0f);

    // What is left follows the play.
    field->_targets[1].count = 1;
    // The count is written by hand, so the labels change only through this call. The middle target
    // is used because its label is the one found by name.
    field->UpdateTargets();
    EXPECT_EQ(texts[1]->text(), "1");
}

// ---- A greedy player ------------------------------------------------------------------------

// What a player would value in removing the element at `index`, given the open targets.
class Greedy {
  public:
    // Keeps references only, so the field and its model must outlive it, and gamefieldModel must
    // not be null. PlayGreedy builds a new one for each choice.
    explicit Greedy(const Game::Gamefield& field) : field_(field), model_(*field.gamefieldModel) {}

    /// The best swap of two neighbours by what its matches remove, or {-1, -1}.
    std::pair<int, int> Choose() const {
        std::pair<int, int> best{-1, -1};
        // Starting at 0 with a strict comparison means a worthless swap is never chosen. Between
        // equal values the first one found wins, going row by row from the top.
        int bestValue = 0;
        const int cols = model_.Cols();
        const int rows = model_.Rows();
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                const int a = model_.ColRowToGamefieldIndex(col, row);
                // Looking only right and down visits each neighbouring pair once. A 4 by 4 field
                // gives 12 pairs across and 12 down.
                for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                    if (col + dc >= cols || row + dr >= rows)
                        continue;
                    const int b = model_.ColRowToGamefieldIndex(col + dc, row + dr);
                    const int value = Value(a, b);
                    if (value > bestValue) {
                        bestValue = value;
                        best = {a, b};
                    }
                }
            }
        }
        return best;
    }

  private:
    // The data value is compared for Element targets only; blocker and below-destroy targets match
    // by type alone.
    bool Open(TargetType type, int data = 0) const {
        return std::any_of(field_._targets.begin(), field_._targets.end(), [&](const Target& t) {
            return t.count > 0 && t.targetType == type &&
                   (type != TargetType::Element || t.data == data);
        });
    }
    std::optional<TypeDestroyElements> Kind(int i) const {
        return Match3GamefieldModel::KindOf(model_.GetGamefieldElement(i));
    }
    // The colour an element matches by, or 0 for what never matches.
    int Colour(const std::vector<const IGamefieldElement*>& cells, int i) const {
        // Reads the given cells and not the model, so the same rule works on a layout with two
        // elements swapped. A transparent blocker keeps its colour here: it can be part of a match
        // although Swappable refuses to move it.
        const IGamefieldElement* e = cells[static_cast<std::size_t>(i)];
        if (e == nullptr)
            return 0;
        const auto kind = Match3GamefieldModel::KindOf(e);
        if (kind && (*kind == TypeDestroyElements::OPAQUE_BLOCKER ||
                     *kind == TypeDestroyElements::BELOW_DESTROY ||
                     *kind == TypeDestroyElements::ELEMENTS_OF_TYPE))
            return 0;
        return e->ElementGamefieldType();
    }
    bool Swappable(int i) const {
        const IGamefieldElement* e = model_.GetGamefieldElement(i);
        return e != nullptr && Kind(i) != TypeDestroyElements::TRANSPARENT_BLOCKER;
    }

    // Estimates a swap without making it. The result is 0 when the swap cannot be made or matches
    // nothing, and at least 1 otherwise, which is what Choose needs to tell them apart.
    int Value(int a, int b) const {
        if (!Swappable(a) || !Swappable(b))
            return 0;
        const int cols = model_.Cols();
        const int rows = model_.Rows();
        // A copy of the element pointers. The trial swap below reorders this copy, and the model
        // stays as it is.
        std::vector<const IGamefieldElement*> cells(static_cast<std::size_t>(cols * rows));
        for (int i = 0; i < cols * rows; ++i)
            cells[static_cast<std::size_t>(i)] = model_.GetGamefieldElement(i);
        // A type supertile swapped with a neighbour removes every element of that type.
        for (const auto& [s, other] : {std::pair{a, b}, std::pair{b, a}}) {
            if (Kind(s) == TypeDestroyElements::ELEMENTS_OF_TYPE) {
                const int type = Colour(cells, other);
                // With six ordinary elements of the type, the result is 5 + 6 * 6 = 41 if that
                // type is an open target and 5 + 6 * 1 = 11 if not. If the neighbour has no
                // colour, it stays at 5.
                int value = 5;
                for (int i = 0; i < cols * rows; ++i) {
                    if (type != 0 && Colour(cells, i) == type)
                        value += Removal(cells, i);
                }
                return value;
            }
        }
        std::swap(cells[static_cast<std::size_t>(a)], cells[static_cast<std::size_t>(b)]);
        std::vector<int> matched;
        // Only lines through the two swapped cells are examined, since the swap cannot create a
        // line anywhere else.
        for (int at : {a, b}) {
            const auto [col, row] = model_.GamefieldIndexToColRow(at);
            const int colour = Colour(cells, at);
            if (colour == 0)
                continue;
            for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                // The run starts with the cell itself and grows forwards, then backwards. From
                // column 2 with equal neighbours at 3 and 1 it becomes 2, 3, 1 and counts as a
                // match of three.
                std::vector<int> run{at};
                for (int k = 1;; ++k) {
                    const int c = col + dc * k, r = row + dr * k;
                    if (c >= cols || r >= rows)
                        break;
                    const int i = model_.ColRowToGamefieldIndex(c, r);
                    if (Colour(cells, i) != colour)
                        break;
                    run.push_back(i);
                }
                for (int k = 1;; ++k) {
                    const int c = col - dc * k, r = row - dr * k;
                    if (c < 0 || r < 0)
                        break;
                    const int i = model_.ColRowToGamefieldIndex(c, r);
                    if (Colour(cells, i) != colour)
                        break;
                    run.push_back(i);
                }
                if (run.size() >= 3) {
                    matched.insert(matched.end(), run.begin(), run.end());
                }
            }
        }
        if (matched.empty())
            return 0;
        // A cell where a horizontal and a vertical run cross was added twice. Sorting first lets
        // unique drop the repeat, so its removal is valued once.
        std::sort(matched.begin(), matched.end());
        matched.erase(std::unique(matched.begin(), matched.end()), matched.end());
        // The comparison acts as 0 or 1, so the bonus needs more than three cells: three give 1,
        // four give 17, five give 21. Two separate threes made by one swap count as six and give
        // 25.
        int value = 1 + 4 * static_cast<int>(matched.size() > 3) * static_cast<int>(matched.size());
        for (int i : matched) {
            value += Removal(cells, i);
            const auto [col, row] = model_.GamefieldIndexToColRow(i);
            // Opaque blockers beside a match take a hit.
            for (const auto& [dc, dr] :
                 {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                // The bonus is added per contact, so an opaque blocker touching two matched cells
                // adds 24.
                const int c = col + dc, r = row + dr;
                if (c < 0 || r < 0 || c >= cols || r >= rows)
                    continue;
                const int n = model_.ColRowToGamefieldIndex(c, r);
                if (Match3GamefieldModel::KindOf(cells[static_cast<std::size_t>(n)]) ==
                        TypeDestroyElements::OPAQUE_BLOCKER &&
                    Open(TargetType::SupertileOpaueBlocker))
                    value += 12;
            }
            // Whatever stands above a removed cell comes down, a below-destroy element too.
            for (int r = row - 1; r >= 0; --r) {
                // Row 0 is the top, so smaller rows lie above. The bonus comes once per matched
                // cell below: under a below-destroy element, a vertical match of three adds 75 and
                // a horizontal one 25.
                const int n = model_.ColRowToGamefieldIndex(col, r);
                if (Match3GamefieldModel::KindOf(cells[static_cast<std::size_t>(n)]) ==
                        TypeDestroyElements::BELOW_DESTROY &&
                    Open(TargetType::SupertileBellowDestroy))
                    value += 25;
            }
        }
        // Lower matches shake more of the field.
        value += model_.GamefieldIndexToColRow(a).second / 4;
        // The row bonus uses integer division, so rows 0 to 3 add nothing and rows 4 to 7 add 1.
        // It is small enough to act mostly as a tie-breaker.
        return value;
    }

    // The weights rank what helps an open target above everything else: 20 for a transparent
    // blocker, 12 for an opaque one, 6 for an element of a wanted type. Without an open target
    // these fall to 1, 0 and 1.
    int Removal(const std::vector<const IGamefieldElement*>& cells, int i) const {
        const IGamefieldElement* e = cells[static_cast<std::size_t>(i)];
        const auto kind = Match3GamefieldModel::KindOf(e);
        if (kind == TypeDestroyElements::TRANSPARENT_BLOCKER)
            return Open(TargetType::SupertileTransparentBlocker) ? 20 : 1;
        if (kind == TypeDestroyElements::OPAQUE_BLOCKER)
            return Open(TargetType::SupertileOpaueBlocker) ? 12 : 0;
        if (!kind && e != nullptr)
            return Open(TargetType::Element, e->ElementGamefieldType()) ? 6 : 1;
        return 2;  // a line or cross goes off
    }

    const Game::Gamefield& field_;
    const Match3GamefieldModel& model_;
};

// A booster where it plainly helps a target: a column cleared under a below-destroy element
// brings it down at once; a single hit on one of the last blockers. True when one was used.
bool UseBooster(Game::Gamefield& field) {
    const Match3GamefieldModel& model = *field.gamefieldModel;
    // True when a target of this type still needs between 1 and atMost pieces. The calls with 1
    // save a booster for the very last blocker, while 100 works as a loose upper limit.
    const auto open = [&](TargetType type, int atMost) {
        return std::any_of(field._targets.begin(), field._targets.end(), [&](const Target& t) {
            return t.targetType == type && t.count > 0 && t.count <= atMost;
        });
    };
    // Choosing the booster and then clicking a cell is what applies it. The callers put this last
    // in their conditions, so nothing is spent unless the element and the target both fit.
    const auto use = [&](Game::BoosterType type, int index) {
        if (field.boosters[type] <= 0)
            return false;
        field.OnBoosterClick(static_cast<int>(type));
        field.GamefieldCell_OnClick(field.gamefieldCells[static_cast<std::size_t>(index)].Get());
        return true;
    };
    const int cols = model.Cols();
    const int rows = model.Rows();
    // The bottom row is left out because the booster is aimed at the bottom cell of the column,
    // which has to lie below the element.
    for (int row = 0; row < rows - 1; ++row) {
        for (int col = 0; col < cols; ++col) {
            const int i = model.ColRowToGamefieldIndex(col, row);
            const auto kind = Match3GamefieldModel::KindOf(model.GetGamefieldElement(i));
            if (kind == TypeDestroyElements::BELOW_DESTROY &&
                open(TargetType::SupertileBellowDestroy, 100) &&
                use(Game::BoosterType::VerticalCol, model.ColRowToGamefieldIndex(col, rows - 1)))
                return true;
        }
    }
    // Only the second row from the bottom is checked: a single hit removes one cell, which is
    // enough only when the element stands directly above the bottom row.
    for (int col = 0; col < cols; ++col) {
        const int above = model.ColRowToGamefieldIndex(col, rows - 2);
        if (Match3GamefieldModel::KindOf(model.GetGamefieldElement(above)) ==
                TypeDestroyElements::BELOW_DESTROY &&
            open(TargetType::SupertileBellowDestroy, 100) &&
            use(Game::BoosterType::OneElement, model.ColRowToGamefieldIndex(col, rows - 1)))
            return true;
    }
    for (int i = 0; i < cols * rows; ++i) {
        const auto kind = Match3GamefieldModel::KindOf(model.GetGamefieldElement(i));
        if ((kind == TypeDestroyElements::OPAQUE_BLOCKER &&
             open(TargetType::SupertileOpaueBlocker, 1)) ||
            (kind == TypeDestroyElements::TRANSPARENT_BLOCKER &&
             open(TargetType::SupertileTransparentBlocker, 1))) {
            if (use(Game::BoosterType::OneElement, i))
                return true;
        }
    }
    return false;
}

// One level played by the greedy player; true when it is won.
bool PlayGreedy(Play& play) {
    // Each round uses a booster if one helps, otherwise swaps two cells, and plays the result out
    // before choosing again.
    Game::Gamefield* field = play.field;
    bool stuck = false;  // the last choice was refused: take the field's own hint
    // A refused swap costs no move, so the move counter alone would not end the loop. The limit of
    // 200 actions does.
    for (int action = 0; action < 200 && play.wins == 0 && play.losses == 0; ++action) {
        if (UseBooster(*field)) {
            PlayOut(field);
            continue;
        }
        // After a refusal the field is unchanged and Choose would return the same pair again, so
        // the hint is taken instead. The hint also serves when Choose finds nothing.
        auto [a, b] = stuck ? std::pair{-1, -1} : Greedy(*field).Choose();
        if (a < 0 && field->combinationFoundData) {
            a = field->combinationFoundData->firstElementIndex;
            b = field->combinationFoundData->secondElementIndex;
        }
        // Neither a valued swap nor a hint is left. The game then has no result, and the caller's
        // check that every game ends reports it.
        if (a < 0)
            break;
        const int moves = field->moves;
        field->GamefieldCell_OnClick(field->gamefieldCells[static_cast<std::size_t>(a)].Get());
        field->GamefieldCell_OnClick(field->gamefieldCells[static_cast<std::size_t>(b)].Get());
        // Must finish before the next round, because a tap made while the sequence plays does not
        // select a cell.
        PlayOut(field);
        // An accepted swap lowers the counter, for example from 20 to 19; an equal count means it
        // was refused.
        stuck = field->moves == moves;
    }
    return play.wins > 0;
}

TEST_F(LevelPlayTest, AGreedyPlayerWinsEveryLevelWithinItsMovesOnAtLeastHalfTheSeeds) {
    constexpr int kSeeds = 20;
    for (const char* level : kLevels) {
        int wins = 0;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            SCOPED_TRACE(std::string(level) + " seed " + std::to_string(seed));
            Play play;
            // Seeds 1001 to 1020 are used, apart from the 1 to 200 of the first-fill test.
            Start(level, 1000u + static_cast<std::uint64_t>(seed), play);
            ASSERT_NE(play.field, nullptr);
            if (PlayGreedy(play)) {
                ++wins;
                EXPECT_GE(play.field->moves, 0);
            }
            // The sum catches a game that stopped without a result as well as one that reported
            // its result twice.
            EXPECT_EQ(play.wins + play.losses, 1) << "every game ends, once";
        }
        RecordProperty(level, wins);
        std::printf("[ greedy   ] %s: won %d of %d\n", level, wins, kSeeds);
        // At least 10 of the 20 games must be won. As an EXPECT it lets the remaining levels be
        // played and recorded even when one falls short.
        EXPECT_GE(wins, kSeeds / 2) << level;
    }
}

}  // namespace
}  // namespace m3viewtest
