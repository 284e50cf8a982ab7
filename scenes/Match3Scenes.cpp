#include "scenes/Match3Scenes.h"

#include <filesystem>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/input/TapArea.h"
#include "engine/io/AssetError.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "m3core/matchers/GamefieldMatchersList.h"
#include "m3core/models/ElementTemplateRegistry.h"
#include "m3game/Match3GamefieldGenerator.h"
#include "m3game/Match3GamefieldStartConfig.h"
#include "m3game/SupertileTemplates.h"
#include "m3view/BoosterEffect.h"
#include "m3view/Gamefield.h"
#include "m3view/GamefieldBuilder.h"
#include "m3view/GamefieldCell.h"
#include "m3view/SwipeToSwap.h"
#include "m3view/TaskPanel.h"
#include "popups/CameraScreenResolution.h"
#include "popups/GlyphLocalization.h"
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
namespace Game = Tovrel::VantleMatch3Game;

constexpr unsigned kSky = 0x8ED1F5;
using scenekit::kInk;
// Spacing between cells, in world units beyond the cell's own unit.
constexpr float kCellGap = 0.05f;
// The board, bolt and camera sizes follow from this number, but the generator file is picked by
// its name, level_8x8.json, so another side needs another file as well.
constexpr int kFieldSide = 8;
// Art 100 pixels wide comes out one world unit wide, which is a cell without its gap.
constexpr float kElementPixelsPerUnit = 100.0f;
// The field is drawn a little smaller than one unit a cell; the camera fits it to the screen.
constexpr float kFieldScale = 0.86f;

// The side panels, in canvas units. Sideways they stand in a column at the left, from under
// the top bar down; upright the targets and moves sit above the field and the boosters with
// the again and map buttons below it.
constexpr float kM = scenekit::kSafeMargin;
constexpr float kColumn = 560.0f;
constexpr float kGap = 20.0f;
constexpr float kTargetsH = 300.0f;
constexpr float kMovesH = 130.0f;
constexpr float kBoosterSide = 160.0f;
constexpr float kBoosterPitch = 190.0f;
constexpr float kTipH = 120.0f;
constexpr float kCornerSide = 110.0f;
// Upright, the moves plate shares the targets' row: what is left of 1080 units beside them.
constexpr float kUprightMovesW = 1080.0f - 2 * kM - kColumn - kGap;
// The bands the panels take, for the camera's fitting. Sideways the field takes the whole
// height between the column and the help and settings buttons at the top right, so its cells
// stay a fingertip wide on a phone; upright it spans the width, which only its middle reaches,
// clear of the rounded corners.
constexpr float kSidewaysLeft = kM + kColumn + kM;
constexpr float kSidewaysRight = kM + 2 * 128.0f + 16.0f + kGap;
// The top bar, 300 units of targets and a gap of 20. The moves plate stands in the targets' row at
// the same height, so it adds nothing.
constexpr float kUprightTop = scenekit::kTopBar + kTargetsH + kGap;
// Counted from the bottom edge up: margin, boosters 160, gap 20, tip 120, gap 20, so the margin
// plus 320. The corner buttons are lower than the boosters and stay inside their row.
constexpr float kUprightBottom = kM + kBoosterSide + kGap + kTipH + kGap;

scenekit::TextStyle Style(float size, bool bold = false) {
    scenekit::TextStyle s;
    s.fontSize = size;
    s.bold = bold;
    s.color = Color::FromRgb(kInk);
    return s;
}

// Takes the bare file name: "ice" loads "match3/ice.svg".
engine::Sprite* Art(const std::string& name) {
    return engine::Sprite::Load("match3/" + name + ".svg", kElementPixelsPerUnit);
}

// The orders used in this scene run from back to front: board -1, cells 0, pieces 1, marks 2, the
// selected cell's frame 3, effects 5, the hammer 6. A new picture has to find its place among
// these.
engine::SpriteRenderer* AddPicture(GameObject* go, engine::Sprite* sprite, int order) {
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(sprite);
    renderer->SetSortingOrder(order);
    return renderer;
}

