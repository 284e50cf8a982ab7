#pragma once
// Label: rich text inside the object's rectangle, wrapped at spaces and aligned. Font sizes are
// in canvas units, so text scales with the canvas.
//
// A label that does not fit its rectangle at its font size first shrinks, keeping its lines,
// down to a floor (minFontSize); if it still does not fit there it wraps at spaces, at the
// largest size from the floor up that holds whole words; failing that it goes below the floor,
// breaking words if it must. It never draws outside its rectangle: text that fits at no size
// is clipped to it. Text that fits as laid out at its own size is left alone, and a rectangle
// with room for two lines or more wraps at the label's own size before anything shrinks.

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine {

enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
};

class Label : public ComponentT<Label, Graphic> {
  public:
    Label() { raycastTarget = false; }
    Label(const Label&) = default;

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    float fontSize = 36.0f;
    bool bold = false;
    bool italic = false;
    bool richText = true;
    bool enableWordWrapping = true;
    TextAlignment alignment = TextAlignment::TopLeft;
    /// Extra distance between lines, in canvas units.
    float lineSpacing = 0.0f;
    /// Shrink (then wrap) text that does not fit the rectangle.
    bool shrinkToFit = true;
    /// The size shrinking stops at before the text wraps; 0 means kFloorShare of fontSize.
    float minFontSize = 0.0f;
    static constexpr float kFloorShare = 0.6f;

    /// The lines the text is broken into for this rectangle and scale, measured by `device`,
    /// at the size the label fits at.
    const std::vector<RichText::Line>& LayoutLines(RenderDevice& device,
                                                   const UiDrawContext& ctx) const;
    /// The font size (canvas units) the label is drawn at in this rectangle.
    float FittedFontSize(RenderDevice& device, const UiDrawContext& ctx) const;
    /// Where the text draws for this rectangle and scale: the block of its lines, aligned in
    /// the rectangle (pixels, like ctx.rect). Empty text gives an empty rectangle.
    Rect TextRect(RenderDevice& device, const UiDrawContext& ctx) const;
    void DrawUi(const UiDrawContext& ctx) const override;
    const char* TypeName() const override { return "Label"; }
    void Describe(StateWriter& out) const override;

  private:
    struct Fit {
        float factor = 1.0f;  // of fontSize
        bool wrap = true;     // breaks lines at spaces to the rectangle's width
        bool clipped = false;
    };
    Fit FitIn(RenderDevice& device, const UiDrawContext& ctx) const;
    std::vector<RichText::Line> Lines(RenderDevice& device, const UiDrawContext& ctx, float factor,
                                      bool wrap) const;
    Rect BlockRect(const std::vector<RichText::Line>& lines, const UiDrawContext& ctx,
                   float factor) const;

    std::string text_;
    // The last fit, kept while text, size and rectangle stay the same (measuring is not free).
    struct FitKey {
        std::string text;
        Vector2 box;
        float scale = 0.0f;
        float fontSize = 0.0f;
        float minFontSize = 0.0f;
        float lineSpacing = 0.0f;
        bool bold = false;
        bool italic = false;
        bool richText = false;
        bool wrap = false;
        bool shrink = false;
        bool operator==(const FitKey&) const = default;
    };
    mutable FitKey fitKey_;
    mutable Fit fit_;
    // The lines laid out for that fit: every frame recorded draws them again.
    mutable std::vector<RichText::Line> lines_;
    mutable bool linesLaidOut_ = false;
};

}  // namespace engine
