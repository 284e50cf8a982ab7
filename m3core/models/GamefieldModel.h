#pragma once
// The rules engine of the match-3 field. It holds the field as a flat row-major array of
// element references (index = col + row × Cols, row 0 at the top), answers the questions the
// rules ask, and runs the game through five states that each finish their work on entry and
// name their successor, so a whole cascade runs inside Start or SwapElements. It has no notion
// of time: every change is reported through OnGamefieldUpdated and every state change through
// OnGamefieldStateUpdated, before the call returns.
//
// The game layer derives from this class and replaces the virtual operations; the states are
// never replaced.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "m3core/events/GamefieldEvent.h"
#include "m3core/events/data/CombinationFoundData.h"
#include "m3core/generators/IGamefieldGenerator.h"
#include "m3core/matchers/CustomComboMatcher.h"
#include "m3core/matchers/GamefieldMatchersList.h"
#include "m3core/matchers/MatchElementsData.h"
#include "m3core/matchers/utils/TypeBoards.h"
#include "m3core/models/GamefieldStateType.h"
#include "m3core/models/IGamefieldElement.h"
#include "m3core/models/inputs/UserInput.h"

namespace Tovrel::VantleM3::Models {

class GamefieldModel {
  public:
    // ---- The states --------------------------------------------------------------------
    class AbstractGamefieldState {
      protected:
        /// The owning model.
        GamefieldModel* gamefieldModel;

      public:
        AbstractGamefieldState(GamefieldModel* model, GamefieldStateType type)
            : gamefieldModel(model), gamefieldStateType(type) {}
        virtual ~AbstractGamefieldState() = default;
        AbstractGamefieldState(const AbstractGamefieldState&) = delete;
        AbstractGamefieldState& operator=(const AbstractGamefieldState&) = delete;

        virtual void OnEnter() = 0;
        virtual void OnExit() = 0;
        virtual void ProcessUserInput(const Inputs::UserInput& userInput) = 0;

        /// Which state this is.
        GamefieldStateType gamefieldStateType;
        /// The transition request; the model is its only subscriber.
        engine::Event<AbstractGamefieldState*> OnNextState;

      protected:
        /// Hands nextState to the OnNextState subscribers (nothing without any).
        void SwitchState(AbstractGamefieldState* nextState);
    };

    class FallGamefieldState;
    class CheckMatchesGamefieldState;
    class UserInputGamefieldState;
    class MixGameFieldState;

    class GenerateGamefieldState final : public AbstractGamefieldState {
      public:
        explicit GenerateGamefieldState(GamefieldModel* model)
            : AbstractGamefieldState(model, GamefieldStateType::Generate) {}
        void Configure(FallGamefieldState* fall) { fallGamefieldState = fall; }
        /// Fills the empty cells of row 0, then hands over to Fall.
        void OnEnter() override;
        void OnExit() override {}
        /// Ignored.
        void ProcessUserInput(const Inputs::UserInput& /*userInput*/) override {}

      private:
        FallGamefieldState* fallGamefieldState = nullptr;
    };

    class FallGamefieldState final : public AbstractGamefieldState {
      public:
        explicit FallGamefieldState(GamefieldModel* model)
            : AbstractGamefieldState(model, GamefieldStateType::Fall) {}
        void Configure(GenerateGamefieldState* generate, CheckMatchesGamefieldState* check) {
            generateGamefieldState = generate;
            checkMatchesGamefieldState = check;
        }
        /// One falling pass; Generate if it did anything, else CheckMatches.
        void OnEnter() override;
        void OnExit() override {}
        /// Not implemented: throws.
        void ProcessUserInput(const Inputs::UserInput& userInput) override;

      private:
        GenerateGamefieldState* generateGamefieldState = nullptr;
        CheckMatchesGamefieldState* checkMatchesGamefieldState = nullptr;
    };

    class CheckMatchesGamefieldState final : public AbstractGamefieldState {
      public:
        explicit CheckMatchesGamefieldState(GamefieldModel* model)
            : AbstractGamefieldState(model, GamefieldStateType::CheckMatches) {}
        void Configure(FallGamefieldState* fall, UserInputGamefieldState* userInput,
                       MixGameFieldState* mix) {
            fallGamefieldState = fall;
            userInputGamefieldState = userInput;
            mixGameFieldState = mix;
        }
        /// Processes every match, matcher by matcher; then Fall, or the hint and UserInput,
        /// or MixField.
        void OnEnter() override;
        void OnExit() override {}
        /// Ignored.
        void ProcessUserInput(const Inputs::UserInput& /*userInput*/) override {}

      private:
        FallGamefieldState* fallGamefieldState = nullptr;
        UserInputGamefieldState* userInputGamefieldState = nullptr;
        MixGameFieldState* mixGameFieldState = nullptr;
    };

