// The catch game's small components on their own: the sensor, the basket movement with its
// buttons, and the random animation choice.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CatchFixture.h"
#include "catchgame/ArcanoidGameElement.h"
#include "catchgame/ElementTriggerEnter.h"
#include "catchgame/ObjectMovement.h"
#include "catchgame/RandomAnimatorBehaviour.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/PointerEventData.h"
#include "engine/input/PointerRouter.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace catch_test {
namespace {

using engine::GameObject;

// A falling body with a trigger circle, with or without the item marker.
GameObject* Faller(const std::string& name, float x, bool marked) {
    GameObject* go = GameObject::Create(name);
    // Starts two units up, above the sensor area that the test lays around height zero.
    go->SetPosition({x, 2.0f, 0.0f});
    go->AddComponent<engine::Rigidbody2D>();
    auto* circle = go->AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(0.3f);
    // As a trigger the circle passes through other shapes and only reports contact, so an item is
    // never held up on the floor's area.
    circle->SetIsTrigger(true);
    if (marked)
        go->AddComponent<ArcanoidGameElement>()->elementType = ArcanoidGameElementType::Bad;
    return go;
}

TEST_F(CatchPartsTest, TheSensorReportsEachMarkedItemThatEntersAndIgnoresEverythingElse) {
    GameObject* floor = GameObject::Create("Floor");
    auto* area = floor->AddComponent<engine::BoxCollider2D>();
    // The area reaches 10 units to each side, so both fallers at x = -2 and x = 2 pass through it.
    area->SetSize({20.0f, 0.5f});
    area->SetIsTrigger(true);
    auto* sensor = floor->AddComponent<ElementTriggerEnter>();
    std::vector<ArcanoidGameElement*> heard;
    sensor->OnTriggerElement.Add([&heard](ArcanoidGameElement* e) { heard.push_back(e); });

    GameObject* stone = Faller("Stone", -2.0f, false);
    GameObject* item = Faller("Item", 2.0f, true);
    engine::NullBackend::RunSeconds(1.5f);
    // Without this check, silence about the stone would prove nothing, since it might never have
    // reached the area.
    ASSERT_LT(stone->Position().y, 0.0f) << "both fell through the floor's area";
    ASSERT_LT(item->Position().y, 0.0f);
    // One entry means that entering is reported once, not for each frame spent inside, and that
    // the unmarked stone was skipped.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], item->GetComponent<ArcanoidGameElement>());
}

// Builds a small scene with a camera, two buttons and a basket, wired by hand. The tests drive
// ObjectMovement through real presses or by setting its direction, and read the result from the
// basket's x. Movement stays off until a test calls SetMove(true).
class MovementTest : public CatchPartsTest {
  protected:
    void SetUp() override {
        CatchPartsTest::SetUp();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>()->SetOrthographicSize(5.0f);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        left = MakeButton(canvas, "Left", -600.0f);
        right = MakeButton(canvas, "Right", 600.0f);

        basket = GameObject::Create("Basket");
        // The height and depth are not zero, so a test can see that moving sideways leaves both as
        // they were.
        basket->SetPosition({0.0f, -3.0f, 0.5f});
        movement = basket->AddComponent<ObjectMovement>();
        // The buttons are linked twice: these fields let the movement lock the opposite button,
        // and the listeners below bring it the presses and releases.
        movement->leftButton = left;
        movement->rightButton = right;
        left->onPointerDown.Add(movement, &ObjectMovement::MoveLeft);
        left->onPointerUp.Add(movement, &ObjectMovement::MoveStop);
        right->onPointerDown.Add(movement, &ObjectMovement::MoveRight);
        right->onPointerUp.Add(movement, &ObjectMovement::MoveStop);
        Frames(1);
    }

    static engine::Button* MakeButton(GameObject* canvas, const std::string& name, float x) {
        GameObject* go = GameObject::Create(name, canvas);
        auto* rect = go->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta({200, 200});
        // At 200 wide and 600 to either side, the two buttons cannot overlap, so a press reaches
        // just one of them.
        rect->SetAnchoredPosition({x, -300});
        go->AddComponent<engine::Image>();
        return go->AddComponent<engine::Button>();
    }

    /// Holds the button down (it takes effect in the next frame).
    static void Hold(engine::Button* button) {
        engine::Vector2 at;
        // A failed assertion leaves only this helper, not the calling test, which then goes on
        // without a press.
        ASSERT_TRUE(engine::PointerRouter::TapPointOf(button->gameObject(), at));
        engine::ScriptedPointer::Press(at);
        // The point is remembered because the release has to happen where the press was. Let()
        // therefore needs a Hold() before it in the same test.
        held = at;
    }
    static void Let() { engine::ScriptedPointer::Release(held); }

    float X() const { return basket->Position().x; }

