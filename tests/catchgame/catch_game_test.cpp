// The catch game in its scene: spawning, catches and misses through the real sensors and
// bodies, the win and the loss with their popups, pay and save, and what the end stops.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CatchFixture.h"
#include "catchgame/ArcanoidGameElement.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "popups/PopupGroup.h"
#include "popups/UIController.h"
#include "shell/GameData.h"
#include "shell/MainController.h"
#include "shell/save/BinarySaveSystem.h"
#include "sound/SoundManager.h"

namespace catch_test {
namespace {

// A null reference gives "<no label>" instead of a crash, so a label that is absent from the scene
// shows up as a readable mismatch in the test that asked for it.
std::string Text(const engine::Ref<engine::Label>& label) {
    return label ? label->text() : std::string("<no label>");
}

// The popups belong to the persistent controller that the first scene brings in, so these four
// helpers need the fixture's SetUp to have run: they follow Instance() and the popup pointer
// without a null check.
bool WinShown() {
    return popup_group::IsVisible(UIController::Instance()->winPopup->group);
}
bool LossShown() {
    return popup_group::IsVisible(UIController::Instance()->lossPopup->group);
}
std::string WinNumber() {
    return Text(UIController::Instance()->winPopup->scoreText);
}
std::string LossNumber() {
    return Text(UIController::Instance()->lossPopup->scoreText);
}

// Basket at x = 0; an item dropped over it lands in its mouth, one dropped at the edge of the
// field falls past it to the floor. Either takes under three seconds.
constexpr float kOverBasket = 0.0f;
constexpr float kBesideBasket = 5.0f;
constexpr float kFallSeconds = 3.2f;

// Begin scripts a single draw of 2.5 and the game may ask for just that one. The count is asserted
// first because the next lines index the recorded request.
TEST_F(CatchSceneTest, StartShowsLivesAndProgressAndDrawsTheFirstPauseFromItsRange) {
    Begin(2.5f);
    ASSERT_EQ(random->floatRequests.size(), 1u);
    EXPECT_FLOAT_EQ(random->floatRequests[0].first, 0.1f);
    EXPECT_FLOAT_EQ(random->floatRequests[0].second, game->spawnTime);
    EXPECT_EQ(Text(game->textLives), "5");
    EXPECT_EQ(Text(game->textScore), "0/10");
    EXPECT_EQ(game->goodItemsPools.size(), game->goodCollectItems.size());
    EXPECT_EQ(game->badItemsPools.size(), game->badCollectItems.size());
    // One listener on each sensor is the state that
    // DestroyingTheGameDisposesItsPoolsAndLetsGoOfTheSensors later expects to drop back to zero.
    EXPECT_EQ(basketSensor->OnTriggerElement.Count(), 1u);
    EXPECT_EQ(floorSensor->OnTriggerElement.Count(), 1u);
}

TEST_F(CatchSceneTest, NothingFallsBeforeTheStartAndTheFirstItemComesWhenThePauseRunsOut) {
    Begin(0.5f);
    // Six seconds is twelve times the scripted 0.5 s pause, so an item would certainly have come
    // if the countdown ran before the start button was pressed.
    Seconds(6.0f);
    EXPECT_TRUE(ActiveItems().empty());
    EXPECT_FALSE(game->isStartGame);

    // The draws are used up in the order kind, x, next pause. The list has to be filled before the
    // press, because the spawn happens inside a later frame and an unscripted float draw fails the
    // test.
    random->floats = {0.9f, 1.5f, 100.0f};  // good, at x = 1.5, then a long pause
    PressStart();
    // The press frame already counts down: 0.5 s is used up in 30 frames, the next one spawns.
    Frames(29);
    EXPECT_TRUE(ActiveItems().empty());
    Frames(1);
    const std::vector<engine::GameObject*> items = ActiveItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0]->Position().x, 1.5f);
    // The pause is counted down in the spawning frame too.
    EXPECT_NEAR(game->nextSpawn, 100.0f - engine::Time::DeltaTime(), 1e-4f);
}