    class UserInputGamefieldState final : public AbstractGamefieldState {
      public:
        explicit UserInputGamefieldState(GamefieldModel* model)
            : AbstractGamefieldState(model, GamefieldStateType::UserInput) {}
        void Configure(CheckMatchesGamefieldState* check) { checkMatchesGamefieldState = check; }
        /// The machine rests here.
        void OnEnter() override {}
        void OnExit() override {}
        /// Validates the swap: neighbours, and a match after it; otherwise NoMatches.
        void ProcessUserInput(const Inputs::UserInput& userInput) override;

      private:
        CheckMatchesGamefieldState* checkMatchesGamefieldState = nullptr;
    };

    class MixGameFieldState final : public AbstractGamefieldState {
      public:
        explicit MixGameFieldState(GamefieldModel* model)
            : AbstractGamefieldState(model, GamefieldStateType::MixField) {}
        void Configure(FallGamefieldState* fall) { fallGamefieldState = fall; }
        /// Reshuffles the occupied cells, then hands over to Fall.
        void OnEnter() override;
        void OnExit() override {}
        /// Not implemented: throws.
        void ProcessUserInput(const Inputs::UserInput& userInput) override;

      private:
        FallGamefieldState* fallGamefieldState = nullptr;
    };

    // ---- The model ---------------------------------------------------------------------
    /// Consecutive reshuffles that found neither a match nor a possible swap, after which the
    /// check gives up with an error instead of shuffling for ever.
    static constexpr int kMaxConsecutiveReshuffles = 100;
    /// Rounds of matches one cascade may run (check, fall, refill, check again) before the
    /// check gives up with an error instead of cascading for ever. A real one has a few dozen
    /// at most.
    static constexpr int kMaxCascadeRounds = 1000;

    /// Missing arguments raise ArgumentNullException naming the parameter.
    GamefieldModel(std::shared_ptr<Generators::IGamefieldGenerator> gamefieldGenerator,
                   std::shared_ptr<Matchers::GamefieldMatchersList> gamefieldMatchers);
    virtual ~GamefieldModel();
    GamefieldModel(const GamefieldModel&) = delete;
    GamefieldModel& operator=(const GamefieldModel&) = delete;

    /// Every model event. An event is built only when there is a subscriber.
    engine::Event<const Events::GamefieldEvent&> OnGamefieldUpdated;
    /// The new state's type at every transition (none for the first state, entered by Start).
    engine::Event<GamefieldStateType> OnGamefieldStateUpdated;

    // Size, asked of the generator on every read.
    int Cols() const;
    int Rows() const;

    /// (col, row) of an index, after the bounds check.
    std::pair<int, int> GamefieldIndexToColRow(int index) const;
    /// col + row × Cols, unchecked.
    int ColRowToGamefieldIndex(int col, int row) const;
    /// Out-of-range error for index < 0 or ≥ Cols × Rows.
    void ThrowIfOutOfBounds(int index) const;
    /// The cell's content (nullptr for an empty cell), after the bounds check.
    IGamefieldElement* GetGamefieldElement(int index) const;
    /// Neighbours by index distance: 1 or Cols (so the ends of two rows touch).
    bool NeighbourElements(int firstElementIndex, int secondElementIndex) const;
    /// Every matcher's matches, in matcher order; overlaps are kept.
    std::vector<Matchers::MatchElementsData> GetMatches();
    /// The matches there would be after exchanging the two cells; the field is left as it was.
    std::vector<Matchers::MatchElementsData> GetMatchesAfterSwapElements(int firstElementIndex,
                                                                         int secondElementIndex);
    /// The hint: the top-most, then left-most cell with a working swap, right before down;
    /// nullptr when no swap makes a match.
    std::shared_ptr<CombinationFoundData> GetFirstPossibleCombination();
    /// The current contents of the cells, same order (nullptr for empty cells).
    std::vector<IGamefieldElement*> GetMatchedElements(const std::vector<int>& indices) const;
    /// Hands the event to the OnGamefieldUpdated subscribers, if there are any.
    void RaiseOnGamefieldUpdated(const Events::GamefieldEvent& gamefieldEvent);
    /// Enters the first state (Generate); the whole first fill runs before it returns.
    void Start();

    // Virtual operations, in the order of their slots.
    /// False on the bottom row; otherwise whether the cell below is empty.
    virtual bool EmptyCellUnderElement(int elementIndex);
    /// Whether the hint search may propose this cell (base: always).
    virtual bool CanMoveElement(int elementIndex);
    /// Passes the swap request to the current state.
    virtual void SwapElements(int firstElementIndex, int secondElementIndex);

