/*
 * Holds the match-3 field as a row-major array of elements and drives it through five linked
 * states. A state asks for its successor through OnNextState; Handle_OnNextState switches to it
 * and EnterCurrentState enters it in a loop, so that long cascades don't nest. The rest are
 * operations on the field: finding matches, clearing them, dropping elements and looking for a
 * swap to suggest. Match and hint searches share one snapshot of type numbers and bit masks.
 */
#include "m3core/models/GamefieldModel.h"

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "m3core/Exceptions.h"
#include "m3core/events/data/ElementCreatedData.h"
#include "m3core/events/data/ElementMovedData.h"
#include "m3core/events/data/MatchFoundEventData.h"
#include "m3core/models/GamefieldElement.h"

namespace Tovrel::VantleM3::Models {

using Events::GamefieldEvent;
using Events::GamefieldEventType;
using Matchers::MatchElementsData;

GamefieldModel::GamefieldModel(std::shared_ptr<Generators::IGamefieldGenerator> generator,
                               std::shared_ptr<Matchers::GamefieldMatchersList> matchers)
    : gamefieldGenerator(std::move(generator)), gamefieldMatchers(std::move(matchers)) {
    // The members are tested because the parameters have been moved from, and before Cols() and
    // Rows(), which go through the generator.
    if (!gamefieldGenerator)
        throw ArgumentNullException("gamefieldGenerator");
    if (!gamefieldMatchers)
        throw ArgumentNullException("gamefieldMatchers");
    const int cols = Cols();
    const int rows = Rows();
    if (cols < 0 || rows < 0)
        throw ArgumentOutOfRangeException("gamefieldGenerator");
    gamefieldElements.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows),
                             nullptr);

    auto subscribe = [this](AbstractGamefieldState& state) {
        // Through the virtual call, so that a derived model sees every transition.
        state.OnNextState.Add([this](AbstractGamefieldState* next) { Handle_OnNextState(next); });
    };
    generateGamefieldState = std::make_unique<GenerateGamefieldState>(this);
    subscribe(*generateGamefieldState);
    fallGamefieldState = std::make_unique<FallGamefieldState>(this);
    subscribe(*fallGamefieldState);
    checkMatchesGamefieldState = std::make_unique<CheckMatchesGamefieldState>(this);
    subscribe(*checkMatchesGamefieldState);
    userInputGamefieldState = std::make_unique<UserInputGamefieldState>(this);
    subscribe(*userInputGamefieldState);
    mixGameFieldState = std::make_unique<MixGameFieldState>(this);
    subscribe(*mixGameFieldState);

    // Comes last because the links are raw pointers to states that must all exist by now.
    LinkStates();
    currentState = generateGamefieldState.get();
}

GamefieldModel::~GamefieldModel() = default;

// Generate leads to fall; fall leads back to generate or on to the match check; the check leads to
// fall, user input or mixing; input returns to the check and mixing to fall.
void GamefieldModel::LinkStates() {
    generateGamefieldState->Configure(fallGamefieldState.get());
    fallGamefieldState->Configure(generateGamefieldState.get(), checkMatchesGamefieldState.get());
    checkMatchesGamefieldState->Configure(fallGamefieldState.get(), userInputGamefieldState.get(),
                                          mixGameFieldState.get());
    userInputGamefieldState->Configure(checkMatchesGamefieldState.get());
    mixGameFieldState->Configure(fallGamefieldState.get());
}

int GamefieldModel::Cols() const {
    return gamefieldGenerator->Cols();
}

int GamefieldModel::Rows() const {
    return gamefieldGenerator->Rows();
}

void GamefieldModel::ThrowIfOutOfBounds(int index) const {
    if (index < 0 || index >= Cols() * Rows())
        throw ArgumentOutOfRangeException();
}

std::pair<int, int> GamefieldModel::GamefieldIndexToColRow(int index) const {
    ThrowIfOutOfBounds(index);
    const int cols = Cols();
    return {index % cols, index / cols};
}

