/*
 * Turns the program's arguments into an AppOptions, or into a one-line error. The argc form copies
 * the arguments into a vector and hands it to the main loop, which splits off an inline value,
 * matches the flag and passes its text to the strict parsers for numbers, sizes and insets.
 * Parsing stops at the first mistake, so a caller has to test Ok() before using the options, which
 * may be half filled in. Flags are handled one by one, with no check of one against another.
 */
#include "engine/backend/sdl/CommandLine.h"

#include <charconv>

namespace engine::sdl {

namespace {

// Shared by ParseSize and ParseInsets and built into their error messages, so the limit and its
// wording change together.
constexpr int kMaxSide = 16384;

bool ParseInt(std::string_view text, int& out) {
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Both tests are needed: ec reports text without a number or one too large for int, while the
    // end check refuses trailing characters. "12px" parses as 12 but stops at 'p', so it fails. A
    // minus sign is accepted, so callers check the range themselves.
    return ec == std::errc{} && end == text.data() + text.size();
}

bool ParseSeed(std::string_view text, std::uint64_t& out) {
    // from_chars on an unsigned type rejects a leading '-', which is what we want.
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace

std::optional<std::pair<int, int>> ParseSize(std::string_view text) {
    // Splits at the first 'x': "1280x720" gives "1280" and "720". In "10x20x30" the second part is
    // "20x30", which ParseInt refuses because of the leftover text. With "1280x" the second part
    // is empty and fails too.
    auto x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    int w = 0;
    int h = 0;
    if (!ParseInt(text.substr(0, x), w) || !ParseInt(text.substr(x + 1), h))
        return std::nullopt;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return std::nullopt;
    return std::make_pair(w, h);
}

std::optional<ScreenInsets> ParseInsets(std::string_view text) {
    int sides[4] = {};
    for (int i = 0; i < 4; ++i) {
        const auto comma = text.find(',');
        const bool last = i == 3;
        // A comma must follow each of the first three numbers and none may follow the fourth.
        // "1,2,3" fails at i = 2, where the comma is missing, and "1,2,3,4,5" fails at i = 3,
        // where one is left over.
        if (last != (comma == std::string_view::npos))
            return std::nullopt;
        // For the fourth number comma is npos, and substr then takes all the remaining text.
        if (!ParseInt(text.substr(0, comma), sides[i]) || sides[i] < 0 || sides[i] > kMaxSide)
            return std::nullopt;
        if (!last)
            text.remove_prefix(comma + 1);
    }
    const auto px = [](int v) { return static_cast<float>(v); };
    // The order is left, top, right, bottom, as the flag's error text spells it out.
    return ScreenInsets{px(sides[0]), px(sides[1]), px(sides[2]), px(sides[3])};
}

ParseOutcome ParseCommandLine(const std::vector<std::string>& args) {
    ParseOutcome result;
    AppOptions& o = result.options;
    // The index is also moved inside value(), which skips an argument already used as a flag's
    // value. When a flag is repeated, the last value wins.
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view flag = arg;
        std::optional<std::string_view> inlineValue;
        if (arg.starts_with("--")) {
            // Only the first '=' splits, so "--data-dir=a=b" gives the value "a=b". Short flags
            // are not split: "-h=1" stays whole and ends as an unknown flag.
            if (auto eq = arg.find('='); eq != std::string_view::npos) {
                flag = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
        }
        // Reads the flag's value (inline or the next argument); false when it is missing.
        auto value = [&](std::string_view& out) {
            // An inline value counts as present even when empty, so "--seed=" returns true here
            // with empty text and is refused later by ParseSeed. Otherwise the next argument is
            // taken as it stands, even if it begins with a dash.
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        // Sets the error itself, so the switches below only have to return when it gives false.
        auto noValue = [&]() {
            if (inlineValue)
                result.error = std::string(flag) + " takes no value";
            return !inlineValue;
        };

        if (flag == "--help" || flag == "-h") {
            if (!noValue())
                return result;
            // Does not end the parsing: a bad flag after --help still produces an error.
            o.help = true;
        } else if (flag == "--version") {
            if (!noValue())
                return result;
            o.version = true;
        } else if (flag == "--headless") {
            if (!noValue())
                return result;
            o.headless = true;
        } else if (flag == "--automation") {
            if (!noValue())
                return result;
            o.automation = true;
        } else if (flag == "--demo-scene") {
            if (!noValue())
                return result;
            o.demoScene = true;
        } else if (flag == "--data-dir") {
            std::string_view v;
            if (!value(v)) {
                result.error = "--data-dir needs a folder";
                return result;
            }
            if (v.empty()) {
                result.error = "--data-dir needs a non-empty folder";
                return result;
            }
            // Copied into a string because v only views the caller's arguments, which the options
            // may outlive.
            o.dataDir = std::string(v);
        } else if (flag == "--scene") {
            std::string_view v;
            if (!value(v) || v.empty()) {
                result.error = "--scene needs a scene name";
                return result;
            }
            o.scene = std::string(v);
        } else if (flag == "--seed") {
            std::string_view v;
            // Missing and malformed values get separate messages: "--seed" at the end needs a
            // number, while "--seed -1" reports '-1' as not a whole number.
            if (!value(v)) {
                result.error = "--seed needs a number";
                return result;
            }
            std::uint64_t seed = 0;
            if (!ParseSeed(v, seed)) {
                result.error = "--seed: '" + std::string(v) + "' is not a whole number >= 0";
                return result;
            }
            o.seed = seed;
        } else if (flag == "--size") {
            std::string_view v;
            if (!value(v)) {
                result.error = "--size needs WIDTHxHEIGHT";
                return result;
            }
            auto size = ParseSize(v);
            if (!size) {
                result.error = "--size: '" + std::string(v) +
                               "' is not WIDTHxHEIGHT with sides from 1 to " +
                               std::to_string(kMaxSide);
                return result;
            }
            o.width = size->first;
            o.height = size->second;
        } else if (flag == "--safe-insets") {
            std::string_view v;
            if (!value(v)) {
                result.error = "--safe-insets needs LEFT,TOP,RIGHT,BOTTOM";
                return result;
            }
            auto insets = ParseInsets(v);
            if (!insets) {
                result.error = "--safe-insets: '" + std::string(v) +
                               "' is not LEFT,TOP,RIGHT,BOTTOM in whole pixels from 0 to " +
                               std::to_string(kMaxSide);
                return result;
            }
            // Reached only when all four sides are valid, so the options never hold a partly
            // parsed set.
            o.safeInsets = *insets;
        } else if (arg.starts_with("-")) {
            // Names the flag without its inline value, so "--foo=3" reports '--foo'. This branch
            // must stay after the known flags, which also start with a dash.
            result.error = "unknown flag '" + std::string(flag) + "'";
            return result;
        } else {
            result.error = "unexpected argument '" + std::string(arg) + "'";
            return result;
        }
    }
    return result;
}

ParseOutcome ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 to leave out the program name; an argc of 0 or 1 gives an empty list and so the
    // default options.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return ParseCommandLine(args);
}

std::string UsageText(std::string_view program) {
    std::string p(program);
    // The text is maintained by hand: a new flag in ParseCommandLine needs a line here, and the
    // default size must match width and height in AppOptions.
    return "usage: " + p +
           " [options]\n"
           "  --help            show this help and exit\n"
           "  --version         print the version and exit\n"
           "  --data-dir DIR    keep the save and settings in DIR\n"
           "  --seed N          seed the random source (a whole number >= 0)\n"
           "  --headless        render off-screen, no sound device\n"
           "  --automation      read commands on standard input, answer JSON lines\n"
           "  --size WxH        window size in pixels (default 1280x720)\n"
           "  --safe-insets L,T,R,B  keep the interface this many pixels from the edges\n"
           "  --demo-scene      start the engine demo scene instead of the game\n"
           "  --scene NAME      go to this scene right after the first one\n";
}

}  // namespace engine::sdl
