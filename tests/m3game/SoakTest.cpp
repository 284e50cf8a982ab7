// Seeded random play on the level assets with every complication and supertile: thousands of
// swaps (the hint, random neighbours, far pairs) and booster uses, with the model's promises
// checked after every call.

#include <random>
#include <set>
#include <unordered_set>

#include "M3GameFixture.h"
#include "m3core/models/ElementTemplateRegistry.h"
#include "m3game/SupertileTemplates.h"

namespace m3gametest {
namespace {

using namespace M3::Events::Data;

// Plays the real level assets with seeded random actions and compares two views of the same field:
// the set of elements its events imply and the cells the model holds. The ledger subscribes before
// the first fill, adds what is reported as created and drops what is reported as matched or
// deleted. After each action that returns normally the two views must agree with the machine back
// in UserInput. Faults raised inside event handlers are stored as text, and the first one ends
// that seed's play, so the report stays close to its cause.
class M3GameSoakTest : public M3GameTest {};

// What the event stream says is on the field, and the promises the stream must keep.
struct Ledger {
    Match3GamefieldModel& model;
    std::unordered_set<const IGamefieldElement*> onField;
    std::vector<std::string> faults;
    // Latched by the first CheckMatches and never reset, so transparent blockers may move during
    // the first fill but afterwards only in a reshuffle.
    bool frozen = false;
    long transitions = 0;  // since the last action
    GamefieldStateType state = GamefieldStateType::Generate;
    // A copy, because it is used for a later swap, after the event is gone. It stays until the
    // next FirstCombinationFound replaces it.
    std::shared_ptr<CombinationFoundData> hint;
    std::map<GamefieldEventType, int> counts;

