/*
 * Builds a match-three field out of text pictures and drives it frame by frame on the null
 * backend. SetUp prepares the world, the element templates and the sound clips. MakeModel turns a
 * picture into a generator, a start layout and matchers, MakeView creates the view with the
 * objects it refers to, and StartLevel joins the two and plays out the opening sequence. What the
 * view raises afterwards is collected in sounds, wins and losses, while CellPicture reads the
 * field back as text. Extra templates have to be added before MakeModel, which copies the template
 * lists into the generator.
 */
#include "ViewFixture.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/TapArea.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "m3core/matchers/CustomComboMatcher.h"

namespace m3viewtest {

namespace {

// A picture's row as start-layout entries: a number is an element of that type, "C" a crate.
std::vector<std::pair<int, int>> Tokens(const std::string& row) {
    // Splits on whitespace, so "1 C 3" becomes {1,0}, {0,1}, {3,0}. Another token that does not
    // start with a number makes std::stoi throw.
    std::istringstream in(row);
    std::vector<std::pair<int, int>> out;
    std::string token;
    while (in >> token)
        out.emplace_back(token == "C" ? 0 : std::stoi(token), token == "C" ? 1 : 0);
    return out;
}

// A run of three filled cells, 3x1 or 1x3, with the first cell as the major one. OnEnable comes
// last, when size, pattern and major cell are already set.
std::shared_ptr<Tovrel::VantleM3::Matchers::CustomComboMatcher> Line(bool horizontal) {
    auto m = std::make_shared<Tovrel::VantleM3::Matchers::CustomComboMatcher>();
    m->SetWidth(horizontal ? 3 : 1);
    m->SetHeight(horizontal ? 1 : 3);
    m->SetPattern({1, 1, 1});
    m->SetMajorCellIndex(0);
    m->OnEnable();
    return m;
}

engine::Label* MakeLabel(const std::string& name, engine::GameObject* parent) {
    return engine::GameObject::Create(name, parent)->AddComponent<engine::Label>();
}

// The selection frame is a child of the cell's own object, and FrameShown later reads that frame's
// active flag. The 1x1 tap area is what gives Tap something to hit.
GamefieldCell* MakeCellTemplate(const std::string& name) {
    engine::GameObject* go = engine::GameObject::CreateTemplate(name);
    go->AddComponent<engine::TapArea>()->size = {1.0f, 1.0f};
    auto* cell = go->AddComponent<GamefieldCell>();
    cell->selectedCellTemplate = engine::GameObject::Create(name + "Frame", go);
    return cell;
}

}  // namespace

// Picks from three sources in turn: the written-down refills while there are some, then randomPool
// if it was filled, then the base generator's own choice. The queue ignores col and row, so
// refills are handed out in the order of the calls, not by position.
Tovrel::VantleM3::Models::IGamefieldElement* QueuedGenerator::GenerateElement(int col, int row) {
    if (refills.empty() && !randomPool.empty()) {
        ThrowIfOutOfBounds(col, row);
        // The result is used directly as an index, so with five templates it has to stay within 0
        // to 4.
        const int pick = engine::Random::Range(0, static_cast<int>(randomPool.size()));
        // This one-argument overload comes from the base class. The using declaration in the
        // header keeps it visible, as the override would otherwise hide it.
        return GenerateElement(randomPool[static_cast<std::size_t>(pick)]);
    }
    if (refills.empty())
        return Match3GamefieldGenerator::GenerateElement(col, row);
    const int type = refills.front();
    refills.pop_front();
    return GenerateElement(GetElementPrefabByType(type));
}

Target MakeTarget(TargetType type, int data, int count) {
    Target t;
    t.targetType = type;
    t.data = data;
    t.count = count;
    return t;
}

// Also called by Fresh, so it has to work more than once on the same fixture. The fixed seed makes
// the random refills repeat from run to run.
void ViewTest::SetUp() {
    engine::World::Reset();
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    engine::Random::Seed(11);
    backend = std::make_unique<engine::NullBackend>();
    selectSound = engine::AudioClip::Load("test/select.wav");
    swapSound = engine::AudioClip::Load("test/swap.wav");
    destroySound = engine::AudioClip::Load("test/destroy.wav");
    fallSound = engine::AudioClip::Load("test/fall.wav");

    auto* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->SetPosition({0.0f, 0.0f, -10.0f});
    camera->AddComponent<engine::Camera>()->SetOrthographicSize(5.0f);
    for (int type = 1; type <= 5; ++type) {
        auto* go = engine::GameObject::CreateTemplate("element_" + std::to_string(type));
        auto* element = go->AddComponent<GamefieldElement>();
        element->elementType = type;
        // Appends, so the list must be empty on entry; Fresh clears it for that reason.
        plain.push_back(element);
    }
    // A crate that takes two hits, drawn so that its picture can be followed.
    auto* crateObject = engine::GameObject::CreateTemplate("crate");
    crate = crateObject->AddComponent<Game::ElementWithBooster>();
    crate->elementType = 11;
    crate->booster =
        std::make_shared<Game::SupertileElement>(Game::TypeDestroyElements::OPAQUE_BLOCKER);
    // The crate's data is its number of hits.
    crate->SetData(2);
    crateObject->AddComponent<engine::SpriteRenderer>()->SetSprite(crateSprite);
}

GamefieldElement* ViewTest::AddSupertile(Game::TypeDestroyElements kind, int elementType,
                                         int data) {
    auto* go = engine::GameObject::CreateTemplate("supertile_" + std::to_string(elementType));
    auto* element = go->AddComponent<Game::ElementWithBooster>();
    element->elementType = elementType;
    element->booster = std::make_shared<Game::SupertileElement>(kind);
    element->SetData(data);
    // A non-empty specials list also makes MakeModel fill randomPool, which changes where refills
    // come from once the queue is empty.
    specials.push_back(element);
    return element;
}

void ViewTest::TearDown() {
    // The world is emptied while the backend still exists, and only then is the backend released.
    engine::World::Reset();
    backend.reset();
}

// Runs the fixture's own tear-down and set-up inside one test. Without clearing plain, a second
// SetUp would leave ten entries, the first five pointing into the old world; field is dropped for
// the same reason.
void ViewTest::Fresh() {
    TearDown();
    plain.clear();
    specials.clear();
    sounds.clear();
    wins.clear();
    losses.clear();
    field = nullptr;
    model.reset();
    SetUp();
}

// The width is taken from the first row, so the picture needs at least one row and all rows should
// be equally long.
std::shared_ptr<Match3GamefieldModel> ViewTest::MakeModel(const std::vector<std::string>& picture) {
    rows = static_cast<int>(picture.size());
    cols = static_cast<int>(Tokens(picture.front()).size());
    generator = std::make_shared<QueuedGenerator>();
    generator->cols = cols;
    generator->rows = rows;
    // Supertiles are placed by the layout only; refills stay plain.
    std::vector<GamefieldElement*> templates = plain;
    // The generator knows the supertile types too, so a layout entry or a queued refill can name
    // them; only the random pool is limited to the plain ones.
    templates.insert(templates.end(), specials.begin(), specials.end());
    generator->SetElementsForGeneration(templates);
    if (!specials.empty())
        generator->randomPool = plain;
    generator->opaqueBlockerPrefab = crate;
    matchers = std::make_shared<Tovrel::VantleM3::Matchers::GamefieldMatchersList>();
    matchers->matchers = {Line(true), Line(false)};

    // The layout is consumed bottom row first, left to right.
    auto config = std::make_shared<Match3GamefieldStartConfig>();
    // For {"1 2", "3 4"} the entries are pushed as 3, 4, 1, 2.
    for (int row = rows - 1; row >= 0; --row) {
        for (const auto& entry : Tokens(picture[static_cast<std::size_t>(row)]))
            config->elements.push_back(entry);
    }
    return std::make_shared<Match3GamefieldModel>(generator, config, matchers,
                                                  std::vector<GamefieldElement*>{}, 0, 0, 0);
}

// Uses the clips loaded by SetUp and stores the result in field, which Cell, Tap and PlayOut work
// on.
Gamefield* ViewTest::MakeView() {
    auto* go = engine::GameObject::Create("Gamefield");
    go->SetPosition({-2.0f, 2.0f, 0.0f});
    field = go->AddComponent<Gamefield>();
    field->cellTemplates = {MakeCellTemplate("CellA"), MakeCellTemplate("CellB")};
    auto* ui = engine::GameObject::Create("Ui");
    field->targetsContainer = engine::GameObject::Create("Targets", ui);
    field->targetsContainer->SetActive(false);
    field->imageTarget1 = engine::GameObject::Create("Image1", ui)->AddComponent<engine::Image>();
    field->imageTarget2 = engine::GameObject::Create("Image2", ui)->AddComponent<engine::Image>();
    field->textTarget1 = MakeLabel("Text1", ui);
    field->textTarget2 = MakeLabel("Text2", ui);
    // Sprites are stored from index 0, so type 1 has its picture at elements[0].
    for (int type = 1; type <= 5; ++type)
        field->elements.push_back(
            engine::Sprite::Create("test/element_" + std::to_string(type) + ".svg", {1, 1}));
    field->supertileOpaueBlocker = engine::Sprite::Create("test/opaque.svg", {1, 1});
    field->supertileTransparentBlocker = engine::Sprite::Create("test/ice.svg", {1, 1});
    field->supertileBellowDestroy = engine::Sprite::Create("test/chest.svg", {1, 1});
    field->movesCount = MakeLabel("Moves", ui);
    field->boosterOneSelectCount = MakeLabel("OneCount", ui);
    field->boosterVerticalLineCount = MakeLabel("LineCount", ui);
    field->boosterMixFieldCount = MakeLabel("MixCount", ui);
    field->boosterOneSelectTip = MakeLabel("OneTip", ui);
    field->boosterVerticalLineTip = MakeLabel("LineTip", ui);
    field->boosterMixFieldTip = MakeLabel("MixTip", ui);
    // Each booster picture sits on its own button, both drawn.
    for (const char* name : {"OneImage", "LineImage", "MixImage"}) {
        auto* button = engine::GameObject::Create(std::string(name) + "Button", ui);
        button->AddComponent<engine::Image>();
        auto* image = engine::GameObject::Create(name, button);
        field->boostersImages.emplace_back(image->AddComponent<engine::RectTransform>());
        image->AddComponent<engine::Image>();
    }
    for (const char* name : {"HitEffect", "LightEffect", "TornadoEffect"}) {
        auto* effect = engine::GameObject::CreateTemplate(name);
        effect->SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
        if (std::string(name) == "HitEffect")
            field->hitEffect = effect;
        else if (std::string(name) == "LightEffect")
            field->lightEffect = effect;
        else
            field->tornadoEffect = effect;
    }
    // Unlike the three effects above, this is a live object with a position of its own, not a
    // template.
    auto* point = engine::GameObject::Create("PointEffect");
    point->SetPosition({1.5f, -0.5f, 0.0f});
    field->pointEffect = point;
    field->selectElementSound = selectSound;
    field->swapSound = swapSound;
    field->destroedElementSound = destroySound;
    field->fallSound = fallSound;

    // The handlers capture the fixture and write to its lists, so the view must not raise these
    // events after the fixture is gone.
    field->PlaySound.Add([this](engine::AudioClip* clip) { sounds.push_back(clip); });
    field->Win.Add([this](int score) { wins.push_back(score); });
    field->Loss.Add([this](int score) { losses.push_back(score); });
    return field;
}

Gamefield* ViewTest::StartLevel(const std::vector<std::string>& picture,
                                std::vector<Target> targets) {
    model = MakeModel(picture);
    MakeView();
    Frames(1);  // the view and the cells' frames are set up
    field->StartMatch3Game(model, targets);
    PlayOut();
    // Drops the sounds of the opening fill, so a test sees only what its own moves cause.
    sounds.clear();
    return field;
}

std::vector<std::string> ViewTest::CellPicture() const {
    std::vector<std::string> out;
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int col = 0; col < cols; ++col) {
            const GamefieldElement* element = Cell(col, row)->Element();
            // An empty cell is written as "." and a crate as its type, 11, not as "C".
            line += (col ? " " : "") + (element ? std::to_string(element->elementType) : ".");
        }
        out.push_back(line);
    }
    return out;
}

GamefieldCell* ViewTest::Cell(int col, int row) const {
    // Cells are stored row by row: with 4 columns, column 1 of row 2 is index 9. The at() call
    // checks only the end of the whole list, so a column that is too large lands in a later row.
    return field->gamefieldCells.at(static_cast<std::size_t>(col + row * cols)).Get();
}

bool ViewTest::FrameShown(const GamefieldCell* cell) {
    return cell->selectedCellTemplate->ActiveSelf();
}

void ViewTest::Tap(int col, int row) const {
    // A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_TRUE(engine::ScriptedPointer::TapOn(Cell(col, row)->gameObject()));
}

void ViewTest::PlayOut(float limit) const {
    // The limit counts simulated frame time, not real time. If no sequence is active, no frame is
    // run.
    for (float t = 0.0f; t < limit && field->sequence.IsActive();
         t += engine::NullBackend::kFrameTime)
        Frames(1);
    ASSERT_FALSE(field->sequence.IsActive()) << "the sequence is still playing";
}

}  // namespace m3viewtest