// A mark drawn over an element template (line arrows, ice), scaled and faded with it.
void AddMark(GameObject* elementTemplate, const std::string& art, int order) {
    GameObject* mark = GameObject::Create("Mark", elementTemplate);
    AddPicture(mark, Art(art), order);
}

// Pictures for every template of the set, by the names the template file gives them.
void DressTemplates(const Tovrel::VantleM3::Models::ElementTemplateRegistry& registry) {
    // The type number is part of both the template's name and the picture's, so type 3 gives
    // "line_h_3" the picture "element_3" with the mark "mark_line_h" on top.
    for (int type = 1; type <= 5; ++type) {
        const std::string t = std::to_string(type);
        const auto dress = [&](const std::string& name, const char* mark) {
            // A name the registry does not hold is passed over, so a template file may leave a
            // kind out.
            if (GameObject* go = registry.Find(name)) {
                // Every kind of one type gets the same base picture, so its colour can still be
                // told under the arrows or the ice.
                AddPicture(go, Art("element_" + t), 1);
                if (mark != nullptr)
                    AddMark(go, mark, 2);
            }
        };
        dress("element_" + t, nullptr);
        dress("line_h_" + t, "mark_line_h");
        dress("line_v_" + t, "mark_line_v");
        dress("cross_" + t, "mark_cross");
        dress("transparent_blocker_" + t, "ice");
    }
    // These three have no type number, so each needs only one picture and stands outside the loop.
    if (GameObject* go = registry.Find("type_supertile"))
        AddPicture(go, Art("type_supertile"), 1);
    if (GameObject* go = registry.Find("opaque_blocker"))
        AddPicture(go, Art("crate"), 1);
    if (GameObject* go = registry.Find("below_destroy"))
        AddPicture(go, Art("chest"), 1);
}

Game::GamefieldCell* MakeCellTemplate(const std::string& name, const char* art) {
    GameObject* go = GameObject::CreateTemplate(name);
    AddPicture(go, Art(art), 0);
    // The area covers the gap too: at 1.05 units a side the areas of neighbouring cells meet, and
    // a tap between two cells still lands on one.
    go->AddComponent<engine::TapArea>()->size = {1.0f + kCellGap, 1.0f + kCellGap};
    auto* cell = go->AddComponent<Game::GamefieldCell>();
    // The frame is a child of the cell template, and the cell is given a pointer to it below. Its
    // order of 3 puts it over the piece and the piece's mark.
    GameObject* frame = GameObject::Create("SelectedFrame", go);
    AddPicture(frame, Art("cell_frame"), 3);
    cell->selectedCellTemplate = frame;
    return cell;
}

// Makes the part the three booster effects share: a picture at order 5 and a BoosterEffect with
// its lifetime. Swing, growth and spin are set by BuildField on the component afterwards.
GameObject* MakeEffectTemplate(const std::string& name, engine::Sprite* sprite, float lifetime) {
    GameObject* go = GameObject::CreateTemplate(name);
    AddPicture(go, sprite, 5);
    go->AddComponent<Game::BoosterEffect>()->lifetime = lifetime;
    return go;
}

// A label for text that code sets through SetText, so it takes no localization key, unlike the
// labels from scenekit::MakeLabel.
engine::Label* Number(GameObject* parent, const std::string& name, const Box& box, float size) {
    GameObject* go = scenekit::MakeRect(parent, name, box);
    auto* label = go->AddComponent<engine::Label>();
    label->fontSize = size;
    label->bold = true;
    label->alignment = engine::TextAlignment::Center;
    label->SetColor(Color::FromRgb(kInk));
    return label;
}

