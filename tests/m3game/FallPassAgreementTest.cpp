// The falling pass against a straightforward one written here from its rules, on many random
// fields of plain elements, transparent and opaque blockers and empty cells, with the
// transparent blockers free and frozen: the same moves and rolls in the same order, the same
// result, the same field afterwards.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "M3GameFixture.h"

namespace m3gametest {
namespace {

using M3::Events::Data::ElementMovedData;

// Bottom to top, right to left; an element falls while the cell under it is empty (a frozen
// transparent blocker stays), an empty cell sets the result to whether no transparent blocker
// stands anywhere above it, a roll is tried under an element that did not move while the
// result is still false, and any move sets the result.
bool StraightforwardPass(ProbeModel& model) {
    const int cols = model.Cols();
    const int rows = model.Rows();
    bool result = false;
    for (int row = rows - 2; row >= 0; --row) {
        for (int col = cols - 1; col >= 0; --col) {
            const int i = col + row * cols;
            IGamefieldElement* element = model.GetGamefieldElement(i);
            if (element == nullptr) {
                bool blockerAbove = false;
                for (int r = 0; r < row; ++r) {
                    blockerAbove = blockerAbove || model.IsTrasparentBlocker(
                                                       model.GetGamefieldElement(col + r * cols));
                }
                result = !blockerAbove;
                continue;
            }
            int t = i;
            while (model.EmptyCellUnderElement(t)) {
                t += cols;
            }
            if (!result && model.GamefieldModel::EmptyCellUnderElement(t)) {
                result = model.DiagonalRoll(t, col, t / cols);
            }
            if (t != i) {
                model.Set(t, element);
                model.Set(i, nullptr);
                model.RaiseOnGamefieldUpdated(
                    GamefieldEvent(GamefieldEventType::ElementMoved,
                                   std::make_shared<ElementMovedData>(i, t, element)));
                result = true;
            }
        }
    }
    return result;
}

// A check state that does nothing when entered.
class FrozenCheck final : public M3::Models::GamefieldModel::AbstractGamefieldState {
  public:
    explicit FrozenCheck(M3::Models::GamefieldModel* model)
        : AbstractGamefieldState(model, GamefieldStateType::CheckMatches) {}
    void OnEnter() override {}
    void OnExit() override {}
    void ProcessUserInput(const M3::Models::Inputs::UserInput& /*userInput*/) override {}
};

class FallPassAgreementTest : public M3GameTest {
  protected:
    // Each cell: the position of its element in `before`, or "new" and its token.
    static std::vector<std::string> Cells(const ProbeModel& model,
                                          const std::vector<IGamefieldElement*>& before) {
        std::vector<std::string> cells;
        for (int i = 0; i < model.Cols() * model.Rows(); ++i) {
            IGamefieldElement* e = model.GetGamefieldElement(i);
            const auto it = std::find(before.begin(), before.end(), e);
            cells.push_back(e == nullptr         ? "."
                            : it != before.end() ? std::to_string(it - before.begin())
                                                 : "new " + Token(e));
        }
        return cells;
    }
};

TEST_F(FallPassAgreementTest, AgreesWithTheStraightforwardPassOnRandomFields) {
    const char* plain[] = {"1", "2", "3", "4", "5"};
    const char* blockers[] = {"t1", "t2", "t3", "O1", "B"};
    int rolls = 0;
    int frozenFields = 0;
    for (int seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Fresh();
        engine::Random::Seed(static_cast<std::uint64_t>(seed));
        const int cols = engine::Random::Range(3, 10);
        const int rows = engine::Random::Range(2, 10);
        std::vector<std::string> picture;
        for (int row = 0; row < rows; ++row) {
            std::string line;
            for (int col = 0; col < cols; ++col) {
                const int draw = engine::Random::Range(0, 100);
                const std::string token = draw < 35   ? "."
                                          : draw < 50 ? blockers[engine::Random::Range(0, 5)]
                                                      : plain[engine::Random::Range(0, 5)];
                line += (col ? " " : "") + token;
            }
            picture.push_back(line);
        }
        auto model = Place(picture);
        // Every other field with the blockers frozen, as from the first check on: a check
        // state that does nothing, so that the field stays as placed.
        FrozenCheck check(model.get());
        if (seed % 2 == 0) {
            model->Handle_OnNextState(&check);
            ASSERT_TRUE(model->IsActivateFreezeMoveTransparentBlocker());
            ++frozenFields;
        }
        std::vector<IGamefieldElement*> before;
        for (int i = 0; i < cols * rows; ++i) {
            before.push_back(model->GetGamefieldElement(i));
        }
        Trace trace(*model);

        engine::Random::Seed(1000 + static_cast<std::uint64_t>(seed));
        const bool result = model->ProcessFall();
        const std::vector<std::string> lines = trace.lines;
        const std::vector<std::string> after = Cells(*model, before);

        for (int i = 0; i < cols * rows; ++i) {
            model->Set(i, before[static_cast<std::size_t>(i)]);
        }
        trace.Clear();
        engine::Random::Seed(1000 + static_cast<std::uint64_t>(seed));
        EXPECT_EQ(StraightforwardPass(*model), result);
        EXPECT_EQ(trace.lines, lines);
        EXPECT_EQ(Cells(*model, before), after);
        rolls +=
            static_cast<int>(std::count_if(after.begin(), after.end(), [](const std::string& c) {
                return c.rfind("new", 0) == 0;
            }));
    }
    // The fields are meant to reach the rolls that make new elements, and frozen blockers.
    EXPECT_GT(rolls, 0);
    EXPECT_EQ(frozenFields, 200);
}

}  // namespace
}  // namespace m3gametest