int GamefieldModel::ColRowToGamefieldIndex(int col, int row) const {
    return col + row * Cols();
}

IGamefieldElement* GamefieldModel::GetGamefieldElement(int index) const {
    ThrowIfOutOfBounds(index);
    return gamefieldElements.at(static_cast<std::size_t>(index));
}

bool GamefieldModel::NeighbourElements(int firstElementIndex, int secondElementIndex) const {
    ThrowIfOutOfBounds(firstElementIndex);
    ThrowIfOutOfBounds(secondElementIndex);
    const int d = std::abs(firstElementIndex - secondElementIndex);
    return d == 1 || d == Cols();
}

const std::vector<std::shared_ptr<Matchers::CustomComboMatcher>>& GamefieldModel::MatcherList()
    const {
    for (const auto& matcher : gamefieldMatchers->matchers) {
        if (!matcher)
            throw ArgumentNullException("matchers");
    }
    return gamefieldMatchers->matchers;
}

// Brings the snapshot up to the field's present state unless the caller knows it is. Needs a field
// of exactly cols × rows cells, which AppendMatches and GetFirstPossibleCombination check first,
// because Build reads that many types.
void GamefieldModel::SnapshotTypes(int cols, int rows, Snapshot state) {
    using Matchers::CustomComboMatcher;
    if (state == Snapshot::Current)
        return;
    const std::size_t cells = gamefieldElements.size();
    // The masks change only where a type did. Reading a type is a call per cell, so within a
    // check round only cells whose element changed are read again.
    if (boardScratch_.Valid() && boardScratch_.Cols() == cols && boardScratch_.Rows() == rows &&
        typeScratch_.size() == cells && elementScratch_.size() == cells &&
        cells == static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows)) {
        // The first refresh of a state run, and each one outside a run, reads every cell, as an
        // element may have got another type since. Later refreshes in the run go by the pointer,
        // which relies on an element keeping its type until the run ends.
        const bool readAll = !entering_ || scratchReadInRun_ != stateRun_;
        IGamefieldElement* const* now = gamefieldElements.data();
        IGamefieldElement** seen = elementScratch_.data();
        CustomComboMatcher::TypeCell* types = typeScratch_.data();
        for (std::size_t i = 0; i < cells; ++i) {
            IGamefieldElement* element = now[i];
            if (!readAll && element == seen[i])
                continue;
            seen[i] = element;
            const auto type = CustomComboMatcher::CellType(element);
            CustomComboMatcher::TypeCell& old = types[i];
            if (type == old)
                continue;
            const int col = static_cast<int>(i % static_cast<std::size_t>(cols));
            const int row = static_cast<int>(i / static_cast<std::size_t>(cols));
            const auto from = old;
            old = type;
            // Change has emptied the boards here, so the full rebuild below takes over. It can
            // succeed where Change didn't: types that have left the field no longer take up an
            // index.
            if (!boardScratch_.Change(col, row, from, type, CustomComboMatcher::kEmptyCell))
                break;
        }
        if (boardScratch_.Valid()) {
            if (readAll)
                scratchReadInRun_ = entering_ ? stateRun_ : 0;
            return;
        }
    }
    scratchReadInRun_ = entering_ ? stateRun_ : 0;
    elementScratch_.assign(gamefieldElements.begin(), gamefieldElements.end());
    typeScratch_.resize(cells);
    for (std::size_t i = 0; i < cells; ++i)
        typeScratch_[i] = CustomComboMatcher::CellType(gamefieldElements[i]);
    boardScratch_.Build(typeScratch_.data(), cols, rows, CustomComboMatcher::kEmptyCell);
}

// The exact class is required because a derived matcher may override Match; such a matcher is run
// through its own Match instead.
bool GamefieldModel::SearchesOnSnapshot(const Matchers::CustomComboMatcher& matcher, int cols,
                                        int rows) const {
    return typeid(matcher) == typeid(Matchers::CustomComboMatcher) && matcher.IsWellFormed() &&
           cols > 0 && rows > 0 &&
           gamefieldElements.size() ==
               static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows);
}