// Anchor and pivot are both the parent's top left corner, so x counts to the right and y is
// negative going down: {20, -100} puts the box's own top left corner 20 in and 100 below the top.
Box Left(Vector2 position, Vector2 size) {
    Box box;
    box.anchorMin = box.anchorMax = {0.0f, 1.0f};
    box.pivot = {0.0f, 1.0f};
    box.position = position;
    box.size = size;
    return box;
}

// Collects the start layouts of a level, four at most, in the order a to d. The list is empty when
// the level has no "a" file.
std::vector<std::shared_ptr<Match3GamefieldStartConfig>> StartConfigs(int level) {
    std::vector<std::shared_ptr<Match3GamefieldStartConfig>> configs;
    for (const char* variant : {"a", "b", "c", "d"}) {
        const std::string path =
            "m3game/levels/level_" + std::to_string(level) + "_" + variant + ".json";
        // The first missing letter ends the search, so the letters must follow on from "a" without
        // a hole: with a, b and d on disk only a and b are loaded. The check needs the full path
        // on disk, while Load takes the path inside the asset folder.
        if (!std::filesystem::exists(engine::AssetFolder::Path() + "/" + path))
            break;
        configs.push_back(Match3GamefieldStartConfig::Load(path));
    }
    return configs;
}

// What sets one booster button apart from the others; BuildBoosters makes the button, its badge
// and its tip from it.
struct Booster {
    const char* name;
    const char* icon;
    const char* tipKey;
    Game::BoosterType type;
};

// The order is fixed by BuildBoosters, which hands counts and tips 0, 1 and 2 to the field's
// members for one element, vertical line and mix. Moving a row here means moving those lines too.
const Booster kBoosters[] = {
    {"BoosterOneElement", "booster_hammer", "match3_booster_one_tip",
     Game::BoosterType::OneElement},
    {"BoosterVerticalCol", "booster_lightning", "match3_booster_line_tip",
     Game::BoosterType::VerticalCol},
    {"BoosterMixField", "booster_tornado", "match3_booster_mix_tip", Game::BoosterType::MixField},
};

// The playing field at the origin, its cells, effects, art and sounds; the camera brings it
// to the part of the screen the panels leave free.
struct FieldParts {
    // Kept because the camera's fitter gets its canvas and free bands only later, in
    // BuildMatch3Scene, once the canvas exists.
    GameObject* camera = nullptr;
    Game::Gamefield* field = nullptr;
};

