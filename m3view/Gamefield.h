#pragma once
// The match-3 playing field on screen. The model runs a whole cascade inside one call, so the
// view never animates an event when it arrives: it queues one tween per event and plays the
// queue as one sequence when the model comes to rest, runs of equal event kinds one after the
// other. It also turns taps into swaps and booster uses, shows the idle hint, asks for sounds,
// and keeps the level's targets, moves and score, judging the level after every sequence.
//
// From the start of a level until the field is destroyed, the tweens of the field's objects
// (and of the booster flashes it spawns) wait to be played by the queue; tweens anywhere else
// in the game play by themselves as usual.

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "m3core/events/GamefieldEvent.h"
#include "m3core/events/data/CombinationFoundData.h"
#include "m3core/events/data/ElementCreatedData.h"
#include "m3core/events/data/ElementMovedData.h"
#include "m3core/events/data/NoMatchesEventData.h"
#include "m3core/models/GamefieldElement.h"
#include "m3core/models/GamefieldStateType.h"
#include "m3game/BoosterType.h"
#include "m3game/Match3GamefieldModel.h"
#include "m3game/Target.h"
#include "m3view/FieldEffects.h"
#include "m3view/GamefieldCell.h"
#include "m3view/TweenData.h"
#include "shell/Match3Results.h"

namespace Tovrel::VantleMatch3Game {

// The level's end and its sound requests (Win, Loss, PlaySound) come from Match3Results, the
// interface the game controller listens on.
class Gamefield : public engine::ComponentT<Gamefield, Match3Results> {
  public:
    using GamefieldEvent = VantleM3::Events::GamefieldEvent;
    using GamefieldEventType = VantleM3::Events::GamefieldEventType;
    using GamefieldStateType = VantleM3::Models::GamefieldStateType;
    using GamefieldElement = VantleM3::Models::GamefieldElement;
    using IGamefieldElement = VantleM3::Models::IGamefieldElement;

    /// Seconds between two runs of the played queue, and the shortest run.
    static constexpr float kRunInterval = 0.1f;
    static constexpr int kStartMoves = 21;

    // ---- Scene references ------------------------------------------------------------------
    engine::Ref<engine::GameObject> targetsContainer;
    engine::Ref<engine::Image> imageTarget1;
    engine::Ref<engine::Label> textTarget1;
    engine::Ref<engine::Image> imageTarget2;
    engine::Ref<engine::Label> textTarget2;
    /// Target pictures per element type (entry type − 1).
    std::vector<engine::Sprite*> elements;
    engine::Sprite* supertileTransparentBlocker = nullptr;
    engine::Sprite* supertileOpaueBlocker = nullptr;
    engine::Sprite* supertileBellowDestroy = nullptr;
    /// Extra spacing between cells (x and y).
    engine::Vector3 offset;
    /// Two cell looks, alternated like a chessboard.
    std::vector<engine::Ref<GamefieldCell>> cellTemplates;
    engine::Ref<engine::Label> boosterOneSelectCount;
    engine::Ref<engine::Label> boosterVerticalLineCount;
    engine::Ref<engine::Label> boosterMixFieldCount;
    engine::Ref<engine::Label> movesCount;
    /// The booster buttons' pictures, by BoosterType value.
    std::vector<engine::Ref<engine::RectTransform>> boostersImages;
    engine::Ref<engine::Label> boosterOneSelectTip;
    engine::Ref<engine::Label> boosterVerticalLineTip;
    engine::Ref<engine::Label> boosterMixFieldTip;
    /// Effect templates spawned by the boosters; they end by themselves.
    engine::Ref<engine::GameObject> tornadoEffect;
    engine::Ref<engine::GameObject> lightEffect;
    engine::Ref<engine::GameObject> hitEffect;
    /// Where booster effects appear.
    engine::Ref<engine::GameObject> pointEffect;
    /// Pictures of the supertile effects, the cracked crate and the hint's glow.
    FieldEffectArt effectArt;

    // ---- Play state -------------------------------------------------------------------------
    std::shared_ptr<Match3GamefieldModel> gamefieldModel;
    engine::Ref<GamefieldCell> firstSelectedCell;
    engine::Ref<GamefieldCell> secondSelectedCell;
    /// The latest played queue.
    engine::Sequence sequence;
    std::vector<TweenData> elementTweens;
    /// Position in the list = field index.
    std::vector<engine::Ref<GamefieldCell>> gamefieldCells;
    BoosterType selectedBooster = BoosterType::OneElement;
    bool isBoosterSelected = false;
    std::map<BoosterType, int> boosters{
        {BoosterType::OneElement, 1}, {BoosterType::VerticalCol, 1}, {BoosterType::MixField, 1}};

    // ---- Level state ------------------------------------------------------------------------
    std::vector<Target> _targets;
    int moves = kStartMoves;
    int score = 0;

    /// The pulse of the selected booster's picture.
    engine::Tween boosterSelectedTween;