TEST_F(CatchSceneTest, ASpawnDrawsKindPoolAndPlaceFromTheirRangesAndPlaysTheKindsSound) {
    // The two kinds get clips with different names, so the recorded clip name tells which branch
    // of the spawn ran.
    game->fallAppleSound = TestClip("apple_falls");
    game->fallPearSound = TestClip("pear_falls");
    Begin();
    PressStart();

    struct Case {
        float kindDraw;
        int pool;
        ArcanoidGameElementType type;
        const char* sound;
    };
    // Above 0.5 is good; 0.5 itself is bad.
    const Case cases[] = {
        {0.51f, 1, ArcanoidGameElementType::Good, "apple_falls"},
        {0.5f, 0, ArcanoidGameElementType::Bad, "pear_falls"},
        {1.0f, 0, ArcanoidGameElementType::Good, "apple_falls"},
        {0.0f, 1, ArcanoidGameElementType::Bad, "pear_falls"},
    };
    // All four cases run in one scene, and items of earlier cases are still falling when the next
    // one spawns. That is why the check compares the count before and after instead of expecting a
    // single item.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kindDraw);
        backend->audio.ClearPlays();
        random->floatRequests.clear();
        random->intRequests.clear();
        // These answer the kind, the x position and the next pause. The 3 s pause never has to run
        // out, since each case sets nextSpawn to zero and so forces a spawn in the very next
        // frame.
        random->floats = {c.kindDraw, -2.0f, 3.0f};
        // Just the pool index is scripted. Integer draws made afterwards, such as those of the
        // item's animator, fall back to their lower end, so the check below looks at the first
        // integer request alone.
        random->ints = {c.pool};
        game->nextSpawn = 0.0f;
        const std::vector<engine::GameObject*> before = ActiveItems();
        Frames(1);
        std::vector<engine::GameObject*> after = ActiveItems();
        ASSERT_EQ(after.size(), before.size() + 1);
        engine::GameObject* item = after.back();
        auto* element = item->GetComponent<ArcanoidGameElement>();
        EXPECT_EQ(element->elementType, c.type);
        const auto& pools =
            c.type == ArcanoidGameElementType::Good ? game->goodItemsPools : game->badItemsPools;
        // The element holds its pool weakly, so it is locked for the comparison. It must be the
        // pool it came from, because that is where a catch or a miss returns it.
        EXPECT_EQ(element->objectPool.lock(), pools[static_cast<std::size_t>(c.pool)]);
        const auto& templates = c.type == ArcanoidGameElementType::Good ? game->goodCollectItems
                                                                        : game->badCollectItems;
        // rfind with position 0 matches at the start of the name and nowhere else, so this is a
        // prefix test: the instance may carry a suffix after its template's name.
        EXPECT_EQ(item->Name().rfind(templates[static_cast<std::size_t>(c.pool)]->Name(), 0), 0u)
            << item->Name();
        EXPECT_EQ(item->Parent(), game->gameObject());
        EXPECT_FLOAT_EQ(item->Position().x, -2.0f);
        EXPECT_FLOAT_EQ(item->Position().y, game->fieldTop);
        EXPECT_EQ(EffectClips(), std::vector<std::string>{c.sound});

        ASSERT_GE(random->floatRequests.size(), 3u);
        EXPECT_EQ(random->floatRequests[0], std::make_pair(0.0f, 1.0f));
        EXPECT_EQ(random->floatRequests[1], std::make_pair(game->fieldLeft, game->fieldRight));
        EXPECT_EQ(random->floatRequests[2], std::make_pair(0.1f, game->spawnTime));
        ASSERT_FALSE(random->intRequests.empty());
        // The upper end of an integer draw is exclusive, so asking for the number of pools lets
        // every index come up: with two pools the request is (0, 2) and the answers are 0 or 1.
        EXPECT_EQ(random->intRequests[0], std::make_pair(0, static_cast<int>(pools.size())));
    }
}

