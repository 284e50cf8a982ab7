#pragma once
// The match-3 game on top of the core model: supertiles (lines, cross, type supertile) and how
// their activations chain, the game's handling of a match and of a swap, three boosters, and
// three complications (opaque blocker, transparent blocker, below-destroy element) from their
// placement to their removal, with a falling pass that rolls elements diagonally under frozen
// transparent blockers. Like the core it has no time: everything it changes is reported
// through the model's event stream before the call returns.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "m3core/models/GamefieldElement.h"
#include "m3core/models/GamefieldModel.h"
#include "m3game/BoosterType.h"
#include "m3game/ISupertile.h"
#include "m3game/Match3GamefieldGenerator.h"
#include "m3game/Match3GamefieldStartConfig.h"
#include "m3game/TypeDestroyElements.h"

namespace Tovrel::VantleMatch3Game {

class Match3GamefieldModel : public VantleM3::Models::GamefieldModel {
  public:
    using IGamefieldElement = VantleM3::Models::IGamefieldElement;
    using GamefieldElement = VantleM3::Models::GamefieldElement;
    using MatchElementsData = VantleM3::Matchers::MatchElementsData;
    using ColRow = std::pair<int, int>;

    /// `startConfig` may be empty (no start layout). The three counts place complications at
    /// random cells of the first fill; together they must fit the field, or the constructor
    /// raises a general error naming the counts and the field size.
    Match3GamefieldModel(
        std::shared_ptr<Match3GamefieldGenerator> gamefieldGenerator,
        std::shared_ptr<Match3GamefieldStartConfig> startConfig,
        std::shared_ptr<VantleM3::Matchers::GamefieldMatchersList> gamefieldMatchers,
        std::vector<GamefieldElement*> supertiles, int opaqueBllockers, int belowDestroys,
        int transparentBlockers);

    // ---- Supertiles and boosters --------------------------------------------------------
    /// Spends a booster on a cell, then runs the cascade from the fall state (one element,
    /// a column) or from the reshuffle. Always true.
    bool UseBooster(BoosterType boosterType, int elementIndex);
    /// Removes one element honouring the complications: a below-destroy element stays, an
    /// opaque blocker takes a hit and goes only at 0; a removed supertile is activated.
    IGamefieldElement* DeleteElement(int index);
    std::vector<IGamefieldElement*> DeleteVerticalLine(ColRow rowCol);
    std::vector<IGamefieldElement*> DeleteHorizontalLine(ColRow rowCol);
    /// The column, then the row.
    std::vector<IGamefieldElement*> DeleteCross(ColRow rowCol);
    /// Runs the supertile's effect and raises ElementsDeleted with what it removed.
    void ActivateSuperTile(IGamefieldElement* supertile, ColRow rowCol);
    /// Removes every element of the supertile's target type (its data), itself first.
    std::vector<IGamefieldElement*> ActivateDestroyElementsOfType(IGamefieldElement* supertile);
    /// Activates the supertiles standing in the match's cells, in the match's order.
    void CheckElementsForSupertile(const MatchElementsData& match);

    // ---- Complications, falls and generation ---------------------------------------------
    void FillCellsForComplications();
    /// Appends `numberOfCells` new distinct (batch, column) pairs to the complication list.
    const std::vector<ColRow>& GetRandomCellsFromArray(int numberOfCells);
    IGamefieldElement* GetTransparentBlocker(int typeOfElement);
    bool IsTrasparentBlocker(const IGamefieldElement* gamefieldElement) const;
    /// Fills the cell under a frozen transparent blocker from the right, the left, or anew.
    bool DiagonalRoll(int index, int col, int row);
    /// Collects below-destroy elements standing in the bottom row, right to left.
    bool ProcessBelowDestroy();
    /// Left, right, upper and lower cell's contents (empty cells as nullptr).
    std::vector<IGamefieldElement*> GetNeighboursElements(int index) const;
    /// One hit for every opaque blocker next to the match.
    void DestroyOpaqueBllockers(const MatchElementsData& matchElementsData);
    /// Puts a plain element of the same type into the emptied cell of a matched transparent
    /// blocker.
    void DestroyTransparentBlocker(const std::vector<IGamefieldElement*>& matchedElements,
                                   const std::vector<int>& match);

