#include "scenes/DialogScenes.h"

#include <string>
#include <vector>

#include "dialogs/DialogData.h"
#include "dialogs/HeroNames.h"
#include "dialogs/HeroesDialog.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "popups/PlayAreaFit.h"
#include "popups/ScreenCover.h"
#include "scenes/SceneKit.h"
#include "shell/SceneNames.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using scenekit::Box;

constexpr unsigned kWall = 0xFCE9C8;
constexpr unsigned kInk = 0x2B2140;
// The figures stand with their middles at y = 1; the tallest reach 1.68 units below it.
constexpr float kFeet = -0.8f;

struct Figure {
    Characters character;
    const char* art;
    const char* nameKey;
    float x;  // world units; the camera shows 17.8 units across on every screen
};

struct DialogScene {
    const char* name;
    std::vector<Figure> cast;
};

const Figure kBarsik{Characters::BARSIK, "characters/barsik.svg", "character_barsik", 0};
const Figure kMom{Characters::MOM, "characters/mom.svg", "character_mom", 0};
const Figure kDad{Characters::DAD, "characters/dad.svg", "character_dad", 0};
const Figure kGrumbold{Characters::GRUMBOLD, "characters/grumbold.svg", "character_grumbold", 0};
const Figure kFizzwick{Characters::FIZZWICK, "characters/fizzwick.svg", "character_fizzwick", 0};
const Figure kHelpmaker{Characters::HELPMAKER, "characters/helpmaker.svg", "character_helpmaker",
                        0};
const Figure kAuthor{Characters::AUTHOR, "characters/author.svg", "character_author", 0};

Figure At(Figure f, float x) {
    f.x = x;
    return f;
}

// The story in playing order; every dialog returns to the map.
const std::vector<DialogScene>& Scenes() {
    static const std::vector<DialogScene> scenes = {
        {SceneNames::FIRST_CUT_SCENE,
         {At(kAuthor, -7.0f), At(kMom, -4.6f), At(kBarsik, -2.2f), At(kDad, 0.2f),
          At(kFizzwick, 2.6f), At(kHelpmaker, 4.8f), At(kGrumbold, 7.0f)}},
        {SceneNames::COLOR_SORT_CUT_SCENE, {At(kBarsik, -3.0f), At(kFizzwick, 3.0f)}},
        {SceneNames::CATAPULT_CUT_SCENE, {At(kFizzwick, -3.0f), At(kMom, 3.0f)}},
        {SceneNames::ARCANOID_CUT_SCENE, {At(kDad, -3.0f), At(kGrumbold, 3.0f)}},
        {SceneNames::MATCH3_CUT_SCENE, {At(kHelpmaker, -3.0f), At(kBarsik, 3.0f)}},
        {SceneNames::FINAL_CUT_SCENE,
         {At(kAuthor, -5.5f), At(kGrumbold, -1.8f), At(kMom, 1.8f), At(kBarsik, 5.5f)}},
    };
    return scenes;
}

// The speaker bobs while talking and breathes while listening.
engine::Animator* Animate(GameObject* figure) {
    auto* animator = figure->AddComponent<engine::Animator>();
    engine::AnimationClip idle;
    idle.length = 2.4f;
    idle.loop = true;
    idle.scale = {{0.0f, {1, 1, 1}, engine::Ease::InOutSine},
                  {1.2f, {1.0f, 1.025f, 1}, engine::Ease::InOutSine},
                  {2.4f, {1, 1, 1}}};
    engine::AnimationClip talk;
    talk.length = 0.5f;
    talk.loop = true;
    talk.position = {{0.0f, {0, 0, 0}, engine::Ease::OutQuad},
                     {0.25f, {0, 0.14f, 0}, engine::Ease::InQuad},
                     {0.5f, {0, 0, 0}}};
    talk.scale = {{0.0f, {1, 1, 1}, engine::Ease::OutQuad},
                  {0.25f, {0.97f, 1.05f, 1}, engine::Ease::InQuad},
                  {0.5f, {1, 1, 1}}};
    animator->AddState("Idle", idle);
    animator->AddState("Talk", talk);
    animator->AddTransition(engine::Animator::kAnyState, "Idle", "Idle");
    animator->AddTransition(engine::Animator::kAnyState, "Talk", "Talk");
    return animator;
}

scenekit::TextStyle Style(float size, bool bold = false,
                          engine::TextAlignment align = engine::TextAlignment::Center) {
    scenekit::TextStyle s;
    s.fontSize = size;
    s.bold = bold;
    s.color = Color::FromRgb(kInk);
    s.alignment = align;
    return s;
}

