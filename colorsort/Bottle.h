#pragma once
// A bottle of the colour-sort puzzle: a stack of at most four coins, bottom first. It keeps the
// colours as a list and, beside it, the coin objects that show them. It takes colours only
// under the stacking rule, pours its top run of equal coins into another bottle with staggered
// jumps, lifts and lowers itself, and tells its owner about taps and about the end of all
// movement. It knows nothing of levels, scores or winning.

#include <vector>

#include "colorsort/Coin.h"
#include "colorsort/CoinColor.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

class Bottle : public engine::ComponentT<Bottle> {
  public:
    static constexpr int MAX_COLORS_IN_BOTTLE = 4;

    /// Raised with this bottle when the player taps it.
    engine::Event<Bottle*> OnBottleClick;
    /// One coin template per colour (set on the template object).
    std::vector<engine::Ref<Coin>> colorsPrefab;
    /// Slot positions local to the bottle, index 0 = bottom; at least four.
    std::vector<engine::Vector3> coinsPositions;
    /// The stack, bottom first; the last entry is the top.
    std::vector<CoinColor> colors;
    /// coins[i] shows colors[i].
    std::vector<engine::Ref<Coin>> coins;
    /// Raised when a pour out of this bottle has ended and nothing else is animating.
    engine::Event<> OnCompleteMoving;
    /// The animation of the latest pour out of this bottle.
    engine::Sequence sequence;

    int NumbersOfColorsInBottle() const { return static_cast<int>(colors.size()); }
    /// Only asked of a bottle that holds at least one coin.
    CoinColor TopColor() const { return colors.back(); }

    bool IsEmpty() const;
    bool IsFull() const;
    /// Empty, or every colour equal to the bottom one.
    bool IsOneColor() const;
    /// The stacking rule: anything into an empty bottle, nothing into a full one, otherwise
    /// only the top colour.
    bool FillBottleCheck(CoinColor colorToCheck) const;
    /// Appends the colour when the stacking rule allows it; makes no coin object.
    bool AddColor(CoinColor coinColor);
    /// Appends an existing coin object (no check, no placement).
    void AddCoin(Coin* coin);
    /// The first template of that colour, or nullptr.
    Coin* GetCoinColorPrefab(CoinColor coinColor) const;
    /// A coin object for every colour, in its slot. For colours that have no coins yet.
    void CreateCoins();
    /// Appends the colour without the stacking rule and makes its coin at once.
    void FillUpFillUpBottle(CoinColor coinColor);
    void Fill(const std::vector<CoinColor>& colorsToAdd);
    /// A random count (0..4) of random colours, kept only where the stacking rule allows.
    void RandomFill();
    /// Pours the top run of equal colours into `bottle`, as far as it takes them, animated.
    void TransferColors(Bottle* bottle);
    /// The jump of one coin into the new top slot of `bottle`, starting `delay` seconds into
    /// this bottle's sequence.
    void JumpCoin(Coin* coin, Bottle* bottle, float delay);
    /// Over 0.1 s to its lifted height, `y` above its rest height, for a positive `y`; back
    /// to its rest height otherwise. The rest height is where the bottle stood at its first
    /// move; a move cuts the running one short.
    void Move(float y);
    /// Where the bottle stands when not lifted: the row moved it there.
    void SetRestY(float y) {
        restY_ = y;
        restKnown_ = true;
    }

    void OnPointerClick(const engine::PointerEventData& event) override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "Bottle"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    /// The coin object for `colors[index]`, made from its template in slot `index`.
    Coin* MakeCoin(CoinColor coinColor, int index);

    // A bottle stands at one of two heights, at rest or lifted; moves always head for one of
    // them, so quick taps never leave it between the two.
    float restY_ = 0.0f;
    bool restKnown_ = false;
    engine::Tween move_;
};