    // Both handlers capture this, so the ledger must stay at one address for as long as the model
    // can raise events.
    explicit Ledger(Match3GamefieldModel& m) : model(m) {
        model.OnGamefieldStateUpdated.Add([this](GamefieldStateType s) {
            state = s;
            frozen |= s == GamefieldStateType::CheckMatches;
            // Turns an endless cascade into an exception instead of a hung test.
            if (++transitions > 100000) {
                throw std::runtime_error("the cascade does not come to rest");
            }
        });
        model.OnGamefieldUpdated.Add([this](const GamefieldEvent& e) { OnEvent(e); });
    }
    void Fault(std::string text) {
        // The cap keeps a broken run readable, since one bad cascade could add a fault per event.
        if (faults.size() < 10) {
            faults.push_back(std::move(text));
        }
    }
    void Removed(const IGamefieldElement* e, const char* how) {
        // Null entries are skipped because a match may list cells that a supertile has already
        // emptied. A failed erase means the element was removed twice or never reported as
        // created.
        if (e != nullptr && onField.erase(e) == 0) {
            Fault(std::string(how) + " lists " + Token(e) + ", which is not on the field");
        }
    }
    void OnEvent(const GamefieldEvent& e) {
        ++counts[e.eventType];
        switch (e.eventType) {
            case GamefieldEventType::ElementCreated: {
                auto* d = e.DataAs<ElementCreatedData>();
                if (!onField.insert(d->Element).second) {
                    Fault("created twice: " + Token(d->Element));
                }
                break;
            }
            case GamefieldEventType::ElementMoved: {
                auto* d = e.DataAs<ElementMovedData>();
                if (frozen &&
                    Match3GamefieldModel::KindOf(d->Element) ==
                        TypeDestroyElements::TRANSPARENT_BLOCKER &&
                    state != GamefieldStateType::MixField) {
                    Fault("a frozen transparent blocker moved outside a reshuffle");
                }
                break;
            }
            case GamefieldEventType::MatchFound:
                for (auto* m : Data<MatchFoundEventData>(e).MatchedElements) {
                    Removed(m, "MatchFound");
                }
                break;
            case GamefieldEventType::ElementsDeleted:
                for (auto* m : Data<DeletedData>(e).DeletedElements) {
                    // Unlike MatchFound, this list may not contain nulls, so they are reported
                    // here before Removed would ignore them.
                    if (m == nullptr) {
                        Fault("empty entry in ElementsDeleted");
                    }
                    Removed(m, "ElementsDeleted");
                }
                break;
            case GamefieldEventType::FirstCombinationFound: {
                hint = std::make_shared<CombinationFoundData>(Data<CombinationFoundData>(e));
                for (int i : {hint->firstElementIndex, hint->secondElementIndex}) {
                    // Read while the event is being handled, so the hint is judged against the
                    // field it was computed for.
                    const auto* cell = model.GetGamefieldElement(i);
                    if (cell == nullptr || Match3GamefieldModel::KindOf(cell) ==
                                               TypeDestroyElements::TRANSPARENT_BLOCKER) {
                        Fault("hint names cell " + std::to_string(i) + " holding " + Token(cell));
                    }
                }
                break;
            }
            default:
                break;
        }
    }
    // The field at rest against the ledger.
    void CheckRest(const std::string& after) {
        if (state != GamefieldStateType::UserInput) {
            Fault(after + ": not resting in UserInput");
        }
        // Empty cells are not inserted, so the set holds distinct elements only and can be
        // compared with onField regardless of order.
        std::unordered_set<const IGamefieldElement*> cells;
        const int n = model.Cols() * model.Rows();
        for (int i = 0; i < n; ++i) {
            const auto* e = model.GetGamefieldElement(i);
            if (e == nullptr) {
                Fault(after + ": cell " + std::to_string(i) + " empty at rest");
            } else if (!cells.insert(e).second) {
                Fault(after + ": " + Token(e) + " sits in two cells");
            }
        }
        if (cells != onField) {
            Fault(after + ": the field and the reported additions/removals disagree (" +
                  std::to_string(cells.size()) + " on the field, " +
                  std::to_string(onField.size()) + " by the events)");
        }
    }
};

TEST_F(M3GameSoakTest, RandomPlayKeepsTheModelsPromises) {
    constexpr int kSeeds = 12;
    constexpr int kActions = 400;
    int actions = 0;
    int reshuffleLimits = 0;
    std::map<GamefieldEventType, int> totals;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Fresh();
        // The engine's draws and the choice of actions use separate generators, both derived from
        // the seed, so a failing seed can be replayed.
        engine::Random::Seed(static_cast<std::uint64_t>(seed) * 7919u);
        std::mt19937 pick(static_cast<std::uint32_t>(seed));
        M3::Models::ElementTemplateRegistry registry;
        auto supertiles = Game::SupertileTemplates::Load("m3game/templates.json", registry);
        auto generator =
            Game::Match3GamefieldGenerator::Load("m3game/generators/level_8x8.json", registry);
        // Odd seeds also start from the level with all three complications in its layout.
        auto config =
            seed % 2 ? Match3GamefieldStartConfig::Load("m3game/levels/level_5_a.json") : nullptr;
        Match3GamefieldModel model(generator, config,
                                   GamefieldMatchersList::Load("m3game/matchers.json", registry),
                                   supertiles, 4, 3, 4);
        // Must come before Start, or the elements of the first fill would be missing from onField
        // and the first CheckRest would fail.
        Ledger ledger(model);
        model.Start();
        ledger.CheckRest("start");

        const int cells = model.Cols() * model.Rows();
        auto cell = [&] { return static_cast<int>(pick() % static_cast<unsigned>(cells)); };
        for (int a = 0; a < kActions && ledger.faults.empty(); ++a) {
            const unsigned roll = pick() % 100;
            std::string what;
            try {
                // Without a hint, rolls below 40 fall through to the neighbour swap.
                if (roll < 40 && ledger.hint) {
                    what = "hint swap";
                    model.SwapElements(ledger.hint->firstElementIndex,
                                       ledger.hint->secondElementIndex);
                } else if (roll < 70) {
                    const int i = cell();
                    // The right-hand neighbour may wrap: with 8 columns, 7 pairs with 8, the start
                    // of the next row.
                    const int j = (pick() % 2) ? i + 1 : i + model.Cols();
                    what = "neighbour swap " + std::to_string(i) + "," + std::to_string(j);
                    // Past the last cell SwapElements would throw std::out_of_range, so no swap is
                    // made, yet the turn still counts and the field is checked.
                    if (j < cells) {
                        model.SwapElements(i, j);
                    }
                } else if (roll < 82) {
                    const int i = cell();
                    // Rolls 70 to 75 pick two independent cells; 76 to 81 select one cell twice,
                    // which fires a type supertile on its own type.
                    const int j = roll < 76 ? cell() : i;
                    what = "pair " + std::to_string(i) + "," + std::to_string(j);
                    model.SwapElements(i, j);
                } else {
                    const auto booster = static_cast<BoosterType>(pick() % 3);
                    const int i = cell();
                    what = "booster " + std::to_string(static_cast<int>(booster)) + " at " +
                           std::to_string(i);
                    model.UseBooster(booster, i);
                }
            } catch (const M3::Exception& e) {
                // The core gives up on a field that has had no move for 100 reshuffles.
                EXPECT_STREQ(e.what(), "Gamefield has no possible move after 100 reshuffles.");
                ++reshuffleLimits;
                // Ends this seed without a rest check, because the exception interrupted the model
                // mid-cascade.
                break;
            }
            ++actions;
            ledger.transitions = 0;
            ledger.CheckRest(what);
        }
        EXPECT_TRUE(ledger.faults.empty()) << ::testing::PrintToString(ledger.faults);
        EXPECT_TRUE(model.IsActivateFreezeMoveTransparentBlocker());
        for (const auto& [type, count] : ledger.counts) {
            // Summed over the seeds, since a single seed need not produce each kind of event.
            totals[type] += count;
        }
    }
    // 12 * 400 * 9 / 10 = 4320 of 4800. One seed giving up at once still passes with 4400; two
    // would leave 4000 and fail.
    EXPECT_GE(actions, kSeeds * kActions * 9 / 10);
    // The play must have exercised every kind of event, or it proves little.
    for (auto type :
         {GamefieldEventType::ElementCreated, GamefieldEventType::ElementMoved,
          GamefieldEventType::MatchFound, GamefieldEventType::NoMatches,
          GamefieldEventType::ElementsDeleted, GamefieldEventType::FirstCombinationFound}) {
        // A kind that never occurred is created here with count 0, so it fails the comparison.
        EXPECT_GT(totals[type], 0) << M3::Events::ToString(type);
    }
    RecordProperty("actions", actions);
    // At most one per seed, as reaching the limit ends that seed.
    RecordProperty("reshuffleLimits", reshuffleLimits);
}

}  // namespace
}  // namespace m3gametest
