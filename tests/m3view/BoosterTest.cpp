// Booster buttons: selection with its tip and pulse, deselection, an empty booster, spending
// one on a cell (effect, count label, the move it costs).

#include "ViewFixture.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

namespace m3viewtest {
namespace {

// Clicks booster buttons and taps cells on a running level, then compares the field's public state
// with what each step should leave. The fixture starts the level before every test, and spending
// takes two calls in order: OnBoosterClick with the type's number, then Tap on a cell. Checks
// placed before PlayOut concern what changes at once, those after it what holds when the
// animations have finished. The board below has no three equal neighbours in a row or column, so
// nothing matches before a test acts.
const std::vector<std::string> kField = {"1 2 1 4", "2 1 3 5", "3 4 5 2", "4 5 2 3"};

class BoosterTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        StartLevel(kField, {MakeTarget(TargetType::Element, 1, 10)});
    }
    bool TipShown(BoosterType type) const {
        switch (type) {
            case BoosterType::OneElement:
                return field->boosterOneSelectTip->gameObject()->ActiveSelf();
            case BoosterType::VerticalCol:
                return field->boosterVerticalLineTip->gameObject()->ActiveSelf();
            case BoosterType::MixField:
                return field->boosterMixFieldTip->gameObject()->ActiveSelf();
        }
        return false;
    }
    // The type's number is the index, so boostersImages must be in enum order and hold all three
    // pictures; calling this after clearing the list would read out of bounds.
    engine::GameObject* Image(BoosterType type) const {
        return field->boostersImages[static_cast<std::size_t>(type)]->gameObject();
    }
};

TEST_F(BoosterTest, SelectingShowsOnlyItsTipAndPulsesItsPicture) {
    for (BoosterType type :
         {BoosterType::OneElement, BoosterType::VerticalCol, BoosterType::MixField}) {
        SCOPED_TRACE(static_cast<int>(type));
        field->OnBoosterClick(static_cast<int>(type));
        EXPECT_TRUE(field->isBoosterSelected);
        EXPECT_EQ(field->selectedBooster, type);
        for (BoosterType other :
             {BoosterType::OneElement, BoosterType::VerticalCol, BoosterType::MixField})
            EXPECT_EQ(TipShown(other), other == type);
        Seconds(0.3f);
        EXPECT_NE(Image(type)->LocalPosition().y, 0.0f) << "the picture hops";
    }
    // Choosing another booster sent the previous picture home.
    EXPECT_FLOAT_EQ(Image(BoosterType::OneElement)->LocalPosition().y, 0.0f);
    // MixField was chosen last, so only its picture may still be away from zero.
    EXPECT_FLOAT_EQ(Image(BoosterType::VerticalCol)->LocalPosition().y, 0.0f);
}

TEST_F(BoosterTest, TappingTheSelectedButtonAgainDeselectsAndReturnsThePicture) {
    field->OnBoosterClick(1);
    Seconds(0.4f);
    field->OnBoosterClick(1);
    EXPECT_FALSE(field->isBoosterSelected);
    EXPECT_FALSE(field->boosterSelectedTween.IsActive());
    EXPECT_FALSE(TipShown(BoosterType::VerticalCol));
    // No time passes after the second click, so the picture must jump home at once rather than
    // glide back.
    const engine::Vector3 p = Image(BoosterType::VerticalCol)->LocalPosition();
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
}

TEST_F(BoosterTest, AnEmptyBoosterOnlyHidesTheTips) {
    field->OnBoosterClick(0);
    field->boosters[BoosterType::MixField] = 0;
    // The refused click hides even the tip of OneElement, which stays selected and keeps pulsing.
    field->OnBoosterClick(2);
    for (BoosterType type :
         {BoosterType::OneElement, BoosterType::VerticalCol, BoosterType::MixField})
        EXPECT_FALSE(TipShown(type));
    EXPECT_TRUE(field->isBoosterSelected);
    EXPECT_EQ(field->selectedBooster, BoosterType::OneElement);
    EXPECT_TRUE(field->boosterSelectedTween.IsPlaying());
    // A booster type the field has no count for is just as empty.
    field->boosters.erase(BoosterType::VerticalCol);
    field->OnBoosterClick(1);
    EXPECT_EQ(field->selectedBooster, BoosterType::OneElement);
}

