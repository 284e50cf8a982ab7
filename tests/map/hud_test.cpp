/*
 * Checks the coin and heart counters, which follow values through events, and the components that
 * fit the camera or a background to the screen. The counter tests change a value or raise an event
 * and read the label. The camera tests size the screen, run a frame so the component takes that
 * view as its design, then resize and run another frame to see the adjustment.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "MapFixture.h"
#include "engine/ui/Label.h"
#include "popups/CameraScreenResolution.h"
#include "popups/CoinCountPanel.h"
#include "popups/HeartCountPanel.h"
#include "popups/Scaler.h"
#include "popups/ScreenSize.h"

namespace map_test {
namespace {

using engine::GameObject;
using engine::Vector2;

// A counter that shows its numbers its own way: the listeners must reach the override.
class DoubledCoins : public engine::ComponentT<DoubledCoins, CoinCountPanel> {
  public:
    // The qualified call runs the base version directly; an unqualified one would call this
    // override again without end.
    void OnCountChanged(int score) override { CountPanel::OnCountChanged(score * 2); }
};

class HudTest : public GameTest {
  protected:
    template <class Panel>
    Panel* MakePanel(const std::string& sceneText) {
        // The label is assigned before any frame runs, so the panel has somewhere to write when it
        // first updates. The scene text shows whether the panel has written at all.
        GameObject* go = GameObject::Create("Counter");
        auto* label = go->AddComponent<engine::Label>();
        label->SetText(sceneText);
        auto* panel = go->AddComponent<Panel>();
        panel->glyphText = label;
        return panel;
    }
};

TEST_F(HudTest, CoinCounterShowsTheBalanceAtOnceAndFollowsEveryAssignment) {
    data->SetMoney(120);
    auto* panel = MakePanel<CoinCountPanel>("coins");
    Frames(1);
    EXPECT_EQ(panel->glyphText->text(), "120");

    data->SetMoney(3120);
    EXPECT_EQ(panel->glyphText->text(), "3120");
    panel->glyphText->SetText("scribbled");
    // Assigning an equal balance must still notify the listeners, otherwise "scribbled" would stay
    // on the label.
    data->SetMoney(3120);
    EXPECT_EQ(panel->glyphText->text(), "3120") << "the same value is shown again";

    engine::DestroyImmediate(panel->gameObject());
    // A destroyed panel must leave no listener behind, since the next assignment would then call
    // into an object that is gone.
    EXPECT_EQ(data->OnChangeCountMoney.Count(), 0u);
    data->SetMoney(5);
}

TEST_F(HudTest, CounterListenersReachAnOverride) {
    data->SetMoney(10);
    auto* panel = MakePanel<DoubledCoins>("");
    Frames(1);
    EXPECT_EQ(panel->glyphText->text(), "20");
    // A listener tied to the base method would show 21 here instead of 42.
    data->SetMoney(21);
    EXPECT_EQ(panel->glyphText->text(), "42");
}

TEST_F(HudTest, HeartCounterKeepsItsSceneTextUntilAGameReports) {
    auto* panel = MakePanel<HeartCountPanel>("hearts");
    Frames(3);
    EXPECT_EQ(panel->glyphText->text(), "hearts");
    // Hearts have no stored value to show at the start, so the label changes only when the event
    // is raised. Zero is shown as "0", not as an empty label.
    controller->OnChangeCountHearts.Raise(3);
    EXPECT_EQ(panel->glyphText->text(), "3");
    controller->OnChangeCountHearts.Raise(0);
    EXPECT_EQ(panel->glyphText->text(), "0");
    engine::DestroyImmediate(panel->gameObject());
    EXPECT_EQ(controller->OnChangeCountHearts.Count(), 0u);
}

// Camera designed with size 5 on a 16:9 screen (half-width 8.89), then shown on other shapes.
struct FitCase {
    const char* name;
    Vector2 screen;
    // -1 keeps the bottom edge of the view in place, 0 the centre and 1 the top edge. When the
    // height is kept instead of the width, 1 keeps the right edge.
    int adaptPosition;
    float size;
    float y;
};

class CameraFitTest : public HudTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(CameraFitTest, KeepingTheWidthOnAnotherScreenShape) {
    const FitCase& c = GetParam();
    backend->Resize({1600, 900});
    engine::Camera* camera = MakeCamera(5.0f, {0, 0, -10});
    auto* fit = GameObject::Create("Fit")->AddComponent<CameraScreenResolution>();
    fit->adaptPosition = c.adaptPosition;
    // This frame must run at 1600x900, before the resize, so that the designed width is taken from
    // that shape.
    Frames(1);
    backend->Resize(c.screen);
    Frames(1);
    EXPECT_NEAR(camera->orthographicSize(), c.size, 0.005f);
    EXPECT_NEAR(camera->gameObject()->Position().y, c.y, 0.005f);
    EXPECT_FLOAT_EQ(camera->gameObject()->Position().z, -10.0f);
    // The designed width is what the screen shows, whatever its shape.
    EXPECT_NEAR(camera->orthographicSize() * camera->aspect(), 8.889f, 0.005f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CameraFitTest,
    ::testing::Values(FitCase{"FourThirdsBottom", {1200, 900}, -1, 6.667f, 1.667f},
                      FitCase{"FourThirdsCentred", {1200, 900}, 0, 6.667f, 0.0f},
                      FitCase{"FourThirdsTop", {1200, 900}, 1, 6.667f, -1.667f},
                      FitCase{"Square", {900, 900}, -1, 8.889f, 3.889f},
                      FitCase{"TallPhone", {1950, 900}, 0, 4.103f, 0.0f},
                      FitCase{"Designed", {1600, 900}, -1, 5.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudTest, CameraFitKeepsTheSizeAndMovesADesignedHeightToZero) {
    backend->Resize({1600, 900});
    engine::Camera* camera = MakeCamera(5.0f, {2, 3, -10});
    auto* fit = GameObject::Create("Fit")->AddComponent<CameraScreenResolution>();
    fit->adaptPosition = -1;
    Frames(1);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 5.0f);
    // The height is set from the change in size, which is zero on the designed screen, and not
    // added to the camera's own 3. The other two coordinates stay as they were.
    EXPECT_EQ(camera->gameObject()->Position(), (engine::Vector3{2, 0, -10}));
}

TEST_F(HudTest, CameraFitKeepingTheHeightMovesSideways) {
    backend->Resize({1600, 900});
    engine::Camera* camera = MakeCamera(5.0f, {0, 1, -10});
    auto* fit = GameObject::Create("Fit")->AddComponent<CameraScreenResolution>();
    fit->maintainWidth = false;
    fit->adaptPosition = 1;
    Frames(1);
    backend->Resize({1200, 900});
    Frames(1);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 5.0f);
    // Right edge kept: 8.889 - 5 * 4/3.
    EXPECT_NEAR(camera->gameObject()->Position().x, 2.222f, 0.005f);
    EXPECT_FLOAT_EQ(camera->gameObject()->Position().y, 1.0f);
}

TEST_F(HudTest, ScreenSizeAndABackgroundScaledToTheViewsWidth) {
    backend->Resize({1600, 900});
    MakeCamera(5.0f, {0, 0, -10});
    // The view is twice the camera's size high, 2 * 5 = 10, and 10 * 16 / 9 = 17.778 wide.
    EXPECT_NEAR(ScreenSize::GetScreenToWorldWidth(), 17.778f, 0.005f);
    EXPECT_NEAR(ScreenSize::GetScreenToWorldHeight(), 10.0f, 0.005f);

    GameObject* background = GameObject::Create("Background");
    background->AddComponent<Scaler>();
    Frames(1);
    const engine::Vector3 s = background->LocalScale();
    EXPECT_NEAR(s.x, 0.926f, 0.0005f);
    EXPECT_FLOAT_EQ(s.y, s.x);
    EXPECT_FLOAT_EQ(s.z, s.x);

    // The view is now only 13.333 wide, so scaling again in proportion would give about 0.694.
    backend->Resize({1200, 900});
    Frames(1);
    EXPECT_NEAR(background->LocalScale().x, 0.926f, 0.0005f) << "scaled once only";
}

}  // namespace
}  // namespace map_test
