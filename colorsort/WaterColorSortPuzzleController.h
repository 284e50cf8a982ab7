#pragma once
// The colour-sort game: builds a row of bottles from a level layout, turns taps into a
// selection and a pour, checks the puzzle once all movement has ended, and on a solved puzzle
// stops time, records the scene, pays the reward, saves and shows the win popup.

#include <vector>

#include "colorsort/Bottle.h"
#include "colorsort/WaterColorSortPuzzleConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine

class WaterColorSortPuzzleController : public engine::ComponentT<WaterColorSortPuzzleController> {
  public:
    /// The template every bottle is made from.
    engine::Ref<engine::GameObject> bottlePrefab;
    /// The level layouts a row is drawn from.
    std::vector<WaterColorSortPuzzleConfig> levels;
    /// Coins paid for a solved puzzle.
    int score = 0;
    /// World height of the bottle row.
    float bottlesPositionsY = 0.0f;
    /// On a view taller than wide, the row stands in two, the first half of the bottles this
    /// far above the rest, so that the bottles can be large on a narrow screen (world units;
    /// 0 keeps one row).
    float uprightRowRise = 0.0f;
    /// The bottles of the current row, left to right.
    std::vector<engine::Ref<Bottle>> bottles;
    engine::Ref<Bottle> selectedBottle;
    /// Set once the puzzle is solved; taps are ignored from then on.
    bool endGame = false;
    /// On selection, and on tapping the selected bottle again.
    engine::AudioClip* selectBottle = nullptr;
    /// When a pour starts.
    engine::AudioClip* transformCoins = nullptr;

    /// A row from a layout drawn at random; `level` does not take part in the choice.
    void CreateAndFillBottles(int level);
    /// The fixed five-bottle practice row.
    void CreateStandartLevel();
    void OnBottleClick(Bottle* bottle);
    void DeselectBottle();
    /// Every bottle that holds anything is full and of one colour.
    bool IsGameOver() const;
    void OnCompleteMoving();

    /// Runs the win test once every animation has ended after a pour, and keeps the row spread
    /// over the view when the screen turns.
    void Update() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "WaterColorSortPuzzleController"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    /// Where each bottle of the row stands, in halves of the view's width, and the half width
    /// the row was last placed for: when the screen turns or is resized the row spreads anew.
    std::vector<float> shares_;
    float placedForHalfWidth_ = 0.0f;
    /// Whether the row was last placed for an upright view, for how many bottles, and the
    /// height each bottle rests at.
    bool placedUpright_ = false;
    std::size_t placedCount_ = 0;
    std::vector<float> restYs_;

    /// A pour has started and the win test has not run since everything came to rest. The
    /// bottles report only when their own pour ends last; when something else (a bottle
    /// still lowering, a lift) ends last, this catches it.
    bool awaitingRest_ = false;

    /// The next bottle of a row, at `xInHalfWidths` times half the view's width.
    Bottle* MakeBottle(float xInHalfWidths);
    /// Spreads the row over the view's width again once nothing moves (a coin in the air or a
    /// lifting bottle keeps its course); lifted bottles stay lifted.
    void FollowTheViewWidth();
    /// Where bottle `i` rests for a view of `halfWidth`: on the one row, or upright on one of
    /// two.
    engine::Vector2 RowPlace(std::size_t i, float halfWidth, bool upright) const;
    void Unsubscribe(Bottle* bottle);
    void PlaySound(engine::AudioClip* clip) const;
};