// Nothing is called by hand here: the item falls under physics, and the basket's sensor has to
// report it for the score, the labels and the pool to change.
TEST_F(CatchSceneTest, AGoodItemFallingIntoTheBasketIsCaughtScoredAndReturnedToItsPool) {
    Begin();
    PressStart();
    engine::GameObject* item = Spawn(true, 0, kOverBasket);
    ASSERT_NE(item, nullptr);
    backend->audio.ClearPlays();
    Seconds(kFallSeconds);

    EXPECT_FALSE(item->ActiveSelf());
    EXPECT_EQ(game->goodItemsPools[0]->CountInactive(), 1);
    EXPECT_EQ(game->goodScore, 1);
    EXPECT_EQ(game->badScore, 0);
    EXPECT_EQ(game->lives, 5);
    EXPECT_EQ(Text(game->textGoodScore), "1");
    EXPECT_EQ(Text(game->textScore), "1/10");
    EXPECT_EQ(EffectClips(), std::vector<std::string>{"catch"});

    // Taken again, it starts its fall from the top and from rest, not at the catching speed.
    engine::GameObject* again = Spawn(true, 0, kOverBasket);
    // The first item is the single inactive one in this pool, so the pool hands out the same
    // object. A speed left over from its first fall would therefore show.
    EXPECT_EQ(again, item);
    Frames(3);
    // Three frames last about 0.05 s, so losing 0.1 units would take an average of 2 units a
    // second. An item starting from rest stays above that mark, one that kept its catching speed
    // does not.
    EXPECT_GT(item->Position().y, game->fieldTop - 0.1f);
}

// The cases share one game, so lives add up over them: 5 goes to 4 on the first good miss, stays
// at 4 for the bad item, and goes to 3 on the second good miss.
TEST_F(CatchSceneTest, WhatReachesTheFloorCostsALifeOnlyWhenItWasGood) {
    struct Case {
        bool good;
        int lives;
    };
    Begin();
    PressStart();
    for (const Case c : {Case{true, 4}, Case{false, 4}, Case{true, 3}}) {
        SCOPED_TRACE(c.good ? "good" : "bad");
        engine::GameObject* item = Spawn(c.good, 1, kBesideBasket);
        ASSERT_NE(item, nullptr);
        backend->audio.ClearPlays();
        Seconds(kFallSeconds);
        EXPECT_FALSE(item->ActiveSelf()) << "returned to its pool";
        EXPECT_EQ(game->lives, c.lives);
        EXPECT_EQ(Text(game->textLives), std::to_string(c.lives));
        // A lost heart is heard; a bad item let fall is simply gone.
        EXPECT_EQ(EffectClips(),
                  c.good ? std::vector<std::string>{"miss"} : std::vector<std::string>{});
    }
    // Two good items were spawned from this pool, yet one is inactive: the second spawn reused the
    // object that the first miss had returned.
    EXPECT_EQ(game->goodItemsPools[1]->CountInactive(), 1);
    EXPECT_EQ(game->badItemsPools[1]->CountInactive(), 1);
    EXPECT_EQ(game->goodScore, 0);
    EXPECT_EQ(game->badScore, 0);
}

// A bad catch touches two counters, badScore up and lives down, while the progress label counts
// good catches alone and so stays at 0/10.
TEST_F(CatchSceneTest, ACaughtBadItemCountsAgainstThePlayerAndCostsALife) {
    Begin();
    PressStart();
    engine::GameObject* item = Spawn(false, 0, kOverBasket);
    ASSERT_NE(item, nullptr);
    Seconds(kFallSeconds);
    EXPECT_FALSE(item->ActiveSelf());
    EXPECT_EQ(game->badScore, 1);
    EXPECT_EQ(Text(game->textBadScore), "1");
    EXPECT_EQ(game->lives, 4);
    EXPECT_EQ(Text(game->textLives), "4");
    EXPECT_EQ(Text(game->textScore), "0/10");
}

