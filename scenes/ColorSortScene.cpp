#include "scenes/ColorSortScene.h"

#include <string>

#include "colorsort/Bottle.h"
#include "colorsort/Coin.h"
#include "colorsort/WaterColorSortPuzzleConfig.h"
#include "colorsort/WaterColorSortPuzzleController.h"
#include "engine/core/GameObject.h"
#include "engine/input/TapArea.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "popups/CameraScreenResolution.h"
#include "popups/Scaler.h"
#include "scenes/SceneKit.h"
#include "shell/MainController.h"
#include "shell/SceneNames.h"
#include "sound/GameSounds.h"

namespace {

using engine::Color;
using engine::GameObject;
using scenekit::Box;

constexpr unsigned kRiver = 0x9AD7E8;

// Every layout the row may be built from; the draw never takes the last of them (see the
// controller), so the third one waits for a fourth to join it.
const char* const kLevels[] = {"colorsort/level_1.json", "colorsort/level_2.json",
                               "colorsort/level_3.json"};

// Bottles stand on the sandy bank below the water.
constexpr float kRowHeight = -1.2f;
constexpr float kUprightRowRise = 4.8f;
constexpr int kReward = 1000;

// Slots from the bottom of the bottle up, in the bottle's own units.
// A bottle is 4 units tall and a coin 0.83 across; neighbours overlap a little, like a stack.
const engine::Vector3 kSlots[] = {
    {0.0f, -1.42f, 0.0f}, {0.0f, -0.64f, 0.0f}, {0.0f, 0.14f, 0.0f}, {0.0f, 0.92f, 0.0f}};
constexpr float kCoinPixelsPerUnit = 120.0f;

// Opens the row as the scene starts: the level number has no say in which layout is drawn.
class ColorSortStart : public engine::ComponentT<ColorSortStart> {
  public:
    engine::Ref<WaterColorSortPuzzleController> controller;

    void Start() override {
        if (controller)
            controller->CreateAndFillBottles(1);
    }
    void RemapReferences(const engine::ObjectMap& map) override { map.Remap(controller); }
    const char* TypeName() const override { return "ColorSortStart"; }
};

Coin* MakeCoinTemplate(CoinColor color) {
    const std::string name(CoinColorName(color));
    GameObject* go = GameObject::CreateTemplate("Coin " + name);
    auto* picture = go->AddComponent<engine::SpriteRenderer>();
    picture->SetSprite(engine::Sprite::Load("colorsort/coin_" + name + ".svg", kCoinPixelsPerUnit));
    // Above the bottle's back, below its glass.
    picture->SetSortingOrder(2);
    auto* coin = go->AddComponent<Coin>();
    coin->coinColor = color;
    return coin;
}

GameObject* MakeBottleTemplate() {
    GameObject* go = GameObject::CreateTemplate("Bottle");
    auto* back = go->AddComponent<engine::SpriteRenderer>();
    back->SetSprite(engine::Sprite::Load("colorsort/bottle.svg"));
    back->SetSortingOrder(1);
    // The glass in front of the coins: a child, so it lifts with the bottle.
    GameObject* glass = GameObject::Create("Glass", go);
    auto* front = glass->AddComponent<engine::SpriteRenderer>();
    front->SetSprite(engine::Sprite::Load("colorsort/bottle_glass.svg"));
    front->SetSortingOrder(3);

    auto* area = go->AddComponent<engine::TapArea>();
    area->size = back->sprite() ? back->sprite()->WorldSize() : engine::Vector2{1.6f, 4.0f};

    auto* bottle = go->AddComponent<Bottle>();
    for (CoinColor c : {CoinColor::brown, CoinColor::silver, CoinColor::yellow, CoinColor::gold})
        bottle->colorsPrefab.emplace_back(MakeCoinTemplate(c));
    bottle->coinsPositions.assign(std::begin(kSlots), std::end(kSlots));
    return go;
}

Box Corner(engine::Vector2 anchor, engine::Vector2 offset) {
    Box box;
    box.anchorMin = box.anchorMax = anchor;
    box.pivot = anchor;
    box.position = offset;
    // As wide as two side by side allow on an upright screen: the longer language's "again"
    // keeps the size of the other captions.
    box.size = {490.0f, 130.0f};
    return box;
}

}  // namespace

void BuildColorSortScene(engine::Scene& /*scene*/) {
    // The row of bottles and the room above it for a lifted bottle and a jumping coin.
    GameObject* camera =
        scenekit::MakeFittedCamera(Color::FromRgb(kRiver), {-8.0f, -3.5f, 16.0f, 6.4f});

    // The sandy shelf stays under the bottles however much the picture grows.
    auto* cover = scenekit::MakeBackground("colorsort/background.svg")->GetComponent<Scaler>();
    cover->pin = {0.0f, -2.4f};
    cover->holdPin = true;

    GameObject* game = GameObject::Create("WaterColorSortPuzzle");
    auto* controller = game->AddComponent<WaterColorSortPuzzleController>();
    controller->bottlePrefab = MakeBottleTemplate();
    for (const char* level : kLevels)
        controller->levels.push_back(WaterColorSortPuzzleConfig::LoadAsset(level));
    controller->score = kReward;
    controller->bottlesPositionsY = kRowHeight;
    controller->selectBottle = GameSounds::Clip("tap");
    controller->transformCoins = GameSounds::Clip("pour");
    game->AddComponent<ColorSortStart>()->controller = controller;

    scenekit::MakeNextLoadingScene(SceneNames::WATER_COLOR_SORT_PUZZLE);

    GameObject* canvas = scenekit::MakeCanvas("ColorSortCanvas");
    auto* fit = scenekit::FitterOf(camera);
    fit->canvas = canvas->GetComponent<engine::Canvas>();
    // The again and map buttons stand in the lower corners, below the row.
    const float buttons = scenekit::kSafeMargin + 130.0f + 20.0f;
    fit->sideways = {scenekit::kSafeMargin, scenekit::kSafeMargin, scenekit::kTopBar, buttons};
    fit->upright = fit->sideways;
    // The row spreads with the view's width; upright it stands in two rows, one bottle's height
    // and a lift apart, in a narrower area: the bottles grow to fill a phone's screen.
    controller->uprightRowRise = kUprightRowRise;
    fit->uprightPlayArea = {-3.2f, -3.5f, 6.4f, 6.4f + kUprightRowRise};
    scenekit::MakeButton(canvas, "AgainButton", "ui/button.svg", "button_again",
                         Corner({0.0f, 0.0f}, {scenekit::kSafeMargin, scenekit::kSafeMargin}),
                         scenekit::ButtonCaption(46.0f))
        ->onClick.Add(&MainController::OnAgainClickButton);
    scenekit::MakeButton(canvas, "ExitButton", "ui/button.svg", "button_to_map",
                         Corner({1.0f, 0.0f}, {-scenekit::kSafeMargin, scenekit::kSafeMargin}),
                         scenekit::ButtonCaption(46.0f))
        ->onClick.Add(&MainController::OnExitClickButton);

    scenekit::MakeMusic();
    scenekit::MakeTransition();
}
