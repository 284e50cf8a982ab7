#include "scenes/CatchScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "catchgame/ArcanoidGame.h"
#include "catchgame/ArcanoidGameElement.h"
#include "catchgame/ElementTriggerEnter.h"
#include "catchgame/FallFromRest.h"
#include "catchgame/ObjectMovement.h"
#include "catchgame/RandomAnimatorBehaviour.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "popups/CameraScreenResolution.h"
#include "popups/Scaler.h"
#include "scenes/SceneKit.h"
#include "shell/SceneNames.h"
#include "sound/GameSounds.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using scenekit::Box;

constexpr unsigned kSky = 0x8FD3F7;
using scenekit::kInk;

// The playing field in world units. The camera shows 10 units of height and, designed for 16:9,
// 17.8 of width; the basket and the items keep clear of the move buttons in the lower corners.
constexpr float kFieldHalfWidth = 5.5f;
constexpr float kFieldTop = 5.8f;  // just above the top edge: items fall into view
constexpr float kBasketY = -3.3f;
constexpr float kFloorY = -5.9f;  // below the bottom edge (FieldToView keeps it so): missed
constexpr float kBasketSpeed = 7.0f;
constexpr float kSpawnTime = 3.0f;
// Items fall at a third of full gravity: about two seconds from the top to the basket.
constexpr float kItemGravityScale = 0.35f;
constexpr float kItemPixelsPerUnit = 110.0f;

struct ItemKind {
    const char* name;
    const char* art;
    ArcanoidGameElementType type;
};

const ItemKind kGoodItems[] = {
    {"RedApple", "catchgame/apple_red.svg", ArcanoidGameElementType::Good},
    {"GoldenApple", "catchgame/apple_gold.svg", ArcanoidGameElementType::Good},
};
const ItemKind kBadItems[] = {
    {"RottenApple", "catchgame/apple_rotten.svg", ArcanoidGameElementType::Bad},
    {"PineCone", "catchgame/pine_cone.svg", ArcanoidGameElementType::Bad},
};

scenekit::TextStyle Style(float size, bool bold = false,
                          engine::TextAlignment align = engine::TextAlignment::Center) {
    scenekit::TextStyle s;
    s.fontSize = size;
    s.bold = bold;
    s.color = Color::FromRgb(kInk);
    s.alignment = align;
    return s;
}

// Each item sways its own way as it falls: the picture (a child, so the body's collider is
// left alone) starts in a state that picks one of three at random.
void AnimatePicture(GameObject* picture) {
    auto* animator = picture->AddComponent<engine::Animator>();
    engine::AnimationClip choose;
    choose.length = 0.0f;
    engine::AnimationClip sway;
    sway.length = 1.2f;
    sway.loop = true;
    sway.rotation = {{0.0f, {0, 0, -12}, engine::Ease::InOutSine},
                     {0.6f, {0, 0, 12}, engine::Ease::InOutSine},
                     {1.2f, {0, 0, -12}}};
    engine::AnimationClip spin;
    spin.length = 2.0f;
    spin.loop = true;
    spin.rotation = {{0.0f, {0, 0, 0}}, {2.0f, {0, 0, 360}}};
    engine::AnimationClip bob;
    bob.length = 0.8f;
    bob.loop = true;
    bob.scale = {{0.0f, {1, 1, 1}, engine::Ease::InOutSine},
                 {0.4f, {1.08f, 0.93f, 1}, engine::Ease::InOutSine},
                 {0.8f, {1, 1, 1}}};
    animator->AddState("Choose", choose);
    animator->AddState("Sway", sway);
    animator->AddState("Spin", spin);
    animator->AddState("Bob", bob);
    animator->AddBehaviour<RandomAnimatorBehaviour>("Choose")->m_StateNames = {"Sway", "Spin",
                                                                               "Bob"};
}

