#include "scenes/CatapultScene.h"

#include <string>
#include <vector>

#include "catapult/CameraFollow.h"
#include "catapult/Catapult.h"
#include "catapult/CatapultLevelConfig.h"
#include "catapult/Destroyer.h"
#include "catapult/Easel.h"
#include "catapult/GameManager.h"
#include "catapult/Projectile.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "popups/CameraScreenResolution.h"
#include "popups/HeartCountPanel.h"
#include "popups/OrientationLayout.h"
#include "scenes/SceneKit.h"
#include "shell/MainController.h"
#include "shell/SceneNames.h"
#include "sound/GameSounds.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using scenekit::Box;

constexpr unsigned kSky = 0xBFE6F7;
using scenekit::kInk;

// The manager's level list is filled in this order.
const char* const kLevels[] = {"catapult/level_1.json", "catapult/level_2.json",
                               "catapult/level_3.json"};

// The paints, one projectile and one blot each; every paint has its own mark on the ball and
// in the blot, so they tell apart without colour.
struct Paint {
    // Becomes part of the picture paths: "red" needs both catapult/ball_red.svg and
    // catapult/blot_red.svg, so a new paint needs two pictures.
    const char* name;
    unsigned trail;
};
const Paint kPaints[] = {{"red", 0xE04848},   {"orange", 0xF08A24}, {"yellow", 0xF2C81F},
                         {"green", 0x3FA34D}, {"blue", 0x3B6FD8},   {"purple", 0x8E4FC2}};

// Stage, in world units: the camera shows 17.8 across and 10 high; the ground's top is at -4.
constexpr float kGroundTop = -4.0f;
constexpr Vector2 kCatapultAt{-6.0f, kGroundTop};
constexpr float kCatapultScale = 1.2f;
constexpr Vector2 kEaselAt{6.3f, kGroundTop};
// Upright the stage stands as tall as it is wide, so that it fills the screen's width and a good
// part of its height: the catapult and the easel close in on the obstacles (which keep their
// places), and the easel stands on a hill, where a lob at the same speed still takes a pull the
// player chooses.
constexpr Vector2 kUprightCatapultAt{-3.55f, kGroundTop};
constexpr float kHillWidth = 2.4f;
constexpr float kHillHeight = 6.2f;
constexpr Vector2 kUprightEaselAt{3.8f, kGroundTop + kHillHeight};
// Room left of the upright catapult for the ball pulled fully back.
constexpr float kUprightPullRoom = 2.3f;
// Where the board stands above the easel's feet.
constexpr float kBoardRise = 2.75f;
constexpr float kProjectileRadius = 0.28f;
// Fast enough that a full pull overshoots a lob: the length of the pull aims as much as its
// angle does.
constexpr float kThrowSpeed = 6.6f;
// A fingertip's reach around the ball (about 4.8 mm on a 6.1-inch phone).
constexpr float kPressReach = 80.0f;
constexpr int kShotIcons = 5;

// Blot places on the board, in the board's units.
const Vector2 kBlotPoints[] = {{-0.55f, 0.6f}, {0.5f, 0.7f},   {0.0f, 0.05f},
                               {-0.6f, -0.6f}, {0.55f, -0.5f}, {0.05f, -0.95f}};

scenekit::TextStyle Style(float size, bool bold = false) {
    scenekit::TextStyle s;
    s.fontSize = size;
    s.bold = bold;
    s.color = Color::FromRgb(kInk);
    return s;
}

// Higher orders draw over lower ones within a layer. In "Default" the ground is 0, the easel's
// legs 1, its board and the catapult's frame 2, the arm 3 and the blots 5, so a blot shows on top
// of the board.
engine::SpriteRenderer* Picture(GameObject* go, const std::string& art, Vector2 size,
                                const std::string& layer = "Default", int order = 0) {
    auto* picture = go->AddComponent<engine::SpriteRenderer>();
    picture->SetSprite(engine::Sprite::Create(art, size));
    picture->SetSortingLayerName(layer);
    picture->SetSortingOrder(order);
    return picture;
}

Vector3 Flat(Vector2 at) {
    return {at.x, at.y, 0.0f};
}

// The position is local to the parent, and so a world position when no parent is given.
GameObject* Thing(const std::string& name, Vector2 at, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLocalPosition({at.x, at.y, 0.0f});
    return go;
}

