#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PresentFixture.h"
#include "Probe.h"
#include "engine/input/PointerRouter.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"

namespace present_test {
namespace {

using engine::GameObject;
using engine::ScriptedPointer;
using engine::Vector2;
using Strings = std::vector<std::string>;

// The screen centre: (0, 0) in the world and the middle of the canvas.
constexpr Vector2 kCentre{640, 360};

class TapRoutingTest : public PresentTest {
  protected:
    void SetUp() override {
        PresentTest::SetUp();
        Probe::Log().clear();
        MakeCamera();
    }
    // Clicks only: the order of down/up is checked on its own.
    static Strings Clicks() {
        Strings out;
        for (const auto& s : Probe::Log()) {
            if (s.ends_with(":click"))
                out.push_back(s);
        }
        return out;
    }
    static GameObject* MakeButton(const std::string& name, GameObject* parent, int* clicks) {
        GameObject* go = MakeImage(name, parent, {0, 0}, {300, 150});
        auto* b = go->AddComponent<engine::Button>();
        b->onClick.Add([clicks] { ++*clicks; });
        go->AddComponent<Probe>();
        return go;
    }
};

TEST_F(TapRoutingTest, UiOverWorldAndGroupsThatLetThePointerThrough) {
    MakeWorldTarget("Cell", {0, 0, 0})->AddComponent<Probe>();
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeRect("Panel", canvas, {0, 0}, {800, 600});
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    int clicks = 0;
    GameObject* button = MakeButton("Button", panel, &clicks);

    ScriptedPointer::Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Clicks(), Strings{"Button:click"});

    // An invisible popup: its group neither blocks nor reacts, the world cell gets the tap.
    group->SetBlocksRaycasts(false);
    EXPECT_FALSE(ScriptedPointer::TapOn(button));
    ScriptedPointer::Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Clicks(), (Strings{"Button:click", "Cell:click"}));

    // A group that blocks but does not react swallows the tap: the button is greyed, not gone.
    group->SetBlocksRaycasts(true);
    group->SetInteractable(false);
    ScriptedPointer::Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Clicks().back(), "Button:click");  // delivered, ignored by the Button itself
    EXPECT_EQ(Clicks().size(), 3u);

    // A non-interactable button also keeps the world from the tap.
    group->SetInteractable(true);
    button->GetComponent<engine::Button>()->SetInteractable(false);
    ScriptedPointer::Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    const Strings clicksSoFar = Clicks();
    EXPECT_EQ(std::count(clicksSoFar.begin(), clicksSoFar.end(), "Cell:click"), 1);

    // Deactivated UI lets everything through.
    panel->SetActive(false);
    ScriptedPointer::Tap(kCentre);
    EXPECT_EQ(Clicks().back(), "Cell:click");
}

TEST_F(TapRoutingTest, GraphicsInsideAControlTapTheControl) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    GameObject* button = MakeButton("Button", canvas, &clicks);
    // An icon (catches the pointer) and a caption (does not) on top of the button.
    MakeImage("Icon", button, {-50, 0}, {50, 50});
    GameObject* caption = MakeRect("Caption", button, {0, 0}, {300, 150});
    caption->AddComponent<engine::Label>()->SetText("Go");

    EXPECT_EQ(engine::PointerRouter::ObjectAt(kCentre), button);
    // The icon sits 50 canvas units left of the centre: 50 * 2/3 pixels.
    EXPECT_EQ(engine::PointerRouter::ObjectAt({kCentre.x - 33, kCentre.y}), button);
    ScriptedPointer::Tap({kCentre.x - 33, kCentre.y});
    EXPECT_EQ(clicks, 1);

    // A plain picture without a control is its own tap target.
    GameObject* badge = MakeImage("Badge", canvas, {600, 0}, {100, 100});
    EXPECT_EQ(engine::PointerRouter::ObjectAt({kCentre.x + 400, kCentre.y}), badge);
}

