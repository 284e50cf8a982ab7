#include "colorsort/Bottle.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace {

// The jump of a poured coin, and the stagger between the coins of one pour.
constexpr float kJumpPower = 1.2f;
constexpr int kJumpCount = 1;
constexpr float kJumpSeconds = 1.5f;
constexpr float kJumpStagger = 0.3f;
constexpr float kMoveSeconds = 0.1f;

}  // namespace

bool Bottle::IsEmpty() const {
    return colors.empty();
}

bool Bottle::IsFull() const {
    return NumbersOfColorsInBottle() == MAX_COLORS_IN_BOTTLE;
}

bool Bottle::IsOneColor() const {
    for (CoinColor c : colors) {
        if (c != colors.front())
            return false;
    }
    return true;
}

bool Bottle::FillBottleCheck(CoinColor colorToCheck) const {
    if (IsEmpty())
        return true;
    if (IsFull())
        return false;
    return colorToCheck == TopColor();
}

bool Bottle::AddColor(CoinColor coinColor) {
    if (!FillBottleCheck(coinColor))
        return false;
    colors.push_back(coinColor);
    return true;
}

void Bottle::AddCoin(Coin* coin) {
    coins.emplace_back(coin);
}

Coin* Bottle::GetCoinColorPrefab(CoinColor coinColor) const {
    for (const engine::Ref<Coin>& prefab : colorsPrefab) {
        if (prefab && prefab->coinColor == coinColor)
            return prefab.Get();
    }
    return nullptr;
}

Coin* Bottle::MakeCoin(CoinColor coinColor, int index) {
    Coin* prefab = GetCoinColorPrefab(coinColor);
    if (!prefab) {
        // A bottle template without this colour cannot show the coin; going on would leave
        // the colours and the coins out of step.
        throw std::logic_error("Bottle '" + Name() + "' has no coin template for " +
                               std::string(CoinColorName(coinColor)));
    }
    Coin* coin = engine::Instantiate(prefab, gameObject());
    coin->gameObject()->SetLocalPosition(coinsPositions.at(static_cast<std::size_t>(index)));
    return coin;
}

void Bottle::CreateCoins() {
    for (int i = 0; i < NumbersOfColorsInBottle(); ++i) {
        AddCoin(MakeCoin(colors[static_cast<std::size_t>(i)], i));
    }
}

void Bottle::FillUpFillUpBottle(CoinColor coinColor) {
    colors.push_back(coinColor);
    AddCoin(MakeCoin(coinColor, NumbersOfColorsInBottle() - 1));
}

void Bottle::Fill(const std::vector<CoinColor>& colorsToAdd) {
    for (CoinColor c : colorsToAdd)
        AddColor(c);
    CreateCoins();
}

void Bottle::RandomFill() {
    const int count = engine::Random::Range(0, MAX_COLORS_IN_BOTTLE + 1);
    for (int i = 0; i < count; ++i) {
        AddColor(static_cast<CoinColor>(engine::Random::Range(0, kCoinColorCount)));
    }
    CreateCoins();
}

void Bottle::TransferColors(Bottle* bottle) {
    // A new sequence per pour: an earlier pour of this bottle keeps flying on its own.
    sequence = engine::Sequence::Create();
    float delay = 0.0f;
    bool moved = false;
    while (!IsEmpty() && bottle->AddColor(TopColor())) {
        moved = true;
        colors.pop_back();
        Coin* coin = coins.back().Get();
        JumpCoin(coin, bottle, delay);
        coins.pop_back();
        bottle->AddCoin(coin);
        delay += kJumpStagger;
    }
    engine::Ref<Bottle> self = this;
    sequence.OnComplete([self] {
        // Of pours that overlap, only the one that ends last reports; the owner checks the
        // puzzle once everything has come to rest.
        if (self && engine::Tweens::PlayingCount() == 0)
            self->OnCompleteMoving.Raise();
    });
    // Nothing to pour: the empty pour ends here and now. Left to the next tween update it would
    // always find the owner's lowering of the selected bottle (made right after this call)
    // still playing, and a pour that moved nothing could never report.
    if (!moved)
        sequence.Complete();
}

void Bottle::JumpCoin(Coin* coin, Bottle* bottle, float delay) {
    engine::GameObject* go = coin->gameObject();
    // A coin poured back while still in flight leaves its old jump where it is; left running,
    // that jump would land it later in the slot it no longer holds.
    coin->jump.Kill();
    go->SetParent(bottle->gameObject(), true);
    // Every bottle comes from one template, so this bottle's slots are the receiver's too.
    const engine::Vector3 slot =
        coinsPositions.at(static_cast<std::size_t>(bottle->NumbersOfColorsInBottle() - 1));
    engine::Tween jump = engine::Tween::JumpLocal(go, slot, kJumpPower, kJumpCount, kJumpSeconds);
    jump.SetDelay(delay);
    sequence.Join(jump);
    coin->jump = jump;
}

void Bottle::Move(float y) {
    engine::GameObject* go = gameObject();
    if (!restKnown_) {
        restY_ = go->Position().y;
        restKnown_ = true;
    }
    move_.Kill();
    move_ = engine::Tween::MoveY(go, y > 0.0f ? restY_ + y : restY_, kMoveSeconds);
}

void Bottle::OnPointerClick(const engine::PointerEventData& /*event*/) {
    OnBottleClick.Raise(this);
}

void Bottle::OnDestroy() {
    colorsPrefab.clear();
    coinsPositions.clear();
    colors.clear();
    coins.clear();
}

void Bottle::RemapReferences(const engine::ObjectMap& map) {
    for (engine::Ref<Coin>& coin : coins)
        map.Remap(coin);
}

void Bottle::Describe(engine::StateWriter& out) const {
    std::string stack;
    for (CoinColor c : colors) {
        if (!stack.empty())
            stack += ",";
        stack += CoinColorName(c);
    }
    out.Field("colors", stack);
    out.Field("coins", static_cast<int>(coins.size()));
}
