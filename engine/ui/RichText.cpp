/*
 * Turns markup into styled runs and runs into measured lines. Parse scans for tags, keeps the open
 * ones in OpenTags and starts a new run when the resulting style differs. Layout cuts the runs
 * into word, space and newline atoms, then feeds them to a LineBuilder, which merges equal styles
 * into pieces and tracks each line's width and height. Text widths and line heights come from the
 * caller's callbacks, so no font is needed here.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/Utf8.h"

namespace engine {
namespace {

struct NamedColor {
    const char* name;
    unsigned rgb;
};
constexpr NamedColor kNamedColors[] = {
    {"black", 0x000000}, {"white", 0xFFFFFF},  {"red", 0xFF0000},    {"green", 0x00FF00},
    {"blue", 0x0000FF},  {"yellow", 0xFFFF00}, {"orange", 0xFF8000}, {"purple", 0xA020F0},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Accepts a colour name or # with 6 or 8 hex digits, optionally in matching quotes. Names are
// compared exactly, so "Red" is refused. `out` is written only on success.
bool ParseColor(std::string_view v, Color& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        // Also guarantees an even length, which the loop needs to read v[i + 1].
        if (v.size() != 6 && v.size() != 8)
            return false;
        // Alpha stays 1 when only six digits are given. "#ff8000" yields 1, 128 / 255 and 0.
        float ch[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.size(); i += 2) {
            int hi = HexDigit(v[i]);
            int lo = HexDigit(v[i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    for (const auto& named : kNamedColors) {
        if (v == named.name) {
            out = Color::FromRgb(named.rgb);
            return true;
        }
    }
    return false;
}

// A plain number is an absolute size, a percentage is taken of `base`: "150%" with a base of 40
// gives 60.
bool ParseSize(std::string_view v, float base, float& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    // strtof needs a terminated string, which a view into the markup is not.
    std::string s(v);
    bool percent = !s.empty() && s.back() == '%';
    if (percent)
        s.pop_back();
    if (s.empty())
        return false;
    char* end = nullptr;
    float f = std::strtof(s.c_str(), &end);
    // Leftover characters refuse the value, so "12px" is no size and its tag stays in the text.
    if (*end != '\0' || f <= 0)
        return false;
    out = percent ? base * f / 100.0f : f;
    return true;
}

// The parser's open tags: a count per on/off style and a stack per valued style.
struct OpenTags {
    int bold = 0;
    int italic = 0;
    int underline = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;

    // Tags can only add bold, italic or underline to the base style, not take them away. For
    // colour and size the innermost open tag wins, and the base shows through once its stack is
    // empty.
    RichStyle Apply(const RichStyle& base) const {
        RichStyle s = base;
        s.bold = base.bold || bold > 0;
        s.italic = base.italic || italic > 0;
        s.underline = base.underline || underline > 0;
        if (!colors.empty()) {
            s.hasColor = true;
            s.color = colors.back();
        }
        if (!sizes.empty())
            s.size = sizes.back();
        return s;
    }
};

// Applies the tag between '<' and '>' (exclusive); false when it is not a tag we know.
bool ApplyTag(std::string_view tag, OpenTags& open, const RichStyle& base, std::string& text) {
    // A closing tag with nothing open is still a known tag: it disappears from the text and the
    // count stays at zero.
    auto close = [](int& n) {
        if (n > 0)
            --n;
        return true;
    };
    if (tag == "b")
        return ++open.bold, true;
    if (tag == "/b")
        return close(open.bold);
    if (tag == "i")
        return ++open.italic, true;
    if (tag == "/i")
        return close(open.italic);
    if (tag == "u")
        return ++open.underline, true;
    if (tag == "/u")
        return close(open.underline);
    if (tag == "br" || tag == "br/")
        return text += '\n', true;
    if (tag == "/color") {
        if (!open.colors.empty())
            open.colors.pop_back();
        return true;
    }
    if (tag == "/size") {
        if (!open.sizes.empty())
            open.sizes.pop_back();
        return true;
    }
    if (tag.substr(0, 6) == "color=") {
        Color c;
        if (!ParseColor(tag.substr(6), c))
            return false;
        open.colors.push_back(c);
        return true;
    }
    if (tag.substr(0, 5) == "size=") {
        // Percentages compound with the enclosing size: two nested 50% tags on a base of 40 give
        // 20, then 10. When the size is 0 there is nothing to scale, so the percentage is taken of
        // 100.
        float current = open.sizes.empty() ? base.size : open.sizes.back();
        float size = 0;
        if (!ParseSize(tag.substr(5), current > 0 ? current : 100.0f, size))
            return false;
        open.sizes.push_back(size);
        return true;
    }
    return false;
}

struct Atom {
    enum class Kind { Word, Space, Newline } kind;
    std::string text;
    RichStyle style;
};

// Atoms do not cross runs, so a word with a style change inside becomes several adjacent Word
// atoms, which Layout joins again.
std::vector<Atom> Atomise(const std::vector<RichRun>& runs) {
    std::vector<Atom> atoms;
    for (const RichRun& run : runs) {
        std::size_t i = 0;
        while (i < run.text.size()) {
            char c = run.text[i];
            if (c == '\n') {
                atoms.push_back({Atom::Kind::Newline, "", run.style});
                ++i;
                continue;
            }
            bool space = c == ' ' || c == '\t';
            std::size_t j = i;
            while (j < run.text.size() && run.text[j] != '\n' &&
                   ((run.text[j] == ' ' || run.text[j] == '\t') == space)) {
                ++j;
            }
            atoms.push_back({space ? Atom::Kind::Space : Atom::Kind::Word,
                             run.text.substr(i, j - i), run.style});
            i = j;
        }
    }
    // An underline joins underlined words; it does not run on under the spaces at the edges of
    // its words ("<u>Name: </u>phrase" underlines "Name:" alone).
    const auto underlinedWord = [&atoms](std::size_t k, int step) {
        // The index is signed so that stepping left from the first atom ends the loop instead of
        // wrapping around.
        for (auto n = static_cast<std::ptrdiff_t>(k) + step;
             n >= 0 && n < static_cast<std::ptrdiff_t>(atoms.size()); n += step) {
            const Atom& a = atoms[static_cast<std::size_t>(n)];
            if (a.kind == Atom::Kind::Word)
                return a.style.underline;
            if (a.kind == Atom::Kind::Newline)
                return false;
        }
        return false;
    };
    // Only spaces are changed and only words are looked up, so the order of this pass does not
    // affect the result.
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        Atom& a = atoms[k];
        if (a.kind == Atom::Kind::Space && a.style.underline &&
            !(underlinedWord(k, -1) && underlinedWord(k, 1)))
            a.style.underline = false;
    }
    return atoms;
}

// Collects pieces into the current line until Break or Finish closes it. It keeps a reference to
// the height callback, which must outlive the builder.
class LineBuilder {
  public:
    LineBuilder(const RichText::Height& h, const RichStyle& base) : height_(h) {
        current_.height = height_(base);
    }

    void Add(const std::string& text, const RichStyle& style, float width) {
        auto& pieces = current_.pieces;
        // Equal neighbouring styles share one piece, so a word split into characters ends up whole
        // again on its line.
        if (!pieces.empty() && pieces.back().style == style) {
            pieces.back().text += text;
            pieces.back().width += width;
        } else {
            pieces.push_back({text, style, current_.width, width});
        }
        current_.width += width;
        float h = height_(style);
        if (h > current_.height)
            current_.height = h;
        hasContent_ = true;
    }
    // A line without content takes the height of the style at the break, so a blank line inside
    // large text is as tall as that text. The same style sets the minimum height of the next line.
    void Break(const RichStyle& style) {
        if (!hasContent_)
            current_.height = height_(style);
        lines_.push_back(std::move(current_));
        // The moved-from line still holds its old width and must be reset before reuse.
        current_ = {};
        current_.height = height_(style);
        hasContent_ = false;
    }
    float Width() const { return current_.width; }
    bool Empty() const { return !hasContent_; }
    // The open line is added even when empty: empty input gives one line of base height, and a
    // final newline gives an extra blank line. The builder is spent afterwards.
    std::vector<RichText::Line> Finish() {
        lines_.push_back(std::move(current_));
        return std::move(lines_);
    }

  private:
    const RichText::Height& height_;
    RichText::Line current_;
    bool hasContent_ = false;
    std::vector<RichText::Line> lines_;
};

}  // namespace

std::vector<RichRun> RichText::Parse(std::string_view markup, RichStyle base) {
    std::vector<RichRun> runs;
    OpenTags open;
    std::string text;
    RichStyle style = base;
    // Closes the pending text under the current style, joining it to the previous run if the
    // styles match, so "a<b></b>c" gives a single run.
    auto flush = [&] {
        if (text.empty())
            return;
        if (!runs.empty() && runs.back().style == style) {
            runs.back().text += text;
        } else {
            runs.push_back({text, style});
        }
        text.clear();
    };
    std::size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] == '<') {
            std::size_t end = markup.find('>', i + 1);
            std::size_t nextOpen = markup.find('<', i + 1);
            // A '<' that meets another '<' before any '>' cannot be a tag. In "1 < 2 <b>x</b>" the
            // first one stays literal and <b> is still recognised.
            if (end != std::string_view::npos &&
                (nextOpen == std::string_view::npos || end < nextOpen)) {
                std::string_view tag = markup.substr(i + 1, end - i - 1);
                OpenTags trial = open;
                std::string extra;
                if (ApplyTag(tag, trial, base, extra)) {
                    // The text so far belongs to the old style, so it is flushed before the style
                    // changes; the newline of a <br> is added after that.
                    flush();
                    open = std::move(trial);
                    style = open.Apply(base);
                    text += extra;
                    i = end + 1;
                    continue;
                }
            }
        }
        text += markup[i];
        ++i;
    }
    flush();
    return runs;
}

std::string RichText::Strip(std::string_view markup) {
    std::string out;
    for (const RichRun& r : Parse(markup))
        out += r.text;
    return out;
}

std::vector<RichText::Line> RichText::Layout(const std::vector<RichRun>& runs, float maxWidth,
                                             const Measure& measure, const Height& lineHeight,
                                             const RichStyle& base) {
    std::vector<Atom> atoms = Atomise(runs);
    LineBuilder lines(lineHeight, base);
    // Spaces wait here until the next word shows whether the line wraps. The pointers stay valid
    // because `atoms` no longer changes.
    std::vector<std::pair<const Atom*, float>> pendingSpaces;
    std::size_t i = 0;
    while (i < atoms.size()) {
        const Atom& a = atoms[i];
        if (a.kind == Atom::Kind::Newline) {
            pendingSpaces.clear();
            lines.Break(a.style);
            ++i;
            continue;
        }
        if (a.kind == Atom::Kind::Space) {
            pendingSpaces.push_back({&a, measure(a.text, a.style)});
            ++i;
            continue;
        }
        // A word: consecutive word atoms, possibly in several styles.
        std::size_t j = i;
        float wordWidth = 0;
        std::vector<float> widths;
        while (j < atoms.size() && atoms[j].kind == Atom::Kind::Word) {
            widths.push_back(measure(atoms[j].text, atoms[j].style));
            wordWidth += widths.back();
            ++j;
        }
        float spaceWidth = 0;
        for (const auto& s : pendingSpaces)
            spaceWidth += s.second;
        bool wrap = maxWidth > 0;
        // The whole word is tested together with the spaces before it. With a maximum of 100, a
        // width of 60 and a space of 5, a word of 35 stays and one of 40 wraps. On an empty line
        // spaces are kept, so indentation after a newline survives.
        if (wrap && !lines.Empty() && lines.Width() + spaceWidth + wordWidth > maxWidth) {
            lines.Break(atoms[i].style);
            pendingSpaces.clear();
        } else {
            for (const auto& s : pendingSpaces)
                lines.Add(s.first->text, s.first->style, s.second);
            pendingSpaces.clear();
        }
        for (std::size_t k = i; k < j; ++k) {
            const Atom& w = atoms[k];
            if (!wrap || lines.Width() + widths[k - i] <= maxWidth) {
                lines.Add(w.text, w.style, widths[k - i]);
                continue;
            }
            // Wider than the line: break between characters, at least one per line.
            std::size_t p = 0;
            while (p < w.text.size()) {
                // Stepping by whole letters keeps the bytes of a multi-byte character together.
                std::size_t len = utf8::LetterSize(w.text, p);
                std::string ch = w.text.substr(p, len);
                float cw = measure(ch, w.style);
                // The Empty check lets a character wider than the line be placed alone instead of
                // breaking again before it.
                if (!lines.Empty() && lines.Width() + cw > maxWidth)
                    lines.Break(w.style);
                lines.Add(ch, w.style, cw);
                p += len;
            }
        }
        i = j;
    }
    // Trailing spaces still take room (a label may end with a space before a value).
    for (const auto& s : pendingSpaces)
        lines.Add(s.first->text, s.first->style, s.second);
    return lines.Finish();
}

}  // namespace engine