TEST_F(TapRoutingTest, LaterSiblingsAndHigherCanvasesAreOnTop) {
    GameObject* low = MakeCanvas("Low", 0);
    GameObject* high = MakeCanvas("High", 5);
    int a = 0, b = 0, c = 0;
    MakeButton("Back", low, &a);
    GameObject* front = MakeButton("Front", low, &b);
    EXPECT_EQ(engine::PointerRouter::ObjectAt(kCentre), front);
    MakeButton("Popup", high, &c);
    ScriptedPointer::Tap(kCentre);
    EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({0, 0, 1}));
}

TEST_F(TapRoutingTest, WorldObjectsByLayerThenOrderThenNearerThenNewer) {
    struct Case {
        const char* what;
        std::string layerA;
        int orderA;
        float zA;
        std::string layerB;
        int orderB;
        float zB;
        const char* expected;  // "A" made first, "B" second
    };
    const Case cases[] = {
        {"a later layer wins over a higher order", "Foreground", 0, 0, "Default", 10, 0, "A"},
        {"a higher order wins in one layer", "Default", 1, 0, "Default", 2, 0, "B"},
        {"the nearer object wins on equal order", "Default", 0, -1, "Default", 0, 0, "A"},
        {"the newer object wins when all is equal", "Default", 0, 0, "Default", 0, 0, "B"},
        {"the background layer is below the default one", "Background", 9, 0, "Default", 0, 0, "B"},
    };
    for (const Case& c : cases) {
        SetUp();
        MakeWorldTarget("A", {0.5f, 0, c.zA}, c.layerA, c.orderA)->AddComponent<Probe>();
        MakeWorldTarget("B", {-0.5f, 0, c.zB}, c.layerB, c.orderB)->AddComponent<Probe>();
        ScriptedPointer::Tap(kCentre);
        EXPECT_EQ(Clicks(), Strings{std::string(c.expected) + ":click"}) << c.what;
    }
}

TEST_F(TapRoutingTest, WorldTapAreasFollowTheObjectAndItsSwitches) {
    GameObject* cell = MakeWorldTarget("Cell", {3, 2, 0});
    cell->AddComponent<Probe>();
    ASSERT_TRUE(ScriptedPointer::TapWorld({3.9f, 2.9f}));  // inside the 2x2 area
    ASSERT_TRUE(ScriptedPointer::TapWorld({4.1f, 2.0f}));  // outside
    EXPECT_EQ(Clicks(), Strings{"Cell:click"});

    cell->SetLocalScale({2, 2, 1});  // the area scales with its object
    ASSERT_TRUE(ScriptedPointer::TapWorld({4.1f, 2.0f}));
    EXPECT_EQ(Clicks().size(), 2u);

    cell->GetComponent<engine::TapArea>()->SetEnabled(false);
    ASSERT_TRUE(ScriptedPointer::TapWorld({3, 2}));
    cell->GetComponent<engine::TapArea>()->SetEnabled(true);
    cell->SetActive(false);
    ASSERT_TRUE(ScriptedPointer::TapWorld({3, 2}));
    EXPECT_FALSE(ScriptedPointer::TapOn(cell));
    EXPECT_EQ(Clicks().size(), 2u);

    cell->SetActive(true);
    EXPECT_TRUE(ScriptedPointer::TapOn(cell));
    EXPECT_EQ(Clicks().size(), 3u);
}

TEST_F(TapRoutingTest, PluggedSourcesTakePartLikeTapAreas) {
    GameObject* ball = GameObject::Create("Ball");
    ball->AddComponent<Probe>();
    ball->SetPosition({-2, 0, 0});
    engine::WorldTapSource source;
    source.hits = [ball](Vector2 world, std::vector<GameObject*>& hits) {
        if (engine::Vector2::Distance(world, ball->Position().XY()) <= 0.5f)
            hits.push_back(ball);
    };
    source.center = [ball](const GameObject* go, Vector2& world) {
        if (go != ball)
            return false;
        world = ball->Position().XY();
        return true;
    };
    const int id = engine::PointerRouter::AddWorldTapSource(source);
    EXPECT_TRUE(ScriptedPointer::TapOn(ball));
    EXPECT_EQ(Clicks(), Strings{"Ball:click"});

    // A tap area on top by layer wins over the source's object below it.
    MakeWorldTarget("Over", {-2, 0, 0}, "Foreground")->AddComponent<Probe>();
    ASSERT_TRUE(ScriptedPointer::TapWorld({-2, 0}));
    EXPECT_EQ(Clicks().back(), "Over:click");

    engine::PointerRouter::RemoveWorldTapSource(id);
    EXPECT_FALSE(ScriptedPointer::TapOn(ball));
}