GameObject* MakeItemTemplate(const ItemKind& kind) {
    GameObject* item = GameObject::CreateTemplate(kind.name);
    auto* body = item->AddComponent<engine::Rigidbody2D>();
    body->SetGravityScale(kItemGravityScale);
    body->SetFreezeRotation(true);
    // A trigger, so items pass through each other and only the sensors notice them.
    auto* collider = item->AddComponent<engine::CircleCollider2D>();
    collider->SetRadius(0.4f);
    collider->SetIsTrigger(true);
    item->AddComponent<FallFromRest>();
    item->AddComponent<ArcanoidGameElement>()->elementType = kind.type;

    GameObject* picture = GameObject::Create("Picture", item);
    auto* renderer = picture->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(engine::Sprite::Load(kind.art, kItemPixelsPerUnit));
    renderer->SetSortingOrder(2);
    AnimatePicture(picture);
    return item;
}

// Items start just above the top of the view and are taken away just below its bottom, wherever
// the fitted camera puts them, so that on a tall screen they still fall into sight rather than
// appear in mid-air, and leave it before they count as missed. Where the view's top lies under
// a cut-out, an item comes into play only once it is clear of it.
class FieldToView : public engine::ComponentT<FieldToView> {
  public:
    engine::Ref<ArcanoidGame> game;
    float above = 0.8f;
    float below = 1.2f;

    void Update() override {
        const engine::Camera* camera = engine::Camera::main();
        if (!game || !camera)
            return;
        const float middle = camera->gameObject()->Position().y;
        const float half = camera->orthographicSize();
        game->fieldTop = middle + half + above;
        const float screenHeight = static_cast<float>(engine::Screen::height());
        game->playTop =
            middle + half - 2.0f * half * engine::Screen::SafeInsets().top / screenHeight;
        if (game->bottomCatch) {
            engine::GameObject* floor = game->bottomCatch->gameObject();
            const engine::Vector3 at = floor->Position();
            if (std::fabs(at.y - (middle - half - below)) > 1e-4f)
                floor->SetPosition({at.x, middle - half - below, at.z});
        }
    }
    void RemapReferences(const engine::ObjectMap& map) override { map.Remap(game); }
    const char* TypeName() const override { return "FieldToView"; }
};

// The apple trees stand at the view's two edges whatever its shape, their crowns over the
// field, so the items always fall from somewhere.
class TreesAtViewEdges : public engine::ComponentT<TreesAtViewEdges> {
  public:
    engine::Ref<GameObject> left;
    engine::Ref<GameObject> right;
    /// How far each tree stands in from its edge, to the middle of its picture.
    float inset = 1.8f;
    /// Where the middles of the trees stand: their feet on the basket's meadow.
    float y = 0.0f;

    void Start() override { Place(); }
    void Update() override { Place(); }
    void RemapReferences(const engine::ObjectMap& map) override {
        map.Remap(left);
        map.Remap(right);
    }
    const char* TypeName() const override { return "TreesAtViewEdges"; }

  private:
    void Place() {
        const engine::Camera* camera = engine::Camera::main();
        if (!camera)
            return;
        const engine::Vector3 c = camera->gameObject()->Position();
        const float halfWidth = camera->orthographicSize() * camera->aspect();
        const auto put = [](GameObject* tree, float x, float y) {
            if (tree && (std::fabs(tree->Position().x - x) > 1e-5f ||
                         std::fabs(tree->Position().y - y) > 1e-5f))
                tree->SetPosition({x, y, 0.0f});
        };
        put(left.Get(), c.x - halfWidth + inset, y);
        put(right.Get(), c.x + halfWidth - inset, y);
    }
};

void BuildTrees() {
    const auto tree = [](const char* name, const char* art) {
        GameObject* go = GameObject::Create(name);
        auto* picture = go->AddComponent<engine::SpriteRenderer>();
        picture->SetSprite(engine::Sprite::Create(art, {4.9f, 9.2f}));
        picture->SetSortingLayerName("Background");
        picture->SetSortingOrder(1);
        return go;
    };
    auto* trees = GameObject::Create("Trees")->AddComponent<TreesAtViewEdges>();
    trees->y = kBasketY - 1.6f + 9.2f / 2;
    trees->left = tree("TreeLeft", "catchgame/tree_left.svg");
    trees->right = tree("TreeRight", "catchgame/tree_right.svg");
}