FieldParts BuildField() {
    const float pitch = 1.0f + kCellGap;
    const float half = pitch * static_cast<float>(kFieldSide - 1) / 2.0f;
    const float boardSide = pitch * static_cast<float>(kFieldSide) + 0.3f;
    // The board's own rim is the edge of what is shown: every pixel of height goes to cells.
    const float shown = boardSide * kFieldScale;
    GameObject* camera =
        scenekit::MakeFittedCamera(Color::FromRgb(kSky), {-shown / 2, -shown / 2, shown, shown});

    scenekit::MakeBackground("match3/background.svg");

    GameObject* fieldRoot = GameObject::Create("GamefieldRoot");
    GameObject* fieldFrame = GameObject::Create("GamefieldFrame", fieldRoot);
    fieldFrame->SetLocalScale({kFieldScale, kFieldScale, 1.0f});
    GameObject* board = GameObject::Create("Board", fieldFrame);
    AddPicture(board, Art("field_board"), -1);
    board->SetLocalScale({boardSide, boardSide, 1.0f});
    GameObject* fieldObject = GameObject::Create("Gamefield", fieldFrame);
    fieldObject->SetLocalPosition({-half, half, 0.0f});
    GameObject* pointEffect = GameObject::Create("PointEffect", fieldFrame);

    auto* field = fieldObject->AddComponent<Game::Gamefield>();
    fieldObject->AddComponent<Game::SwipeToSwap>()->gamefield = field;
    field->offset = {kCellGap, kCellGap, 0.0f};
    field->cellTemplates = {MakeCellTemplate("CellLight", "cell_light"),
                            MakeCellTemplate("CellDark", "cell_dark")};
    field->pointEffect = pointEffect;
    field->hitEffect = MakeEffectTemplate("HitEffect", Art("effect_hit"), 0.5f);
    // The hammer comes down on the cell, turning about the end of its handle, as the star
    // bursts; its head lands on the cell's centre.
    GameObject* hammerPivot = GameObject::Create("HammerPivot", field->hitEffect.Get());
    hammerPivot->SetLocalPosition({0.44f, -0.63f, 0.0f});
    GameObject* hammer = GameObject::Create("Hammer", hammerPivot);
    hammer->SetLocalPosition({-0.29f, 0.41f, 0.0f});
    AddPicture(hammer, Art("booster_hammer"), 6);
    auto* hit = field->hitEffect->GetComponent<Game::BoosterEffect>();
    hit->swinging = hammerPivot;
    hit->swingFrom = -70.0f;
    field->lightEffect =
        MakeEffectTemplate("LightEffect",
                           engine::Sprite::Create("match3/effect_light.svg",
                                                  {kFieldScale, kFieldScale * pitch * kFieldSide}),
                           0.6f);
    field->tornadoEffect = MakeEffectTemplate("TornadoEffect", Art("effect_tornado"), 0.8f);
    // The bolt is as tall as the field: it widens a little as it fades, never past the board
    // (not even on an edge column), and never grows past the column's ends.
    auto* bolt = field->lightEffect->GetComponent<Game::BoosterEffect>();
    bolt->keepHeight = true;
    bolt->growTo = 1.25f;
    field->tornadoEffect->GetComponent<Game::BoosterEffect>()->spin = -540.0f;
    field->effectArt.beam = engine::Sprite::Create("match3/effect_beam.svg", {1.0f, 0.5f});
    field->effectArt.spark = Art("effect_spark");
    field->effectArt.glow = Art("hint_glow");
    field->effectArt.crackedCrate = Art("crate_cracked");
    field->selectElementSound = GameSounds::Clip("tap");
    field->swapSound = GameSounds::Clip("tap");
    field->destroedElementSound = GameSounds::Clip("match_pop");
    // A whole cascade starts dozens of moves at once: the fall stays silent.
    field->fallSound = nullptr;
    // One soft landing at the end of each fall instead.
    field->landSound = GameSounds::Clip("land");
    for (int type = 1; type <= 5; ++type)
        field->elements.push_back(Art("element_" + std::to_string(type)));
    field->supertileOpaueBlocker = Art("crate");
    // The ice on a piece is mostly clear; the target needs a solid block to read on the panel.
    field->supertileTransparentBlocker = Art("target_ice");
    field->supertileBellowDestroy = Art("chest");
    return {camera, field};
}

// The level's data: templates, generator, matchers and the start layouts of level `number`.
Game::GamefieldBuilder* BuildLevelData(Game::Gamefield* field, int number) {
    // Loading the templates fills the registry, and the dressing, the generator and the matchers
    // then look things up in it, so the templates must come first. The registry itself lasts only
    // as long as this function.
    Tovrel::VantleM3::Models::ElementTemplateRegistry registry;
    GameObject* builderObject = GameObject::Create("GamefieldBuilder");
    auto* builder = builderObject->AddComponent<Game::GamefieldBuilder>();
    builder->supertiles = Game::SupertileTemplates::Load("m3game/templates.json", registry);
    DressTemplates(registry);
    builder->generator =
        Game::Match3GamefieldGenerator::Load("m3game/generators/level_8x8.json", registry);
    builder->gamefieldMatchersList =
        Tovrel::VantleM3::Matchers::GamefieldMatchersList::Load("m3game/matchers.json", registry);
    builder->gamefield = field;
    // All the layouts found for the level are handed over together; no choice among them is made
    // here.
    builder->startConfig = StartConfigs(number);
    return builder;
}

