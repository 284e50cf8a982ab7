#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PresentFixture.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace present_test {
namespace {

using engine::GameObject;
using engine::Label;
using engine::TextAlignment;

class LabelTest : public PresentTest {
  protected:
    // A 300x200 canvas-unit label in the middle of the screen: 200x133.3 pixels from (540, 293.3).
    Label* MakeLabel(const std::string& text, TextAlignment alignment) {
        GameObject* go = MakeRect("Text", MakeCanvas(), {0, 0}, {300, 200});
        auto* label = go->AddComponent<Label>();
        label->fontSize = 36;  // 24 px: 12 px a character on the null device, lines of 30 px
        label->alignment = alignment;
        label->SetText(text);
        return label;
    }
    const std::vector<engine::NullRenderDevice::TextDraw>& Draw() {
        engine::NullBackend::RunFrames(1);
        return backend->render.Texts();
    }
};

TEST_F(LabelTest, WrapsInsideItsRectangleAndAligns) {
    struct Case {
        TextAlignment alignment;
        float firstX, secondX, top;
    };
    // "hello world" is 132 px, "again" 60 px; the two lines are 60 px high.
    const Case cases[] = {
        {TextAlignment::TopLeft, 540, 540, 293.333f},
        {TextAlignment::Center, 540 + 34, 540 + 70, 293.333f + 36.667f},
        {TextAlignment::BottomRight, 540 + 68, 540 + 140, 293.333f + 73.333f},
    };
    for (const Case& c : cases) {
        SetUp();
        MakeLabel("hello world again", c.alignment);
        const auto& texts = Draw();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, "hello world");
        EXPECT_EQ(texts[1].text, "again");
        EXPECT_NEAR(texts[0].topLeft.x, c.firstX, 0.01f);
        EXPECT_NEAR(texts[1].topLeft.x, c.secondX, 0.01f);
        EXPECT_NEAR(texts[0].topLeft.y, c.top, 0.01f);
        EXPECT_NEAR(texts[1].topLeft.y - texts[0].topLeft.y, 30, 0.01f);
        EXPECT_EQ(texts[0].style.pixelSize, 24);
    }
}

// The lines are kept from frame to frame, and laid out anew when what they depend on changes.
TEST_F(LabelTest, AChangedTextSizeOrRectangleIsLaidOutAnew) {
    Label* label = MakeLabel("hello world again", TextAlignment::TopLeft);
    const auto lines = [&] {
        std::vector<std::string> out;
        for (const auto& t : Draw())
            out.push_back(t.text + "@" + std::to_string(t.style.pixelSize));
        return out;
    };
    using Lines = std::vector<std::string>;
    EXPECT_EQ(lines(), (Lines{"hello world@24", "again@24"}));
    EXPECT_EQ(lines(), (Lines{"hello world@24", "again@24"}));
    label->SetText("again hello");
    EXPECT_EQ(lines(), (Lines{"again hello@24"}));
    label->fontSize = 18;  // 12 px
    EXPECT_EQ(lines(), (Lines{"again hello@12"}));
    label->fontSize = 36;
    label->gameObject()->GetComponent<engine::RectTransform>()->SetSizeDelta({120, 200});  // 80 px
    EXPECT_EQ(lines(), (Lines{"again@24", "hello@24"}));
}

TEST_F(LabelTest, DrawsStyledRunsOfTheSpeakerLine) {
    Label* label = MakeLabel("<u><b>Ана: </u></b>Сәлам!", TextAlignment::TopLeft);
    label->SetColor(engine::Color::FromRgb(0x102030));
    const auto& texts = Draw();
    // The name and colon underlined, the space after them bold only, then the phrase.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "Ана:");
    EXPECT_TRUE(texts[0].style.bold);
    EXPECT_TRUE(texts[0].style.underline);
    EXPECT_EQ(texts[1].text, " ");
    EXPECT_TRUE(texts[1].style.bold && !texts[1].style.underline);
    EXPECT_EQ(texts[2].text, "Сәлам!");
    EXPECT_FALSE(texts[2].style.bold || texts[2].style.underline);
    // Five characters of bold (0.6 x 24 px) before the phrase, counted in letters, not bytes.
    EXPECT_NEAR(texts[2].topLeft.x - texts[0].topLeft.x, 5 * 14.4f, 0.01f);
    EXPECT_EQ(texts[2].style.color, engine::Color::FromRgb(0x102030));
}