TEST_F(CatchSceneTest, TheTenthGoodCatchWinsRecordsTheScenePaysTenThousandAndSaves) {
    GameData* data = GameData::Instance();
    // The balance is set before the listener is added, so the announced value can only come from
    // the payout: 250 plus 10000 for ten catches is 10250.
    data->SetMoney(250);
    int announced = -1;
    data->OnChangeCountMoney.Add([&announced](int money) { announced = money; });
    Begin();
    PressStart();
    engine::GameObject* item = Spawn(true, 0, kOverBasket);
    ASSERT_NE(item, nullptr);
    auto* element = item->GetComponent<ArcanoidGameElement>();
    // The handler is called directly with the same element, which reaches nine catches without
    // nine falls. Nine is one short of the goal, so the game must still be running with its clock
    // at 1.
    for (int i = 1; i <= 9; ++i)
        game->OnBasketGetElement(element);
    EXPECT_FALSE(game->endGame);
    EXPECT_FALSE(WinShown());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // Cleared after the ninth catch, so the list checked below holds the sounds of the tenth
    // alone, in the order they were played.
    backend->audio.ClearPlays();

    game->OnBasketGetElement(element);
    EXPECT_TRUE(game->endGame);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(data->Money(), 10250);
    EXPECT_EQ(announced, 10250);
    EXPECT_EQ(data->SavingScenes->Count(), 1);
    EXPECT_TRUE(data->SavingScenes->Contains("ArcanoidScene"));
    // Every game ends alike: the win sound, then the coins paid.
    EXPECT_EQ(EffectClips(), (std::vector<std::string>{"catch", "win", "coin"}));
    EXPECT_TRUE(WinShown());
    EXPECT_EQ(WinNumber(), "10000");
    EXPECT_FALSE(LossShown());
    EXPECT_EQ(Text(game->textScore), "10/10");

    // A new save system loads the record again, so these checks cover what was written and not
    // just the values GameData holds in memory.
    const SaveData saved = BinarySaveSystem().Load();
    EXPECT_EQ(saved.Money, 10250);
    EXPECT_TRUE(saved.SavingScenes->Contains("ArcanoidScene"));
}

// The scene is already in the record together with another one, so the count must stay at 2. Three
// catches pay 3000, a thousand each as with the ten catches above, on a balance that starts at
// zero.
TEST_F(CatchSceneTest, WinningAgainPaysAgainButRecordsTheSceneOnce) {
    GameData* data = GameData::Instance();
    data->SavingScenes->Add("WaterColorSortPuzzleScene");
    data->SavingScenes->Add("ArcanoidScene");
    // Set before Begin, so the lower goal is already in place when the game's Start runs.
    game->needCollectToWin = 3;
    Begin();
    PressStart();
    engine::GameObject* item = Spawn(true, 1, kOverBasket);
    ASSERT_NE(item, nullptr);
    for (int i = 0; i < 3; ++i)
        game->OnBasketGetElement(item->GetComponent<ArcanoidGameElement>());
    EXPECT_TRUE(game->endGame);
    EXPECT_EQ(data->SavingScenes->Count(), 2);
    EXPECT_EQ(data->Money(), 3000);
    EXPECT_EQ(WinNumber(), "3000");
}

TEST_F(CatchSceneTest, TheFifthLostLifeLosesWithTheNumberOfGoodCatches) {
    GameData* data = GameData::Instance();
    data->SetMoney(700);
    Begin();
    PressStart();
    // One item of each kind is needed because the handlers decide by the element's type. With the
    // long default pause, no further item arrives to disturb the counts.
    engine::GameObject* good = Spawn(true, 0, kOverBasket);
    engine::GameObject* bad = Spawn(false, 0, kBesideBasket);
    ASSERT_NE(good, nullptr);
    ASSERT_NE(bad, nullptr);
    auto* goodElement = good->GetComponent<ArcanoidGameElement>();
    auto* badElement = bad->GetComponent<ArcanoidGameElement>();

    // Three good catches, then lives lost in a mix of bad catches and good misses.
    for (int i = 0; i < 3; ++i)
        game->OnBasketGetElement(goodElement);
    // Each of these four calls costs one life, taking 5 down to 1. The basket and the floor both
    // draw on the same counter, so the order of the mix does not matter.
    game->OnBasketGetElement(badElement);
    game->OnBottomCatch(goodElement);
    game->OnBasketGetElement(badElement);
    game->OnBottomCatch(goodElement);
    EXPECT_EQ(game->lives, 1);
    EXPECT_FALSE(game->endGame);
    EXPECT_FALSE(LossShown());

    game->OnBottomCatch(goodElement);
    EXPECT_EQ(game->lives, 0);
    EXPECT_TRUE(game->endGame);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(LossShown());
    // The popup shows the three good catches, not the two bad ones and not the five lost lives.
    EXPECT_EQ(LossNumber(), "3");
    EXPECT_FALSE(WinShown());
    EXPECT_EQ(Text(game->textLives), "0");
    EXPECT_EQ(game->badScore, 2);
    EXPECT_EQ(data->Money(), 700) << "a loss pays nothing";
    EXPECT_FALSE(data->SavingScenes->Contains("ArcanoidScene"));
}