// The side panels stand in a column at the left, or above and below the field upright.
constexpr float kMovesTop = scenekit::kTopBar + kTargetsH + kGap;
// Sideways, the column goes on down from the moves plate: 130 units of plate and a gap of 20 put
// the boosters 470 below the top bar's band.
constexpr float kBoostersTop = kMovesTop + kMovesH + kGap;

void BuildTargets(GameObject* canvas, Game::Gamefield* field) {
    // This panel keeps the same box in both shapes; the other panels move around it.
    const Box targetsBox = Left({kM, -scenekit::kTopBar}, {kColumn, kTargetsH});
    engine::Image* targets = scenekit::MakeImage(canvas, "Targets", "ui/panel.svg", targetsBox);
    scenekit::PlaceByShape(canvas, targets->gameObject(), targetsBox, targetsBox);
    scenekit::MakeLabel(targets->gameObject(), "TargetsTitle", "match3_targets",
                        Box::Centered({0, 105}, {500, 70}), Style(46.0f, true));
    // The field gets pointers to the container, both images and both numbers, and so can fill the
    // panel once the level's targets are known.
    field->targetsContainer = targets->gameObject();
    field->imageTarget1 = scenekit::MakeImage(targets->gameObject(), "ImageTarget1", "",
                                              Box::Centered({-120, 10}, {110, 110}));
    field->imageTarget1->preserveAspect = true;
    field->textTarget1 =
        Number(targets->gameObject(), "TextTarget1", Box::Centered({-120, -95}, {200, 70}), 54.0f);
    field->imageTarget2 = scenekit::MakeImage(targets->gameObject(), "ImageTarget2", "",
                                              Box::Centered({120, 10}, {110, 110}));
    field->imageTarget2->preserveAspect = true;
    field->textTarget2 =
        Number(targets->gameObject(), "TextTarget2", Box::Centered({120, -95}, {200, 70}), 54.0f);
    // Hidden last, when everything inside is in place. The field holds the container and can
    // switch it on.
    targets->gameObject()->SetActive(false);
}

void BuildMoves(GameObject* canvas, Game::Gamefield* field) {
    // Sideways the plate is a flat strip under the targets; upright it stands to their right, as
    // high as they are and as wide as the space left beside them.
    const Box movesSideways = Left({kM, -kMovesTop}, {kColumn, kMovesH});
    const Box movesUpright =
        Box::Anchored({1, 1}, {-kM, -scenekit::kTopBar}, {kUprightMovesW, kTargetsH});
    engine::Image* movesPlate =
        scenekit::MakeImage(canvas, "Moves", "ui/counter_plate.svg", movesSideways);
    scenekit::PlaceByShape(canvas, movesPlate->gameObject(), movesSideways, movesUpright);
    // In the flat strip the title spans x from -250 to 70 and the number from 80 to 260, so they
    // clear each other by 10 units. On the upright card the title spans y from 25 to 115 and the
    // number from -105 to 5.
    engine::Label* movesTitle =
        scenekit::MakeLabel(movesPlate->gameObject(), "MovesTitle", "match3_moves",
                            Box::Centered({-90, 0}, {320, 90}), Style(46.0f, true));
    // Upright the plate is a tall card: the title above the number.
    scenekit::PlaceByShape(canvas, movesTitle->gameObject(), Box::Centered({-90, 0}, {320, 90}),
                           Box::Centered({0, 70}, {kUprightMovesW - 60, 90}));
    field->movesCount =
        Number(movesPlate->gameObject(), "MovesCount", Box::Centered({170, 0}, {180, 90}), 64.0f);
    scenekit::PlaceByShape(canvas, field->movesCount->gameObject(),
                           Box::Centered({170, 0}, {180, 90}), Box::Centered({0, -50}, {200, 110}));
    // Empty until the first fill has counted the level's first move.
    field->movesCount->SetText("");
}

