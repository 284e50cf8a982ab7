#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderDevice.h"

namespace engine {
namespace {

TextStyle StyleFor(const RichStyle& s, float labelSize, float pixelScale, Color color) {
    TextStyle t;
    const float size = s.size > 0 ? s.size : labelSize;
    t.pixelSize = std::max(1, static_cast<int>(std::lround(size * pixelScale)));
    t.bold = s.bold;
    t.italic = s.italic;
    t.underline = s.underline;
    t.color = color;
    return t;
}

// 0 = start, 0.5 = middle, 1 = end of the free room, per axis.
Vector2 AlignmentFactors(TextAlignment a) {
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

}  // namespace

std::vector<RichText::Line> Label::LayoutLines(RenderDevice& device,
                                               const UiDrawContext& ctx) const {
    RichStyle base;
    base.bold = bold;
    base.italic = italic;
    base.size = fontSize;  // so that <size=150%> is a share of this label's size
    std::vector<RichRun> runs;
    if (richText) {
        runs = RichText::Parse(text_, base);
    } else {
        runs.push_back({text_, base});
    }
    const float scale = ctx.pixelScale.y;
    const Color white = Color::White();
    const RichText::Measure measure = [&](std::string_view t, const RichStyle& s) {
        return device.MeasureText(t, StyleFor(s, fontSize, scale, white)).x;
    };
    const RichText::Height height = [&](const RichStyle& s) {
        return device.LineHeight(StyleFor(s, fontSize, scale, white));
    };
    const float maxWidth = enableWordWrapping ? std::max(ctx.rect.width, 1.0f) : 0.0f;
    return RichText::Layout(runs, maxWidth, measure, height, base);
}

void Label::DrawUi(const UiDrawContext& ctx) const {
    if (text_.empty())
        return;
    const Color own = EffectiveColor(ctx.alpha);
    if (own.a <= 0.0f)
        return;
    RenderDevice& device = *ctx.device;
    const std::vector<RichText::Line> lines = LayoutLines(device, ctx);
    const float scale = ctx.pixelScale.y;
    const float spacing = lineSpacing * scale;
    float total = 0;
    for (const auto& line : lines)
        total += line.height;
    total += spacing * static_cast<float>(lines.empty() ? 0 : lines.size() - 1);
    const Vector2 f = AlignmentFactors(alignment);
    float y = ctx.rect.y + (ctx.rect.height - total) * f.y;
    for (const auto& line : lines) {
        const float x0 = ctx.rect.x + (ctx.rect.width - line.width) * f.x;
        for (const auto& piece : line.pieces) {
            Color c = own;
            if (piece.style.hasColor) {
                c = piece.style.color;
                c.a *= own.a;
            }
            const TextStyle style = StyleFor(piece.style, fontSize, scale, c);
            // Pieces of different sizes share the line's bottom, as on a baseline.
            const float drop = line.height - device.LineHeight(style);
            device.DrawText(piece.text, {x0 + piece.x, y + drop}, style);
        }
        y += line.height + spacing;
    }
}

void Label::Describe(StateWriter& out) const {
    out.Field("text", text_);
    out.Field("plainText", richText ? RichText::Strip(text_) : text_);
    out.Field("fontSize", fontSize);
}

}  // namespace engine