class CatchEndTest : public CatchSceneTest, public ::testing::WithParamInterface<bool> {};

// With one catch needed and one life left, a single item over the basket ends the game either way:
// a good one wins, a bad one takes the last life.
TEST_P(CatchEndTest, AfterTheEndCatchesMissesAndSpawnsAreIgnored) {
    const bool win = GetParam();
    game->needCollectToWin = 1;
    game->lives = 1;
    Begin();
    PressStart();
    engine::GameObject* item = Spawn(win, 0, kOverBasket);
    ASSERT_NE(item, nullptr);
    Seconds(kFallSeconds);
    ASSERT_TRUE(game->endGame);
    ASSERT_EQ(win ? WinShown() : LossShown(), true);
    const int lives = game->lives;
    const int goodScore = game->goodScore;
    const int badScore = game->badScore;

    // Even with the clock running again, the ended game stays as it is.
    engine::Time::SetTimeScale(1.0f);
    // A spawn is now due at once, so only the ended state holds it back. No draws are scripted for
    // it either, and an attempt to draw a float would itself fail the test.
    game->nextSpawn = 0.0f;
    Seconds(1.0f);
    EXPECT_TRUE(ActiveItems().empty()) << "no new item";
    auto* element = item->GetComponent<ArcanoidGameElement>();
    game->OnBasketGetElement(element);
    game->OnBottomCatch(element);
    EXPECT_EQ(game->lives, lives);
    EXPECT_EQ(game->goodScore, goodScore);
    EXPECT_EQ(game->badScore, badScore);
    // The item went back to its pool when it was caught. Had either handler call released it
    // again, the inactive count would no longer be 1.
    EXPECT_EQ(element->objectPool.lock()->CountInactive(), 1) << "not returned twice";
}