  protected:
    /// The transition: exit the current state, make nextState current, notify, enter it.
    /// Called while a state is being entered (a state naming its successor), the base returns
    /// after the notification and the new state is entered once the current entry is done;
    /// an override therefore does its own work before calling the base.
    virtual void Handle_OnNextState(AbstractGamefieldState* nextState);
    /// Raises FirstCombinationFound with the record as its data.
    virtual void SendFirstPossibleCompination(std::shared_ptr<CombinationFoundData> combination);
    /// MatchFound with the cells' contents, clears them, then the result element.
    virtual void ProcessMatch(const Matchers::MatchElementsData& match);
    /// Puts a new element made from the match's result template into its result cell.
    virtual void ProcessMatchResultElement(const Matchers::MatchElementsData& match);
    /// Extra removals after a pass without matches; true sends the machine to Fall.
    virtual bool PostProcessMatches();
    /// One falling pass, bottom to top and right to left; true when it did anything. An element
    /// falls while EmptyCellUnderElement says so, which is asked only of an element over an
    /// empty cell. Right after Generate (which only fills row 0
    /// of a field this pass left settled) the pass looks at row 0 alone: a model whose
    /// EmptyCellUnderElement is more than "the cell below is empty" replaces ProcessFall too.
    virtual bool ProcessFall();
    /// A new element for an empty top cell (base: the generator's random element).
    virtual IGamefieldElement* GetNewGameFieldElement(int col, int row);

    /// Calls each state's Configure with its successors.
    void LinkStates();

    /// Whether an event would reach anybody; events are built only then.
    bool HasGamefieldSubscribers() const { return OnGamefieldUpdated.HasSubscribers(); }

    std::vector<IGamefieldElement*> gamefieldElements;
    std::shared_ptr<Generators::IGamefieldGenerator> gamefieldGenerator;

    std::unique_ptr<GenerateGamefieldState> generateGamefieldState;
    std::unique_ptr<FallGamefieldState> fallGamefieldState;
    std::unique_ptr<MixGameFieldState> mixGameFieldState;

  private:
    std::shared_ptr<Matchers::GamefieldMatchersList> gamefieldMatchers;
    AbstractGamefieldState* currentState = nullptr;
    std::unique_ptr<CheckMatchesGamefieldState> checkMatchesGamefieldState;
    std::unique_ptr<UserInputGamefieldState> userInputGamefieldState;

    // Transitions run as a loop rather than as nested calls, so that a long cascade does not
    // deepen the stack: a transition requested while a state is being entered makes its exit
    // and notification at once, and its entry right after the current entry returns (a state
    // requests its successor as the last thing it does, so the order stays the same).
    bool entering_ = false;
    bool enterPending_ = false;
    void EnterCurrentState();

    int consecutiveReshuffles_ = 0;
    int cascadeRounds_ = 0;  // rounds of matches since the field last settled

    // After a falling pass every column is settled: its elements stand on the bottom, empty
    // cells above them. Generate then fills row 0 only, so the next pass needs just each
    // column's height instead of the whole field; that keeps a fill linear in the cells.
    std::vector<int> settledHeight_;
    bool settledValid_ = false;
    bool onlyTopRowFilled_ = false;
    bool FallOnTopRow();

    // Scratch space of the check rounds and the hint search: the field as element references,
    // type numbers and row masks per type, kept between calls so that a round allocates
    // nothing for them.
    std::vector<IGamefieldElement*> elementScratch_;
    std::vector<Matchers::CustomComboMatcher::TypeCell> typeScratch_;
    Matchers::Utils::TypeBoards boardScratch_;
    // Whether the scratch shows the field as it is now. When it does not, only the cells whose
    // element changed are read again if every cell was read during the run of states going on
    // (a whole cascade): elements keep the type they were made with, and one that leaves the
    // field is destroyed no sooner than the end of the frame, so no new element takes its
    // address before the run ends. Otherwise every cell is read.
    enum class Snapshot { Stale, Current };
    void SnapshotTypes(int cols, int rows, Snapshot state);
    std::uint64_t stateRun_ = 0;          // counts the outermost entries of EnterCurrentState
    std::uint64_t scratchReadInRun_ = 0;  // the run in which every cell was last read, or 0
    // Whether the matcher's search may run on the snapshot: a plain CustomComboMatcher (a
    // derived one may search its own way) with a well-formed pattern, on a field of cols × rows.
    bool SearchesOnSnapshot(const Matchers::CustomComboMatcher& matcher, int cols, int rows) const;
    // Appends the matcher's matches on the field as it is now, first bringing the snapshot up
    // to date from `state` (which is then Current).
    void AppendMatches(Matchers::CustomComboMatcher& matcher, int cols, int rows, Snapshot& state,
                       std::vector<Matchers::MatchElementsData>& out);
    bool SnapshotSearchApplies(int cols, int rows) const;
    bool SwapWouldMatch(const std::vector<const Matchers::CustomComboMatcher*>& matchers, int a,
                        int b, int existingMatches, int cols, int rows);

    // The hint search only asks whether any match exists, so it skips matchers another one
    // implies; the list keeps that choice for every model that shares it.
    const std::vector<const Matchers::CustomComboMatcher*>& MatchersForHints();

    const std::vector<std::shared_ptr<Matchers::CustomComboMatcher>>& MatcherList() const;
};

}  // namespace Tovrel::VantleM3::Models