// Both routes append to out, so results keep the order of the calls. state turns Current after the
// first snapshot and spares later matchers the refresh; a caller that changes the field in between
// has to set it back to Stale.
void GamefieldModel::AppendMatches(Matchers::CustomComboMatcher& matcher, int cols, int rows,
                                   Snapshot& state, std::vector<MatchElementsData>& out) {
    if (!SearchesOnSnapshot(matcher, cols, rows)) {
        auto found = matcher.Match(gamefieldElements, cols, rows);
        out.insert(out.end(), std::make_move_iterator(found.begin()),
                   std::make_move_iterator(found.end()));
        return;
    }
    SnapshotTypes(cols, rows, state);
    state = Snapshot::Current;
    matcher.MatchOnBoards(boardScratch_, typeScratch_.data(), cols, rows, out);
}

std::vector<MatchElementsData> GamefieldModel::GetMatches() {
    std::vector<MatchElementsData> result;
    const int cols = Cols();
    const int rows = Rows();
    // Searching changes nothing, so one snapshot serves every matcher.
    Snapshot state = Snapshot::Stale;
    for (const auto& matcher : MatcherList())
        AppendMatches(*matcher, cols, rows, state, result);
    return result;
}

// Tries the swap on the real field and takes it back, also when the search throws. An index
// outside the array throws std::out_of_range before anything has moved.
std::vector<MatchElementsData> GamefieldModel::GetMatchesAfterSwapElements(int firstElementIndex,
                                                                           int secondElementIndex) {
    IGamefieldElement*& first = gamefieldElements.at(static_cast<std::size_t>(firstElementIndex));
    IGamefieldElement*& second = gamefieldElements.at(static_cast<std::size_t>(secondElementIndex));
    std::swap(first, second);
    std::vector<MatchElementsData> result;
    try {
        result = GetMatches();
    } catch (...) {
        std::swap(first, second);
        throw;
    }
    // The snapshot may still show the swapped field, but the next stale search compares the
    // elements and picks up the two cells.
    std::swap(first, second);
    return result;
}

bool GamefieldModel::SnapshotSearchApplies(int cols, int rows) const {
    if (cols <= 0 || rows <= 0)
        return false;
    if (gamefieldElements.size() != static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows))
        return false;
    // A null matcher gives false as well: MatchersForAnyMatch must not meet one, while the slower
    // path goes through MatcherList, which throws.
    for (const auto& matcher : gamefieldMatchers->matchers) {
        if (!matcher || !matcher->IsWellFormed())
            return false;
    }
    return true;
}

// Only windows that contain one of the two cells can change with the swap, so the answer is
// known from the matches that exist now and from the windows through the two cells.
const std::vector<const Matchers::CustomComboMatcher*>& GamefieldModel::MatchersForHints() {
    return gamefieldMatchers->MatchersForAnyMatch();
}

// Answers for swapping a and b without searching the whole field again. Needs typeScratch_ to be
// current and existingMatches to be counted with the same matchers. Equal types leave the field as
// it was, so the answer is whether it has a match already.
bool GamefieldModel::SwapWouldMatch(
    const std::vector<const Matchers::CustomComboMatcher*>& matchers, int a, int b,
    int existingMatches, int cols, int rows) {
    auto& types = typeScratch_;
    const auto ua = static_cast<std::size_t>(a);
    const auto ub = static_cast<std::size_t>(b);
    if (types[ua] == types[ub])
        return existingMatches > 0;
    if (existingMatches > 0) {
        int through = 0;
        for (const auto* matcher : matchers) {
            through += matcher->CountMatchesThroughCells(types.data(), cols, rows, a, b);
        }
        // Matches that touch neither cell survive the swap: with 3 on the field and 2 through a or
        // b, one is left and the answer is yes. Otherwise the swap may break them all, so the
        // windows have to be tested after it.
        if (existingMatches > through)
            return true;
    }
    std::swap(types[ua], types[ub]);
    bool any = false;
    for (const auto& matcher : matchers) {
        if (matcher->AnyMatchThroughCells(types.data(), cols, rows, a, b)) {
            any = true;
            break;
        }
    }
    // typeScratch_ must agree with the masks again, which were not swapped: SnapshotTypes takes a
    // cell's old type from it to clear the right bit, and the next pair starts from it.
    std::swap(types[ua], types[ub]);
    return any;
}

