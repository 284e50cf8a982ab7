#include "scenes/DialogScenes.h"

#include <algorithm>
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
#include "popups/CameraScreenResolution.h"
#include "popups/Scaler.h"
#include "scenes/SceneKit.h"
#include "shell/SceneNames.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using scenekit::Box;

constexpr unsigned kWall = 0xFCE9C8;
using scenekit::kInk;
// The figures stand with their middles at y = 1; the tallest reach 1.68 units below it.
constexpr float kFeet = -0.8f;

// One member of a cast. The shared constants below leave x at 0, and At() sets it for a particular
// scene.
struct Figure {
    Characters character;
    const char* art;
    const char* nameKey;
    float x;  // world units; the camera shows 17.8 units across on every screen
};

// The name serves twice, as the scene's key in the build list and as the argument to
// DialogData::Load, so renaming a scene also changes which dialog is asked for.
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

// Takes the figure by value and changes the copy, so one constant can serve several scenes:
// kBarsik stands at -2.2 in the opening and at 3 in the match-3 scene.
Figure At(Figure f, float x) {
    f.x = x;
    return f;
}

// The story in playing order; where each dialog leads is in the flow table.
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

// Upright, a screen is too narrow for the cast in one line at a readable size: the figures
// stand in rows of at most three, the back rows higher up the floor and drawn behind. A row
// stands in the gaps of the one in front where their counts allow it (two before three), close
// enough that only the back row's feet pass behind the front row's heads; rows that cannot
// interleave stand a whole figure apart.
constexpr int kUprightRowSize = 3;
constexpr float kUprightPitch = 2.1f;
// A shorter row stands a little inwards of the gaps, away from the longer row's outer figures.
constexpr float kShortRowPitch = 2.0f;
constexpr float kInterleavedRise = 2.8f;
constexpr float kStackedRise = 3.5f;
constexpr float kFigureTop = 1.68f;        // above a figure's middle, for the tallest
constexpr float kFigureHalfWidth = 1.15f;  // for the widest, and a little air

struct CastPlace {
    Vector2 sideways;
    Vector2 upright;
    int row = 0;  // upright: 0 is the front
};

// How many stand in each row, from the back: as even as can be, a longest row in the middle
// so that its neighbours stand in its gaps.
std::vector<int> RowCounts(int n) {
    const int rows = (n + kUprightRowSize - 1) / kUprightRowSize;
    std::vector<int> counts;
    for (int row = 0, left = n; row < rows; ++row) {
        counts.push_back((left + (rows - row) - 1) / (rows - row));
        left -= counts.back();
    }
    if (counts.size() == 3)
        std::swap(counts[0], counts[1]);
    return counts;
}

// Rows from the back.
std::vector<CastPlace> PlaceCast(const std::vector<Figure>& cast) {
    const std::vector<int> counts = RowCounts(static_cast<int>(cast.size()));
    const int rows = static_cast<int>(counts.size());
    // Each row's height above the front one's, from the front.
    std::vector<float> rise(static_cast<std::size_t>(rows), 0.0f);
    for (int row = 1; row < rows; ++row) {
        const int behind = counts[static_cast<std::size_t>(rows - 1 - row)];
        const int before = counts[static_cast<std::size_t>(rows - row)];
        rise[static_cast<std::size_t>(row)] =
            rise[static_cast<std::size_t>(row - 1)] +
            ((behind - before) % 2 != 0 ? kInterleavedRise : kStackedRise);
    }
    const int widest = *std::max_element(counts.begin(), counts.end());
    std::vector<CastPlace> places;
    std::size_t i = 0;
    for (int back = 0; back < rows; ++back) {
        const int inRow = counts[static_cast<std::size_t>(back)];
        const int row = rows - 1 - back;
        const float pitch = inRow < widest ? kShortRowPitch : kUprightPitch;
        for (int j = 0; j < inRow; ++j, ++i) {
            const float x = (static_cast<float>(j) - static_cast<float>(inRow - 1) / 2.0f) * pitch;
            places.push_back(
                {{cast[i].x, 1.0f}, {x, 1.0f + rise[static_cast<std::size_t>(row)]}, row});
        }
    }
    return places;
}