void BuildDialog(const DialogScene& scene) {
    // The cast stands above the text box; the wall covers the rest of the screen.
    GameObject* camera =
        scenekit::MakeFittedCamera(Color::FromRgb(kWall), {-8.6f, -1.2f, 17.2f, 4.6f});

    // The floor of the room (1180 of the picture's 1920 pixels down, 2.2 units below its
    // middle) stays at the cast's feet however the picture is scaled to cover the screen.
    GameObject* stage = scenekit::MakeBackground("characters/stage.svg", "Stage");
    stage->SetPosition({0.0f, kFeet + 2.2f, 0.0f});
    auto* cover = stage->GetComponent<ScreenCover>();
    cover->pin = {0.0f, -2.2f};
    cover->holdPin = true;

    std::vector<Hero> heroes;
    std::vector<std::string> nameKeys;
    for (const Figure& f : scene.cast) {
        GameObject* figure =
            GameObject::Create(std::string("Figure ") + CharacterName(f.character));
        figure->SetPosition({f.x, 1.0f, 0.0f});
        auto* renderer = figure->AddComponent<engine::SpriteRenderer>();
        renderer->SetSprite(engine::Sprite::Load(f.art, 125.0f));
        heroes.push_back({f.character, Animate(figure), f.nameKey});
        nameKeys.push_back(f.nameKey);
    }

    // The text box along the bottom; upright it is narrower and taller.
    GameObject* canvas = scenekit::MakeCanvas("DialogCanvas");
    const float m = scenekit::kSafeMargin;
    const Box boxSideways = Box::Anchored({0.5f, 0.0f}, {0.0f, m}, {1700.0f, 300.0f});
    const Box boxUpright = Box::Anchored({0.5f, 0.0f}, {0.0f, m}, {1080.0f - 2 * m, 440.0f});
    auto* fit = scenekit::FitterOf(camera);
    fit->canvas = canvas->GetComponent<engine::Canvas>();
    fit->sideways = {m, m, scenekit::kTopBar, 2 * m + 300.0f};
    fit->upright = {m, m, scenekit::kTopBar, 2 * m + 440.0f};
    engine::Image* box = scenekit::MakeImage(canvas, "TextBox", "ui/dialog_box.svg", boxSideways);
    scenekit::PlaceByShape(canvas, box->gameObject(), boxSideways, boxUpright);
    const Box textSideways = Box::Centered({-70.0f, 0.0f}, {1460.0f, 230.0f});
    const Box textUpright = Box::Centered({-70.0f, 0.0f}, {780.0f, 380.0f});
    GameObject* textObject = scenekit::MakeRect(box->gameObject(), "DialogText", textSideways);
    scenekit::PlaceByShape(canvas, textObject, textSideways, textUpright);
    auto* text = textObject->AddComponent<engine::Label>();
    text->fontSize = 46.0f;
    text->alignment = engine::TextAlignment::Left;
    text->SetColor(Color::FromRgb(kInk));

    GameObject* dialogObject = GameObject::Create("HeroesDialog");
    auto* dialog = dialogObject->AddComponent<HeroesDialog>();
    dialog->heroList = heroes;
    dialog->nextSceneName = SceneNames::MAP;
    dialog->dialogData = DialogData::Load(scene.name);
    dialog->textMesh = text;
    auto* names = dialogObject->AddComponent<HeroNames>();
    names->dialog = dialog;
    names->nameKeys = nameKeys;

    engine::Button* next =
        scenekit::MakeButton(box->gameObject(), "NextButton", "ui/next.svg", "",
                             Box::Centered({760.0f, 0.0f}, {130.0f, 130.0f}), Style(10.0f));
    scenekit::PlaceByShape(canvas, next->gameObject(), Box::Centered({760.0f, 0.0f}, {130, 130}),
                           Box::Centered({420.0f, 0.0f}, {130, 130}));
    next->onClick.Add(dialog, &HeroesDialog::OnNextClick);

    scenekit::MakeMusic();
    scenekit::MakeTransition();
}

const DialogScene& Named(const char* name) {
    for (const DialogScene& s : Scenes()) {
        if (std::string(s.name) == name)
            return s;
    }
    return Scenes().front();
}

}  // namespace

void BuildFirstCutScene(engine::Scene& /*scene*/) {
    BuildDialog(Named(SceneNames::FIRST_CUT_SCENE));
}

void RegisterDialogScenes(
    std::vector<std::pair<std::string, engine::SceneManager::Builder>>& build) {
    for (const DialogScene& s : Scenes()) {
        if (std::string(s.name) == SceneNames::FIRST_CUT_SCENE)
            continue;
        const DialogScene* scene = &s;
        build.emplace_back(s.name, [scene](engine::Scene&) { BuildDialog(*scene); });
    }
}