// Tries each cell with its right neighbour, then with the one below, so an adjacent pair comes up
// once: 7 pairs on a field of 3 × 2. Both paths use this order and return the first hit, or
// nullptr. On a field that already has a match, a swap that leaves it standing is a hit too.
std::shared_ptr<CombinationFoundData> GamefieldModel::GetFirstPossibleCombination() {
    const int cols = Cols();
    const int rows = Rows();
    if (!SnapshotSearchApplies(cols, rows)) {
        // Patterns the snapshot cannot represent: try each swap on the field itself.
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                const int i = ColRowToGamefieldIndex(col, row);
                if (col + 1 < cols && CanMoveElement(i) && CanMoveElement(i + 1) &&
                    !GetMatchesAfterSwapElements(i, i + 1).empty()) {
                    return std::make_shared<CombinationFoundData>(i, i + 1);
                }
                if (row + 1 < rows && CanMoveElement(i) && CanMoveElement(i + cols) &&
                    !GetMatchesAfterSwapElements(i, i + cols).empty()) {
                    return std::make_shared<CombinationFoundData>(i, i + cols);
                }
            }
        }
        return nullptr;
    }

    SnapshotTypes(cols, rows, Snapshot::Stale);
    const auto& matchers = MatchersForHints();
    int existing = 0;
    for (const auto* matcher : matchers) {
        existing += matcher->CountMatchesOnBoards(boardScratch_, typeScratch_.data(), cols, rows);
    }
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const int i = col + row * cols;
            if (col + 1 < cols && CanMoveElement(i) && CanMoveElement(i + 1) &&
                SwapWouldMatch(matchers, i, i + 1, existing, cols, rows)) {
                return std::make_shared<CombinationFoundData>(i, i + 1);
            }
            if (row + 1 < rows && CanMoveElement(i) && CanMoveElement(i + cols) &&
                SwapWouldMatch(matchers, i, i + cols, existing, cols, rows)) {
                return std::make_shared<CombinationFoundData>(i, i + cols);
            }
        }
    }
    return nullptr;
}

std::vector<IGamefieldElement*> GamefieldModel::GetMatchedElements(
    const std::vector<int>& indices) const {
    std::vector<IGamefieldElement*> result;
    result.reserve(indices.size());
    for (int index : indices)
        result.push_back(gamefieldElements.at(static_cast<std::size_t>(index)));
    return result;
}

void GamefieldModel::RaiseOnGamefieldUpdated(const GamefieldEvent& gamefieldEvent) {
    if (OnGamefieldUpdated.HasSubscribers())
        OnGamefieldUpdated.Raise(gamefieldEvent);
}

void GamefieldModel::Start() {
    EnterCurrentState();
}

// Runs states one after another instead of inside each other. OnEnter can lead through
// Handle_OnNextState back to here; the inner call just sets enterPending_ and returns, and the
// loop enters the new currentState once the old OnEnter is done. As this is a flag and not a
// queue, of two transitions within one OnEnter the second state alone is entered.
void GamefieldModel::EnterCurrentState() {
    if (entering_) {
        enterPending_ = true;
        return;
    }
    // Resets the flags when a state throws too; with entering_ left true, later calls would return
    // without entering anything.
    struct Guard {
        GamefieldModel& m;
        ~Guard() {
            m.entering_ = false;
            m.enterPending_ = false;
        }
    } guard{*this};
    entering_ = true;
    // A new number makes the next snapshot read all cells again.
    ++stateRun_;
    do {
        enterPending_ = false;
        currentState->OnEnter();
    } while (enterPending_);
}