void BuildBoosters(GameObject* canvas, Game::Gamefield* field) {
    // Sideways the tip comes under the booster row, 160 + 20 units below the row's top. Upright it
    // sits above the row instead.
    const float tipsTop = kBoostersTop + kBoosterSide + kGap;
    engine::Label* tips[3] = {};
    engine::Label* counts[3] = {};
    // The click handlers hold this Ref and test it when they run, so a click does nothing once the
    // Ref is empty.
    engine::Ref<Game::Gamefield> fieldRef = field;
    for (int i = 0; i < 3; ++i) {
        const Booster& b = kBoosters[i];
        // The buttons start at 0, 190 and 380 from the margin, which leaves 30 units between them.
        // The same x serves both shapes.
        const float x = kM + kBoosterPitch * static_cast<float>(i);
        const Box sideways = Left({x, -kBoostersTop}, {kBoosterSide, kBoosterSide});
        const Box upright = Box::Anchored({0, 0}, {x, kM}, {kBoosterSide, kBoosterSide});
        engine::Button* button =
            scenekit::MakeButton(canvas, b.name, "ui/round_button.svg", "", sideways, Style(10.0f));
        scenekit::PlaceByShape(canvas, button->gameObject(), sideways, upright);
        engine::Image* icon = scenekit::MakeImage(button->gameObject(), "Icon",
                                                  "match3/" + std::string(b.icon) + ".svg",
                                                  Box::Centered({0, 0}, {110, 110}));
        field->boostersImages.emplace_back(
            icon->gameObject()->GetComponent<engine::RectTransform>());
        engine::Image* badge =
            scenekit::MakeImage(button->gameObject(), "Badge", "match3/booster_badge.svg",
                                Box::Centered({55, -55}, {60, 60}));
        counts[i] = Number(badge->gameObject(), "Count", Box::Stretch(), 36.0f);
        counts[i]->SetColor(Color::White());
        // Shows the stock the field holds while the scene is being built. For later changes the
        // field gets the label itself, after the loop.
        counts[i]->SetText(std::to_string(field->boosters[b.type]));
        // OnBoosterClick takes a plain number, so the enum is turned into one here and copied into
        // the handler.
        const int value = static_cast<int>(b.type);
        button->onClick.Add([fieldRef, value] {
            if (fieldRef)
                fieldRef->OnBoosterClick(value);
        });
        // All three tips share one place, so no more than one should be shown at a time. They
        // start hidden.
        const Box tipSideways = Left({kM, -tipsTop}, {kColumn, kTipH});
        const Box tipUpright =
            Box::Anchored({0, 0}, {kM, kM + kBoosterSide + kGap}, {kColumn, kTipH});
        tips[i] = scenekit::MakeLabel(canvas, std::string(b.name) + "Tip", b.tipKey, tipSideways,
                                      Style(38.0f));
        scenekit::PlaceByShape(canvas, tips[i]->gameObject(), tipSideways, tipUpright);
        tips[i]->gameObject()->SetActive(false);
    }
    // The indices follow the order of kBoosters.
    field->boosterOneSelectCount = counts[0];
    field->boosterVerticalLineCount = counts[1];
    field->boosterMixFieldCount = counts[2];
    field->boosterOneSelectTip = tips[0];
    field->boosterVerticalLineTip = tips[1];
    field->boosterMixFieldTip = tips[2];
}