// An area around the stage that takes away projectiles flying off it.
void MakeDestroyer(const std::string& name, Vector2 at, Vector2 size) {
    GameObject* go = Thing(name, at);
    auto* area = go->AddComponent<engine::BoxCollider2D>();
    area->SetSize(size);
    // A trigger reports what enters it without pushing it back, so a projectile is not bounced off
    // an unseen wall.
    area->SetIsTrigger(true);
    go->AddComponent<Destroyer>();
}

// Makes the pattern for one paint's projectile; the manager receives it among its projectile
// prefabs.
GameObject* MakeProjectileTemplate(const Paint& paint) {
    GameObject* go = GameObject::CreateTemplate(std::string("Projectile ") + paint.name);
    go->SetTag("Projectile");
    auto* body = go->AddComponent<engine::Rigidbody2D>();
    // Resting in the catapult from the start; the projectile itself says so again.
    body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    // The picture below is twice this radius on each side, 0.56 by 0.56, so what is seen matches
    // what collides. Change both through kProjectileRadius.
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(kProjectileRadius);
    Picture(go, std::string("catapult/ball_") + paint.name + ".svg",
            {2 * kProjectileRadius, 2 * kProjectileRadius}, "Foreground", 2);
    auto* trail = go->AddComponent<engine::TrailRenderer>();
    trail->time = 0.45f;
    trail->startWidth = 0.34f;
    trail->endWidth = 0.0f;
    trail->startColor = Color::FromRgb(paint.trail);
    // The tail ends in the same paint with zero alpha, so it thins out without drifting towards
    // another colour.
    Color fade = Color::FromRgb(paint.trail);
    fade.a = 0.0f;
    trail->endColor = fade;
    go->AddComponent<Projectile>();
    return go;
}

GameObject* MakeBlotTemplate(const Paint& paint) {
    GameObject* go = GameObject::CreateTemplate(std::string("Blot ") + paint.name);
    Picture(go, std::string("catapult/blot_") + paint.name + ".svg", {0.8f, 0.8f}, "Default", 5);
    return go;
}

// The hint by the loaded projectile: a hand that drags back and forth.
GameObject* MakePointer(GameObject* parent, OrientationLayout* layout) {
    constexpr Vector2 at{-1.5f, 1.15f};
    GameObject* go = Thing("Pointer", at, parent);
    // Upright the view ends closer to the catapult: the hand keeps nearer the ball.
    layout->AddThing(go, Flat(at), {-1.1f, 1.0f, 0.0f});
    Picture(go, "catapult/pointer.svg", {0.9f, 0.9f}, "Foreground", 4);
    auto* animator = go->AddComponent<engine::Animator>();
    engine::AnimationClip drag;
    drag.length = 1.2f;
    drag.loop = true;
    drag.position = {{0.0f, {0, 0, 0}, engine::Ease::InOutSine},
                     {0.6f, {-0.35f, -0.3f, 0}, engine::Ease::InOutSine},
                     {1.2f, {0, 0, 0}}};
    animator->AddState("Drag", drag);
    // Shown by the catapult once it holds a projectile.
    go->SetActive(false);
    return go;
}

Catapult* MakeCatapult(OrientationLayout* layout) {
    GameObject* root = Thing("Catapult", kCatapultAt);
    layout->AddThing(root, Flat(kCatapultAt), Flat(kUprightCatapultAt));
    root->SetLocalScale({kCatapultScale, kCatapultScale, 1.0f});
    Picture(Thing("CatapultFrame", {0.0f, 0.65f}, root), "catapult/catapult_frame.svg",
            {1.7f, 1.3f}, "Default", 2);

    // The arm turns about its foot; at rest it leans back towards the player.
    GameObject* arm = Thing("CatapultArm", {0.0f, 0.75f}, root);
    arm->SetLocalEulerAngles({0.0f, 0.0f, 28.0f});
    Picture(Thing("CatapultArmPicture", {0.0f, 0.6f}, arm), "catapult/catapult_arm.svg",
            {0.5f, 1.45f}, "Default", 3);

    // The projectile waits in the arm's cup, which is also where the throw aims through.
    GameObject* pivot = Thing("CatapultPivot", {-0.6f, 1.9f}, root);
    GameObject* wait = Thing("ProjectileWaitPosition", {-0.6f, 1.9f}, root);

    GameObject* lineObject = GameObject::Create("TrajectoryLine");
    auto* line = lineObject->AddComponent<engine::LineRenderer>();
    line->startWidth = 0.09f;
    line->endWidth = 0.03f;
    line->startColor = Color{1.0f, 1.0f, 1.0f, 0.95f};
    line->endColor = Color{1.0f, 1.0f, 1.0f, 0.1f};
    line->SetEnabled(false);

    auto* catapult = root->AddComponent<Catapult>();
    catapult->CataputlTransform = pivot;
    catapult->ScalerTranform = root;
    catapult->pointer = MakePointer(root, layout);
    catapult->TrajectoryLineRenderer = line;
    catapult->ProjectileWaitPosition = wait;
    catapult->ThrowSpeed = kThrowSpeed;
    catapult->pressReach = kPressReach;
    catapult->vectorTransform = arm;
    catapult->shotSound = GameSounds::Clip("throw");
    // The game manager turns it on once a projectile is loaded.
    catapult->SetEnabled(false);
    return catapult;
}