INSTANTIATE_TEST_SUITE_P(WonOrLost, CatchEndTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Won" : "Lost"; });

// A phone with cut-outs, held either way: items come in from above the screen, are caught only
// clear of the cut-outs and leave below the screen; the end takes away what is still coming in
// (upright, an item under the notch) and leaves what is in play where it hangs.
struct Phone {
    const char* name;
    engine::Vector2 screen;
    engine::ScreenInsets insets;
};

class CatchOnAPhoneTest : public CatchSceneTest, public ::testing::WithParamInterface<Phone> {
  protected:
    void SetUp() override {
        // The screen and insets must be set before the base SetUp, which brings up the scene on
        // them. Set afterwards, they would come too late for the layout.
        screen = GetParam().screen;
        insets = GetParam().insets;
        CatchSceneTest::SetUp();
    }
    // Screen pixels, y up.
    static engine::Vector3 OnScreen(engine::Vector3 world) {
        return engine::Camera::main()->WorldToScreenPoint(world);
    }
};

TEST_P(CatchOnAPhoneTest, ItemsComeInAboveTheScreenAndAreCaughtAndStopOnlyInTheSafeArea) {
    // Screen y runs upwards, so the top inset is taken off the height: 2340 - 132 = 2208 upright,
    // and the full 1080 sideways, where the top inset is zero.
    const float safeTop = screen.y - insets.top;
    Begin();
    PressStart();
    Frames(1);

    // The basket's mouth, where a catch happens, lies inside the safe area.
    const auto* mouth = movement->gameObject()->GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(mouth, nullptr);
    const engine::Vector3 basket = movement->gameObject()->Position();
    const engine::Vector2 half = mouth->Size() * 0.5f;
    const engine::Vector2 centre{basket.x + mouth->Offset().x, basket.y + mouth->Offset().y};
    // The basket is checked at both ends of its travel, maxLeft and maxRight, using the mouth's
    // outer edge on that side. If the extremes are clear of the cut-outs, the places between them
    // are too.
    for (const float side : {-1.0f, 1.0f}) {
        const float x = side > 0 ? movement->maxRight : movement->maxLeft;
        const engine::Vector3 low = OnScreen({x + side * half.x, centre.y - half.y, 0});
        const engine::Vector3 high = OnScreen({x + side * half.x, centre.y + half.y, 0});
        EXPECT_GE(low.x, insets.left);
        EXPECT_LE(low.x, screen.x - insets.right);
        EXPECT_GE(low.y, insets.bottom);
        EXPECT_LE(high.y, safeTop);
    }
    // Missed items leave the floor below the screen, out of sight.
    const auto* floor = floorSensor->gameObject()->GetComponent<engine::BoxCollider2D>();
    // Half the box's height leads from its centre to its top edge, and 0.45 world units are added
    // above that. Even this point must project below pixel 0, the bottom of the screen.
    EXPECT_LT(OnScreen(floorSensor->gameObject()->Position() +
                       engine::Vector3{0, floor->Size().y / 2 + 0.45f, 0})
                  .y,
              0.0f);

    engine::GameObject* inPlay = Spawn(true, 0, kBesideBasket);
    ASSERT_NE(inPlay, nullptr);
    EXPECT_GT(OnScreen(inPlay->Position()).y, screen.y + 20.0f) << "it starts above the screen";
    // The head start separates the two items: the first is well down the screen by the time the
    // second has only just come in at the top.
    Seconds(1.0f);
    engine::GameObject* coming = Spawn(true, 1, -kBesideBasket);
    ASSERT_NE(coming, nullptr);
    // Upright, wait until it falls under the notch.
    for (int frame = 0; frame < 120 && insets.top > 0; ++frame) {
        if (OnScreen(coming->Position()).y < screen.y - 20.0f)
            break;
        Frames(1);
    }
    const float comingAt = OnScreen(coming->Position()).y;
    ASSERT_GT(comingAt, safeTop) << "still above the safe area";
    const engine::Vector3 inPlayAt = inPlay->Position();
    ASSERT_LT(OnScreen(inPlayAt).y, safeTop - 50.0f) << "well in play";

    // Spending the last life directly ends the game at this exact moment, with both items still in
    // the air, one above the safe top and one below it.
    game->lives = 1;
    game->SpendLive();
    ASSERT_TRUE(game->endGame);
    Frames(2);
    EXPECT_FALSE(coming->ActiveSelf()) << "taken away, not left hanging at " << comingAt;
    EXPECT_TRUE(inPlay->ActiveSelf());
    // Exact equality is meant: the clock stands at zero after the end, so the two frames run since
    // then must not move the item at all.
    EXPECT_EQ(inPlay->Position(), inPlayAt) << "what is in play hangs where the end found it";
}

// Upright, the safe area spans x 0 to 1080 and y 63 to 2208. Sideways it spans x 132 to 2208 and y
// 63 to 1080.
INSTANTIATE_TEST_SUITE_P(Phones, CatchOnAPhoneTest,
                         ::testing::Values(Phone{"Upright", {1080, 2340}, {0, 132, 0, 63}},
                                           Phone{"Sideways", {2340, 1080}, {132, 0, 132, 63}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatchSceneTest, PauseTogglesTheClockAndTheOtherControlsLeaveWithTimeRunning) {
    struct Case {
        float before;
        float after;
    };
    // The toggle is not a plain swap of 0 and 1: of the scales tried, those below 1 go to 1, while
    // 1 and 2 go to 0.
    for (const Case c : {Case{0.5f, 1.0f}, Case{1.0f, 0.0f}, Case{0.0f, 1.0f}, Case{2.0f, 0.0f}}) {
        engine::Time::SetTimeScale(c.before);
        game->Pause();
        EXPECT_EQ(engine::Time::TimeScale(), c.after) << "from " << c.before;
    }

    engine::Time::SetTimeScale(1.0f);
    game->OnClickNextLevel();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);

    engine::Time::SetTimeScale(0.0f);
    // The engine's reference turns null when its object is destroyed, which is how the test sees
    // that the scene was rebuilt. The raw game pointer could not tell.
    const engine::Ref<ArcanoidGame> first = game;
    MainController::OnAgainClickButton();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    Frames(1);
    EXPECT_EQ(ActiveScene(), "ArcanoidScene");
    EXPECT_FALSE(first) << "a fresh scene";

    // The old game went with its scene, so the fixture's pointer is aimed at the new one before
    // anything else uses it.
    game = engine::FindObjectOfType<ArcanoidGame>();
    engine::Time::SetTimeScale(0.0f);
    MainController::OnExitClickButton();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    Frames(1);
    EXPECT_EQ(ActiveScene(), "MapScene");
}

// Eleven items are taken before any is returned, so they are eleven distinct objects. They go back
// in the same order, which makes the last of them the one that finds the pool full.
TEST_F(CatchSceneTest, APoolKeepsTenReturnedItemsAndDestroysTheEleventh) {
    Begin();
    const auto pool = game->badItemsPools[0];
    std::vector<engine::Ref<engine::GameObject>> items;
    for (int i = 0; i < 11; ++i)
        items.push_back(pool->Get());
    for (const auto& item : items) {
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->ActiveSelf());
        EXPECT_EQ(item->Parent(), game->gameObject());
    }
    for (const auto& item : items)
        pool->Release(item);
    EXPECT_EQ(pool->CountInactive(), 10);
    // The frame lets the destruction complete, after which the eleventh reference reads as null.
    Frames(1);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(items[static_cast<std::size_t>(i)]) << i;
        EXPECT_FALSE(items[static_cast<std::size_t>(i)]->ActiveSelf()) << i;
    }
    EXPECT_FALSE(items[10]) << "the eleventh is destroyed";
}