    bool EmptyCellUnderElement(int elementIndex) override;
    bool CanMoveElement(int elementIndex) override;
    void SwapElements(int firstElementIndex, int secondElementIndex) override;

    // ---- What tests and tools read -------------------------------------------------------
    int GeneratedCounter() const { return generatedCounter; }
    /// The chosen (batch, column) pairs; nothing when no complication was asked for.
    const std::optional<std::vector<ColRow>>& CellsForComplications() const {
        return cellsForComplications;
    }
    bool IsActivateFreezeMoveTransparentBlocker() const {
        return isActivateFreezeMoveTransparentBlocker;
    }

    /// The template a start layout entry (element type, cell code) puts into its cell, or
    /// nullptr when the code names none.
    static GamefieldElement* StartLayoutTemplate(const Match3GamefieldGenerator& generator,
                                                 const std::vector<GamefieldElement*>& supertiles,
                                                 int type, int code);
    /// Where the first fill brings the start layout to rest, before any match: the template of
    /// each field index, nullptr for a cell the layout leaves to chance.
    static std::vector<GamefieldElement*> StartLayoutAhead(
        const Match3GamefieldGenerator& generator, const Match3GamefieldStartConfig& startConfig,
        const std::vector<GamefieldElement*>& supertiles);

    /// The supertile interface of an element, or nullptr when it is not a supertile.
    static ISupertile* AsSupertile(const IGamefieldElement* element);
    /// The kind of a supertile, or nothing for an empty cell or a plain element.
    static std::optional<TypeDestroyElements> KindOf(const IGamefieldElement* element);

  protected:
    void Handle_OnNextState(AbstractGamefieldState* nextState) override;
    void ProcessMatch(const MatchElementsData& match) override;
    void ProcessMatchResultElement(const MatchElementsData& match) override;
    bool PostProcessMatches() override;
    bool ProcessFall() override;
    IGamefieldElement* GetNewGameFieldElement(int col, int row) override;

  private:
    std::vector<GamefieldElement*> supertiles;
    int opaqueBllockers = 0;
    int belowDestroys = 0;
    int transparentBlockers = 0;
    int generatedCounter = 0;
    std::optional<std::vector<ColRow>> cellsForComplications;
    bool isActivateFreezeMoveTransparentBlocker = false;
    std::shared_ptr<Match3GamefieldStartConfig> match3GamefieldStartConfig;

    // The generator as its own class (the base keeps it as the interface).
    std::shared_ptr<Match3GamefieldGenerator> match3Generator_;

    void Raise(VantleM3::Events::GamefieldEventType type,
               std::shared_ptr<VantleM3::Events::GamefieldEventData> data);
    void RaiseMatchFound(std::vector<IGamefieldElement*> elements);
    void RaiseElementCreated(int index, IGamefieldElement* element);
    void RaiseElementMoved(int from, int to, IGamefieldElement* element);
    /// Fires the type supertile in `typeCell` at the element type of `otherCell`, then falls.
    void FireTypeSupertile(int typeCell, int otherCell);
    /// The first entry of `supertiles` of this kind and element type, or nullptr.
    GamefieldElement* FindSupertileTemplate(TypeDestroyElements kind, int elementType) const;
    static GamefieldElement* FindSupertileTemplate(const std::vector<GamefieldElement*>& supertiles,
                                                   TypeDestroyElements kind, int elementType);
    // Scratch space of a falling pass: per column, the top-most transparent blocker's row and
    // how far down the column has been looked at.
    std::vector<int> firstBlockerRow_;
    std::vector<int> blockerRowsLooked_;
};

}  // namespace Tovrel::VantleMatch3Game