Easel* MakeEasel(OrientationLayout* layout, std::vector<engine::Ref<GameObject>>& blotPoints) {
    GameObject* stand = Thing("EaselStand", kEaselAt);
    layout->AddThing(stand, Flat(kEaselAt), Flat(kUprightEaselAt));
    Picture(Thing("EaselLegs", {0.0f, 1.6f}, stand), "catapult/easel_legs.svg", {2.2f, 3.2f},
            "Default", 1);
    // The hill the easel stands on upright; a lob that falls short strikes it.
    const Vector3 under{0.0f, -kHillHeight / 2, 0.0f};
    GameObject* hill = Thing("EaselHill", under.XY(), stand);
    Picture(hill, "catapult/hill.svg", {kHillWidth, kHillHeight}, "Default", 0);
    hill->AddComponent<engine::BoxCollider2D>()->SetSize({kHillWidth, kHillHeight});
    hill->SetActive(false);
    layout->AddThing(hill, under, under, true);

    const Vector2 boardAt{kEaselAt.x, kEaselAt.y + kBoardRise};
    const Vector2 uprightBoardAt{kUprightEaselAt.x, kUprightEaselAt.y + kBoardRise};
    GameObject* board = Thing("Easel", boardAt);
    layout->AddThing(board, Flat(boardAt), Flat(uprightBoardAt));
    Picture(board, "catapult/easel_board.svg", {2.2f, 2.6f}, "Default", 2);
    auto* area = board->AddComponent<engine::BoxCollider2D>();
    area->SetSize({2.0f, 2.4f});
    area->SetIsTrigger(true);
    int i = 0;
    for (const Vector2 at : kBlotPoints)
        blotPoints.emplace_back(Thing("BlotPoint" + std::to_string(i++), at, board));
    return board->AddComponent<Easel>();
}

// Returns the plate's object, so that the caller can put a label on it with CounterLabel.
GameObject* MakeCounter(GameObject* canvas, const std::string& name, const std::string& icon,
                        const Box& box) {
    engine::Image* plate = scenekit::MakeImage(canvas, name, "ui/counter_plate.svg", box);
    // The icon keeps to the plate's left end whatever the width: its centre is at -60 on a plate
    // 240 wide and at -90 on one 300 wide.
    scenekit::MakeImage(plate->gameObject(), name + "Icon", icon,
                        Box::Centered({-box.size.x / 2 + 60, 2}, {84, 84}));
    return plate->gameObject();
}

// The width has to suit the plate, as the label is centred at 40. On the 240 plate a width of 110
// starts at -15, just past the icon's end at -18; on the 300 plate a width of 170 starts at -45,
// past -48.
engine::Label* CounterLabel(GameObject* plate, const std::string& name, float width) {
    GameObject* go = scenekit::MakeRect(plate, name, Box::Centered({40, 0}, {width, 80}));
    auto* label = go->AddComponent<engine::Label>();
    label->fontSize = 54.0f;
    label->bold = true;
    label->alignment = engine::TextAlignment::Center;
    label->SetColor(Color::FromRgb(kInk));
    return label;
}

