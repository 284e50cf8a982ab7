#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderDevice.h"

namespace engine {
namespace {

// Half a pixel of rounding is no overflow.
constexpr float kSlack = 0.5f;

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

bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t';
}

// The largest n in [lo, hi] for which fits(n) holds, taking fits as true up to a point and false
// after it; lo - 1 when none does.
template <class Fits>
int LargestFitting(int lo, int hi, const Fits& fits) {
    int best = lo - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

}  // namespace

std::vector<RichText::Line> Label::Lines(RenderDevice& device, const UiDrawContext& ctx,
                                         float factor, bool wrap) const {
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
    const float scale = ctx.pixelScale.y * factor;
    const Color white = Color::White();
    const RichText::Measure measure = [&](std::string_view t, const RichStyle& s) {
        return device.MeasureText(t, StyleFor(s, fontSize, scale, white)).x;
    };
    const RichText::Height height = [&](const RichStyle& s) {
        return device.LineHeight(StyleFor(s, fontSize, scale, white));
    };
    const float maxWidth = wrap ? std::max(ctx.rect.width, 1.0f) : 0.0f;
    return RichText::Layout(runs, maxWidth, measure, height, base);
}

Rect Label::BlockRect(const std::vector<RichText::Line>& lines, const UiDrawContext& ctx,
                      float factor) const {
    const float spacing = lineSpacing * ctx.pixelScale.y * factor;
    float total = 0;
    float widest = 0;
    for (const auto& line : lines) {
        total += line.height;
        widest = std::max(widest, line.width);
    }
    total += spacing * static_cast<float>(lines.empty() ? 0 : lines.size() - 1);
    const Vector2 f = AlignmentFactors(alignment);
    return {ctx.rect.x + (ctx.rect.width - widest) * f.x,
            ctx.rect.y + (ctx.rect.height - total) * f.y, widest, total};
}

Label::Fit Label::FitIn(RenderDevice& device, const UiDrawContext& ctx) const {
    const Vector2 box{ctx.rect.width, ctx.rect.height};
    FitKey key{text_, box,    ctx.pixelScale.y, fontSize,           minFontSize, lineSpacing,
               bold,  italic, richText,         enableWordWrapping, shrinkToFit};
    if (key == fitKey_)
        return fit_;
    fitKey_ = std::move(key);
    fit_ = {};
    linesLaidOut_ = false;
    fit_.wrap = enableWordWrapping;

    const auto fitsBox = [&](const std::vector<RichText::Line>& lines, float factor) {
        const Rect r = BlockRect(lines, ctx, factor);
        return r.width <= box.x + kSlack && r.height <= box.y + kSlack;
    };
    if (!shrinkToFit || text_.empty() || fontSize <= 0 || ctx.pixelScale.y <= 0)
        return fit_;
    // Text that fits at its own size on the lines it was written with is left alone. Else it
    // shrinks on those lines down to the floor, then wraps (a paragraph that cannot be one line
    // above the floor wraps at its own size), then goes below the floor.
    if (fitsBox(Lines(device, ctx, 1.0f, false), 1.0f)) {
        fit_.wrap = false;
        return fit_;
    }

    // Sizes are searched in whole device pixels, which is what the text is drawn at.
    const float fullPixels = fontSize * ctx.pixelScale.y;
    const int full = std::max(1, static_cast<int>(std::floor(fullPixels)));
    const float floorSize = minFontSize > 0 ? minFontSize : fontSize * kFloorShare;
    const int floorPx =
        std::clamp(static_cast<int>(std::ceil(floorSize * ctx.pixelScale.y)), 1, full);
    const auto factorOf = [&](int px) { return static_cast<float>(px) / fullPixels; };

    // The widest word, so that wrapping above the floor never breaks one.
    const std::string plain = richText ? RichText::Strip(text_) : text_;
    const auto widestWord = [&](float factor) {
        TextStyle style;
        style.pixelSize = std::max(1, static_cast<int>(std::lround(fullPixels * factor)));
        style.bold = bold;
        style.italic = italic;
        float widest = 0;
        std::size_t i = 0;
        while (i < plain.size()) {
            while (i < plain.size() && IsSpace(plain[i]))
                ++i;
            std::size_t j = i;
            while (j < plain.size() && !IsSpace(plain[j]))
                ++j;
            if (j > i)
                widest = std::max(widest, device.MeasureText(plain.substr(i, j - i), style).x);
            i = j;
        }
        return widest;
    };

    const auto asLaidOut = [&](int px) {
        return fitsBox(Lines(device, ctx, factorOf(px), false), factorOf(px));
    };
    const auto wrappedWhole = [&](int px) {
        const float f = factorOf(px);
        return widestWord(f) <= box.x + kSlack && fitsBox(Lines(device, ctx, f, true), f);
    };
    const auto wrapped = [&](int px) {
        return fitsBox(Lines(device, ctx, factorOf(px), true), factorOf(px));
    };

    // A box with room for several lines at the label's size was meant to hold wrapped text:
    // there wrapping at full size comes before shrinking.
    TextStyle fullStyle;
    fullStyle.pixelSize = full;
    fullStyle.bold = bold;
    fullStyle.italic = italic;
    const float lineHeight = device.LineHeight(fullStyle);
    if (enableWordWrapping && lineHeight > 0 && box.y + kSlack >= 2 * lineHeight &&
        wrappedWhole(full)) {
        fit_.factor = factorOf(full);
        return fit_;
    }

    int px = LargestFitting(floorPx, full, asLaidOut);
    fit_.wrap = false;
    if (px < floorPx && enableWordWrapping) {
        px = LargestFitting(floorPx, full, wrappedWhole);
        fit_.wrap = true;
    }
    if (px < floorPx) {
        // Below the floor words stay whole as long as some size keeps them so.
        px = LargestFitting(1, floorPx - 1, asLaidOut);
        fit_.wrap = false;
        if (enableWordWrapping) {
            const int whole = LargestFitting(1, floorPx - 1, wrappedWhole);
            if (whole > px) {
                px = whole;
                fit_.wrap = true;
            }
            if (px < 1) {
                px = LargestFitting(1, floorPx - 1, wrapped);
                fit_.wrap = true;
            }
        }
    }
    fit_.clipped = px < 1;
    fit_.factor = factorOf(std::max(px, 1));
    return fit_;
}

const std::vector<RichText::Line>& Label::LayoutLines(RenderDevice& device,
                                                      const UiDrawContext& ctx) const {
    const Fit fit = FitIn(device, ctx);
    if (!linesLaidOut_) {
        lines_ = Lines(device, ctx, fit.factor, fit.wrap);
        linesLaidOut_ = true;
    }
    return lines_;
}

float Label::FittedFontSize(RenderDevice& device, const UiDrawContext& ctx) const {
    return fontSize * FitIn(device, ctx).factor;
}

Rect Label::TextRect(RenderDevice& device, const UiDrawContext& ctx) const {
    if (text_.empty())
        return {ctx.rect.x, ctx.rect.y, 0, 0};
    const Fit fit = FitIn(device, ctx);
    const Rect block = BlockRect(LayoutLines(device, ctx), ctx, fit.factor);
    if (!fit.clipped)
        return block;
    // Clipped text draws only inside the rectangle.
    const float x0 = std::max(block.x, ctx.rect.x);
    const float y0 = std::max(block.y, ctx.rect.y);
    const float x1 = std::min(block.x + block.width, ctx.rect.x + ctx.rect.width);
    const float y1 = std::min(block.y + block.height, ctx.rect.y + ctx.rect.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Label::DrawUi(const UiDrawContext& ctx) const {
    if (text_.empty())
        return;
    const Color own = EffectiveColor(ctx.alpha);
    if (own.a <= 0.0f)
        return;
    RenderDevice& device = *ctx.device;
    const Fit fit = FitIn(device, ctx);
    const std::vector<RichText::Line>& lines = LayoutLines(device, ctx);
    const float scale = ctx.pixelScale.y * fit.factor;
    const float spacing = lineSpacing * scale;
    const Rect block = BlockRect(lines, ctx, fit.factor);
    const Vector2 f = AlignmentFactors(alignment);
    if (fit.clipped)
        device.SetClip(ctx.rect);
    float y = block.y;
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
    if (fit.clipped)
        device.ClearClip();
}

void Label::Describe(StateWriter& out) const {
    out.Field("text", text_);
    out.Field("plainText", richText ? RichText::Strip(text_) : text_);
    out.Field("fontSize", fontSize);
    if (fitKey_.scale > 0 && fitKey_.text == text_)
        out.Field("fittedFontSize", fontSize * fit_.factor);
}

}  // namespace engine
