/*
 * Drives the dropdown, toggle, button and canvas group through scripted taps and direct calls,
 * then checks the values, events, captions and drawn fills that result. The fixture builds a new
 * canvas before a test, and its helpers put a dropdown or toggle at the canvas centre, where a tap
 * at the screen centre lands. Change listeners append to vectors held by the fixture, so
 * expectations compare the whole history of a test and not just its latest event. Frames run only
 * when a test asks for them, which matters for drawn colours and for objects that are gone a frame
 * later. The last test passes components a writer backed by a map and compares the fields they
 * report.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PresentFixture.h"
#include "Probe.h"
#include "engine/input/PointerRouter.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"

namespace present_test {
namespace {

using engine::GameObject;
using engine::ScriptedPointer;
using engine::Vector2;

// In screen pixels, while the helpers place objects in canvas units from the middle; canvas
// position {0, 0} is this point.
constexpr Vector2 kCentre{640, 360};

class ControlsTest : public PresentTest {
  protected:
    void SetUp() override {
        PresentTest::SetUp();
        // The log is reached through a static call and not held by the fixture, so it has to be
        // emptied for a test to compare it whole.
        Probe::Log().clear();
        canvas = MakeCanvas();
    }
    engine::Dropdown* MakeDropdown(std::vector<std::string> texts) {
        GameObject* go = MakeImage("Language", canvas, {0, 0}, {400, 80});
        auto* d = go->AddComponent<engine::Dropdown>();
        GameObject* caption = MakeRect("Caption", go, {0, 0}, {400, 80});
        d->captionText = caption->AddComponent<engine::Label>();
        d->AddOptions(texts);
        // Added after the options, so nothing raised while filling the list could be recorded.
        // Every dropdown made in a test reports into the same vector.
        d->onValueChanged.Add([this](int v) { changes.push_back(v); });
        return d;
    }
    engine::Toggle* MakeToggle() {
        GameObject* go = MakeImage("Music", canvas, {0, 0}, {100, 100});
        auto* t = go->AddComponent<engine::Toggle>();
        // The mark is a child centred on the toggle, so while it shows, a tap at the centre falls
        // within both.
        GameObject* check = MakeImage("Check", go, {0, 0}, {60, 60});
        t->graphic = check->GetComponent<engine::Image>();
        t->onValueChanged.Add([this](bool on) { flips.push_back(on); });
        return t;
    }
    GameObject* canvas = nullptr;
    std::vector<int> changes;
    std::vector<bool> flips;
};

TEST_F(ControlsTest, DropdownRaisesOnlyForADifferentValue) {
    engine::Dropdown* d = MakeDropdown({"Русский", "Татарча"});
    EXPECT_EQ(d->value(), 0);
    EXPECT_EQ(d->captionText->text(), "Русский");

    struct Step {
        int set;
        int value;
        // All values raised since the test began, not just by this step; the steps share one
        // dropdown, so their order matters.
        std::vector<int> raised;
    };
    const Step steps[] = {
        {0, 0, {}},       // the value it has: nothing
        {1, 1, {1}},      // a new value: raised with it
        {1, 1, {1}},      // again the same: nothing
        {7, 1, {1}},      // clamped to the last entry, which it already has
        {-2, 0, {1, 0}},  // clamped to the first entry
    };
    for (const Step& s : steps) {
        d->SetValue(s.set);
        EXPECT_EQ(d->value(), s.value) << "set " << s.set;
        EXPECT_EQ(changes, s.raised) << "set " << s.set;
    }
    d->SetValue(1);
    EXPECT_EQ(d->captionText->text(), "Татарча");

    // The caption follows a later change of the entries.
    d->SetOptions({{"A"}, {"B"}});
    // The chosen index, 1, outlives the replacement of the entries, so the second new one shows.
    EXPECT_EQ(d->captionText->text(), "B");
    // Overwrites the label behind the dropdown's back, so that only a real rewrite by the refresh
    // can bring "B" back.
    d->captionText->SetText("stale");
    d->RefreshShownValue();
    EXPECT_EQ(d->captionText->text(), "B");
}

TEST_F(ControlsTest, DropdownListOpensOnATapAndAnEntryTapChoosesIt) {
    engine::Dropdown* d = MakeDropdown({"Русский", "Татарча"});
    d->gameObject()->AddComponent<Probe>();  // like the arrow that turns on click and deselect
    ScriptedPointer::Tap(kCentre);
    ASSERT_TRUE(d->IsExpanded());
    // Entry objects are named by zero-based index and text, so index 1 is the second option.
    GameObject* second = engine::FindGameObject("Item 1: Татарча");
    ASSERT_NE(second, nullptr);

    // The entry lies over everything else: tapping it chooses it and closes the list.
    EXPECT_TRUE(ScriptedPointer::TapOn(second));
    EXPECT_EQ(changes, std::vector<int>{1});
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(d->captionText->text(), "Татарча");
    // The list counts as closed straight after the tap, but its objects are looked for only once a
    // frame has run.
    engine::NullBackend::RunFrames(1);
    EXPECT_EQ(engine::FindGameObject("Item 1: Татарча"), nullptr);
    // One down, up and click come from the opening tap; the tap on the entry must add no second
    // click to the dropdown itself.
    EXPECT_EQ(Probe::Log(), (std::vector<std::string>{"Language:down", "Language:up",
                                                      "Language:click", "Language:deselect"}));

    // Choosing the entry already chosen raises nothing.
    ScriptedPointer::Tap(kCentre);
    EXPECT_TRUE(ScriptedPointer::TapOn("Item 1: Татарча"));
    EXPECT_EQ(changes, std::vector<int>{1});

    // A tap anywhere else closes the list unchanged, and nothing below receives it.
    int below = 0;
    // At 2/3 pixel per unit this centre is about 467 px left of and 267 px above the middle, well
    // clear of the dropdown, which reaches only 133 px to each side.
    GameObject* other = MakeImage("Other", canvas, {-700, 400}, {100, 100});
    other->AddComponent<engine::Button>()->onClick.Add([&below] { ++below; });
    ScriptedPointer::Tap(kCentre);
    ASSERT_TRUE(d->IsExpanded());
    Vector2 otherAt;
    ASSERT_TRUE(engine::PointerRouter::TapPointOf(other, otherAt));
    // Tapped by position, so whatever lies on top there takes the tap; the counter shows that the
    // button beneath did not.
    ScriptedPointer::Tap(otherAt);
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(below, 0);
    EXPECT_EQ(d->value(), 1);
    EXPECT_EQ(changes, std::vector<int>{1});
}

TEST_F(ControlsTest, DropdownListStaysOnTheCanvas) {
    struct Case {
        float
            y;  // of the dropdown's centre, canvas units from the middle (the canvas is 1080 high)
        bool below;
    };
    // At -450 the dropdown's lower edge is at -490, leaving 50 units above the canvas edge at
    // -540. Three entries need 240, so the list opens upwards. At 0 and 450 there is room below.
    const Case cases[] = {{0, true}, {-450, false}, {450, true}};
    for (const Case& c : cases) {
        // Repeats the fixture's set-up so that each case has its own canvas and the search by name
        // below is meant to find this case's entry.
        SetUp();
        engine::Dropdown* d = MakeDropdown({"a", "b", "c"});
        d->gameObject()->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, c.y});
        d->Show();
        ASSERT_TRUE(d->IsExpanded());
        Vector2 own, first;
        ASSERT_TRUE(engine::PointerRouter::TapPointOf(d->gameObject(), own));
        ASSERT_TRUE(engine::PointerRouter::TapPointOf(engine::FindGameObject("Item 0: a"), first));
        // Entries are 80 units (53.3 px) apart; y grows downwards on screen.
        EXPECT_NEAR(first.y - own.y, c.below ? 53.333f : -3 * 53.333f, 0.01f) << c.y;
    }
}

TEST_F(ControlsTest, DropdownThatCannotReactStaysClosed) {
    engine::Dropdown* d = MakeDropdown({"a", "b"});
    d->SetInteractable(false);
    ScriptedPointer::Tap(kCentre);
    EXPECT_FALSE(d->IsExpanded());
    // Made interactable again so that being inactive is the only thing left to keep the list
    // closed.
    d->SetInteractable(true);
    d->gameObject()->SetActive(false);
    d->Show();
    EXPECT_FALSE(d->IsExpanded());
}

TEST_F(ControlsTest, AnOpenListGoesWithItsDropdown) {
    engine::Dropdown* d = MakeDropdown({"a", "b"});
    ScriptedPointer::Tap(kCentre);
    ASSERT_NE(engine::FindGameObject("Dropdown List"), nullptr);
    engine::Destroy(d->gameObject());
    engine::NullBackend::RunFrames(1);
    EXPECT_EQ(engine::FindGameObject("Dropdown List"), nullptr);
    // The list and the blocker are looked up by name because the dropdown that opened them no
    // longer exists to be asked.
    EXPECT_EQ(engine::FindGameObject("Blocker"), nullptr);

    // Open again, then the whole canvas goes at once (as in a scene change).
    d = MakeDropdown({"a", "b"});
    ScriptedPointer::Tap(kCentre);
    ASSERT_TRUE(d->IsExpanded());
    // Both `canvas` and `d` point to destroyed objects from here on and must not be used.
    engine::DestroyImmediate(canvas);
    engine::NullBackend::RunFrames(1);
    EXPECT_EQ(engine::FindGameObject("Dropdown List"), nullptr);
    // Zero holds only if everything made in this test, the open list included, went with the
    // canvas.
    EXPECT_EQ(engine::World::Get().ObjectCount(), 0u);
}

TEST_F(ControlsTest, ToggleRaisesOnlyOnChangeAndShowsItsMarkWhileOn) {
    engine::Toggle* t = MakeToggle();
    engine::Graphic* check = t->graphic.Get();
    EXPECT_TRUE(t->isOn());
    t->SetIsOn(true);
    EXPECT_TRUE(flips.empty());
    t->SetIsOn(false);
    EXPECT_EQ(flips, std::vector<bool>{false});
    EXPECT_FALSE(check->Enabled());
    // Changes the state and the mark but calls no listener, so the history keeps its single entry.
    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(check->Enabled());
    EXPECT_EQ(flips, std::vector<bool>{false});

    ScriptedPointer::Tap(kCentre);
    EXPECT_FALSE(t->isOn());
    // Two equal entries in a row are right: the silent switch to on between them left no record.
    EXPECT_EQ(flips, (std::vector<bool>{false, false}));

    t->SetInteractable(false);
    ScriptedPointer::Tap(kCentre);
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(flips.size(), 2u);
}

TEST_F(ControlsTest, GroupsFadeAndGreyWhatTheyHold) {
    GameObject* panel = MakeRect("Panel", canvas, {0, 0}, {800, 600});
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    GameObject* go = MakeImage("Button", panel, {0, 0}, {300, 150});
    go->GetComponent<engine::Image>()->SetColor({1, 1, 1, 1});
    auto* button = go->AddComponent<engine::Button>();

    // Runs one frame and returns the colour of the last fill drawn, or a clear colour if nothing
    // was filled. The panel has no image, so the button's fill is the one seen.
    auto drawn = [&] {
        engine::NullBackend::RunFrames(1);
        const auto& fills = backend->render.Fills();
        return fills.empty() ? engine::Color::Clear() : fills.back().color;
    };
    EXPECT_EQ(drawn(), (engine::Color{1, 1, 1, 1}));
    // Its rectangle in pixels: 300x150 canvas units at 2/3 pixel each, centred.
    const engine::Rect r = backend->render.Fills().back().rect;
    // The rectangle is 200x100 px, so its corner is at 640 - 100 = 540 and 360 - 50 = 310.
    EXPECT_NEAR(r.x, 540, 1e-3);
    EXPECT_NEAR(r.y, 310, 1e-3);
    EXPECT_NEAR(r.width, 200, 1e-3);
    EXPECT_NEAR(r.height, 100, 1e-3);

    group->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(drawn().a, 0.5f);
    group->SetInteractable(false);
    const engine::Color grey = drawn();
    // The image is white, so its red channel equals the tint itself; the group's alpha and the
    // disabled alpha multiply.
    EXPECT_FLOAT_EQ(grey.r, engine::Selectable::kDisabledTint);
    EXPECT_FLOAT_EQ(grey.a, 0.5f * engine::Selectable::kDisabledAlpha);
    EXPECT_FALSE(button->IsInteractable());
    // The group blocks the button without touching its own flag, so the two queries differ here.
    EXPECT_TRUE(button->interactable());

    group->SetAlpha(0.0f);
    engine::NullBackend::RunFrames(1);
    // At zero alpha the fill is left out altogether, not drawn transparent.
    EXPECT_TRUE(backend->render.Fills().empty());
}

// Collects what components tell the automation dump.
class MapWriter : public engine::StateWriter {
  public:
    std::map<std::string, std::string> fields;
    void Field(std::string_view key, std::string_view value) override {
        // Copies both views, so the map does not depend on them after the call; a repeated key
        // keeps its last value.
        fields[std::string(key)] = std::string(value);
    }
    void Field(std::string_view key, double value) override {
        // Stores hundredths cut to a whole number, which gives exact text to compare: 0.25 becomes
        // "25" and 1 becomes "100". Cutting does not round, so 0.29 would give "28".
        fields[std::string(key)] = std::to_string(static_cast<int>(value * 100));
    }
    void Field(std::string_view key, bool value) override {
        fields[std::string(key)] = value ? "true" : "false";
    }
};

TEST_F(ControlsTest, ControlsDescribeWhatAPlayerSees) {
    engine::Dropdown* dropdown = MakeDropdown({"a", "b"});
    dropdown->SetValue(1);
    engine::Toggle* toggle = MakeToggle();
    toggle->SetIsOn(false);
    GameObject* label = MakeRect("Title", canvas, {0, 0}, {100, 100});
    label->AddComponent<engine::Label>()->SetText("<b>Hi</b> there");
    GameObject* pic = MakeImage("Pic", canvas, {0, 0}, {10, 10});
    // Only the bare name is expected in the dump: folder and extension are dropped, leaving
    // "bottle".
    pic->GetComponent<engine::Image>()->SetSprite(engine::Sprite::Create("cs/bottle.svg", {1, 2}));
    auto* group = label->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0.25f);
    auto* button = pic->AddComponent<engine::Button>();
    button->SetInteractable(false);
    GameObject* world = MakeWorldTarget("Sprite", {0, 0, 0});
    world->GetComponent<engine::SpriteRenderer>()->SetEnabled(false);

    struct Case {
        const engine::Component* c;
        const char* type;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {dropdown, "Dropdown", "value", "100"},
        {dropdown, "Dropdown", "option", "b"},
        {toggle, "Toggle", "isOn", "false"},
        {label->GetComponent<engine::Label>(), "Label", "text", "<b>Hi</b> there"},
        {label->GetComponent<engine::Label>(), "Label", "plainText", "Hi there"},
        {pic->GetComponent<engine::Image>(), "Image", "sprite", "bottle"},
        {button, "Button", "interactable", "false"},
        {group, "CanvasGroup", "alpha", "25"},
        {world->GetComponent<engine::SpriteRenderer>(), "SpriteRenderer", "enabled", "false"},
    };
    for (const Case& c : cases) {
        // A new writer for each case, so a key written by another component cannot satisfy this
        // one.
        MapWriter w;
        c.c->Describe(w);
        EXPECT_STREQ(c.c->TypeName(), c.type);
        // Indexing a missing key yields an empty string, which matches none of the expected
        // values, so an absent field fails too.
        EXPECT_EQ(w.fields[c.key], c.value) << c.type << "." << c.key;
    }
}

}  // namespace
}  // namespace present_test