// A number on the HUD plate next to its icon; numbers need no translation.
engine::Label* MakeCounter(GameObject* plate, const std::string& name, const std::string& icon,
                           float x, const std::string& text) {
    scenekit::MakeImage(plate, name + "Icon", icon, Box::Centered({x - 50.0f, 0.0f}, {80, 80}));
    GameObject* go = scenekit::MakeRect(plate, name, Box::Centered({x + 45.0f, 0.0f}, {110, 90}));
    auto* label = go->AddComponent<engine::Label>();
    label->fontSize = 56.0f;
    label->bold = true;
    label->alignment = engine::TextAlignment::Left;
    label->SetColor(Color::FromRgb(kInk));
    label->SetText(text);
    return label;
}

// The basket, moved by the held buttons, and the floor below it that notices a missed item.
struct BasketParts {
    ElementTriggerEnter* basketSensor = nullptr;
    ObjectMovement* movement = nullptr;
    ElementTriggerEnter* floorSensor = nullptr;
};

BasketParts BuildBasket() {
    GameObject* basketObject = GameObject::Create("Basket");
    basketObject->SetPosition({0.0f, kBasketY, 0.0f});
    auto* basketPicture = basketObject->AddComponent<engine::SpriteRenderer>();
    basketPicture->SetSprite(engine::Sprite::Load("catchgame/basket.svg"));
    basketPicture->SetSortingOrder(3);
    // Moved by code, never pushed: a kinematic body, which still meets the falling items.
    basketObject->AddComponent<engine::Rigidbody2D>()->SetIsKinematic(true);
    // Only the opening catches: an item that hits the basket's side is not in it.
    auto* mouth = basketObject->AddComponent<engine::BoxCollider2D>();
    mouth->SetSize({2.0f, 0.45f});
    mouth->SetOffset({0.0f, 0.05f});
    mouth->SetIsTrigger(true);
    auto* basketSensor = basketObject->AddComponent<ElementTriggerEnter>();
    auto* movement = basketObject->AddComponent<ObjectMovement>();
    movement->speed = kBasketSpeed;
    movement->maxLeft = -kFieldHalfWidth;
    movement->maxRight = kFieldHalfWidth;

    GameObject* floor = GameObject::Create("BottomCatch");
    floor->SetPosition({0.0f, kFloorY, 0.0f});
    auto* floorArea = floor->AddComponent<engine::BoxCollider2D>();
    floorArea->SetSize({40.0f, 0.6f});
    floorArea->SetIsTrigger(true);
    auto* floorSensor = floor->AddComponent<ElementTriggerEnter>();
    return {basketSensor, movement, floorSensor};
}

// The HUD: lives, good and bad catches, progress. Sideways the counters sit in the top bar
// between the coins and the buttons and the pause button under the buttons; upright both go
// below the bar.
struct HudParts {
    engine::Label* lives = nullptr;
    engine::Label* good = nullptr;
    engine::Label* bad = nullptr;
    engine::Label* score = nullptr;
    engine::Button* pause = nullptr;
};