    engine::AudioClip* selectElementSound = nullptr;
    engine::AudioClip* destroedElementSound = nullptr;
    engine::AudioClip* swapSound = nullptr;
    engine::AudioClip* fallSound = nullptr;
    /// Asked for once at the end of every fall (a run of downward moves), where the pieces
    /// land; the per-move fall sound stays for whoever wants it.
    engine::AudioClip* landSound = nullptr;

    /// Idle seconds before the hint.
    float timeToHint = 10.0f;
    float currentTime = 0.0f;
    std::shared_ptr<CombinationFoundData> combinationFoundData;

    // ---- Operations -------------------------------------------------------------------------
    /// Shows the level before it starts, so the field and its panels are whole behind the task:
    /// the targets, the moves, the cells of a `cols` × `rows` field and, standing in them, the
    /// pictures of `pieces` (a template per field index, or nullptr). Nothing of it plays: the
    /// pieces are only pictures, gone when StartMatch3Game fills the field, which keeps the cells
    /// and counts the targets and moves down from here.
    void ShowLevelAhead(const std::vector<Target>& targets, int cols, int rows,
                        const std::vector<GamefieldElement*>& pieces);
    /// Starts the level: the model must be given ("GamefieldModel is null" otherwise).
    void StartMatch3Game(std::shared_ptr<Match3GamefieldModel> model,
                         const std::vector<Target>& targets);
    void GenerateCells();
    void OnGamefieldUpdated(const GamefieldEvent& gameFieldEvent);
    void GamefieldModel_OnGamefieldStateUpdated(GamefieldStateType stateType);
    void GamefieldCell_OnClick(GamefieldCell* cell);
    /// Bound to the three booster buttons, which pass the BoosterType values 0, 1 and 2.
    void OnBoosterClick(int boosterType);
    void UseBooster(BoosterType boosterType, GamefieldCell* cell);
    void DeselectBooster();
    void PlayAllTweens();
    void OnElementCreated(const VantleM3::Events::Data::ElementCreatedData& elementCreatedData,
                          GamefieldEventType gamefieldEventType);
    void MoveElement(const VantleM3::Events::Data::ElementMovedData& elementMovedData,
                     GamefieldEventType gamefieldEventType);
    void DestroyElements(const std::vector<IGamefieldElement*>& matchedElements,
                         GamefieldEventType gamefieldEventType);
    void SwapElements(const VantleM3::Events::Data::NoMatchesEventData& noMatchesEventData);
    void OnElementDestroed(GamefieldElement* element);
    void ResetSelectedCells();

    void CheckEndGame();
    void ProcessTargets(GamefieldElement* element);
    void UpdateTargets();
    bool IsLevelEnd() const;

    /// Local position of a cell under the view.
    engine::Vector3 CellPosition(int col, int row) const;
    /// Position of the cell in gamefieldCells, or -1.
    int IndexOfCell(const GamefieldCell* cell) const;

    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectMap& map) override;
    const char* TypeName() const override { return "Gamefield"; }
    void Describe(engine::StateWriter& out) const override;

  private:
    /// Queues `moving` sliding `reach` of the way to where `towards` stands and back
    /// (swap-back and hint).
    void QueueSlide(IGamefieldElement* moving, IGamefieldElement* towards, float duration,
                    engine::Ease ease, float reach = 1.0f);
    void HideTips();
    void GenerateCells(int cols, int rows);
    engine::Label* CountLabel(BoosterType boosterType) const;

    // ---- Effects (FieldEffects) -------------------------------------------------------------
    /// The hint: both pieces glow and rock while nudging towards each other.
    void QueueHint(IGamefieldElement* first, IGamefieldElement* second);
    /// The effects of the supertiles among `removed`, joined to the removal run.
    void QueueSupertileEffects(const std::vector<IGamefieldElement*>& removed, bool ownList);
    /// Cracks every crate that has come down to its last hit.
    void QueueCracks();
    /// Spawns the booster's effect template and queues its life, before the model runs.
    void SpawnBoosterEffect(BoosterType boosterType, GamefieldCell* cell);
    /// Greys the buttons of boosters that are used up.
    void ShowBoosterStates();
    /// Local position of the cell the element last moved into.
    bool StandsAt(const IGamefieldElement* element, engine::Vector3& at) const;

    /// The pictures of the start layout shown before the level starts.
    std::vector<engine::Ref<engine::GameObject>> aheadPieces_;
    std::unordered_map<const IGamefieldElement*, int> standsAt_;
    /// Removal lists of this cascade not yet shown by a type supertile's sparks (for a type
    /// supertile that was removed before it fired, whose own list then does not name it).
    std::vector<std::vector<IGamefieldElement*>> unclaimed_;
    std::set<const IGamefieldElement*> cracked_;
    /// From the start of the level: what the field animates waits for its queue to be played.
    engine::TweenHold heldTweens_;
};

}  // namespace Tovrel::VantleMatch3Game