    engine::Button* left = nullptr;
    engine::Button* right = nullptr;
    GameObject* basket = nullptr;
    ObjectMovement* movement = nullptr;
    static inline engine::Vector2 held{};
};

TEST_F(MovementTest, NothingMovesBeforeMovementIsAllowed) {
    Hold(left);
    Frames(20);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    // The press sets the direction even while movement is off; it is the switch, not a deaf
    // button, that keeps the basket still.
    EXPECT_EQ(movement->horizontalMoving, -1.0f) << "the button was heard all the same";
    // The pointer is let go and a frame is run so that the press does not reach into the next
    // test.
    Let();
    Frames(1);
}

TEST_F(MovementTest, HoldingLeftMovesAtSpeedLocksRightAndStopsAtMaxLeft) {
    movement->SetMove(true);
    Hold(left);
    // The press takes effect in the first of these frames, so the lock on the other button is in
    // place after the second.
    Frames(2);
    EXPECT_FALSE(right->interactable());
    EXPECT_TRUE(left->interactable());
    const float x = X();
    Frames(1);
    // Measured over a single frame in full motion, so the frame in which the press arrived cannot
    // distort the step of speed / 60.
    EXPECT_NEAR(X(), x - movement->speed / 60.0f, 1e-4f);
    EXPECT_FLOAT_EQ(basket->Position().y, -3.0f);
    EXPECT_FLOAT_EQ(basket->Position().z, 0.5f);

    Frames(120);  // far more than the way to the edge
    // The position is held exactly at the limit; a last step that overshot -4 would fail here.
    EXPECT_FLOAT_EQ(X(), -4.0f);
    EXPECT_FALSE(right->interactable()) << "still held at the edge";
    Let();
    Frames(1);
    EXPECT_EQ(movement->horizontalMoving, 0.0f);
    EXPECT_TRUE(left->interactable());
    EXPECT_TRUE(right->interactable());
    Frames(5);
    EXPECT_FLOAT_EQ(X(), -4.0f);
}

TEST_F(MovementTest, HoldingRightStopsAtMaxRightAndALockedLeftCannotTakeOver) {
    movement->SetMove(true);
    Hold(right);
    Frames(120);
    EXPECT_FLOAT_EQ(X(), 4.0f);
    EXPECT_FALSE(left->interactable());
    // A press on the locked button while the other is held is not counted.
    left->OnPointerDown(engine::PointerEventData{});
    EXPECT_EQ(movement->horizontalMoving, 1.0f);
    Let();
    Frames(1);
}

TEST_F(MovementTest, OnlyTheSignOfTheDirectionCounts) {
    movement->SetMove(true);
    struct Case {
        float direction;
        float sign;
    };
    for (const Case c : {Case{0.25f, 1.0f}, Case{-3.0f, -1.0f}, Case{1.0f, 1.0f}}) {
        // Each case starts again from the middle, so the distance is that of six frames alone and
        // stays away from the edges.
        basket->SetPosition({0.0f, -3.0f, 0.0f});
        movement->horizontalMoving = c.direction;
        Frames(6);
        // A direction of 0.25 moves as far as 1, and -3 as far as -1: always speed / 10 over six
        // frames.
        EXPECT_NEAR(X(), c.sign * 6.0f * movement->speed / 60.0f, 1e-4f) << c.direction;
    }
}

TEST_F(CatchPartsTest, TheRandomStateIsDrawnFromTheListAndAnEmptyListIsReported) {
    struct Case {
        std::vector<std::string> names;
        int draw;
        std::string expected;
    };
    const Case cases[] = {
        {{"Sway", "Spin", "Bob"}, 2, "Bob"},
        {{"Sway", "Spin", "Bob"}, 0, "Sway"},
        {{"Spin"}, 0, "Spin"},
        {{}, 0, "Choose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The error of an earlier case must not satisfy a later check, so the log starts empty
        // each time.
        engine::Log::Clear();
        auto source = std::make_unique<RecordingRandom>();
        // Ownership moves to engine::Random below. This plain pointer stays usable for reading the
        // requests until the next case installs another source.
        RecordingRandom* random = source.get();
        random->ints = {c.draw};
        engine::Random::SetSource(std::move(source));

        GameObject* go = GameObject::Create("Animated");
        auto* animator = go->AddComponent<engine::Animator>();
        // Added first so that the animator starts in it; the behaviour attached to this state then
        // chooses where to go.
        animator->AddState("Choose");
        for (const char* s : {"Sway", "Spin", "Bob"})
            animator->AddState(s);
        animator->AddBehaviour<RandomAnimatorBehaviour>("Choose")->m_StateNames = c.names;
        Frames(1);
        EXPECT_EQ(animator->CurrentStateName(), c.expected);
        if (c.names.empty()) {
            // With no names there is no valid index to draw, so the behaviour reports an error and
            // the animator stays in "Choose".
            EXPECT_TRUE(random->intRequests.empty());
            EXPECT_TRUE(engine::Log::ContainsError("RandomAnimatorBehaviour"));
        } else {
            ASSERT_EQ(random->intRequests.size(), 1u);
            // The upper bound is the number of names, so three names ask for 0 to 3 and a draw of
            // 2 picks the last, "Bob".
            EXPECT_EQ(random->intRequests[0], std::make_pair(0, static_cast<int>(c.names.size())));
        }
        engine::DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace catch_test