HudParts BuildHud(GameObject* canvas) {
    const float m = scenekit::kSafeMargin;
    const Box hudSideways = Box::Anchored({0.5f, 1.0f}, {0, -m}, {960, 110});
    const Box hudUpright = Box::Anchored({0.5f, 1.0f}, {0, -scenekit::kTopBar}, {960, 110});
    engine::Image* plate =
        scenekit::MakeImage(canvas, "CatchHud", "catchgame/hud_plate.svg", hudSideways);
    scenekit::PlaceByShape(canvas, plate->gameObject(), hudSideways, hudUpright);
    GameObject* hud = plate->gameObject();
    engine::Label* livesLabel = MakeCounter(hud, "CatchLives", "ui/heart.svg", -360.0f, "");
    engine::Label* goodLabel =
        MakeCounter(hud, "CatchGood", "catchgame/apple_red.svg", -120.0f, "0");
    engine::Label* badLabel =
        MakeCounter(hud, "CatchBad", "catchgame/apple_rotten.svg", 120.0f, "0");
    GameObject* progress =
        scenekit::MakeRect(hud, "CatchProgress", Box::Centered({360, 0}, {220, 90}));
    auto* scoreLabel = progress->AddComponent<engine::Label>();
    scoreLabel->fontSize = 56.0f;
    scoreLabel->bold = true;
    scoreLabel->alignment = engine::TextAlignment::Center;
    scoreLabel->SetColor(Color::FromRgb(kInk));

    const Box pauseSideways =
        Box::Anchored({1.0f, 1.0f}, {-m, -scenekit::kTopBar - 12.0f}, {110, 110});
    const Box pauseUpright =
        Box::Anchored({1.0f, 1.0f}, {-m, -scenekit::kTopBar - 130.0f}, {110, 110});
    engine::Button* pauseButton = scenekit::MakeButton(canvas, "PauseButton", "catchgame/pause.svg",
                                                       "", pauseSideways, Style(10.0f));
    scenekit::PlaceByShape(canvas, pauseButton->gameObject(), pauseSideways, pauseUpright);
    return {livesLabel, goodLabel, badLabel, scoreLabel, pauseButton};
}

void BuildMoveButtons(GameObject* canvas, GameObject* camera, ObjectMovement* movement) {
    const float m = scenekit::kSafeMargin;
    // Held, not tapped: the basket moves while a button is down. They keep to the lower
    // corners, beside the basket's way sideways and below it upright.
    engine::Button* left =
        scenekit::MakeButton(canvas, "LeftButton", "catchgame/arrow_left.svg", "",
                             Box::Anchored({0.0f, 0.0f}, {m, m}, {200, 200}), Style(10.0f));
    engine::Button* right =
        scenekit::MakeButton(canvas, "RightButton", "catchgame/arrow_right.svg", "",
                             Box::Anchored({1.0f, 0.0f}, {-m, m}, {200, 200}), Style(10.0f));
    auto* fit = scenekit::FitterOf(camera);
    fit->canvas = canvas->GetComponent<engine::Canvas>();
    const float beside = m + 200.0f + 20.0f;
    fit->sideways = {beside, beside, scenekit::kTopBar + 130.0f, m};
    fit->upright = {m, m, scenekit::kTopBar + 260.0f, beside};
    movement->leftButton = left;
    movement->rightButton = right;
    left->onPointerDown.Add(movement, &ObjectMovement::MoveLeft);
    left->onPointerUp.Add(movement, &ObjectMovement::MoveStop);
    right->onPointerDown.Add(movement, &ObjectMovement::MoveRight);
    right->onPointerUp.Add(movement, &ObjectMovement::MoveStop);
}

ArcanoidGame* BuildGame(const BasketParts& basket, const HudParts& hud) {
    GameObject* gameObject = GameObject::Create("ArcanoidGame");
    auto* game = gameObject->AddComponent<ArcanoidGame>();
    game->textGoodScore = hud.good;
    game->textBadScore = hud.bad;
    game->textLives = hud.lives;
    game->textScore = hud.score;
    game->basket = basket.basketSensor;
    game->bottomCatch = basket.floorSensor;
    for (const ItemKind& kind : kGoodItems)
        game->goodCollectItems.emplace_back(MakeItemTemplate(kind));
    for (const ItemKind& kind : kBadItems)
        game->badCollectItems.emplace_back(MakeItemTemplate(kind));
    game->fieldTop = kFieldTop;
    gameObject->AddComponent<FieldToView>()->game = game;
    game->fieldLeft = -kFieldHalfWidth;
    game->fieldRight = kFieldHalfWidth;
    game->spawnTime = kSpawnTime;
    game->fallAppleSound = GameSounds::Clip("throw");
    game->fallPearSound = GameSounds::Clip("throw");
    game->caughtSound = GameSounds::Clip("catch");
    game->missSound = GameSounds::Clip("miss");
    game->goodScoreIcon = engine::Sprite::Load("catchgame/apple_red.svg");
    hud.pause->onClick.Add(game, &ArcanoidGame::Pause);
    return game;
}

