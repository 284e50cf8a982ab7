/*
 * Adds the match-3 game's special elements to the core field model: supertiles, blockers,
 * below-destroy elements, boosters and a fixed start layout. The core states drive it through
 * overrides: new elements come in from the top, fall, and are checked for matches until a pass
 * finds nothing more to do. Every rule works on the shared array gamefieldElements, where null
 * means an empty cell, and reports changes as events. Deletion and activation call each other, so
 * one supertile can set off others; a cell must be emptied before its supertile is activated for
 * such a chain to end.
 */
#include "m3game/Match3GamefieldModel.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "m3core/Exceptions.h"
#include "m3core/events/data/ElementCreatedData.h"
#include "m3core/events/data/ElementMovedData.h"
#include "m3core/events/data/MatchFoundEventData.h"
#include "m3game/ElementWithBooster.h"
#include "m3game/SupertileElement.h"
#include "m3game/events/ElementsDeletedData.h"

namespace Tovrel::VantleMatch3Game {

using Packages::VantleMatch3Game::Runtime::Match3::GameFieldModel::Events::ElementsDeletedData;
using VantleM3::Events::GamefieldEvent;
using VantleM3::Events::GamefieldEventData;
using VantleM3::Events::GamefieldEventType;
using VantleM3::Events::Data::ElementCreatedData;
using VantleM3::Events::Data::ElementMovedData;
using VantleM3::Events::Data::MatchFoundEventData;
using VantleM3::Models::GamefieldStateType;

namespace {

// Keeps a negative count from offsetting a positive one in the size check: counts of 5 and -3 ask
// for 5 cells, not 2.
int NonNegative(int count) {
    return count > 0 ? count : 0;
}

// A supertile whose kind is asked must be one: the callers treat anything else as a broken
// configuration, the same way a failed conversion would.
ISupertile& RequireSupertile(const VantleM3::Models::IGamefieldElement* element) {
    ISupertile* supertile = Match3GamefieldModel::AsSupertile(element);
    if (supertile == nullptr) {
        throw std::bad_cast();
    }
    return *supertile;
}

// Whether the element is a plain one, by its exact class: nothing else to ask of it. Cheap
// enough for the passes that look at every cell.
bool IsPlainElement(const VantleM3::Models::IGamefieldElement* element) {
    return typeid(*element) == typeid(VantleM3::Models::GamefieldElement);
}

// A supertile without a descriptor throws here instead of passing as a plain element, so KindOf
// throws for it too, even in the middle of a fall or a match.
TypeDestroyElements RequireKind(const ISupertile& supertile) {
    const SupertileElement* descriptor = supertile.supertile();
    if (descriptor == nullptr) {
        throw std::logic_error("supertile template without its kind descriptor");
    }
    return descriptor->TypeDestroyElements();
}

}  // namespace

// The base class is built first and takes a copy of the generator pointer, and only then is the
// parameter moved into match3Generator_. In the body the name gamefieldGenerator still means the
// parameter, now empty, and hides the member of that name, so the field size must come from Cols()
// and Rows().
Match3GamefieldModel::Match3GamefieldModel(
    std::shared_ptr<Match3GamefieldGenerator> gamefieldGenerator,
    std::shared_ptr<Match3GamefieldStartConfig> startConfig,
    std::shared_ptr<VantleM3::Matchers::GamefieldMatchersList> gamefieldMatchers,
    std::vector<GamefieldElement*> supertiles_, int opaqueBllockers_, int belowDestroys_,
    int transparentBlockers_)
    : GamefieldModel(gamefieldGenerator, std::move(gamefieldMatchers)),
      supertiles(std::move(supertiles_)),
      opaqueBllockers(opaqueBllockers_),
      belowDestroys(belowDestroys_),
      transparentBlockers(transparentBlockers_),
      match3GamefieldStartConfig(std::move(startConfig)),
      match3Generator_(std::move(gamefieldGenerator)) {
    if (opaqueBllockers > 0 || belowDestroys > 0 || transparentBlockers > 0) {
        // The cell choice draws until it has found that many distinct cells: more than the
        // field holds would never finish.
        const long long wanted = static_cast<long long>(NonNegative(opaqueBllockers)) +
                                 NonNegative(belowDestroys) + NonNegative(transparentBlockers);
        // Widened before multiplying, so that neither the product nor the sum above can overflow
        // an int. A total equal to the number of cells is allowed: the draw still ends, with every
        // cell taken.
        const long long cells = static_cast<long long>(Cols()) * Rows();
        if (wanted > cells) {
            throw VantleM3::Exception(
                "Complication counts exceed the field: " + std::to_string(opaqueBllockers) +
                " opaque blockers + " + std::to_string(belowDestroys) +
                " below-destroy elements + " + std::to_string(transparentBlockers) +
                " transparent blockers = " + std::to_string(wanted) + " cells, but the field " +
                std::to_string(Cols()) + " x " + std::to_string(Rows()) + " has " +
                std::to_string(cells) + ".");
        }
        FillCellsForComplications();
    }
}

// ---- Supertile helpers ---------------------------------------------------------------------

ISupertile* Match3GamefieldModel::AsSupertile(const IGamefieldElement* element) {
    // Null is accepted, so callers can pass a cell's content without checking whether it is empty.
    if (element == nullptr) {
        return nullptr;
    }
    // The falls and matches ask this of nearly every cell they pass, and the cells hold plain
    // elements and the game's own supertiles: their exact class answers at once, where the
    // general cross-cast walks the class hierarchy comparing names.
    if (IsPlainElement(element)) {
        return nullptr;
    }
    // Only the exact class takes this short cut. A class derived from ElementWithBooster has
    // another typeid and goes on to the dynamic_cast, which also finds any other class that
    // implements ISupertile.
    if (typeid(*element) == typeid(ElementWithBooster)) {
        return const_cast<ElementWithBooster*>(static_cast<const ElementWithBooster*>(element));
    }
    return const_cast<ISupertile*>(dynamic_cast<const ISupertile*>(element));
}

// Gives nullopt for an empty cell and for a plain element. An empty optional compares unequal to
// every kind, which is why callers can write KindOf(x) == kind without a null check first.
std::optional<TypeDestroyElements> Match3GamefieldModel::KindOf(const IGamefieldElement* element) {
    const ISupertile* supertile = AsSupertile(element);
    if (supertile == nullptr) {
        return std::nullopt;
    }
    return RequireKind(*supertile);
}

bool Match3GamefieldModel::IsTrasparentBlocker(const IGamefieldElement* gamefieldElement) const {
    return KindOf(gamefieldElement) == TypeDestroyElements::TRANSPARENT_BLOCKER;
}

Match3GamefieldModel::GamefieldElement* Match3GamefieldModel::FindSupertileTemplate(
    TypeDestroyElements kind, int elementType) const {
    return FindSupertileTemplate(supertiles, kind, elementType);
}

// The first template with both the kind and the type wins. The list must hold supertiles only: a
// null or plain entry met before the hit throws std::bad_cast.
Match3GamefieldModel::GamefieldElement* Match3GamefieldModel::FindSupertileTemplate(
    const std::vector<GamefieldElement*>& supertiles, TypeDestroyElements kind, int elementType) {
    for (GamefieldElement* candidate : supertiles) {
        if (RequireKind(RequireSupertile(candidate)) == kind &&
            candidate->elementType == elementType) {
            return candidate;
        }
    }
    return nullptr;
}

// ---- Events ---------------------------------------------------------------------------------

void Match3GamefieldModel::Raise(GamefieldEventType type,
                                 std::shared_ptr<GamefieldEventData> data) {
    RaiseOnGamefieldUpdated(GamefieldEvent(type, std::move(data)));
}

// The event data is allocated only when somebody listens; the other Raise helpers below do the
// same. Changes to the field must therefore never depend on an event being sent.
void Match3GamefieldModel::RaiseMatchFound(std::vector<IGamefieldElement*> elements) {
    if (HasGamefieldSubscribers()) {
        Raise(GamefieldEventType::MatchFound,
              std::make_shared<MatchFoundEventData>(std::move(elements)));
    }
}

void Match3GamefieldModel::RaiseElementCreated(int index, IGamefieldElement* element) {
    if (HasGamefieldSubscribers()) {
        Raise(GamefieldEventType::ElementCreated,
              std::make_shared<ElementCreatedData>(index, element));
    }
}

void Match3GamefieldModel::RaiseElementMoved(int from, int to, IGamefieldElement* element) {
    if (HasGamefieldSubscribers()) {
        Raise(GamefieldEventType::ElementMoved,
              std::make_shared<ElementMovedData>(from, to, element));
    }
}

// ---- Deletion and activation ----------------------------------------------------------------

Match3GamefieldModel::IGamefieldElement* Match3GamefieldModel::DeleteElement(int index) {
    // Returns the element it took off the field, or nullptr when the cell was empty or its element
    // stays. A below-destroy element cannot be removed this way; it leaves through
    // ProcessBelowDestroy.
    IGamefieldElement* element = GetGamefieldElement(index);
    const auto kind = KindOf(element);
    if (kind == TypeDestroyElements::BELOW_DESTROY) {
        return nullptr;
    }
    if (kind == TypeDestroyElements::OPAQUE_BLOCKER) {
        ISupertile* blocker = AsSupertile(element);
        // One call is one hit. A blocker with data 2 drops to 1 and stays, and the next call
        // brings it to 0 and lets the removal below go on.
        blocker->SetData(blocker->data() - 1);
        if (blocker->data() > 0) {
            return nullptr;
        }
    }
    // Must come before the activation. With two horizontal-line supertiles in one row, the first
    // sweep sets off the second, whose own sweep then finds the first cell empty. If the cell were
    // still filled, they would activate each other without end.
    gamefieldElements[static_cast<std::size_t>(index)] = nullptr;
    if (kind) {
        // What the activation removes is reported in its own ElementsDeleted event. The return
        // value covers only the element of this cell.
        ActivateSuperTile(element, GamefieldIndexToColRow(index));
    }
    return element;
}

std::vector<Match3GamefieldModel::IGamefieldElement*> Match3GamefieldModel::DeleteVerticalLine(
    ColRow rowCol) {
    std::vector<IGamefieldElement*> deleted;
    const int col = rowCol.first;
    for (int r = 0; r < Rows(); ++r) {
        const int index = ColRowToGamefieldIndex(col, r);
        // Read afresh for each row, because deleting a supertile higher up may already have
        // emptied this cell through its own activation. Such cells are not added to this list, so
        // an element is not reported twice.
        if (gamefieldElements[static_cast<std::size_t>(index)] != nullptr) {
            if (IGamefieldElement* removed = DeleteElement(index)) {
                deleted.push_back(removed);
            }
        }
    }
    return deleted;
}

std::vector<Match3GamefieldModel::IGamefieldElement*> Match3GamefieldModel::DeleteHorizontalLine(
    ColRow rowCol) {
    std::vector<IGamefieldElement*> deleted;
    const int row = rowCol.second;
    for (int c = 0; c < Cols(); ++c) {
        const int index = ColRowToGamefieldIndex(c, row);
        if (gamefieldElements[static_cast<std::size_t>(index)] != nullptr) {
            if (IGamefieldElement* removed = DeleteElement(index)) {
                deleted.push_back(removed);
            }
        }
    }
    return deleted;
}

std::vector<Match3GamefieldModel::IGamefieldElement*> Match3GamefieldModel::DeleteCross(
    ColRow rowCol) {
    // The column goes first, so the row sweep skips the crossing cell if the column sweep emptied
    // it. The result lists the column's elements before the row's.
    std::vector<IGamefieldElement*> deleted = DeleteVerticalLine(rowCol);
    std::vector<IGamefieldElement*> row = DeleteHorizontalLine(rowCol);
    deleted.insert(deleted.end(), row.begin(), row.end());
    return deleted;
}

// Runs the effect of the supertile's kind around the given cell. Blockers and below-destroy
// elements have no effect of their own and reach the default branch. The event is raised after the
// sweep, even with an empty list, so supertiles set off during the sweep report their deletions
// before this one does.
void Match3GamefieldModel::ActivateSuperTile(IGamefieldElement* supertile, ColRow rowCol) {
    std::vector<IGamefieldElement*> deleted;
    switch (RequireKind(RequireSupertile(supertile))) {
        case TypeDestroyElements::HORIZONTAL_LINE:
            deleted = DeleteHorizontalLine(rowCol);
            break;
        case TypeDestroyElements::VERTICAL_LINE:
            deleted = DeleteVerticalLine(rowCol);
            break;
        case TypeDestroyElements::CROSS:
            deleted = DeleteCross(rowCol);
            break;
        case TypeDestroyElements::ELEMENTS_OF_TYPE:
            deleted = ActivateDestroyElementsOfType(supertile);
            break;
        default:
            break;
    }
    for (const IGamefieldElement* element : deleted) {
        if (element == nullptr) {
            engine::Log::Error("null element in deleted elements");
        }
    }
    if (HasGamefieldSubscribers()) {
        Raise(GamefieldEventType::ElementsDeleted,
              std::make_shared<ElementsDeletedData>(std::move(deleted)));
    }
}

std::vector<Match3GamefieldModel::IGamefieldElement*>
Match3GamefieldModel::ActivateDestroyElementsOfType(IGamefieldElement* supertile) {
    // The target type is the supertile's data, not its own type number, so data has to be set
    // before activation; FireTypeSupertile does this for a swap.
    const int targetType = RequireSupertile(supertile).data();
    std::vector<IGamefieldElement*> deleted;
    // The supertile may still stand on the field, as after a swap, or may already have been taken
    // off by DeleteElement. It is listed as deleted here only in the first case, since in the
    // second DeleteElement's caller gets it.
    const auto own = std::find(gamefieldElements.begin(), gamefieldElements.end(), supertile);
    if (own != gamefieldElements.end()) {
        deleted.push_back(supertile);
        *own = nullptr;
    }
    const int cells = static_cast<int>(gamefieldElements.size());
    for (int index = 0; index < cells; ++index) {
        IGamefieldElement* element = gamefieldElements[static_cast<std::size_t>(index)];
        // Selection is by type number alone. The cells are emptied directly and not through
        // DeleteElement, so neither the hit count nor the below-destroy exception applies here.
        if (element == nullptr || element->ElementGamefieldType() != targetType) {
            continue;
        }
        deleted.push_back(element);
        // Emptied before the nested activation, which could otherwise come back to this same
        // element. The nested call may also clear cells further on; the loop reads each cell only
        // when it gets there and skips those.
        gamefieldElements[static_cast<std::size_t>(index)] = nullptr;
        if (AsSupertile(element) != nullptr) {
            ActivateSuperTile(element, GamefieldIndexToColRow(index));
        }
    }
    return deleted;
}

void Match3GamefieldModel::CheckElementsForSupertile(const MatchElementsData& match) {
    for (int index : match.matchedElementIndices) {
        IGamefieldElement* element = gamefieldElements[static_cast<std::size_t>(index)];
        // The null check is needed within one match: a supertile activated for an earlier index
        // may have swept away the element at this one.
        if (element != nullptr && AsSupertile(element) != nullptr) {
            ActivateSuperTile(element, GamefieldIndexToColRow(index));
        }
    }
}

// ---- Matches --------------------------------------------------------------------------------

void Match3GamefieldModel::ProcessMatch(const MatchElementsData& match) {
    // Only a transparent blocker among the matched cells needs their contents from before the
    // match; most matches have none, and then there is nothing to put back.
    bool anyTransparent = false;
    // The checked at() makes an index outside the field throw before the match has changed
    // anything.
    for (int index : match.matchedElementIndices) {
        if (IsTrasparentBlocker(gamefieldElements.at(static_cast<std::size_t>(index)))) {
            anyTransparent = true;
            break;
        }
    }
    std::vector<IGamefieldElement*> before;
    if (anyTransparent) {
        // Has to be taken before the three steps below, which can empty the matched cells.
        // Afterwards the field no longer tells which of them held a transparent blocker.
        before = GetMatchedElements(match.matchedElementIndices);
    }
    // Neighbouring blockers take the match's hit before any supertile sweeps over them. The
    // supertiles are then looked up through the field, so that step must run while the matched
    // cells still hold them, ahead of the core's own processing.
    DestroyOpaqueBllockers(match);
    CheckElementsForSupertile(match);
    GamefieldModel::ProcessMatch(match);
    if (anyTransparent) {
        DestroyTransparentBlocker(before, match.matchedElementIndices);
    }
}

void Match3GamefieldModel::ProcessMatchResultElement(const MatchElementsData& match) {
    // A null result element means that the match leaves no supertile behind. Otherwise it only
    // tells the kind to create; the template also has to fit the type the match was made of.
    IGamefieldElement* result = match.matchResultElement;
    if (result == nullptr) {
        return;
    }
    const TypeDestroyElements kind = RequireKind(RequireSupertile(result));
    GamefieldElement* chosen = FindSupertileTemplate(kind, match.majorElementType);
    if (kind == TypeDestroyElements::ELEMENTS_OF_TYPE) {
        // A type supertile is the matcher's own template, whatever the match was made of.
        chosen = dynamic_cast<GamefieldElement*>(result);
        if (chosen == nullptr) {
            throw std::bad_cast();
        }
    }
    if (chosen == nullptr) {
        // A missing template is not fatal: the error is logged, the result cell stays as it is and
        // the game goes on without the supertile.
        engine::Log::Error(std::string("Can't find supertile for: ") + ToString(kind) + " : " +
                           std::to_string(match.majorElementType));
        return;
    }
    IGamefieldElement* created = gamefieldGenerator->GenerateElement(chosen);
    gamefieldElements[static_cast<std::size_t>(match.matchResultElementIndex)] = created;
    RaiseElementCreated(match.matchResultElementIndex, created);
}

// ---- Swaps and boosters ---------------------------------------------------------------------

void Match3GamefieldModel::FireTypeSupertile(int typeCell, int otherCell) {
    // Requires a type supertile in typeCell and any element in otherCell; SwapElements has checked
    // both. The two do not change places: the supertile takes the other's type as its target, so
    // next to an element of type 3 it clears all of type 3. The field then goes straight to
    // falling, with no match needed.
    IGamefieldElement* supertile = gamefieldElements[static_cast<std::size_t>(typeCell)];
    IGamefieldElement* other = gamefieldElements[static_cast<std::size_t>(otherCell)];
    AsSupertile(supertile)->SetData(other->ElementGamefieldType());
    ActivateSuperTile(supertile, GamefieldIndexToColRow(typeCell));
    Handle_OnNextState(fallGamefieldState.get());
}

void Match3GamefieldModel::SwapElements(int firstElementIndex, int secondElementIndex) {
    const IGamefieldElement* first = GetGamefieldElement(firstElementIndex);
    const IGamefieldElement* second = GetGamefieldElement(secondElementIndex);
    if (first == nullptr || second == nullptr) {
        return;
    }
    // The first element is examined completely before the second, so when both are type supertiles
    // the first one fires and the second only supplies the target type.
    const auto firstKind = KindOf(first);
    if (firstKind == TypeDestroyElements::ELEMENTS_OF_TYPE) {
        FireTypeSupertile(firstElementIndex, secondElementIndex);
        return;
    }
    if (firstKind == TypeDestroyElements::TRANSPARENT_BLOCKER) {
        return;
    }
    const auto secondKind = KindOf(second);
    if (secondKind == TypeDestroyElements::ELEMENTS_OF_TYPE) {
        FireTypeSupertile(secondElementIndex, firstElementIndex);
        return;
    }
    if (secondKind == TypeDestroyElements::TRANSPARENT_BLOCKER) {
        return;
    }
    GamefieldModel::SwapElements(firstElementIndex, secondElementIndex);
}

// The result is true for every value, including an unknown one, which leaves the state unchanged.
// For MixField the element index is ignored.
bool Match3GamefieldModel::UseBooster(BoosterType boosterType, int elementIndex) {
    switch (boosterType) {
        case BoosterType::OneElement: {
            // Null means that nothing left the cell, for instance because a blocker has hits left.
            // No match is reported then, but the fall below still runs, as a hit alone also counts
            // as using the booster.
            if (IGamefieldElement* removed = DeleteElement(elementIndex)) {
                RaiseMatchFound({removed});
            }
            Handle_OnNextState(fallGamefieldState.get());
            break;
        }
        case BoosterType::VerticalCol: {
            std::vector<IGamefieldElement*> removed =
                DeleteVerticalLine(GamefieldIndexToColRow(elementIndex));
            if (!removed.empty()) {
                RaiseMatchFound(std::move(removed));
            }
            Handle_OnNextState(fallGamefieldState.get());
            break;
        }
        case BoosterType::MixField:
            // No fall is requested here because the mixing state goes on to the fall by itself.
            Handle_OnNextState(mixGameFieldState.get());
            break;
        default:
            break;
    }
    return true;
}

// ---- Complication cells and generation ------------------------------------------------------

void Match3GamefieldModel::FillCellsForComplications() {
    // Starts an empty list, to which each kind appends its cells. The order of the three blocks
    // gives the positions their meaning: with counts 2, 1 and 3, positions 0 and 1 are opaque
    // blockers, 2 is a below-destroy element and 3 to 5 are transparent blockers.
    // GetNewGameFieldElement decodes the list in the same order, so the two must change together.
    cellsForComplications.emplace();
    if (opaqueBllockers > 0) {
        GetRandomCellsFromArray(opaqueBllockers);
    }
    if (belowDestroys > 0) {
        GetRandomCellsFromArray(belowDestroys);
    }
    if (transparentBlockers > 0) {
        GetRandomCellsFromArray(transparentBlockers);
    }
}

// Appends the given number of new cells and returns the whole list, including those drawn for
// other kinds. It ends only if enough cells are still free, which the constructor's size check
// ensures.
const std::vector<Match3GamefieldModel::ColRow>& Match3GamefieldModel::GetRandomCellsFromArray(
    int numberOfCells) {
    if (!cellsForComplications) {
        cellsForComplications.emplace();
    }
    std::vector<ColRow>& cells = *cellsForComplications;
    int appended = 0;
    while (appended < numberOfCells) {
        const int batch = engine::Random::Range(0, Rows());
        const int col = engine::Random::Range(0, Cols());
        // The pair holds the batch first and the column second, unlike the column and row order
        // that ColRow has elsewhere. The lookup in GetNewGameFieldElement builds its key the same
        // way.
        const ColRow cell{batch, col};
        // A cell that is already taken, by this kind or an earlier one, is drawn again without
        // being counted, so no cell gets two complications.
        if (std::find(cells.begin(), cells.end(), cell) != cells.end()) {
            continue;
        }
        cells.push_back(cell);
        ++appended;
    }
    return cells;
}

Match3GamefieldModel::IGamefieldElement* Match3GamefieldModel::GetNewGameFieldElement(int col,
                                                                                      int row) {
    const int cols = Cols();
    // Counts every call, so that during the first fill, when whole rows are requested, the
    // quotient gives the number of the row being made. With 8 columns, calls 0 to 7 are batch 0
    // and calls 8 to 15 are batch 1.
    const int counter = generatedCounter++;
    const int batch = counter / cols;

    if (match3GamefieldStartConfig) {
        const auto& layout = match3GamefieldStartConfig->elements;
        // The layout is stored row by row in the order of the batches: with 8 columns, column 3 of
        // batch 2 reads entry 19.
        const long long i = static_cast<long long>(col) + static_cast<long long>(batch) * cols;
        const long long cells =
            static_cast<long long>(gamefieldGenerator->Cols()) * gamefieldGenerator->Rows();
        // Past the end of the field or of a shorter layout, the choice falls through to the
        // complication cells and then to the core's generation. Entries with a code above 3 do the
        // same.
        if (i >= 0 && i < cells && i < static_cast<long long>(layout.size())) {
            const auto [type, code] = layout[static_cast<std::size_t>(i)];
            if (code == 3) {
                return GetTransparentBlocker(type);
            }
            if (code <= 2) {
                return gamefieldGenerator->GenerateElement(
                    StartLayoutTemplate(*match3Generator_, supertiles, type, code));
            }
        }
    }

    // Complication cells are chosen among the first fill's batches only.
    if (cellsForComplications && batch < Rows()) {
        const auto& cells = *cellsForComplications;
        // The position in the list, not the cell itself, tells which complication belongs here, by
        // the order in which FillCellsForComplications drew them.
        const auto it = std::find(cells.begin(), cells.end(), ColRow{batch, col});
        if (it != cells.end()) {
            const int position = static_cast<int>(it - cells.begin());
            if (position < opaqueBllockers) {
                return match3Generator_->GetNewOpaqueBlocker();
            }
            if (position < opaqueBllockers + belowDestroys) {
                return match3Generator_->GetNewBelowDestroy();
            }
            // Plain types start at 1 and the upper bound is exclusive: with 5 templates the call
            // is Range(1, 6) and gives 1 to 5.
            const int type = engine::Random::Range(1, match3Generator_->Types() + 1);
            return GetTransparentBlocker(type);
        }
    }

    return GamefieldModel::GetNewGameFieldElement(col, row);
}

// Works from its arguments alone, so the live fill and StartLayoutAhead read the codes alike. It
// returns nullptr for an unknown code or a missing template. The live fill handles code 3 before
// calling, to have a missing blocker logged.
Match3GamefieldModel::GamefieldElement* Match3GamefieldModel::StartLayoutTemplate(
    const Match3GamefieldGenerator& generator, const std::vector<GamefieldElement*>& supertiles,
    int type, int code) {
    if (code <= 0) {
        return generator.GetElementPrefabByType(type);
    }
    if (code == 1) {
        return generator.opaqueBlockerPrefab.Get();
    }
    if (code == 2) {
        return generator.belowDestroyPrefab.Get();
    }
    if (code == 3) {
        return FindSupertileTemplate(supertiles, TypeDestroyElements::TRANSPARENT_BLOCKER, type);
    }
    return nullptr;
}

// Tells where the start layout will come to rest without generating anything: the result holds
// templates, not instances. Cells that the layout does not cover stay null.
std::vector<Match3GamefieldModel::GamefieldElement*> Match3GamefieldModel::StartLayoutAhead(
    const Match3GamefieldGenerator& generator, const Match3GamefieldStartConfig& startConfig,
    const std::vector<GamefieldElement*>& supertiles) {
    const int cols = generator.Cols();
    const int rows = generator.Rows();
    std::vector<GamefieldElement*> field(static_cast<std::size_t>(cols) * rows, nullptr);
    // Bounded by both sizes, so surplus layout entries are ignored. A field without cells gives no
    // rounds at all, and the division by cols below is then never reached.
    const std::size_t given = std::min(field.size(), startConfig.elements.size());
    for (std::size_t i = 0; i < given; ++i) {
        const auto [type, code] = startConfig.elements[i];
        // The first fill drops every new row onto the ones before it: the layout's first row
        // comes to rest at the bottom.
        const int col = static_cast<int>(i) % cols;
        // With 8 columns and 8 rows, entry 19 lands in column 3 and row 7 - 2 = 5.
        const int row = rows - 1 - static_cast<int>(i) / cols;
        field[static_cast<std::size_t>(col + row * cols)] =
            StartLayoutTemplate(generator, supertiles, type, code);
    }
    return field;
}

Match3GamefieldModel::IGamefieldElement* Match3GamefieldModel::GetTransparentBlocker(
    int typeOfElement) {
    GamefieldElement* blocker =
        FindSupertileTemplate(TypeDestroyElements::TRANSPARENT_BLOCKER, typeOfElement);
    if (blocker == nullptr) {
        engine::Log::Error("Can't find TRANSPARENT_BLOCKER " + std::to_string(typeOfElement));
    }
    return gamefieldGenerator->GenerateElement(blocker);
}

// ---- Freezing, falls and the diagonal roll --------------------------------------------------

void Match3GamefieldModel::Handle_OnNextState(AbstractGamefieldState* nextState) {
    if (nextState != nullptr && nextState->gamefieldStateType == GamefieldStateType::CheckMatches) {
        // Transparent blockers fall like other elements until the field is first checked for
        // matches; from then on they are frozen in place. The flag is set before the base call
        // because the falls that follow the check rely on it.
        isActivateFreezeMoveTransparentBlocker = true;
    }
    GamefieldModel::Handle_OnNextState(nextState);
}

bool Match3GamefieldModel::EmptyCellUnderElement(int elementIndex) {
    // A frozen blocker is reported as having no gap below it, so it does not count as able to
    // fall. DiagonalRoll needs the real answer and calls the base version by name.
    if (isActivateFreezeMoveTransparentBlocker &&
        IsTrasparentBlocker(GetGamefieldElement(elementIndex))) {
        return false;
    }
    return GamefieldModel::EmptyCellUnderElement(elementIndex);
}

bool Match3GamefieldModel::CanMoveElement(int elementIndex) {
    const IGamefieldElement* element = GetGamefieldElement(elementIndex);
    return element != nullptr && !IsTrasparentBlocker(element);
}

// Settles the field in one pass and tells the fall state where to go: true leads to generating new
// elements and another fall, false to the check for matches. Rows are visited from the bottom up,
// so that an element drops onto cells that have already been dealt with.
bool Match3GamefieldModel::ProcessFall() {
    bool result = false;
    const int cols = Cols();
    const int rows = Rows();
    auto cell = [this](int index) -> IGamefieldElement*& {
        return gamefieldElements[static_cast<std::size_t>(index)];
    };
    // The pass only changes cells at or below the row it visits, so whether a transparent
    // blocker stands above an empty cell is what the column held when the pass began: each
    // column is looked at from the top once, as far as the lowest empty cell asks.
    std::vector<int>& firstBlocker = firstBlockerRow_;
    std::vector<int>& looked = blockerRowsLooked_;
    // The value rows stands for "no blocker found", as every real row is smaller. Both vectors are
    // members that are reset on each pass and keep their storage in between.
    firstBlocker.assign(static_cast<std::size_t>(cols), rows);
    looked.assign(static_cast<std::size_t>(cols), 0);
    // Scans a column downwards, no further than the row asked for, and remembers where it stopped.
    // If the topmost blocker is in row 2, a question for row 5 finds it and answers true, and a
    // later one for row 1 answers false without another scan.
    auto blockerAbove = [&](int col, int row) {
        int& first = firstBlocker[static_cast<std::size_t>(col)];
        int& seen = looked[static_cast<std::size_t>(col)];
        while (first == rows && seen < row) {
            const IGamefieldElement* above = cell(col + seen * cols);
            if (above != nullptr && !IsPlainElement(above) && IsTrasparentBlocker(above))
                first = seen;
            ++seen;
        }
        return first < row;
    };
    // Rows below the lowest empty cell are full and stand on full rows: nothing there moves,
    // rolls or asks for another pass, so the pass begins at that cell's row.
    int lowestEmpty = static_cast<int>(gamefieldElements.size()) - 1;
    while (lowestEmpty >= 0 && cell(lowestEmpty) != nullptr) {
        --lowestEmpty;
    }
    if (lowestEmpty < 0) {
        return false;
    }
    // With 8 columns and the lowest empty cell at index 43, the pass starts at row 5. The bottom
    // row is left out because nothing can fall from it, and this also keeps i + cols inside the
    // array.
    for (int row = std::min(rows - 2, lowestEmpty / cols); row >= 0; --row) {
        for (int col = cols - 1; col >= 0; --col) {
            const int i = col + row * cols;
            IGamefieldElement* element = cell(i);
            if (element == nullptr) {
                // An empty cell under a frozen blocker cannot be filled from above; only a
                // diagonal roll fills it, so it does not by itself ask for another pass.
                result = !blockerAbove(col, row);
                continue;
            }
            // Most elements stand on another: they neither fall nor roll.
            if (cell(i + cols) != nullptr) {
                continue;
            }
            // A frozen transparent blocker stays; anything else falls through the empty cells
            // below it (the cells it passes are empty, so only its own kind matters).
            int t = i;
            int r = row;
            if (!(isActivateFreezeMoveTransparentBlocker && IsTrasparentBlocker(element))) {
                while (r + 1 < rows && cell(t + cols) == nullptr) {
                    ++r;
                    t += cols;
                }
            }
            // A roll needs an empty cell under where the element ended up.
            if (!result && r + 1 < rows && cell(t + cols) == nullptr) {
                // Only a frozen blocker gets here: any other element has already dropped until it
                // stands on something. The blocker has not moved, so t is still its own cell.
                result = DiagonalRoll(t, col, r);
            }
            if (t != i) {
                // Done only when the element has moved, since with t equal to i the second
                // assignment would erase it. The whole drop is one event: with 8 columns, a fall
                // from row 0 to row 3 in column 3 is reported as 3 to 27.
                cell(t) = element;
                cell(i) = nullptr;
                RaiseElementMoved(i, t, element);
                result = true;
            }
        }
    }
    return result;
}

// Fills the gap under a frozen transparent blocker, which nothing can reach from above. An element
// beside the blocker, in the same row, slides into the cell below it. Returns false, with the
// field unchanged, when the cell holds no frozen blocker or has no gap below.
bool Match3GamefieldModel::DiagonalRoll(int index, int col, int row) {
    if (!GamefieldModel::EmptyCellUnderElement(index) || !isActivateFreezeMoveTransparentBlocker ||
        !IsTrasparentBlocker(gamefieldElements[static_cast<std::size_t>(index)])) {
        return false;
    }
    const int cols = Cols();
    auto canRoll = [this](int c, int r) {
        const IGamefieldElement* e =
            gamefieldElements[static_cast<std::size_t>(ColRowToGamefieldIndex(c, r))];
        // Opaque blockers and below-destroy elements may roll like plain ones; only transparent
        // blockers and empty cells are refused.
        return e != nullptr && !IsTrasparentBlocker(e);
    };
    int source = -1;
    // The right neighbour is preferred, and the left one is tried only if the right is outside the
    // field or cannot roll.
    if (col + 1 < cols && canRoll(col + 1, row)) {
        source = ColRowToGamefieldIndex(col + 1, row);
    } else if (col >= 1 && canRoll(col - 1, row)) {
        source = ColRowToGamefieldIndex(col - 1, row);
    }
    if (row + 1 >= Rows()) {
        return true;
    }
    const int target = ColRowToGamefieldIndex(col, row + 1);
    if (source < 0) {
        // With no neighbour to take, an element is created right below the blocker, as the gap
        // might otherwise stay open. It comes straight from the generator and not through
        // GetNewGameFieldElement, so generatedCounter does not advance and the start layout keeps
        // its place.
        IGamefieldElement* created = gamefieldGenerator->GenerateElement(col, row + 1);
        gamefieldElements[static_cast<std::size_t>(target)] = created;
        RaiseElementCreated(target, created);
    } else {
        IGamefieldElement* moved = gamefieldElements[static_cast<std::size_t>(source)];
        gamefieldElements[static_cast<std::size_t>(target)] = moved;
        gamefieldElements[static_cast<std::size_t>(source)] = nullptr;
        RaiseElementMoved(source, target, moved);
    }
    return true;
}

// ---- Below-destroy, opaque and transparent blockers -----------------------------------------

bool Match3GamefieldModel::PostProcessMatches() {
    // The check state calls this only when no matcher found anything. Returning true makes it
    // start another fall, which fills the cells emptied here.
    if (GamefieldModel::PostProcessMatches()) {
        return true;
    }
    return ProcessBelowDestroy();
}

// A below-destroy element is collected once it has sunk to the bottom row. The cell is emptied
// directly because DeleteElement refuses this kind. Several can go in one call, each with its own
// MatchFound event.
bool Match3GamefieldModel::ProcessBelowDestroy() {
    bool result = false;
    const int bottom = Rows() - 1;
    for (int col = Cols() - 1; col >= 0; --col) {
        const int index = ColRowToGamefieldIndex(col, bottom);
        IGamefieldElement* element = gamefieldElements[static_cast<std::size_t>(index)];
        if (KindOf(element) == TypeDestroyElements::BELOW_DESTROY) {
            gamefieldElements[static_cast<std::size_t>(index)] = nullptr;
            RaiseMatchFound({element});
            result = true;
        }
    }
    return result;
}

// Gives the neighbours in the order left, right, up, down. Cells outside the field are left out,
// but empty ones are included as null, so a caller must check each entry.
std::vector<Match3GamefieldModel::IGamefieldElement*> Match3GamefieldModel::GetNeighboursElements(
    int index) const {
    const auto [col, row] = GamefieldIndexToColRow(index);
    std::vector<IGamefieldElement*> neighbours;
    auto at = [this](int c, int r) {
        return gamefieldElements[static_cast<std::size_t>(ColRowToGamefieldIndex(c, r))];
    };
    if (col > 0) {
        neighbours.push_back(at(col - 1, row));
    }
    if (col + 1 < Cols()) {
        neighbours.push_back(at(col + 1, row));
    }
    if (row > 0) {
        neighbours.push_back(at(col, row - 1));
    }
    if (row + 1 < Rows()) {
        neighbours.push_back(at(col, row + 1));
    }
    return neighbours;
}

// A blocker loses one hit per match, however many matched cells touch it: with data 2 and three
// matched neighbours it goes to 1, not below zero. This is why the blockers are collected first
// and hit only afterwards.
void Match3GamefieldModel::DestroyOpaqueBllockers(const MatchElementsData& matchElementsData) {
    // The blockers next to the match, each once, in the order their cells are first met (left,
    // right, up, down of each matched cell). Only blockers are kept: nothing else around the
    // match is touched, and most matches have no blocker next to them.
    std::vector<IGamefieldElement*> around;
    const int cols = Cols();
    const int rows = Rows();
    auto consider = [&](int c, int r) {
        IGamefieldElement* neighbour =
            gamefieldElements[static_cast<std::size_t>(ColRowToGamefieldIndex(c, r))];
        if (KindOf(neighbour) == TypeDestroyElements::OPAQUE_BLOCKER &&
            std::find(around.begin(), around.end(), neighbour) == around.end()) {
            around.push_back(neighbour);
        }
    };
    for (int index : matchElementsData.matchedElementIndices) {
        const auto [col, row] = GamefieldIndexToColRow(index);
        if (col > 0) {
            consider(col - 1, row);
        }
        if (col + 1 < cols) {
            consider(col + 1, row);
        }
        if (row > 0) {
            consider(col, row - 1);
        }
        if (row + 1 < rows) {
            consider(col, row + 1);
        }
    }
    for (IGamefieldElement* element : around) {
        ISupertile* blocker = AsSupertile(element);
        blocker->SetData(blocker->data() - 1);
        if (blocker->data() > 0) {
            continue;
        }
        // Only the pointer was collected, so the cell is found again by searching the field.
        const auto cell = std::find(gamefieldElements.begin(), gamefieldElements.end(), element);
        if (cell != gamefieldElements.end()) {
            *cell = nullptr;
        }
        RaiseMatchFound({element});
    }
}

// Turns each matched transparent blocker into a plain element of the same type. The two lists run
// in parallel: entry n of the first is what stood in cell match[n] before the match.
void Match3GamefieldModel::DestroyTransparentBlocker(
    const std::vector<IGamefieldElement*>& matchedElements, const std::vector<int>& match) {
    const std::size_t count = std::min(matchedElements.size(), match.size());
    for (std::size_t n = 0; n < count; ++n) {
        IGamefieldElement* blocker = matchedElements[n];
        const auto cell = static_cast<std::size_t>(match[n]);
        // A cell that is filled again, for example by a supertile the match produced, keeps its
        // new content, and the blocker there leaves nothing behind.
        if (!IsTrasparentBlocker(blocker) || gamefieldElements[cell] != nullptr) {
            continue;
        }
        IGamefieldElement* freed = match3Generator_->GenerateElement(
            match3Generator_->GetElementPrefabByType(blocker->ElementGamefieldType()));
        gamefieldElements[cell] = freed;
        RaiseElementCreated(match[n], freed);
    }
}

}  // namespace Tovrel::VantleMatch3Game
