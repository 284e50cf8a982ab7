// A tap handler or a button listener that throws is logged with its object; the other
// components of the tapped object still get the tap, and later taps work.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "PresentFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace present_test {
namespace {

using engine::GameObject;
using engine::Log;
using engine::ScriptedPointer;

// Throws on both press and click, so each delivery has to contain the error for itself. The type
// name is overridden because the tests look for it in the log.
struct ThrowingTap : engine::ComponentT<ThrowingTap> {
    const char* TypeName() const override { return "ThrowingTap"; }
    void OnPointerDown(const engine::PointerEventData&) override {
        throw std::runtime_error("down boom");
    }
    void OnPointerClick(const engine::PointerEventData&) override {
        throw std::runtime_error("click boom");
    }
};

// Updates are counted as well, to show that frames still run normally after a throw.
struct TapCount : engine::ComponentT<TapCount> {
    int downs = 0, clicks = 0, updates = 0;
    void OnPointerDown(const engine::PointerEventData&) override { ++downs; }
    void OnPointerClick(const engine::PointerEventData&) override { ++clicks; }
    void Update() override { ++updates; }
};

class TapErrorTest : public PresentTest {
  protected:
    void SetUp() override {
        PresentTest::SetUp();
        Log::SetEcho(false);
        // Emptied so that the error checks cannot match messages from earlier tests.
        Log::Clear();
        MakeCamera();
    }
    void TearDown() override {
        PresentTest::TearDown();
        // Echo is switched off for the expected errors and must come back on for later tests in
        // the same process.
        Log::SetEcho(true);
    }
    int escaped = 0;
    // Counts an exception that gets out of the tap instead of letting it end the test, so the
    // later checks still run and report.
    void Tap(GameObject* go) {
        try {
            EXPECT_TRUE(ScriptedPointer::TapOn(go));
        } catch (const std::exception&) {
            ++escaped;
        }
    }
};

TEST_F(TapErrorTest, AThrowingTapHandlerLeavesTheOtherHandlersTheirTap) {
    GameObject* cell = MakeWorldTarget("Cell", {0, 0, 0});
    // Added before the counter, so that a throw which stopped delivery would leave the counts
    // short.
    cell->AddComponent<ThrowingTap>();
    auto* count = cell->AddComponent<TapCount>();
    Tap(cell);
    Tap(cell);
    EXPECT_EQ(escaped, 0);
    EXPECT_EQ(count->downs, 2);
    EXPECT_EQ(count->clicks, 2);
    // One update for each tap.
    EXPECT_EQ(count->updates, 2);
    EXPECT_TRUE(Log::ContainsError("OnPointerDown of 'Cell' (ThrowingTap)"));
    EXPECT_TRUE(Log::ContainsError("OnPointerClick of 'Cell' (ThrowingTap)"));
    EXPECT_TRUE(Log::ContainsError("click boom"));
}

TEST_F(TapErrorTest, AThrowingButtonListenerIsLoggedWithTheButton) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = MakeImage("PlayButton", canvas, {0, 0}, {300, 150});
    auto* button = go->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.Add([&] {
        ++clicks;
        // Thrown after counting, so two clicks prove that the listener stays attached after its
        // first failure.
        throw std::runtime_error("listener boom");
    });
    auto* count = go->AddComponent<TapCount>();
    Tap(go);
    Tap(go);
    EXPECT_EQ(escaped, 0);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(count->clicks, 2);
    // The listener runs inside the button's own click handler, so the log names the Button
    // component.
    EXPECT_TRUE(Log::ContainsError("OnPointerClick of 'PlayButton' (Button)"));
    EXPECT_TRUE(Log::ContainsError("listener boom"));
}

}  // namespace
}  // namespace present_test