// The old state leaves before the switch, and listeners hear of the new one before it is entered.
// When the transition comes from within OnEnter, that call is still on the stack while OnExit
// runs. nextState must not be null.
void GamefieldModel::Handle_OnNextState(AbstractGamefieldState* nextState) {
    currentState->OnExit();
    currentState = nextState;
    if (OnGamefieldStateUpdated.HasSubscribers()) {
        OnGamefieldStateUpdated.Raise(nextState->gamefieldStateType);
    }
    EnterCurrentState();
}

bool GamefieldModel::EmptyCellUnderElement(int elementIndex) {
    // The size is asked once: the falling pass asks this for every element it moves.
    const int cols = Cols();
    const int rows = Rows();
    if (elementIndex < 0 || elementIndex >= cols * rows)
        throw ArgumentOutOfRangeException();
    // The bottom row counts as having no empty cell below, which also ends the search for a
    // landing cell in ProcessFall.
    if (elementIndex / cols + 1 >= rows)
        return false;
    return gamefieldElements.at(static_cast<std::size_t>(elementIndex + cols)) == nullptr;
}

bool GamefieldModel::CanMoveElement(int /*elementIndex*/) {
    return true;
}

// Moves nothing itself; the current state decides what becomes of the pair.
void GamefieldModel::SwapElements(int firstElementIndex, int secondElementIndex) {
    currentState->ProcessUserInput(Inputs::UserInput(firstElementIndex, secondElementIndex));
}

void GamefieldModel::SendFirstPossibleCompination(
    std::shared_ptr<CombinationFoundData> combination) {
    if (!HasGamefieldSubscribers())
        return;
    RaiseOnGamefieldUpdated(
        GamefieldEvent(GamefieldEventType::FirstCombinationFound, std::move(combination)));
}

// The event comes first because it carries the elements, which the loop then removes from the
// field. The result element comes last: its cell can be among the cleared ones and would be wiped
// again.
void GamefieldModel::ProcessMatch(const MatchElementsData& match) {
    if (HasGamefieldSubscribers()) {
        RaiseOnGamefieldUpdated(GamefieldEvent(
            GamefieldEventType::MatchFound, std::make_shared<Events::Data::MatchFoundEventData>(
                                                GetMatchedElements(match.matchedElementIndices))));
    }
    for (int index : match.matchedElementIndices) {
        gamefieldElements.at(static_cast<std::size_t>(index)) = nullptr;
    }
    ProcessMatchResultElement(match);
}

void GamefieldModel::ProcessMatchResultElement(const MatchElementsData& match) {
    if (match.matchResultElement == nullptr)
        return;
    auto* elementTemplate = dynamic_cast<GamefieldElement*>(match.matchResultElement);
    if (elementTemplate == nullptr)
        throw std::bad_cast();
    // The template stays off the field; the generator supplies the element that takes the cell,
    // replacing what may be there.
    IGamefieldElement* element = gamefieldGenerator->GenerateElement(elementTemplate);
    gamefieldElements.at(static_cast<std::size_t>(match.matchResultElementIndex)) = element;
    if (HasGamefieldSubscribers()) {
        RaiseOnGamefieldUpdated(GamefieldEvent(GamefieldEventType::ElementCreated,
                                               std::make_shared<Events::Data::ElementCreatedData>(
                                                   match.matchResultElementIndex, element)));
    }
}

bool GamefieldModel::PostProcessMatches() {
    return false;
}