// Before play: what to do, and the button that starts it.
void BuildStartLayer(GameObject* canvas, ArcanoidGame* game, ObjectMovement* movement) {
    engine::Image* veil = scenekit::MakeImage(canvas, "StartLayer", "", Box::Cover(),
                                              Color{0.17f, 0.13f, 0.25f, 0.45f});
    veil->raycastTarget = true;  // nothing behind it reacts before the start
    GameObject* startLayer = veil->gameObject();
    engine::Image* panel = scenekit::MakeImage(startLayer, "StartPanel", "ui/panel.svg",
                                               Box::Centered({0, 0}, {1000, 640}));
    scenekit::MakeLabel(panel->gameObject(), "CatchTitle", "catch_title",
                        Box::Centered({0, 210}, {900, 110}), Style(76.0f, true));
    scenekit::MakeImage(panel->gameObject(), "GoodIcon", "catchgame/apple_red.svg",
                        Box::Centered({-300, 60}, {110, 110}));
    scenekit::MakeImage(panel->gameObject(), "GoldenIcon", "catchgame/apple_gold.svg",
                        Box::Centered({-170, 60}, {110, 110}));
    scenekit::MakeImage(panel->gameObject(), "RottenIcon", "catchgame/apple_rotten.svg",
                        Box::Centered({170, 60}, {110, 110}));
    scenekit::MakeImage(panel->gameObject(), "ConeIcon", "catchgame/pine_cone.svg",
                        Box::Centered({300, 60}, {110, 110}));
    scenekit::MakeLabel(panel->gameObject(), "CatchHint", "catch_hint",
                        Box::Centered({0, -70}, {880, 130}), Style(42.0f));
    engine::Button* start =
        scenekit::MakeButton(panel->gameObject(), "StartButton", "ui/button.svg", "catch_start",
                             Box::Centered({0, -220}, {440, 124}), scenekit::ButtonCaption(50.0f));
    engine::Ref<ArcanoidGame> gameRef = game;
    engine::Ref<ObjectMovement> movementRef = movement;
    engine::Ref<GameObject> layerRef = startLayer;
    start->onClick.Add([gameRef, movementRef, layerRef] {
        if (layerRef)
            layerRef->SetActive(false);
        if (movementRef)
            movementRef->SetMove(true);
        if (gameRef)
            gameRef->StartGame();
    });
}

}  // namespace

void BuildCatchScene(engine::Scene& /*scene*/) {
    // The basket's whole way from side to side and the sky the items fall through.
    GameObject* camera = scenekit::MakeFittedCamera(
        Color::FromRgb(kSky), {-kFieldHalfWidth - 1.3f, kBasketY - 1.0f, 2 * kFieldHalfWidth + 2.6f,
                               kFieldTop - 0.8f - (kBasketY - 1.0f)});

    // The meadow's edge stays behind the basket as far as the screen's shape allows.
    auto* cover = scenekit::MakeBackground("catchgame/background.svg")->GetComponent<Scaler>();
    cover->pin = {0.0f, -2.8f};
    cover->holdPin = true;
    BuildTrees();

    const BasketParts basket = BuildBasket();
    GameObject* canvas = scenekit::MakeCanvas("CatchCanvas");
    const HudParts hud = BuildHud(canvas);
    BuildMoveButtons(canvas, camera, basket.movement);
    ArcanoidGame* game = BuildGame(basket, hud);
    BuildStartLayer(canvas, game, basket.movement);

    scenekit::MakeNextLoadingScene(SceneNames::ARCANOID);

    scenekit::MakeMusic();
    scenekit::MakeTransition();
}
