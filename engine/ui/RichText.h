#pragma once
// Rich text: <b>, <i>, <u>, <color=#rrggbb[aa]> (or a colour name), <size=N> and <br>. Closing
// tags may come in any order ("<u><b>Name: </u></b>phrase" is bold and underlined up to the
// colon, plain after it): each style counts its open tags, and a closing tag ends the most
// recent open tag of its own kind. Anything that is not a known tag stays as literal text.
// Layout breaks lines at spaces to fit a width, and inside a word only when the word alone is
// wider than the line.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct RichStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hasColor = false;  // else the label's colour
    Color color;
    float size = 0;  // in the label's font units; 0 = the label's size
    bool operator==(const RichStyle&) const = default;
};

struct RichRun {
    std::string text;
    RichStyle style;
    bool operator==(const RichRun&) const = default;
};

class RichText {
  public:
    /// Runs of equally styled text; "\n" stays inside the text. `base` is the starting style.
    static std::vector<RichRun> Parse(std::string_view markup, RichStyle base = {});
    /// The text without its tags.
    static std::string Strip(std::string_view markup);

    struct Piece {
        std::string text;
        RichStyle style;
        float x = 0;  // from the line's left edge
        float width = 0;
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0;
        float height = 0;
    };
    using Measure = std::function<float(std::string_view text, const RichStyle& style)>;
    using Height = std::function<float(const RichStyle& style)>;
    /// Lines for `runs` within `maxWidth` (<= 0: no wrapping). Spaces where a line breaks are
    /// dropped; explicit newlines always break.
    static std::vector<Line> Layout(const std::vector<RichRun>& runs, float maxWidth,
                                    const Measure& measure, const Height& lineHeight,
                                    const RichStyle& base);
};

}  // namespace engine