// The background, and the ground with the earth under it.
void BuildStage(OrientationLayout* layout) {
    GameObject* background = GameObject::Create("Background");
    background->SetLocalPosition({0.0f, 0.0f, 0.0f});
    Picture(background, "catapult/background.svg", {19.2f, 10.8f}, "Background");
    scenekit::CoverTheView(background);
    // The background covering a tall view is enlarged until its hills sink under the ground:
    // upright the stage gets hills of its own behind it, at the foot of the sky.
    GameObject* hills = Thing("UprightHills", {0.0f, 0.0f});
    Picture(hills, "catapult/hills.svg", {24.0f, 3.5f}, "Background", 1);
    layout->AddThing(hills, {}, {0.0f, kGroundTop + 1.45f, 0.0f}, true);

    // Wide enough for the widest screens the stage is fitted to.
    GameObject* ground = Thing("Ground", {0.0f, kGroundTop - 0.6f});
    Picture(ground, "catapult/ground.svg", {48.0f, 1.2f}, "Default", 0);
    ground->AddComponent<engine::BoxCollider2D>()->SetSize({48.0f, 1.2f});
    // Earth under the ground down past the bottom of any screen, so a tall screen shows no
    // sky below the stage.
    Picture(Thing("Soil", {0.0f, -15.0f}, ground), "catapult/soil.svg", {48.0f, 30.0f}, "Default",
            -1);
}

// Whatever flies off the stage, sideways or down, is taken away.
void BuildDestroyers() {
    MakeDestroyer("DestroyerLeft", {-11.5f, 2.0f}, {2.0f, 30.0f});
    MakeDestroyer("DestroyerRight", {11.5f, 2.0f}, {2.0f, 30.0f});
    MakeDestroyer("DestroyerBelow", {0.0f, -8.0f}, {30.0f, 2.0f});
}

// The hearts, the hits and the shots left, in a second row under the top bar.
struct Counters {
    engine::Label* countShots = nullptr;
    std::vector<engine::Ref<GameObject>> shotIcons;
};

Counters BuildCounters(GameObject* canvas) {
    const float m = scenekit::kSafeMargin;
    const float row2 = scenekit::kTopBar;
    GameObject* hearts = MakeCounter(canvas, "HeartCounter", "ui/heart.svg",
                                     Box::Anchored({0, 1}, {m, -row2}, {240, 104}));
    engine::Label* heartLabel = CounterLabel(hearts, "HeartCount", 110);
    heartLabel->SetText("");
    heartLabel->gameObject()->AddComponent<HeartCountPanel>()->glyphText = heartLabel;

    GameObject* hitsPlate = MakeCounter(canvas, "HitsCounter", "catapult/hits_icon.svg",
                                        Box::Anchored({0.5f, 1}, {0, -row2}, {300, 104}));
    engine::Label* countShots = CounterLabel(hitsPlate, "CountShots", 170);
    countShots->SetText("");

    std::vector<engine::Ref<GameObject>> shotIcons;
    for (int i = 0; i < kShotIcons; ++i) {
        const float x = (static_cast<float>(i) - (kShotIcons - 1) / 2.0f) * 64.0f;
        shotIcons.emplace_back(
            scenekit::MakeImage(canvas, "ShotIcon" + std::to_string(i), "catapult/shot_icon.svg",
                                Box::Anchored({0.5f, 1}, {x, -row2 - 112}, {56, 56}))
                ->gameObject());
    }
    return {countShots, shotIcons};
}

GameManager* BuildManager(Catapult* catapult, Easel* easel,
                          const std::vector<engine::Ref<GameObject>>& blotPoints,
                          const Counters& counters, GameObject* obstaclesPoint) {
    auto* manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    for (const char* level : kLevels)
        manager->levels.push_back(CatapultLevelConfig::Load(level));
    manager->catapult = catapult;
    for (const Paint& paint : kPaints) {
        manager->projectilesPrefabs.emplace_back(MakeProjectileTemplate(paint));
        manager->blotsPrefabs.emplace_back(MakeBlotTemplate(paint));
    }
    manager->easel = easel;
    manager->blotsPoints = blotPoints;
    manager->availableShotsViews = counters.shotIcons;
    manager->countShots = counters.countShots;
    manager->obstaclesPoint = obstaclesPoint;
    manager->hitSound = GameSounds::Clip("splash");
    manager->missSound = GameSounds::Clip("miss");
    manager->hitsIcon = engine::Sprite::Load("catapult/hits_icon.svg");
    return manager;
}