// Moves each figure to its place for the way the screen is held, whenever that changes; the
// figure's own bobbing rides along.
class CastLayout : public engine::ComponentT<CastLayout> {
  public:
    struct Entry {
        engine::Ref<GameObject> figure;
        CastPlace place;
    };
    std::vector<Entry> entries;

    void Start() override { Apply(); }
    void Update() override { Apply(); }
    void RemapReferences(const engine::ObjectMap& map) override {
        for (Entry& e : entries)
            map.Remap(e.figure);
    }
    const char* TypeName() const override { return "CastLayout"; }

  private:
    void Apply() {
        const int upright = engine::Canvas::ScreenIsUpright() ? 1 : 0;
        if (upright == placedUpright_)
            return;
        for (Entry& e : entries) {
            GameObject* go = e.figure.Get();
            if (!go)
                continue;
            const Vector2 from = placedUpright_ == 1 ? e.place.upright : e.place.sideways;
            const Vector2 to = upright ? e.place.upright : e.place.sideways;
            const Vector3 at = go->Position();
            go->SetPosition({at.x + to.x - from.x, at.y + to.y - from.y, at.z});
            if (auto* r = go->GetComponent<engine::SpriteRenderer>())
                r->SetSortingOrder(upright ? -e.place.row : 0);
        }
        placedUpright_ = upright;
    }
    int placedUpright_ = 0;  // the figures are built at their sideways places
};

// The speaker bobs while talking and breathes while listening.
engine::Animator* Animate(GameObject* figure) {
    auto* animator = figure->AddComponent<engine::Animator>();
    engine::AnimationClip idle;
    idle.length = 2.4f;
    idle.loop = true;
    // A breath moves the figure's top by a few pixels over a second: 10 poses a second are
    // as smooth as 60, and the whole cast is redrawn at each.
    idle.posesPerSecond = 10.0f;
    idle.scale = {{0.0f, {1, 1, 1}, engine::Ease::InOutSine},
                  {1.2f, {1.0f, 1.025f, 1}, engine::Ease::InOutSine},
                  {2.4f, {1, 1, 1}}};
    engine::AnimationClip talk;
    talk.length = 0.5f;
    talk.loop = true;
    talk.posesPerSecond = 30.0f;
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
    auto* cover = stage->GetComponent<Scaler>();
    cover->pin = {0.0f, -2.2f};
    cover->holdPin = true;

    std::vector<Hero> heroes;
    std::vector<std::string> nameKeys;
    const std::vector<CastPlace> places = PlaceCast(scene.cast);
    auto* cast = GameObject::Create("Cast")->AddComponent<CastLayout>();
    float uprightTop = 1.0f;
    for (std::size_t i = 0; i < scene.cast.size(); ++i) {
        const Figure& f = scene.cast[i];
        GameObject* figure =
            GameObject::Create(std::string("Figure ") + CharacterName(f.character));
        figure->SetPosition({f.x, 1.0f, 0.0f});
        auto* renderer = figure->AddComponent<engine::SpriteRenderer>();
        renderer->SetSprite(engine::Sprite::Load(f.art, 125.0f));
        heroes.push_back({f.character, Animate(figure), f.nameKey});
        nameKeys.push_back(f.nameKey);
        cast->entries.push_back({figure, places[i]});
        uprightTop = std::max(uprightTop, places[i].upright.y);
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
    // Upright the rows of the cast, as wide as the widest row and from the floor to the top of
    // the back row.
    const std::vector<int> rows = RowCounts(static_cast<int>(scene.cast.size()));
    const int widest = rows.empty() ? 1 : *std::max_element(rows.begin(), rows.end());
    const float uprightHalf =
        kUprightPitch * static_cast<float>(widest - 1) / 2.0f + kFigureHalfWidth;
    const float uprightFloor = kFeet - 0.1f;
    fit->uprightPlayArea = {-uprightHalf, uprightFloor, 2 * uprightHalf,
                            uprightTop + kFigureTop + 0.2f - uprightFloor};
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
    const SceneNames::Flow* row = SceneNames::Find(scene.name);
    dialog->nextSceneName = row != nullptr && row->next != nullptr ? row->next : SceneNames::MAP;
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

// An unknown name gives the opening scene instead of an error, so a mistyped name shows up as the
// wrong dialog.
const DialogScene& Named(const char* name) {
    for (const DialogScene& s : Scenes()) {
        // Converting one side to std::string compares the characters; two plain pointers would be
        // compared by address.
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