TEST_F(LabelTest, FollowsTheCanvasScaleAndTheRichColour) {
    Label* label =
        MakeLabel("<color=#ff0000>red</color> <size=72>big</size>", TextAlignment::TopLeft);
    backend->Resize({1920, 1080});  // canvas scale 1
    const auto& texts = Draw();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].style.color, engine::Color::FromRgb(0xFF0000));
    EXPECT_EQ(texts[0].style.pixelSize, 36);
    EXPECT_EQ(texts[2].style.pixelSize, 72);
    // Runs of different sizes share the line's bottom.
    EXPECT_NEAR(texts[0].topLeft.y + 36 * 1.25f, texts[2].topLeft.y + 72 * 1.25f, 0.01f);

    label->richText = false;
    label->enableWordWrapping = false;  // tags as text are wider than the rectangle
    const auto& plain = Draw();
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].text, "<color=#ff0000>red</color> <size=72>big</size>");
}

// Fitting measured straight on the null device (12 px a character at 24 px, lines of 30 px).
TEST_F(LabelTest, ShrinksThenWrapsAndNeverLeavesItsRectangle) {
    struct Case {
        const char* what;
        const char* text;
        engine::Vector2 box;     // pixels
        float minSize, maxSize;  // the size it is drawn at, in font units (36 = 24 px)
        int lines;
    };
    const Case cases[] = {
        {"fits as it is", "hello", {200, 40}, 36, 36, 1},
        // 17 characters are 204 px at full size: one pixel too many for the box.
        {"a one-line box shrinks the line", "hello world again", {200, 40}, 33, 35.9f, 1},
        {"a two-line box wraps first", "hello world again", {200, 70}, 36, 36, 2},
        // 35 characters on one line would need 12 px; the floor is 0.6 x 24 = 14.4 px.
        {"below the floor on one line it wraps",
         "aaaaa bbbbb ccccc ddddd eeeee fffff",
         {200, 40},
         21.6f,
         36,
         2},
        {"a word too long for the floor goes below it",
         "abcdefghijklmnopqrstuvwxyz",
         {150, 40},
         1,
         21.6f,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Label* label = MakeLabel(c.text, TextAlignment::Center);
        engine::UiDrawContext ctx;
        ctx.device = &backend->render;
        ctx.rect = {10, 20, c.box.x, c.box.y};
        ctx.pixelScale = {2.0f / 3.0f, 2.0f / 3.0f};  // the fixture's canvas: 36 units = 24 px
        const float size = label->FittedFontSize(backend->render, ctx);
        EXPECT_GE(size, c.minSize);
        EXPECT_LE(size, c.maxSize);
        EXPECT_EQ(label->LayoutLines(backend->render, ctx).size(),
                  static_cast<std::size_t>(c.lines));
        const engine::Rect text = label->TextRect(backend->render, ctx);
        EXPECT_GE(text.x, ctx.rect.x - 0.5f);
        EXPECT_GE(text.y, ctx.rect.y - 0.5f);
        EXPECT_LE(text.x + text.width, ctx.rect.x + ctx.rect.width + 0.5f);
        EXPECT_LE(text.y + text.height, ctx.rect.y + ctx.rect.height + 0.5f);
    }
}

TEST_F(LabelTest, TextThatFitsAtNoSizeIsClippedToItsRectangle) {
    Label* label = MakeLabel("much too much text for a sliver", TextAlignment::TopLeft);
    label->gameObject()->GetComponent<engine::RectTransform>()->SetSizeDelta({300, 1});
    const auto& texts = Draw();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].style.pixelSize, 1);
    engine::UiDrawContext ctx;
    ctx.rect = {0, 0, 200, 0.5f};
    ctx.pixelScale = {2.0f / 3.0f, 2.0f / 3.0f};
    const engine::Rect r = label->TextRect(backend->render, ctx);
    EXPECT_LE(r.height, 0.5f);
    EXPECT_LE(r.width, 200.0f);

    // Switched off, the label draws at its own size whatever the rectangle.
    label->shrinkToFit = false;
    EXPECT_EQ(Draw()[0].style.pixelSize, 24);
}

}  // namespace
}  // namespace present_test