TEST_F(BoosterTest, SpendingABoosterCostsAMoveSpawnsItsEffectAndEmptiesIt) {
    struct Case {
        BoosterType type;
        const char* effect;
        // OneElement takes both coordinates from the cell, VerticalCol only x (1.0, with y from
        // the point), and MixField neither, so its effect lands at the point wherever the tap
        // falls.
        engine::Vector3 at;  // from the tapped cell (3,3) and the point (1.5, -0.5)
    };
    // The view stands at (-2, 2): cell (3, 3) is at world (1, -1).
    const Case cases[] = {
        {BoosterType::OneElement, "HitEffect", {1.0f, -1.0f, 0.0f}},
        {BoosterType::VerticalCol, "LightEffect", {1.0f, -0.5f, 0.0f}},
        {BoosterType::MixField, "TornadoEffect", {1.5f, -0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        // The cases share one level and the moves keep falling, so the count is read afresh for
        // each.
        const int movesBefore = field->moves;
        field->OnBoosterClick(static_cast<int>(c.type));
        Tap(3, 3);
        // The booster uses up the tap, so the cell is not selected as well.
        EXPECT_FALSE(FrameShown(Cell(3, 3)));
        EXPECT_FALSE(field->isBoosterSelected);
        EXPECT_EQ(field->boosters[c.type], 0);
        EXPECT_FALSE(field->boosterSelectedTween.IsActive());
        EXPECT_EQ(field->moves, movesBefore - 1);
        engine::Label* label =
            c.type == BoosterType::OneElement    ? field->boosterOneSelectCount.Get()
            : c.type == BoosterType::VerticalCol ? field->boosterVerticalLineCount.Get()
                                                 : field->boosterMixFieldCount.Get();
        EXPECT_EQ(label->text(), "0");
        engine::GameObject* effect = engine::FindGameObject(c.effect);
        ASSERT_NE(effect, nullptr);
        EXPECT_NEAR(effect->Position().x, c.at.x, 1e-4f);
        EXPECT_NEAR(effect->Position().y, c.at.y, 1e-4f);
        EXPECT_FLOAT_EQ(effect->LocalEulerAngles().z, 30.0f);
        engine::DestroyImmediate(effect);
        // Letting the animations end first means the refused click below comes from the empty
        // count, not from a sequence still playing.
        PlayOut();
        // Spent: its button does nothing more.
        field->OnBoosterClick(static_cast<int>(c.type));
        EXPECT_FALSE(field->isBoosterSelected);
    }
}

// A used-up booster's button and picture are greyed (from the start when it starts at 0); the
// tip of a booster goes as soon as it is spent.
TEST_F(BoosterTest, SpentBoostersAreGreyedAndTheirTipGoesWithTheSpend) {
    // Gives two colours per booster in type order, the picture's and then its parent button's:
    // entries 0 and 1 are OneElement, 2 and 3 VerticalCol, 4 and 5 MixField.
    const auto tints = [this] {
        std::vector<engine::Color> out;
        for (const auto& rect : field->boostersImages) {
            out.push_back(rect->gameObject()->GetComponent<engine::Image>()->color());
            out.push_back(rect->gameObject()->Parent()->GetComponent<engine::Image>()->color());
        }
        return out;
    };
    const engine::Color white = engine::Color::White();
    const engine::Color grey{engine::Selectable::kDisabledTint, engine::Selectable::kDisabledTint,
                             engine::Selectable::kDisabledTint, engine::Selectable::kDisabledAlpha};
    EXPECT_EQ(tints(), std::vector<engine::Color>(6, white));

    field->OnBoosterClick(1);
    ASSERT_TRUE(TipShown(BoosterType::VerticalCol));
    Tap(3, 3);
    EXPECT_FALSE(TipShown(BoosterType::VerticalCol));
    EXPECT_EQ(tints(), (std::vector<engine::Color>{white, white, grey, grey, white, white}));
    PlayOut();

    // A booster with uses left keeps its colour after a spend.
    field->boosters[BoosterType::OneElement] = 2;
    // One of the two uses goes, so entries 0 and 1 stay white while VerticalCol remains grey from
    // its earlier spend.
    field->OnBoosterClick(0);
    Tap(2, 2);
    EXPECT_FALSE(TipShown(BoosterType::OneElement));
    EXPECT_EQ(tints(), (std::vector<engine::Color>{white, white, grey, grey, white, white}));
    PlayOut();

    // The level is rebuilt step by step because the count has to be zero before StartMatch3Game
    // runs; the grey must then appear without any click.
    Fresh();
    model = MakeModel(kField);
    MakeView();
    field->boosters[BoosterType::MixField] = 0;
    Frames(1);
    field->StartMatch3Game(model, {});
    EXPECT_EQ(tints(), (std::vector<engine::Color>{white, white, white, white, grey, grey}));
}

TEST_F(BoosterTest, OneElementRemovesTheTappedElementAndTheColumnFalls) {
    // One removed piece leaves one gap, so one refill is enough. The last column reads 4 5 2 3
    // downwards; losing the 3 and gaining a 1 on top makes it 1 4 5 2.
    generator->refills = {1};
    field->OnBoosterClick(0);
    Tap(3, 3);
    PlayOut();
    EXPECT_EQ(CellPicture(),
              (std::vector<std::string>{"1 2 1 1", "2 1 3 4", "3 4 5 5", "4 5 2 2"}));
}

TEST_F(BoosterTest, ACellSelectedBeforeTheBoosterKeepsItsFrame) {
    Tap(0, 0);
    ASSERT_TRUE(FrameShown(Cell(0, 0)));
    field->OnBoosterClick(0);
    Tap(3, 3);
    EXPECT_TRUE(FrameShown(Cell(0, 0)));
    // The frame and the stored selection are separate: the reference is empty after the spend
    // although the frame still shows.
    EXPECT_FALSE(field->firstSelectedCell);
    EXPECT_EQ(field->boosters[BoosterType::OneElement], 0);
}

TEST_F(BoosterTest, WithoutLabelsOrPicturesTheBoosterStillWorks) {
    field->boostersImages.clear();
    field->boosterOneSelectCount = nullptr;
    field->OnBoosterClick(0);
    EXPECT_TRUE(field->isBoosterSelected);
    // With no picture to move, selecting starts no pulse tween.
    EXPECT_FALSE(field->boosterSelectedTween.IsActive());
    Tap(3, 3);
    EXPECT_EQ(field->boosters[BoosterType::OneElement], 0);
    // The level starts with 20 moves, and the spend is charged even though no effect appears.
    EXPECT_EQ(field->moves, 19);
    EXPECT_EQ(engine::FindGameObject("HitEffect"), nullptr);
}

}  // namespace
}  // namespace m3viewtest
