#pragma once
// Label: rich text inside the object's rectangle, wrapped at spaces and aligned. Font sizes are
// in canvas units, so text scales with the canvas.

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

    /// The lines the text is broken into for this rectangle and scale, measured by `device`.
    std::vector<RichText::Line> LayoutLines(RenderDevice& device, const UiDrawContext& ctx) const;
    void DrawUi(const UiDrawContext& ctx) const override;
    const char* TypeName() const override { return "Label"; }
    void Describe(StateWriter& out) const override;

  private:
    std::string text_;
};

}  // namespace engine