TEST_F(CatchSceneTest, DestroyingTheGameDisposesItsPoolsAndLetsGoOfTheSensors) {
    Begin();
    PressStart();
    engine::GameObject* falling = Spawn(true, 0, kOverBasket);
    // The first item is still in play, so the same pool has to supply a second object. Handing
    // that one to the basket handler leaves one item falling and one inactive in the pool.
    engine::GameObject* caught = Spawn(true, 0, kBesideBasket);
    ASSERT_NE(falling, nullptr);
    ASSERT_NE(caught, nullptr);
    game->OnBasketGetElement(caught->GetComponent<ArcanoidGameElement>());
    engine::Ref<engine::GameObject> fallingRef = falling;
    engine::Ref<engine::GameObject> kept = caught;
    // This raw pointer is usable after the game is destroyed only because the falling item
    // survives, which is asserted before the pointer is followed.
    auto* fallingElement = falling->GetComponent<ArcanoidGameElement>();

    engine::DestroyImmediate(game);
    Frames(1);
    EXPECT_FALSE(kept) << "the inactive item went with the pool";
    ASSERT_TRUE(fallingRef) << "an item in play stays in the scene";
    // The element's weak link has expired, so the game was the pool's last owner and an item left
    // in play does not keep it alive.
    EXPECT_TRUE(fallingElement->objectPool.expired());
    EXPECT_EQ(basketSensor->OnTriggerElement.Count(), 0u);
    EXPECT_EQ(floorSensor->OnTriggerElement.Count(), 0u);
    // The item still falls and meets the sensors, which nobody listens to any more.
    Seconds(kFallSeconds);
    EXPECT_TRUE(fallingRef);
}

// The scene is left in a mixed state, with one item returned to its pool and two in the air, so
// unloading has to deal with both kinds.
TEST_F(CatchSceneTest, LeavingTheSceneWithItemsInPlayAndInThePoolsIsClean) {
    Begin();
    PressStart();
    engine::GameObject* caught = Spawn(false, 1, kOverBasket);
    Spawn(true, 1, kBesideBasket);
    Spawn(true, 0, -kBesideBasket);
    ASSERT_NE(caught, nullptr);
    game->OnBasketGetElement(caught->GetComponent<ArcanoidGameElement>());
    Frames(2);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("MapScene"));
    Frames(2);
    EXPECT_EQ(engine::FindObjectOfType<ArcanoidGame>(), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<ArcanoidGameElement>(), nullptr);
}

TEST_F(CatchSceneTest, TheWinPopupsNextActionOpensTheCatchDialog) {
    game->needCollectToWin = 1;
    Begin();
    PressStart();
    ASSERT_NE(Spawn(true, 0, kOverBasket), nullptr);
    // The win comes from a real fall, and the button is then tapped through the pointer, so the
    // whole path from catch to dialog is covered.
    Seconds(kFallSeconds);
    ASSERT_TRUE(WinShown());
    ASSERT_TRUE(engine::ScriptedPointer::TapOn("WinNextButton"));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // The scene change takes time to play out, and the clock, stopped by the win, has to be
    // running again first, as the line above checks.
    Seconds(1.5f);
    EXPECT_EQ(ActiveScene(), "ArcanoidCutScene");
}

}  // namespace
}  // namespace catch_test