TEST_F(TapRoutingTest, ATapNeedsPressAndReleaseOnTheSameObject) {
    MakeWorldTarget("A", {-3, 0, 0})->AddComponent<Probe>();
    MakeWorldTarget("B", {3, 0, 0})->AddComponent<Probe>();
    const float toPixels = 72.0f;  // 720 px for 10 world units
    const Vector2 a{kCentre.x - 3 * toPixels, kCentre.y};
    const Vector2 b{kCentre.x + 3 * toPixels, kCentre.y};

    ScriptedPointer::Press(a);
    engine::NullBackend::RunFrames(1);
    ScriptedPointer::Move(b);
    ScriptedPointer::Release(b);
    engine::NullBackend::RunFrames(1);
    // The release goes to the object pressed, but no tap happened.
    EXPECT_EQ(Probe::Log(), (Strings{"A:down", "A:up"}));

    Probe::Log().clear();
    ScriptedPointer::Tap(b);
    // Pressing elsewhere deselects the object pressed before.
    EXPECT_EQ(Probe::Log(), (Strings{"A:deselect", "B:down", "B:up", "B:click"}));

    Probe::Log().clear();
    ScriptedPointer::Tap(b);       // the same object again: nothing to deselect
    ScriptedPointer::Tap({5, 5});  // empty space
    EXPECT_EQ(Probe::Log(), (Strings{"B:down", "B:up", "B:click", "B:deselect"}));
    EXPECT_EQ(engine::PointerRouter::Selected(), nullptr);
}

TEST_F(TapRoutingTest, HeldButtonsReportPressAndRelease) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    GameObject* go = MakeButton("Left", canvas, &clicks);
    auto* button = go->GetComponent<engine::Button>();
    Strings events;
    button->onPointerDown.Add([&] { events.push_back("down"); });
    button->onPointerUp.Add([&] {
        events.push_back("up");
        button->SetInteractable(true);
    });

    ScriptedPointer::Press(kCentre);
    engine::NullBackend::RunFrames(3);
    EXPECT_EQ(events, Strings{"down"});
    // Locked while held (as a game does to the other direction's button): the release still
    // reaches its listener.
    button->SetInteractable(false);
    ScriptedPointer::Release(kCentre);
    engine::NullBackend::RunFrames(1);
    EXPECT_EQ(events, (Strings{"down", "up"}));
    EXPECT_EQ(clicks, 1);  // interactable again by the time of the click

    button->SetInteractable(false);
    events.clear();
    ScriptedPointer::Tap(kCentre);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(clicks, 1);
}

TEST_F(TapRoutingTest, AHandlerMayDestroyWhatWasTapped) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    GameObject* go = MakeButton("Once", canvas, &clicks);
    go->GetComponent<engine::Button>()->onClick.Add([go] { engine::DestroyImmediate(go); });
    ScriptedPointer::Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    ScriptedPointer::Tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace present_test

namespace present_test {
namespace {

TEST_F(TapRoutingTest, ACollidersObjectTakesTheTapAndDeselectsOnAPressElsewhere) {
    GameObject* ball = GameObject::Create("Ball");
    ball->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
    ball->AddComponent<Probe>();
    ScriptedPointer::Tap(kCentre);
    EXPECT_EQ(Clicks(), Strings{"Ball:click"});
    Vector2 screen;
    ASSERT_TRUE(engine::PointerRouter::TapPointOf(ball, screen));
    EXPECT_NEAR(screen.x, kCentre.x, 0.5f);
    EXPECT_NEAR(screen.y, kCentre.y, 0.5f);
    ball->GetComponent<engine::Collider2D>()->SetEnabled(false);
    Probe::Log().clear();
    ScriptedPointer::Tap(kCentre);
    EXPECT_EQ(Clicks(), Strings{});
}

}  // namespace
}  // namespace present_test