void BuildCornerButtons(GameObject* canvas) {
    const Vector2 corner{kCornerSide, kCornerSide};
    const Box restartSideways = Box::Anchored({0, 0}, {kM, kM}, corner);
    const Box restartUpright = Box::Anchored(
        {1, 0}, {-kM - kCornerSide - kGap, kM + (kBoosterSide - kCornerSide) / 2}, corner);
    engine::Button* restart = scenekit::MakeButton(canvas, "RestartButton", "match3/restart.svg",
                                                   "", restartSideways, Style(10.0f));
    restart->onClick.Add(&MainController::OnAgainClickButton);
    scenekit::PlaceByShape(canvas, restart->gameObject(), restartSideways, restartUpright);
    const Box exitSideways = Box::Anchored({0, 0}, {kM + kCornerSide + kGap, kM}, corner);
    const Box exitUpright =
        Box::Anchored({1, 0}, {-kM, kM + (kBoosterSide - kCornerSide) / 2}, corner);
    engine::Button* exit = scenekit::MakeButton(canvas, "ExitButton", "match3/to_map.svg", "",
                                                exitSideways, Style(10.0f));
    exit->onClick.Add(&MainController::OnExitClickButton);
    scenekit::PlaceByShape(canvas, exit->gameObject(), exitSideways, exitUpright);
}

// The task panel: the level starts when the player has read it.
void BuildTaskPanel(Game::GamefieldBuilder* builder) {
    GameObject* taskCanvas = scenekit::MakeCanvas("TaskCanvas", 10);
    engine::Image* shade = scenekit::MakeImage(taskCanvas, "TaskPanel", "", Box::Cover(),
                                               Color{0.17f, 0.13f, 0.25f, 0.55f});
    shade->raycastTarget = true;
    engine::Image* panel = scenekit::MakeImage(shade->gameObject(), "Panel", "ui/panel.svg",
                                               Box::Centered({0, 0}, {1000, 640}));
    scenekit::MakeLabel(panel->gameObject(), "TaskTitle", "match3_task_title",
                        Box::Centered({0, 220}, {900, 100}), Style(72.0f, true));
    engine::Label* taskText = scenekit::MakeLabel(panel->gameObject(), "TaskText", "",
                                                  Box::Centered({0, 40}, {860, 240}), Style(50.0f));
    auto* task = shade->gameObject()->AddComponent<TaskPanel>();
    task->text = taskText->gameObject()->GetComponent<GlyphLocalization>();
    task->gamefieldBuilder = builder;
    task->buttonSound = GameSounds::Clip("tap");
    engine::Button* ok =
        scenekit::MakeButton(panel->gameObject(), "TaskOkButton", "ui/button.svg", "button_ok",
                             Box::Centered({0, -210}, {420, 130}), scenekit::ButtonCaption(56.0f));
    ok->onClick.Add(task, &TaskPanel::OnGoodButtonClick);
    ok->onClick.Add(builder, &Game::GamefieldBuilder::BuildMatch3);
}

}  // namespace

void BuildMatch3Scene(engine::Scene& /*scene*/, int level) {
    const auto [camera, field] = BuildField();
    Game::GamefieldBuilder* builder = BuildLevelData(field, level);
    scenekit::MakeNextLoadingScene(SceneNames::Match3Level(level));

    GameObject* canvas = scenekit::MakeCanvas("Match3Canvas");
    auto* fit = scenekit::FitterOf(camera);
    fit->canvas = canvas->GetComponent<engine::Canvas>();
    fit->sideways = {kSidewaysLeft, kSidewaysRight, 0, 0};
    fit->upright = {0, 0, kUprightTop, kUprightBottom};
    BuildTargets(canvas, field);
    BuildMoves(canvas, field);
    BuildBoosters(canvas, field);
    BuildCornerButtons(canvas);
    BuildTaskPanel(builder);
    scenekit::MakeMusic();
    scenekit::MakeTransition();
}

void RegisterMatch3Scenes(
    std::vector<std::pair<std::string, engine::SceneManager::Builder>>& build) {
    for (const SceneNames::Flow& row : SceneNames::FLOW) {
        if (row.level == 0)
            continue;
        const int number = row.level;
        build.emplace_back(row.name,
                           [number](engine::Scene& scene) { BuildMatch3Scene(scene, number); });
    }
}
