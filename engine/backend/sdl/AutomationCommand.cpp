/*
 * Turns one line of text into either a command or an error message, without touching the game. The
 * line is trimmed and its first word picks the branch; what follows is kept both as separate
 * words, for arguments that are counted, and as raw text, for names and paths with spaces in them.
 * Each result leaves through Done or Fail, so exactly one of command and error is filled. Ranges
 * are checked here, before numbers are narrowed to float or turned into a frame count.
 */
#include "engine/backend/sdl/AutomationCommand.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Utf8.h"

namespace engine::sdl {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// The pieces are views into the caller's text and must not outlive it. Leading, trailing and
// repeated blanks produce no empty words.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i]))
            ++i;
        std::size_t start = i;
        while (i < s.size() && !IsSpace(s[i]))
            ++i;
        if (i > start)
            out.push_back(s.substr(start, i - start));
    }
    return out;
}

bool ParseDouble(std::string_view text, double& out) {
    if (text.empty())
        return false;
#ifdef __EMSCRIPTEN__
    // The browser toolchain's standard library has no floating-point from_chars. strtod reads
    // what from_chars reads, and more that is refused here: a sign '+', hexadecimal.
    if (text.front() == '+' || text.find_first_of("xX") != std::string_view::npos)
        return false;
    // strtod needs a terminated string, which a view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // make a good number fail.
    errno = 0;
    out = std::strtod(copy.c_str(), &end);
    return errno == 0 && end == copy.c_str() + copy.size() && std::isfinite(out);
#else
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be consumed, so "1.5x" fails although its start parses. from_chars also
    // reads "inf" and "nan", which isfinite turns away.
    return ec == std::errc{} && end == text.data() + text.size() && std::isfinite(out);
#endif
}

bool FitsFloat(double v) {
    return std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
}

bool ParseInt(std::string_view text, int& out) {
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // A number too large for int comes back as an error code, and "3.5" stops at the dot with text
    // left over; both are refused.
    return ec == std::errc{} && end == text.data() + text.size();
}

CommandParse Fail(std::string message) {
    CommandParse p;
    p.error = std::move(message);
    return p;
}

CommandParse Done(AutomationCommand c) {
    CommandParse p;
    p.command = std::move(c);
    return p;
}

}  // namespace

CommandParse ParseAutomationCommand(std::string_view line) {
    line = Trim(line);
    if (line.empty())
        return Fail("empty command");
    std::size_t nameEnd = 0;
    while (nameEnd < line.size() && !IsSpace(line[nameEnd]))
        ++nameEnd;
    std::string name(line.substr(0, nameEnd));
    // The rest of the line, for arguments that may hold spaces (object names, file paths).
    std::string_view rest = Trim(line.substr(nameEnd));
    std::vector<std::string_view> args = Words(rest);

    using K = AutomationCommand::Kind;
    AutomationCommand c;
    auto noArgs = [&](K kind) {
        if (!args.empty())
            return Fail(name + ": takes no arguments");
        c.kind = kind;
        return Done(c);
    };
    auto point = [&](K kind) {
        if (args.size() != 2)
            return Fail(name + ": needs X Y");
        double x = 0;
        double y = 0;
        if (!ParseDouble(args[0], x) || !ParseDouble(args[1], y)) {
            return Fail(name + ": X and Y must be finite numbers");
        }
        // Points travel as floats: a larger double would become an infinity on the way.
        if (!FitsFloat(x) || !FitsFloat(y)) {
            return Fail(name + ": X and Y must be within the range of a float (about 3.4e38)");
        }
        c.kind = kind;
        c.x = static_cast<float>(x);
        c.y = static_cast<float>(y);
        return Done(c);
    };

    if (name == "wait") {
        if (args.size() != 1)
            return Fail("wait: needs SECONDS");
        double s = 0;
        // ParseDouble has already refused NaN, so these two comparisons settle the range. The
        // upper bound also keeps the frame count well inside an int: 3600 s is 216000 frames.
        if (!ParseDouble(args[0], s) || s < 0 || s > kMaxWaitSeconds) {
            return Fail("wait: SECONDS must be a number from 0 to " +
                        std::to_string(static_cast<int>(kMaxWaitSeconds)));
        }
        c.kind = K::Wait;
        c.seconds = s;
        return Done(c);
    }
    if (name == "frames") {
        if (args.size() != 1)
            return Fail("frames: needs N");
        int n = 0;
        if (!ParseInt(args[0], n) || n < 0 || n > kMaxFrames) {
            return Fail("frames: N must be a whole number from 0 to " + std::to_string(kMaxFrames));
        }
        c.kind = K::Frames;
        c.frames = n;
        return Done(c);
    }
    if (name == "tap")
        return point(K::Tap);
    if (name == "press")
        return point(K::Press);
    if (name == "move")
        return point(K::Move);
    if (name == "tapworld")
        return point(K::TapWorld);
    if (name == "release")
        return noArgs(K::Release);
    if (name == "scene")
        return noArgs(K::Scene);
    if (name == "log")
        return noArgs(K::Log);
    if (name == "quit")
        return noArgs(K::Quit);
    // Takes the raw rest of the line, not args, so that "tapon Play  Button" keeps its inner
    // spaces exactly. Blanks at either end are already gone, so a name cannot start or end with
    // one.
    if (name == "tapon" || name == "screenshot") {
        if (rest.empty())
            return Fail(name + (name == "tapon" ? ": needs NAME" : ": needs FILE"));
        c.kind = name == "tapon" ? K::TapOn : K::Screenshot;
        c.text = std::string(rest);
        return Done(c);
    }
    if (name == "key") {
        if (args.size() != 1)
            return Fail("key: needs NAME");
        c.kind = K::Key;
        c.text = std::string(args[0]);
        return Done(c);
    }
    if (name == "dump") {
        c.kind = K::Dump;
        c.text = std::string(rest);
        return Done(c);
    }
    // Enough of a long word to recognise it, cut at a whole character.
    std::string shown = name;
    // size() counts bytes, not letters: an unknown name of 21 two-byte letters is 42 bytes long
    // and already gets cut.
    if (shown.size() > 40)
        shown = std::string(utf8::CutAtLetter(shown, 40)) + "...";
    return Fail("unknown command '" + shown + "'");
}

}  // namespace engine::sdl