// Short form of ProcessFall for when row 0 alone has been filled since the last pass.
// settledHeight_ tells how many elements already rest in a column, so no scan is needed. Columns
// go from right to left as in the full pass, which keeps the move events in the same order.
bool GamefieldModel::FallOnTopRow() {
    const int cols = Cols();
    const int rows = Rows();
    bool result = false;
    // Row 0 is the last row of the pass; only its elements can move, each onto its column.
    for (int col = cols - 1; col >= 0; --col) {
        int& height = settledHeight_[static_cast<std::size_t>(col)];
        if (height >= rows)
            continue;
        IGamefieldElement*& top = gamefieldElements[static_cast<std::size_t>(col)];
        if (top == nullptr) {
            result = true;  // an empty cell above the bottom row
            continue;
        }
        if (height == rows - 1) {
            height = rows;  // the new element closes the column
            continue;
        }
        // Rows count from the top: with 8 rows and 3 settled elements, rows 5 to 7 are taken and
        // the new one lands in row 8 - 1 - 3 = 4.
        const int t = col + (rows - 1 - height) * cols;
        IGamefieldElement* element = top;
        gamefieldElements[static_cast<std::size_t>(t)] = element;
        top = nullptr;
        ++height;
        if (HasGamefieldSubscribers()) {
            RaiseOnGamefieldUpdated(
                GamefieldEvent(GamefieldEventType::ElementMoved,
                               std::make_shared<Events::Data::ElementMovedData>(col, t, element)));
        }
        result = true;
    }
    return result;
}

// Drops every element to its resting place in one pass. With two rows or more, true means that the
// field had an empty cell on entry.
bool GamefieldModel::ProcessFall() {
    bool result = false;
    const int cols = Cols();
    const int rows = Rows();
    // Both flags are used up at once. If a subscriber throws halfway, settledValid_ stays false
    // and the next pass scans the whole field.
    const bool topRowOnly = onlyTopRowFilled_ && settledValid_;
    onlyTopRowFilled_ = false;
    settledValid_ = false;
    if (rows < 2)
        return false;
    if (topRowOnly && gamefieldElements.size() ==
                          static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows)) {
        result = FallOnTopRow();
        settledValid_ = true;
        return result;
    }
    const bool whole =
        gamefieldElements.size() == static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows);
    // Bottom-up, so what lies below has settled already: in a column A, empty, B, empty, B drops
    // from row 2 to row 3, then A from row 0 to row 2.
    for (int row = rows - 2; row >= 0; --row) {
        for (int col = cols - 1; col >= 0; --col) {
            const int i = col + row * cols;
            if (whole) {
                // An element standing on another stays: most of a settled field is asked
                // nothing, and the scan reads the cells directly.
                IGamefieldElement* const* cells = gamefieldElements.data();
                if (cells[i] == nullptr) {
                    result = true;
                    continue;
                }
                if (cells[i + cols] != nullptr)
                    continue;
            }
            IGamefieldElement*& cell = gamefieldElements.at(static_cast<std::size_t>(i));
            if (cell == nullptr) {
                result = true;
                continue;
            }
            if (!EmptyCellUnderElement(i))
                continue;
            int t = i + cols;
            while (EmptyCellUnderElement(t))
                t += cols;
            IGamefieldElement* element = cell;
            gamefieldElements.at(static_cast<std::size_t>(t)) = element;
            cell = nullptr;
            if (HasGamefieldSubscribers()) {
                RaiseOnGamefieldUpdated(GamefieldEvent(
                    GamefieldEventType::ElementMoved,
                    std::make_shared<Events::Data::ElementMovedData>(i, t, element)));
            }
            result = true;
        }
    }
    // Every element now stands on the one below it: a column's height is its element count.
    settledHeight_.assign(static_cast<std::size_t>(cols), 0);
    const std::size_t width = static_cast<std::size_t>(cols);
    // A width of zero would never advance start, hence the extra test; min cuts off a short last
    // row.
    for (std::size_t start = 0; width > 0 && start < gamefieldElements.size(); start += width) {
        const std::size_t n = std::min(width, gamefieldElements.size() - start);
        for (std::size_t col = 0; col < n; ++col)
            settledHeight_[col] += gamefieldElements[start + col] != nullptr ? 1 : 0;
    }
    settledValid_ = true;
    return result;
}

IGamefieldElement* GamefieldModel::GetNewGameFieldElement(int col, int row) {
    return gamefieldGenerator->GenerateElement(col, row);
}

}  // namespace Tovrel::VantleM3::Models
