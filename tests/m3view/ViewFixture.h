#pragma once
// A playing field on the null backend without the level scene around it: plain element
// templates, a start layout that fixes the first fill, a generator whose refills are written
// down, line-of-three rules, and a view with every label, tip and booster picture it drives.
//
// Field pictures are rows of element types, top row first: {"1 2 1 4", "2 1 3 5", ...}; a "C"
// is a crate (an opaque blocker that takes two hits, element type 11).

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "m3core/matchers/GamefieldMatchersList.h"
#include "m3core/models/GamefieldElement.h"
#include "m3game/ElementWithBooster.h"
#include "m3game/Match3GamefieldGenerator.h"
#include "m3game/Match3GamefieldModel.h"
#include "m3game/Match3GamefieldStartConfig.h"
#include "m3game/Target.h"
#include "m3game/view/Gamefield.h"

namespace m3viewtest {

namespace Game = Tovrel::VantleMatch3Game;
using Game::BoosterType;
using Game::Gamefield;
using Game::GamefieldCell;
using Game::Match3GamefieldModel;
using Tovrel::VantleM3::Models::GamefieldElement;

/// Refills from a written-down list of types, then from the seeded random choice.
class QueuedGenerator final : public Game::Match3GamefieldGenerator {
  public:
    std::deque<int> refills;
    /// When set, what the random choice picks from once the written-down refills are used up.
    std::vector<GamefieldElement*> randomPool;
    Tovrel::VantleM3::Models::IGamefieldElement* GenerateElement(int col, int row) override;
    using Match3GamefieldGenerator::GenerateElement;
};

Target MakeTarget(TargetType type, int data, int count);

class ViewTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    /// An empty world again, for the next case of a table.
    void Fresh();

    /// A supertile template of `kind` under its own element type (above 5, so that it joins no
    /// match of the plain types) that start layouts can place by that type. Before MakeModel.
    GamefieldElement* AddSupertile(Game::TypeDestroyElements kind, int elementType, int data = 0);
    /// Model whose first fill is `picture` (no match in it, at least one possible swap).
    std::shared_ptr<Match3GamefieldModel> MakeModel(const std::vector<std::string>& picture);
    /// The view under test, with its labels and booster pictures.
    Gamefield* MakeView();
    /// MakeModel + MakeView + StartMatch3Game, then the first fill's sequence played out.
    Gamefield* StartLevel(const std::vector<std::string>& picture, std::vector<Target> targets);

    /// The field as the cells show it (types of their elements), top row first.
    std::vector<std::string> CellPicture() const;
    GamefieldCell* Cell(int col, int row) const;
    static bool FrameShown(const GamefieldCell* cell);
    /// Taps the cell as the player would (through the pointer).
    void Tap(int col, int row) const;
    /// Frames until the current sequence has ended (at most `limit` seconds).
    void PlayOut(float limit = 10.0f) const;

    static void Frames(int n) { engine::NullBackend::RunFrames(n); }
    static void Seconds(float s) { engine::NullBackend::RunSeconds(s); }

    std::unique_ptr<engine::NullBackend> backend;
    std::vector<GamefieldElement*> plain;
    std::vector<GamefieldElement*> specials;
    Game::ElementWithBooster* crate = nullptr;
    engine::Sprite* crateSprite = engine::Sprite::Create("test/crate.svg", {1, 1});
    std::shared_ptr<QueuedGenerator> generator;
    std::shared_ptr<Tovrel::VantleM3::Matchers::GamefieldMatchersList> matchers;
    std::shared_ptr<Match3GamefieldModel> model;
    Gamefield* field = nullptr;
    int cols = 0;
    int rows = 0;

    engine::AudioClip* selectSound = nullptr;
    engine::AudioClip* swapSound = nullptr;
    engine::AudioClip* destroySound = nullptr;
    engine::AudioClip* fallSound = nullptr;
    /// Every PlaySound request, in order.
    std::vector<engine::AudioClip*> sounds;
    std::vector<int> wins;
    std::vector<int> losses;
};

}  // namespace m3viewtest
