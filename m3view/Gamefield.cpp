/*
 * Turns the events of a match-three model into queued tweens, plays them as one sequence, and
 * keeps the score, the targets and the level's end. StartMatch3Game subscribes to the model; its
 * events then place pieces in cells, note their places in standsAt_ and append to elementTweens,
 * but nothing moves yet. PlayAllTweens empties that queue into the sequence once the model is back
 * at user input, a swap finds no match, or a hint is due. A removed piece is counted and destroyed
 * only when its shrink tween completes, so score and targets follow the picture and lag behind the
 * model. While the sequence is active, taps on cells are ignored, and its completion is what
 * checks for a win or a loss.
 */
#include "m3view/Gamefield.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Selectable.h"
#include "m3core/Exceptions.h"
#include "m3core/events/data/MatchFoundEventData.h"
#include "m3game/events/ElementsDeletedData.h"
#include "m3view/BoosterEffect.h"
#include "m3view/TargetsUI.h"

namespace Tovrel::VantleMatch3Game {

namespace {

using VantleM3::Events::Data::ElementCreatedData;
using VantleM3::Events::Data::ElementMovedData;
using VantleM3::Events::Data::MatchFoundEventData;
using VantleM3::Events::Data::NoMatchesEventData;
using DeletedData =
    Packages::VantleMatch3Game::Runtime::Match3::GameFieldModel::Events::ElementsDeletedData;

// The model hands out interfaces, while the view needs the scene component behind them. A null
// element, or one that is no such component, gives null, which the callers have to test for.
VantleM3::Models::GamefieldElement* AsComponent(VantleM3::Models::IGamefieldElement* element) {
    return dynamic_cast<VantleM3::Models::GamefieldElement*>(element);
}

// Switches the whole object, not just the component. Null is accepted, so a scene may leave out a
// tip.
void SetShown(engine::Component* component, bool shown) {
    if (component != nullptr)
        component->gameObject()->SetActive(shown);
}

// Booster pulse: a hop of the picture inside its button, over and over while selected.
const engine::Vector3 kPulseEnd{2.0f, 12.0f, 2.0f};
constexpr float kPulsePower = 15.0f;
constexpr int kPulseJumps = 6;
constexpr float kPulseSeconds = 3.0f;

constexpr float kCreateSeconds = 0.1f;
// Time per cell of distance keeps the speed equal for short and long moves: a drop of three cells
// takes 0.3 s.
constexpr float kMoveSecondsPerCell = 0.1f;
constexpr float kRemoveSeconds = 0.5f;
// One way only: QueueSlide runs the slide out and back, so a refused swap lasts 1 s in all.
constexpr float kSwapBackSeconds = 0.5f;
// Also one way; the whole nudge lasts 1.2 s, and QueueHint gives the glow that same doubled time.
constexpr float kHintSeconds = 0.6f;
// The hinted pieces only nudge towards each other: the glow says which, the nudge says where.
constexpr float kHintReach = 0.3f;
// What a spent booster's button looks like: the engine's own disabled look.
constexpr engine::Color kSpentTint{
    engine::Selectable::kDisabledTint, engine::Selectable::kDisabledTint,
    engine::Selectable::kDisabledTint, engine::Selectable::kDisabledAlpha};

}  // namespace

// Local position of a cell's centre. Row 0 is the top one and y falls as rows grow; the step is
// one unit plus the offset. With an offset of 0.1 both ways, column 2 of row 3 lies at (2.2,
// -3.3).
engine::Vector3 Gamefield::CellPosition(int col, int row) const {
    return {static_cast<float>(col) * (1.0f + offset.x),
            -static_cast<float>(row) * (1.0f + offset.y), 0.0f};
}

// The position in gamefieldCells is also the model's field index, because GenerateCells adds the
// cells in index order. A cell that is not in the list gives -1.
int Gamefield::IndexOfCell(const GamefieldCell* cell) const {
    for (std::size_t i = 0; i < gamefieldCells.size(); ++i) {
        if (gamefieldCells[i].Get() == cell)
            return static_cast<int>(i);
    }
    return -1;
}

// The order matters: subscriptions, held tweens, cells and targets must all be in place before the
// model starts, since the first fill already arrives through the event handlers.
void Gamefield::StartMatch3Game(std::shared_ptr<Match3GamefieldModel> model,
                                const std::vector<Target>& targets) {
    // Tested before any member changes, so a refused start leaves the field as it was.
    if (!model)
        throw VantleM3::Exception("GamefieldModel is null");
    gamefieldModel = std::move(model);
    // Both subscriptions are taken back in OnDestroy.
    gamefieldModel->OnGamefieldUpdated.Add(this, &Gamefield::OnGamefieldUpdated);
    gamefieldModel->OnGamefieldStateUpdated.Add(this,
                                                &Gamefield::GamefieldModel_OnGamefieldStateUpdated);
    // The model cascades without time: the field's tweens are made along the way and must all
    // wait until the queue plays them as one sequence. The rest of the game (popups, the HUD)
    // keeps playing its own tweens as usual.
    heldTweens_ = engine::TweenHold(gameObject());
    // The pictures shown ahead give way to the real pieces, which the first fill brings in.
    for (const engine::Ref<engine::GameObject>& piece : aheadPieces_)
        engine::Destroy(piece);
    aheadPieces_.clear();
    // Cells already made by ShowLevelAhead are kept; making them again would double the list and
    // break the match between list position and field index.
    if (gamefieldCells.empty())
        GenerateCells();

    // Copies, so that the configuration keeps its full counts for the next start.
    _targets = targets;
    if (targetsContainer)
        targetsContainer->SetActive(true);
    UpdateTargets();
    HideTips();
    ShowBoosterStates();
    score = 0;

    // Comes last, because the handlers it sets off use the cells and targets prepared above and
    // take the first move.
    gamefieldModel->Start();
}

// Shows a level before it has a model, which is why the size comes in as arguments and the pieces
// are mere templates. StartMatch3Game later destroys these copies but keeps the cells.
void Gamefield::ShowLevelAhead(const std::vector<Target>& targets, int cols, int rows,
                               const std::vector<GamefieldElement*>& pieces) {
    if (gamefieldCells.empty() && !cellTemplates.empty())
        GenerateCells(cols, rows);
    // Stops at the shorter of the two lists; with no cells made, no piece is shown. A null entry
    // leaves its cell empty without shifting the ones after it.
    for (std::size_t index = 0; index < pieces.size() && index < gamefieldCells.size(); ++index) {
        if (pieces[index] == nullptr)
            continue;
        // A copy of the template as a plain picture: nothing but its renderers stays on.
        engine::GameObject* piece = engine::Instantiate(pieces[index]->gameObject(), gameObject());
        piece->SetName("AheadPiece_" + std::to_string(index));
        piece->SetLocalPosition(gamefieldCells[index]->gameObject()->LocalPosition());
        // With its other components off, the copy cannot behave as a piece of the game while it is
        // on show.
        for (const auto& component : piece->AllComponents()) {
            if (dynamic_cast<engine::Renderer*>(component.get()) == nullptr)
                component->SetEnabled(false);
        }
        aheadPieces_.emplace_back(piece);
    }
    _targets = targets;
    if (targetsContainer)
        targetsContainer->SetActive(true);
    UpdateTargets();
    // The first fill of the field takes one move, before the player makes any.
    if (movesCount)
        movesCount->SetText(std::to_string(moves - 1));
}

// Takes the size from the model, which therefore has to be set first.
void Gamefield::GenerateCells() {
    GenerateCells(gamefieldModel->Cols(), gamefieldModel->Rows());
}

// Goes row by row, so that index = row * cols + col, the numbering that IndexOfCell and the
// model's events rely on. With 8 columns, index 10 is column 2 of row 1.
void Gamefield::GenerateCells(int cols, int rows) {
    const int count = rows * cols;
    for (int index = 0; index < count; ++index) {
        const int col = index % cols;
        const int row = index / cols;
        // Alternates two looks as on a chessboard: column 2 of row 1 gives 3 % 2 = 1, the second
        // template. With fewer than two templates, at() throws.
        const GamefieldCell* look =
            cellTemplates.at(static_cast<std::size_t>((col + row) % 2)).Get();
        GamefieldCell* cell = engine::Instantiate(look, gameObject());
        // Unique names let scripts and tools tap a cell by its field index.
        cell->gameObject()->SetName("Cell_" + std::to_string(index));
        cell->gameObject()->SetLocalPosition(CellPosition(col, row));
        cell->gameObject()->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        cell->OnClick.Add(this, &Gamefield::GamefieldCell_OnClick);
        gamefieldCells.emplace_back(cell);
    }
}

// Each case acts only if the event carries the data type it expects; other data is passed over in
// silence. Handlers add to the queue in the order the model reports, and that order is what
// PlayAllTweens later cuts into runs.
void Gamefield::OnGamefieldUpdated(const GamefieldEvent& gameFieldEvent) {
    switch (gameFieldEvent.eventType) {
        case GamefieldEventType::ElementCreated:
            if (auto* data = gameFieldEvent.DataAs<ElementCreatedData>())
                OnElementCreated(*data, GamefieldEventType::ElementCreated);
            break;
        case GamefieldEventType::ElementMoved:
            if (auto* data = gameFieldEvent.DataAs<ElementMovedData>())
                MoveElement(*data, GamefieldEventType::ElementMoved);
            break;
        case GamefieldEventType::MatchFound:
            if (auto* data = gameFieldEvent.DataAs<MatchFoundEventData>()) {
                // The shrinks, the supertile effects and the cracks are queued under one event
                // type and back to back, so they play together. The effects can still look up
                // where the removed pieces stand, because standsAt_ forgets a piece only when its
                // shrink has ended.
                DestroyElements(data->MatchedElements, GamefieldEventType::MatchFound);
                QueueSupertileEffects(data->MatchedElements, false);
                QueueCracks();
            }
            break;
        case GamefieldEventType::NoMatches:
            if (auto* data = gameFieldEvent.DataAs<NoMatchesEventData>())
                SwapElements(*data);
            break;
        case GamefieldEventType::ElementsDeleted:
            if (auto* data = gameFieldEvent.DataAs<DeletedData>()) {
                // Queued as MatchFound on purpose of the run logic: deletions next to a match then
                // share its run instead of waiting for it to finish.
                DestroyElements(data->DeletedElements, GamefieldEventType::MatchFound);
                QueueSupertileEffects(data->DeletedElements, true);
                QueueCracks();
            }
            break;
        case GamefieldEventType::FirstCombinationFound:
            // Shares ownership of the data, since Update reads it long after the event is over.
            // Data of another type leaves null here, and then no hint is given.
            combinationFoundData =
                std::dynamic_pointer_cast<CombinationFoundData>(gameFieldEvent.eventData);
            break;
    }
}

// The piece takes its place at once but with zero scale, so it stays unseen until its queued tween
// grows it to full size.
void Gamefield::OnElementCreated(const ElementCreatedData& elementCreatedData,
                                 GamefieldEventType gamefieldEventType) {
    GamefieldElement* element = AsComponent(elementCreatedData.Element);
    if (element == nullptr)
        return;
    const auto [col, row] =
        gamefieldModel->GamefieldIndexToColRow(elementCreatedData.GamefieldIndex);
    engine::GameObject* go = element->gameObject();
    go->SetParent(gameObject(), false);
    go->SetLocalPosition(CellPosition(col, row));
    go->SetLocalScale({0.0f, 0.0f, 0.0f});
    // An index outside the field throws here rather than writing past the cells.
    gamefieldCells.at(static_cast<std::size_t>(elementCreatedData.GamefieldIndex))
        ->SetElement(element);
    // Notes the place in the model, which can be ahead of the picture until the queue has played.
    standsAt_[element] = elementCreatedData.GamefieldIndex;
    engine::Tween tween = engine::Tween::Scale(go, 1.0f, kCreateSeconds);
    tween.SetEase(engine::Ease::OutFlash);
    elementTweens.emplace_back(gamefieldEventType, tween);
}

// The cell and standsAt_ switch to the target index at once, while the visible move waits in the
// queue. Several moves of one piece in a cascade thus leave its last place recorded.
void Gamefield::MoveElement(const ElementMovedData& elementMovedData,
                            GamefieldEventType gamefieldEventType) {
    GamefieldElement* element = AsComponent(elementMovedData.Element);
    if (element == nullptr)
        return;
    const auto [fromCol, fromRow] =
        gamefieldModel->GamefieldIndexToColRow(elementMovedData.FromGamefieldIndex);
    const auto [toCol, toRow] =
        gamefieldModel->GamefieldIndexToColRow(elementMovedData.ToGamefieldIndex);
    gamefieldCells.at(static_cast<std::size_t>(elementMovedData.ToGamefieldIndex))
        ->SetElement(element);
    standsAt_[element] = elementMovedData.ToGamefieldIndex;
    // Straight-line distance in cells: from column 2, row 0 to column 2, row 3 is 3 cells, so 0.3
    // s; one step diagonally is about 1.41 cells, so 0.14 s.
    const float dc = static_cast<float>(fromCol - toCol);
    const float dr = static_cast<float>(fromRow - toRow);
    const float duration = kMoveSecondsPerCell * std::sqrt(dc * dc + dr * dr);

    // The callbacks run later, when the piece or the field may already be destroyed, so they hold
    // references and test them instead of using raw pointers.
    engine::Ref<engine::GameObject> go = element->gameObject();
    engine::Ref<Gamefield> self = this;
    engine::Tween tween = engine::Tween::MoveLocal(go.Get(), CellPosition(toCol, toRow), duration);
    tween.SetEase(engine::Ease::Linear)
        .OnPlay([go] {
            if (go)
                go->SetActive(true);
        })
        .OnStart([self] {
            if (self)
                self->PlaySound.Raise(self->fallSound);
        });
    // Rows count downwards, so a larger target row means the piece falls. Sideways and upward
    // moves pass false and keep the landing sound out of their run.
    elementTweens.emplace_back(gamefieldEventType, tween, toRow > fromRow);
}

// Only queues the shrinking; the piece stays in the scene and in standsAt_ until its tween
// completes, and OnElementDestroed then does the bookkeeping. Null entries are logged and skipped,
// so the rest of the list is still removed.
void Gamefield::DestroyElements(const std::vector<IGamefieldElement*>& matchedElements,
                                GamefieldEventType gamefieldEventType) {
    for (IGamefieldElement* entry : matchedElements) {
        GamefieldElement* element = AsComponent(entry);
        if (element == nullptr) {
            engine::Log::Info("matchedElement == null!!!");
            continue;
        }
        engine::Ref<GamefieldElement> removed = element;
        engine::Ref<Gamefield> self = this;
        engine::Tween tween = engine::Tween::Scale(element->gameObject(), 0.0f, kRemoveSeconds);
        tween.SetEase(engine::Ease::InBack).OnComplete([self, removed] {
            if (self && removed)
                self->OnElementDestroed(removed.Get());
        });
        elementTweens.emplace_back(gamefieldEventType, tween);
    }
}

// Moves one piece part of the way to another and back again. The reach is the share of the way:
// 0.3 between pieces at x = 0 and x = 1 turns round at x = 0.3. The end is fixed from the
// positions at the time of queueing, so both pieces should be at rest by then.
void Gamefield::QueueSlide(IGamefieldElement* moving, IGamefieldElement* towards, float duration,
                           engine::Ease ease, float reach) {
    GamefieldElement* mover = AsComponent(moving);
    GamefieldElement* other = AsComponent(towards);
    if (mover == nullptr || other == nullptr)
        return;
    const engine::Vector3 end = engine::math::Lerp(mover->gameObject()->LocalPosition(),
                                                   other->gameObject()->LocalPosition(), reach);
    engine::Tween tween = engine::Tween::MoveLocal(mover->gameObject(), end, duration);
    // Two loops with Yoyo are one trip out and one back, which leaves the piece where it began and
    // doubles the given duration.
    tween.SetEase(ease).SetLoops(2, engine::LoopType::Yoyo);
    elementTweens.emplace_back(GamefieldEventType::ElementMoved, tween);
}

// Plays the queue right here instead of waiting for the model's state, and takes no move itself.
// Both slides have one event type, so the two pieces cross at the same time.
void Gamefield::SwapElements(const NoMatchesEventData& noMatchesEventData) {
    // The model has already put both back; the player sees them try and bounce home.
    QueueSlide(noMatchesEventData.FirstElement, noMatchesEventData.SecondElement, kSwapBackSeconds,
               engine::Ease::OutBounce);
    QueueSlide(noMatchesEventData.SecondElement, noMatchesEventData.FirstElement, kSwapBackSeconds,
               engine::Ease::OutBounce);
    PlayAllTweens();
}

// Forgets the piece before destroying it: both containers are keyed by its address, and a later
// piece at the same address would otherwise inherit its place or count as cracked. The targets are
// handled before Destroy because they read the piece's kind and type.
void Gamefield::OnElementDestroed(GamefieldElement* element) {
    standsAt_.erase(element);
    cracked_.erase(element);
    PlaySound.Raise(destroedElementSound);
    ProcessTargets(element);
    engine::Destroy(element->gameObject());
}

// Cuts the queue into runs of equal event type: tweens of one run play together, and the runs
// follow one another. For two MatchFound, three falling ElementMoved and one ElementCreated, the
// shrinks play first, then the falls, then the landing sound, and last the new piece grows.
void Gamefield::PlayAllTweens() {
    sequence = engine::Sequence::Create();
    engine::Ref<Gamefield> self = this;
    // A run made only of downward moves is a fall: it lands when its longest move ends, which
    // is the sequence's end at the moment the next run begins.
    bool runFalls = false;
    // Closes the run before it. Called ahead of the interval, so that the sound falls at the end
    // of the longest move and not after the pause.
    const auto land = [this, self, &runFalls] {
        if (runFalls && landSound != nullptr)
            sequence.AppendCallback([self] {
                if (self)
                    self->PlaySound.Raise(self->landSound);
            });
        runFalls = false;
    };
    // Creation is the starting value, so a queue that opens with new pieces gets no interval in
    // front, while one that opens with another type does.
    GamefieldEventType current = GamefieldEventType::ElementCreated;
    for (std::size_t i = 0; i < elementTweens.size(); ++i) {
        const TweenData& entry = elementTweens[i];
        const bool newRun = i == 0 || entry.GamefieldEventType != current;
        if (entry.GamefieldEventType != current) {
            land();
            // Besides the pause, this gives the new run its own spot in the sequence; without it,
            // Join would place these tweens alongside the run before.
            sequence.AppendInterval(kRunInterval);
            current = entry.GamefieldEventType;
        }
        // The first entry of a run decides afresh, and one entry that does not fall rules out the
        // landing sound for the rest of that run: true, false, true ends as false.
        runFalls = (newRun || runFalls) && entry.Falls;
        sequence.Join(entry.Tween);
    }
    // The last run has no successor to close it, so its landing is added here.
    land();
    elementTweens.clear();
    // These lists point at pieces that are destroyed while this sequence plays, so they must not
    // be carried over into the next one.
    unclaimed_.clear();
    // Checked only after all shrinks have completed, when the target counts are up to date. Hints
    // and refused swaps pass through here as well.
    sequence.OnComplete([self] {
        if (self)
            self->CheckEndGame();
    });
    sequence.Play();
}

// Each return to user input costs a move, the first fill included: a level with 20 moves shows 19
// when the player begins, as ShowLevelAhead already did. The count drops before the queue plays,
// so that CheckEndGame sees the new value.
void Gamefield::GamefieldModel_OnGamefieldStateUpdated(GamefieldStateType stateType) {
    if (stateType != GamefieldStateType::UserInput)
        return;
    --moves;
    if (movesCount)
        movesCount->SetText(std::to_string(moves));
    PlayAllTweens();
}

void Gamefield::GamefieldCell_OnClick(GamefieldCell* cell) {
    // Cells shown ahead of the level take no part in it yet.
    if (!gamefieldModel) {
        cell->Diselect();
        return;
    }
    // The model is already at the final state while the picture catches up, so a tap now would hit
    // pieces the player does not see yet. The cell's selection is undone only if the sequence is
    // really running.
    if (sequence.IsActive()) {
        if (sequence.IsPlaying())
            cell->Diselect();
        return;
    }
    // An armed booster takes the tap before the swap logic does; a first cell chosen earlier is
    // dropped, so it cannot pair up with a later tap.
    if (isBoosterSelected) {
        cell->Diselect();
        firstSelectedCell = nullptr;
        UseBooster(selectedBooster, cell);
        return;
    }
    // The first tap is only remembered; the second fills the other slot and lets the swap below go
    // ahead at once.
    if (!firstSelectedCell) {
        PlaySound.Raise(selectElementSound);
        firstSelectedCell = cell;
    } else if (!secondSelectedCell) {
        secondSelectedCell = cell;
    }
    if (firstSelectedCell && secondSelectedCell) {
        PlaySound.Raise(swapSound);
        // The model works the swap out within this call, so its events have filled the queue
        // before the selection is cleared.
        gamefieldModel->SwapElements(IndexOfCell(firstSelectedCell.Get()),
                                     IndexOfCell(secondSelectedCell.Get()));
        ResetSelectedCells();
    }
}

// The cells lose their selected look first, while the references still lead to them.
void Gamefield::ResetSelectedCells() {
    if (firstSelectedCell)
        firstSelectedCell->Diselect();
    if (secondSelectedCell)
        secondSelectedCell->Diselect();
    firstSelectedCell = nullptr;
    secondSelectedCell = nullptr;
}

void Gamefield::HideTips() {
    SetShown(boosterOneSelectTip.Get(), false);
    SetShown(boosterVerticalLineTip.Get(), false);
    SetShown(boosterMixFieldTip.Get(), false);
}

// Clicking the armed booster again disarms it; clicking another one with some left moves the
// choice there. The effect itself waits for a tap on a cell, which leads to UseBooster.
void Gamefield::OnBoosterClick(int boosterType) {
    const auto type = static_cast<BoosterType>(boosterType);
    HideTips();
    if (isBoosterSelected && type == selectedBooster) {
        isBoosterSelected = false;
        DeselectBooster();
        return;
    }
    // Looked up with find, so that asking for a booster the player never had adds no entry; a
    // missing one counts as 0 left.
    const auto found = boosters.find(type);
    const int left = found == boosters.end() ? 0 : found->second;
    if (left < 1)
        return;

    selectedBooster = type;
    isBoosterSelected = true;
    switch (type) {
        case BoosterType::MixField:
            SetShown(boosterMixFieldTip.Get(), true);
            break;
        case BoosterType::VerticalCol:
            SetShown(boosterVerticalLineTip.Get(), true);
            break;
        case BoosterType::OneElement:
            SetShown(boosterOneSelectTip.Get(), true);
            break;
    }

    if (boostersImages.empty())
        return;
    // Rewinding before the kill puts the previous picture back at its resting place; killed in
    // mid-hop, it would stay up there and the next pulse would start from that point.
    if (boosterSelectedTween.IsActive()) {
        boosterSelectedTween.Rewind();
        boosterSelectedTween.Kill();
    }
    // The booster's number doubles as its index in boostersImages, the same pairing
    // ShowBoosterStates uses. Without a picture in that slot the booster is still armed, only
    // without the pulse.
    const auto slot = static_cast<std::size_t>(boosterType);
    if (slot >= boostersImages.size() || !boostersImages[slot])
        return;
    boosterSelectedTween = engine::Tween::JumpLocal(boostersImages[slot]->gameObject(), kPulseEnd,
                                                    kPulsePower, kPulseJumps, kPulseSeconds);
    boosterSelectedTween.SetLoops(-1, engine::LoopType::Restart).Play();
}

// Ends the pulse and nothing more; isBoosterSelected is up to the caller. Rewinding first brings
// the picture back to rest, and the empty handle marks that no pulse is left.
void Gamefield::DeselectBooster() {
    if (!boosterSelectedTween.IsActive()) {
        boosterSelectedTween = engine::Tween();
        return;
    }
    boosterSelectedTween.Rewind();
    boosterSelectedTween.Kill();
    boosterSelectedTween = engine::Tween();
}

// Null means either an unknown booster or a label the scene did not set. UseBooster then skips
// both the effect and the count.
engine::Label* Gamefield::CountLabel(BoosterType boosterType) const {
    switch (boosterType) {
        case BoosterType::MixField:
            return boosterMixFieldCount.Get();
        case BoosterType::VerticalCol:
            return boosterVerticalLineCount.Get();
        case BoosterType::OneElement:
            return boosterOneSelectCount.Get();
    }
    return nullptr;
}

void Gamefield::UseBooster(BoosterType boosterType, GamefieldCell* cell) {
    engine::Label* label = CountLabel(boosterType);
    // The effect goes into the queue first, so that it plays with what the booster removes.
    if (label != nullptr)
        SpawnBoosterEffect(boosterType, cell);
    // The model's answer may build and start the sequence before this call returns, so anything
    // queued afterwards would wait for the next one.
    gamefieldModel->UseBooster(boosterType, IndexOfCell(cell));

    isBoosterSelected = false;
    // The cell click passes in selectedBooster itself, so this count and the one written to the
    // label below are the same entry.
    int& left = boosters[selectedBooster];
    --left;
    if (left <= 0)
        DeselectBooster();
    // Spent: its tip has said what it had to, and an empty booster looks it.
    HideTips();
    ShowBoosterStates();

    if (label != nullptr)
        label->SetText(std::to_string(boosters[boosterType]));
}

// Works in world positions, as the copy is not placed under the field. The shuffle appears at
// pointEffect, the single hit on the tapped cell, and the column strike mixes the two: a tap at
// (1.5, -2, 0) with the point at (0, 3, -1) gives (1.5, 3, -1). Without a pointEffect the origin
// is used.
void Gamefield::SpawnBoosterEffect(BoosterType boosterType, GamefieldCell* cell) {
    const engine::Vector3 point =
        pointEffect ? pointEffect->Position() : engine::Vector3{0.0f, 0.0f, 0.0f};
    const engine::Vector3 tapped = cell->gameObject()->Position();
    engine::GameObject* effect = nullptr;
    engine::Vector3 at;
    switch (boosterType) {
        case BoosterType::MixField:
            effect = tornadoEffect.Get();
            at = point;
            break;
        case BoosterType::VerticalCol:
            effect = lightEffect.Get();
            at = {tapped.x, point.y, point.z};
            break;
        case BoosterType::OneElement:
            effect = hitEffect.Get();
            at = tapped;
            break;
    }
    // No effect set for this booster: nothing is shown, and UseBooster carries on with the model
    // all the same.
    if (effect == nullptr)
        return;
    engine::GameObject* spawned = engine::Instantiate(effect, at, effect->LocalEulerAngles());
    if (auto* flash = spawned->GetComponent<BoosterEffect>()) {
        // The shuffle is a run of moves, the other two remove pieces: the flash joins that run.
        const GamefieldEventType run = boosterType == BoosterType::MixField
                                           ? GamefieldEventType::ElementMoved
                                           : GamefieldEventType::MatchFound;
        // It stands where the booster struck, outside the field, yet waits in the queue too.
        const engine::TweenHold waitForTheQueue(spawned);
        elementTweens.emplace_back(run, flash->Drive());
    }
}

// Counts idle time and shows a possible swap once timeToHint has passed. Time spent animating does
// not count, so the wait starts over when the sequence stops; an unused hint therefore comes again
// after the same wait.
void Gamefield::Update() {
    if (sequence.IsActive() && sequence.IsPlaying()) {
        currentTime = 0.0f;
        return;
    }
    currentTime += engine::Time::DeltaTime();
    if (currentTime < timeToHint || !combinationFoundData || !gamefieldModel)
        return;
    const int cells = gamefieldModel->Cols() * gamefieldModel->Rows();
    const int first = combinationFoundData->firstElementIndex;
    const int second = combinationFoundData->secondElementIndex;
    // The indexes come from an earlier event, so they are checked against the field as it is now:
    // on 8 by 8 cells, 0 to 63 are accepted. Outside that range no hint is queued.
    if (first >= 0 && first < cells && second >= 0 && second < cells) {
        QueueHint(gamefieldModel->GetGamefieldElement(first),
                  gamefieldModel->GetGamefieldElement(second));
    }
    PlayAllTweens();
    currentTime = 0.0f;
}

// ---- Effects -------------------------------------------------------------------------------

bool Gamefield::StandsAt(const IGamefieldElement* element, engine::Vector3& at) const {
    // Answers with the place in the model rather than the object's own position, since a piece
    // with a queued move is not there yet when effects are made. When it returns false, the output
    // is left untouched.
    const auto found = standsAt_.find(element);
    if (found == standsAt_.end() || !gamefieldModel)
        return false;
    const auto [col, row] = gamefieldModel->GamefieldIndexToColRow(found->second);
    at = CellPosition(col, row);
    return true;
}

// The glow is queued with the same event type as the nudges and lasts as long as their trip out
// and back, so all of it starts and ends together. Without glow art the nudge alone remains.
void Gamefield::QueueHint(IGamefieldElement* first, IGamefieldElement* second) {
    QueueSlide(first, second, kHintSeconds, engine::Ease::Linear, kHintReach);
    QueueSlide(second, first, kHintSeconds, engine::Ease::Linear, kHintReach);
    if (effectArt.glow == nullptr)
        return;
    for (IGamefieldElement* entry : {first, second}) {
        if (GamefieldElement* piece = AsComponent(entry))
            elementTweens.emplace_back(
                GamefieldEventType::ElementMoved,
                FieldEffects::Glow(piece->gameObject(), effectArt.glow, 2.0f * kHintSeconds));
    }
}

// Adds beams and sparks for the special pieces in a list of removed ones; ownList tells that it
// came from a deletion event and not from a match. Must run while the pieces are still in
// standsAt_, thus before the queue plays.
void Gamefield::QueueSupertileEffects(const std::vector<IGamefieldElement*>& removed,
                                      bool ownList) {
    if (!gamefieldModel || removed.empty())
        return;
    const IGamefieldElement* head = removed.front();
    const bool typeList =
        Match3GamefieldModel::KindOf(head) == TypeDestroyElements::ELEMENTS_OF_TYPE;
    // A deletion list not led by a type-clearing piece is kept, because such a piece may turn up
    // in a later list and need this one for its sparks.
    if (ownList && !typeList)
        unclaimed_.push_back(removed);

    const int cols = gamefieldModel->Cols();
    const int rows = gamefieldModel->Rows();
    // Beams reach the outer edge of the end cells.
    const float halfX = 0.5f * (1.0f + offset.x);
    const float halfY = 0.5f * (1.0f + offset.y);
    const auto beam = [this](engine::Vector3 from, engine::Vector3 to) {
        if (effectArt.beam != nullptr)
            elementTweens.emplace_back(GamefieldEventType::MatchFound,
                                       FieldEffects::Beam(gameObject(), effectArt.beam, from, to));
    };
    // Sends sparks to the places of the listed pieces, leaving out the first `skip` entries.
    // Pieces without a known place are dropped, and if none remain no effect is made.
    const auto burst = [this](engine::Vector3 from, const std::vector<IGamefieldElement*>& list,
                              std::size_t skip) {
        std::vector<engine::Vector3> targets;
        for (std::size_t i = skip; i < list.size(); ++i) {
            engine::Vector3 at;
            if (list[i] != nullptr && StandsAt(list[i], at))
                targets.push_back(at);
        }
        if (effectArt.spark != nullptr && !targets.empty())
            elementTweens.emplace_back(
                GamefieldEventType::MatchFound,
                FieldEffects::Burst(gameObject(), effectArt.spark, from, targets));
    };

    for (IGamefieldElement* element : removed) {
        const auto kind = Match3GamefieldModel::KindOf(element);
        engine::Vector3 at;
        // Ordinary pieces have no kind and need no effect. Passing StandsAt also guarantees the
        // entry that at() reads next.
        if (!kind || !StandsAt(element, at))
            continue;
        const auto [col, row] = gamefieldModel->GamefieldIndexToColRow(standsAt_.at(element));
        const engine::Vector3 left = CellPosition(0, row) - engine::Vector3{halfX, 0.0f, 0.0f};
        const engine::Vector3 right =
            CellPosition(cols - 1, row) + engine::Vector3{halfX, 0.0f, 0.0f};
        const engine::Vector3 top = CellPosition(col, 0) + engine::Vector3{0.0f, halfY, 0.0f};
        const engine::Vector3 bottom =
            CellPosition(col, rows - 1) - engine::Vector3{0.0f, halfY, 0.0f};
        // Lines and crosses are drawn as separate beams from the piece outwards, two for a line
        // and four for a cross.
        switch (*kind) {
            case TypeDestroyElements::HORIZONTAL_LINE:
                beam(at, left);
                beam(at, right);
                break;
            case TypeDestroyElements::VERTICAL_LINE:
                beam(at, top);
                beam(at, bottom);
                break;
            case TypeDestroyElements::CROSS:
                beam(at, left);
                beam(at, right);
                beam(at, top);
                beam(at, bottom);
                break;
            case TypeDestroyElements::ELEMENTS_OF_TYPE: {
                // The piece that fired leads its own list and the others are what it cleared, so
                // one entry is skipped to keep it from sparking at itself.
                if (element == head && ownList) {
                    burst(at, removed, 1);
                    break;
                }
                // Removed before it fired: its own list came earlier and does not name it;
                // it is the latest one made only of the type it was set to.
                const ISupertile* supertile = Match3GamefieldModel::AsSupertile(element);
                const int type = supertile != nullptr ? supertile->data() : -1;
                // Searches from the newest list back. With lists of types {3,3,3}, {2,5} and {3,3}
                // and a piece set to 3, the last one is taken.
                for (auto it = unclaimed_.rbegin(); it != unclaimed_.rend(); ++it) {
                    const bool same =
                        std::all_of(it->begin(), it->end(), [type](IGamefieldElement* e) {
                            return e != nullptr && e->ElementGamefieldType() == type;
                        });
                    if (same) {
                        burst(at, *it, 0);
                        // erase needs a forward iterator, and base() of a reverse one points one
                        // element further on, hence the step with next. Removing the list keeps a
                        // second piece from claiming it too; the loop must end here, as its
                        // iterators are no longer valid.
                        unclaimed_.erase(std::next(it).base());
                        break;
                    }
                }
                break;
            }
            default:
                break;
        }
    }
}

// Looks over the whole field after each removal, because the event names the removed pieces but
// not the crates that were merely hit.
void Gamefield::QueueCracks() {
    if (effectArt.crackedCrate == nullptr || !gamefieldModel)
        return;
    const int count = gamefieldModel->Cols() * gamefieldModel->Rows();
    for (int index = 0; index < count; ++index) {
        IGamefieldElement* element = gamefieldModel->GetGamefieldElement(index);
        if (Match3GamefieldModel::KindOf(element) != TypeDestroyElements::OPAQUE_BLOCKER)
            continue;
        const ISupertile* crate = Match3GamefieldModel::AsSupertile(element);
        GamefieldElement* piece = AsComponent(element);
        // The insert stands last so that only a crate whose data is exactly 1 is recorded. A crate
        // at 2 is passed over, gets its crack when it reaches 1, and is refused by the set in
        // later scans, so the crack is queued once.
        if (crate == nullptr || piece == nullptr || crate->data() != 1 ||
            !cracked_.insert(element).second)
            continue;
        elementTweens.emplace_back(
            GamefieldEventType::MatchFound,
            FieldEffects::Crack(piece->gameObject(), effectArt.crackedCrate));
    }
}

// Sets the tint both ways, so a booster that has some left again goes back to white. One missing
// from the map looks spent.
void Gamefield::ShowBoosterStates() {
    for (std::size_t slot = 0; slot < boostersImages.size(); ++slot) {
        if (!boostersImages[slot])
            continue;
        const auto found = boosters.find(static_cast<BoosterType>(slot));
        const bool spent = found == boosters.end() || found->second < 1;
        const engine::Color tint = spent ? kSpentTint : engine::Color::White();
        engine::GameObject* icon = boostersImages[slot]->gameObject();
        // The picture and the button under it.
        for (engine::GameObject* go : {icon, icon->Parent()}) {
            if (go == nullptr)
                continue;
            if (auto* image = go->GetComponent<engine::Image>())
                image->SetColor(tint);
        }
    }
}

// ---- Targets, moves and the level end ----------------------------------------------------

void Gamefield::UpdateTargets() {
    // Every target shows, also past the two slots the scene lays out: the player must see
    // what is left of each.
    const auto pictureOf = [this](const Target& target) {
        engine::Sprite* picture = nullptr;
        switch (target.targetType) {
            case TargetType::Element:
                // Element targets count types from 1 while the list starts at 0: type 3 shows
                // elements[2]. A value of 0, or one beyond the list, makes at() throw.
                picture = elements.at(static_cast<std::size_t>(target.data - 1));
                break;
            case TargetType::SupertileOpaueBlocker:
                picture = supertileOpaueBlocker;
                break;
            case TargetType::SupertileTransparentBlocker:
                picture = supertileTransparentBlocker;
                break;
            case TargetType::SupertileBellowDestroy:
                picture = supertileBellowDestroy;
                break;
        }
        return picture;
    };
    TargetList::Show(_targets, pictureOf, {imageTarget1, textTarget1}, {imageTarget2, textTarget2});
}

// Runs once for each destroyed piece and adds points per target, not per piece. With element
// targets of types 3 and 5, a piece of type 3 scores 600 for the first and 100 for the second, 700
// in all. A level without targets scores nothing.
void Gamefield::ProcessTargets(GamefieldElement* element) {
    if (_targets.empty())
        return;
    const auto kind = Match3GamefieldModel::KindOf(element);
    bool lowered = false;
    for (Target& target : _targets) {
        int gain = 0;
        int take = 0;
        if (kind) {
            switch (*kind) {
                // Scores for each target of whatever type, but lowers none: with two targets it
                // adds 1000.
                case TypeDestroyElements::ELEMENTS_OF_TYPE:
                    gain = 500;
                    break;
                case TypeDestroyElements::OPAQUE_BLOCKER:
                    if (target.targetType == TargetType::SupertileOpaueBlocker) {
                        gain = 500;
                        take = 1;
                    }
                    break;
                case TypeDestroyElements::TRANSPARENT_BLOCKER:
                    if (target.targetType == TargetType::SupertileTransparentBlocker) {
                        gain = 1500;
                        take = 1;
                    }
                    break;
                case TypeDestroyElements::BELOW_DESTROY:
                    if (target.targetType == TargetType::SupertileBellowDestroy) {
                        gain = 5500;
                        take = 1;
                    }
                    break;
                default:  // lines and cross count for nothing
                    break;
            }
        } else if (target.targetType == TargetType::Element) {
            // A match still earns the full 600 after its target has been met, as only the count is
            // held at zero.
            if (target.data == element->ElementGamefieldType()) {
                gain = 600;
                take = 1;
            } else {
                gain = 100;
            }
        }
        score += gain;
        if (take > 0) {
            target.count -= take;
            lowered = true;
        }
        if (target.count < 0)
            target.count = 0;
    }
    // The slots are redrawn once, after all the targets have been worked through.
    if (lowered)
        UpdateTargets();
}

// An empty target list counts as met, since all_of is true for no elements.
bool Gamefield::IsLevelEnd() const {
    return std::all_of(_targets.begin(), _targets.end(),
                       [](const Target& target) { return target.count < 1; });
}

// The win is tested first, so meeting the last target with the last move wins even though no moves
// are left. Time is stopped before the event goes out, so listeners already find the game at a
// standstill.
void Gamefield::CheckEndGame() {
    if (IsLevelEnd()) {
        engine::Time::SetTimeScale(0.0f);
        Win.Raise(score);
    } else if (moves <= 0) {
        engine::Time::SetTimeScale(0.0f);
        Loss.Raise(score);
    }
}

// Takes back the subscriptions made in StartMatch3Game and GenerateCells; the model is shared and
// can outlive the field, and would otherwise call into a destroyed object. Cells may already be
// gone by now, so each reference is tested.
void Gamefield::OnDestroy() {
    heldTweens_.Release();
    if (gamefieldModel) {
        gamefieldModel->OnGamefieldUpdated.Remove(this, &Gamefield::OnGamefieldUpdated);
        gamefieldModel->OnGamefieldStateUpdated.Remove(
            this, &Gamefield::GamefieldModel_OnGamefieldStateUpdated);
    }
    for (const auto& cell : gamefieldCells) {
        if (cell)
            cell->OnClick.Remove(this, &Gamefield::GamefieldCell_OnClick);
    }
    _targets.clear();
    elements.clear();
    if (boosterSelectedTween.IsActive()) {
        boosterSelectedTween.Complete();
        boosterSelectedTween.Kill();
    }
    boosterSelectedTween = engine::Tween();
}

// Leads the listed scene references through the map, so that a copied field points at its own
// panel, labels and tips. The cell and effect templates are not in the list and stay shared; a new
// reference into the copied scene has to be added here.
void Gamefield::RemapReferences(const engine::ObjectMap& map) {
    map.Remap(targetsContainer);
    map.Remap(imageTarget1);
    map.Remap(textTarget1);
    map.Remap(imageTarget2);
    map.Remap(textTarget2);
    map.Remap(boosterOneSelectCount);
    map.Remap(boosterVerticalLineCount);
    map.Remap(boosterMixFieldCount);
    map.Remap(movesCount);
    for (auto& image : boostersImages)
        map.Remap(image);
    map.Remap(boosterOneSelectTip);
    map.Remap(boosterVerticalLineTip);
    map.Remap(boosterMixFieldTip);
    map.Remap(pointEffect);
}

// Writes the state out under flat names. Targets are numbered from 1, so the first gives target1,
// targetType1 and targetData1; enum values go out as plain integers.
void Gamefield::Describe(engine::StateWriter& out) const {
    out.Field("moves", moves);
    out.Field("score", score);
    out.Field("targets", static_cast<int>(_targets.size()));
    for (std::size_t i = 0; i < _targets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        out.Field("target" + n, _targets[i].count);
        out.Field("targetType" + n, static_cast<int>(_targets[i].targetType));
        out.Field("targetData" + n, _targets[i].data);
    }
    out.Field("playing", sequence.IsActive() && sequence.IsPlaying());
    out.Field("isBoosterSelected", isBoosterSelected);
    out.Field("selectedBooster", static_cast<int>(selectedBooster));
}

}  // namespace Tovrel::VantleMatch3Game
