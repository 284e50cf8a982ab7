// A cascade that can never settle (every refill makes a new match) ends with an error after a
// bounded number of rounds, as a field without moves does after its reshuffles.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "M3TestSupport.h"

namespace m3test {
namespace {

using Lines = std::vector<std::string>;

class M3CascadeBoundTest : public M3Test {};

TEST_F(M3CascadeBoundTest, AGeneratorOfOneTypeEndsWithAnErrorInsteadOfHanging) {
    auto model = MakeModel(Board{3, 3, std::vector<int>(9, 0)}, Lines3(), {1});
    Trace trace;
    trace.Attach(*model);
    try {
        model->Start();
        FAIL() << "expected the cascade bound";
    } catch (const M3::Exception& e) {
        EXPECT_STREQ(e.what(), "Gamefield cascade did not settle after 1000 rounds of matches.");
    }
    const auto states = trace.States();
    EXPECT_EQ(std::count(states.begin(), states.end(), "[CheckMatches]"),
              GamefieldModel::kMaxCascadeRounds + 1);
    EXPECT_EQ(std::count(states.begin(), states.end(), "[UserInput]"), 0);
    EXPECT_EQ(states.back(), "[CheckMatches]");
}

TEST_F(M3CascadeBoundTest, TheBoundCountsOneCascadeNotTheWholeGame) {
    // Many short cascades in a row add up to far more rounds than the bound allows one.
    engine::Random::Seed(5);
    auto model = MakeModel(Board{5, 5, std::vector<int>(25, 0)}, Lines3(), {1, 2, 3});
    Trace trace;
    trace.Attach(*model);
    model->Start();
    int swaps = 0;
    int rounds = 0;
    for (int i = 0; i < 4000 && rounds <= GamefieldModel::kMaxCascadeRounds; ++i) {
        const auto* hint = trace.events.empty() ? nullptr : &trace.events.back();
        ASSERT_NE(hint, nullptr);
        const auto* combination = hint->DataAs<::CombinationFoundData>();
        ASSERT_NE(combination, nullptr) << trace.lines.back();
        const int first = combination->firstElementIndex;
        const int second = combination->secondElementIndex;
        trace.lines.clear();
        trace.events.clear();
        ASSERT_NO_THROW(model->SwapElements(first, second));
        const auto states = trace.States();
        rounds += static_cast<int>(std::count(states.begin(), states.end(), "[Fall]"));
        ++swaps;
    }
    EXPECT_GT(rounds, GamefieldModel::kMaxCascadeRounds);
    EXPECT_GT(swaps, 10);
}

}  // namespace
}  // namespace m3test