void BuildGameButtons(GameObject* canvas) {
    const float m = scenekit::kSafeMargin;
    const float row2 = scenekit::kTopBar;
    scenekit::MakeButton(canvas, "RetryButton", "catapult/retry.svg", "",
                         Box::Anchored({1, 1}, {-m, -row2}, {128, 128}), Style(10.0f))
        ->onClick.Add(&MainController::OnAgainClickButton);
    scenekit::MakeButton(canvas, "ExitButton", "catapult/to_map.svg", "",
                         Box::Anchored({1, 1}, {-m - 144, -row2}, {128, 128}), Style(10.0f))
        ->onClick.Add(&MainController::OnExitClickButton);
}

// The game begins when the player says so, after reading what to do.
void BuildStartPanel(GameObject* canvas, GameManager* manager) {
    engine::Ref<GameManager> owner = manager;
    engine::Image* panel = scenekit::MakeImage(canvas, "StartPanel", "ui/panel.svg",
                                               Box::Centered({0, -60}, {980, 560}));
    panel->raycastTarget = true;
    scenekit::MakeLabel(panel->gameObject(), "StartTitle", "catapult_title",
                        Box::Centered({0, 170}, {800, 100}), Style(64.0f, true));
    scenekit::MakeLabel(panel->gameObject(), "StartHint", "catapult_hint",
                        Box::Centered({0, 20}, {800, 180}), Style(40.0f));
    engine::Ref<GameObject> panelRef = panel->gameObject();
    scenekit::MakeButton(panel->gameObject(), "StartButton", "ui/button.svg", "catapult_start",
                         Box::Centered({0, -170}, {420, 130}), scenekit::ButtonCaption(48.0f))
        ->onClick.Add([owner, panelRef] {
            if (panelRef)
                panelRef->SetActive(false);
            if (owner)
                owner->StartGame(0);
        });
}

}  // namespace

void BuildCatapultScene(engine::Scene& /*scene*/) {
    // The whole stage stays in view on every screen: the catapult, the easel and the flight
    // between them, from the ground up.
    GameObject* cameraObject =
        scenekit::MakeFittedCamera(Color::FromRgb(kSky), {-8.9f, kGroundTop - 1.2f, 17.3f, 9.4f});
    // The stage fits one screen, so the camera stays where it is.
    cameraObject->AddComponent<CameraFollow>();

    // The game's counters and buttons; the canvas's placer also sets the stage for the screen.
    GameObject* canvas = scenekit::MakeCanvas("CatapultCanvas");
    OrientationLayout* layout = scenekit::LayoutOf(canvas);

    BuildStage(layout);
    Catapult* catapult = MakeCatapult(layout);
    std::vector<engine::Ref<GameObject>> blotPoints;
    Easel* easel = MakeEasel(layout, blotPoints);

    BuildDestroyers();
    GameObject* obstaclesPoint = Thing("ObstaclesPoint", {0.0f, 0.0f});

    const float m = scenekit::kSafeMargin;
    const float row2 = scenekit::kTopBar;
    auto* fit = scenekit::FitterOf(cameraObject);
    fit->canvas = canvas->GetComponent<engine::Canvas>();
    // The counters and buttons take a second row under the top bar.
    fit->sideways = {m, m, row2 + 150.0f, m};
    // Upright the stage may come nearer the sides, which hold no controls.
    fit->upright = {m / 2, m / 2, row2 + 150.0f, m};
    // Upright the width is what limits: the view spans from a full pull beside the catapult
    // to the easel's far edge, and no further.
    const float left = kUprightCatapultAt.x - kUprightPullRoom;
    const float boardTop = kUprightEaselAt.y + kBoardRise + 1.3f;
    fit->uprightPlayArea = {left, kGroundTop - 0.6f, kUprightEaselAt.x + 1.2f - left,
                            boardTop + 0.4f - (kGroundTop - 0.6f)};
    const Counters counters = BuildCounters(canvas);
    GameManager* manager = BuildManager(catapult, easel, blotPoints, counters, obstaclesPoint);
    BuildGameButtons(canvas);
    BuildStartPanel(canvas, manager);

    scenekit::MakeNextLoadingScene(SceneNames::CATAPULT);
    scenekit::MakeMusic();
    scenekit::MakeTransition();
}
