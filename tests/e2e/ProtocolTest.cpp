// The pieces of the automation protocol that need no running game: the JSON writer that words
// every answer, the frame count of a wait and the window size flag.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/backend/sdl/AutomationSession.h"
#include "engine/backend/sdl/CommandLine.h"
#include "engine/backend/sdl/JsonWriter.h"

namespace {

using engine::sdl::JsonWriter;

// Each text goes out as a lone top-level string and is checked twice: byte for byte against the
// table, then by an independent parser, so a mistaken table entry cannot pass off broken JSON as
// right.
TEST(JsonWriter, QuotesAnyTextIntoValidJson) {
    struct Case {
        // A std::string rather than a char pointer, because the NUL case is built with its length
        // of 9 and would otherwise end after "nul".
        std::string text;
        std::string quoted;
    };
    // Broken bytes are replaced one by one, not per sequence: C0 AF gives two U+FFFD and ED A0 80
    // gives three.
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\"\\", R"("say \"hi\"\\")"},
        {"a\nb\tc\r", R"("a\nb\tc\r")"},
        {std::string("nul\0bell\x07", 9), R"("nul\u0000bell\u0007")"},
        {"Сәлам ә ө ү җ ң һ", "\"Сәлам ә ө ү җ ң һ\""},
        // Cut or forged bytes (a label truncated inside a letter) become U+FFFD, so the answer
        // line still parses.
        {"ab\xD3", "\"ab\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong '/'
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
        {"\xFF", "\"\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        const std::string q = JsonWriter().String(c.text).Str();
        EXPECT_EQ(q, c.quoted);
        EXPECT_TRUE(nlohmann::json::accept(q)) << q;
    }
}

TEST(JsonWriter, NestsContainersWithCommasAndWritesNumbersShortest) {
    JsonWriter w;
    w.BeginObject();
    w.Key("ok").Bool(true);
    // The float has to be worded as a float: 0.1f widened to double first would read
    // 0.10000000149011612.
    w.Key("list").BeginArray().Int(1).Number(0.1f).Number(2.5).Null().EndArray();
    w.Key("empty").BeginObject().EndObject();
    // JSON has no word for infinity or NaN, so both become null and the line still parses.
    w.Key("inf").Number(std::numeric_limits<double>::infinity());
    w.Key("nan").Number(std::nan(""));
    // The second object needs a comma before it and the first must not have one, although both
    // open the same way.
    w.Key("objects").BeginArray();
    w.BeginObject().Key("a").Int(-3).EndObject();
    w.BeginObject().EndObject();
    w.EndArray();
    w.EndObject();
    EXPECT_EQ(w.Str(), R"({"ok":true,"list":[1,0.1,2.5,null],"empty":{},"inf":null,"nan":null,)"
                       R"("objects":[{"a":-3},{}]})");
}

TEST(AutomationWait, CoversTheTimeInWholeSixtiethFrames) {
    struct Case {
        double seconds;
        int frames;
    };
    // Part of a frame counts as a whole one: 0.51 s is 30.6 frames, so 31. Rounding noise must
    // not: 0.1 + 0.2 times 60 lands just above 18, where a bare ceiling would give 19.
    const Case cases[] = {{0.0, 0},   {-1.0, 0}, {1e-3, 1},  {1.0 / 60.0, 1}, {0.5, 30},
                          {0.51, 31}, {1.0, 60}, {4.0, 240}, {3600, 216000},  {0.1 + 0.2, 18}};
    for (const Case& c : cases) {
        EXPECT_EQ(engine::sdl::AutomationSession::FramesFor(c.seconds), c.frames) << c.seconds;
    }
}

TEST(AppSizeFlag, AcceptsWidthByHeightWithinTheLimits) {
    using engine::sdl::ParseSize;
    EXPECT_EQ(ParseSize("1280x720"), std::make_pair(1280, 720));
    EXPECT_EQ(ParseSize("1x1"), std::make_pair(1, 1));
    EXPECT_EQ(ParseSize("16384x16384"), std::make_pair(16384, 16384));
    // 16385 is one past the largest side accepted above, and 99999999999 does not fit a 32-bit
    // int, so it must be refused, not wrapped.
    for (const char* bad : {"", "x", "1280", "1280x", "x720", "0x720", "1280x0", "-5x10",
                            "16385x10", "12 80x720", "1280X720", "1280x720x3", "99999999999x1"}) {
        EXPECT_EQ(ParseSize(bad), std::nullopt) << bad;
    }
}

TEST(AppSafeInsetsFlag, TakesFourWholePixelCountsOrSaysWhatIsWrong) {
    using engine::sdl::ParseCommandLine;
    // The value may be the next argument or follow an equals sign; both spellings are tried.
    const engine::sdl::ParseOutcome good = ParseCommandLine({"--safe-insets", "132,0,132,63"});
    ASSERT_TRUE(good.Ok()) << good.error;
    EXPECT_EQ(good.options.safeInsets, (engine::ScreenInsets{132, 0, 132, 63}));
    EXPECT_EQ(ParseCommandLine({"--safe-insets=0,132,0,16384"}).options.safeInsets,
              (engine::ScreenInsets{0, 132, 0, 16384}));
    EXPECT_EQ(ParseCommandLine({}).options.safeInsets, engine::ScreenInsets{});
    const struct {
        std::vector<std::string> args;
        // A fragment the error must contain; it quotes the refused value back.
        const char* says;
    } bad[] = {
        {{"--safe-insets"}, "--safe-insets needs LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-insets", ""}, "'' is not"},
        {{"--safe-insets", "1,2,3"}, "'1,2,3' is not"},
        {{"--safe-insets", "1,2,3,4,5"}, "'1,2,3,4,5' is not"},
        {{"--safe-insets", "1,2,,4"}, "'1,2,,4' is not"},
        {{"--safe-insets", "1,2,3,"}, "'1,2,3,' is not"},
        {{"--safe-insets", "-1,0,0,0"}, "'-1,0,0,0' is not"},
        {{"--safe-insets", "0,0,0,16385"}, "'0,0,0,16385' is not"},
        {{"--safe-insets", "1.5,0,0,0"}, "'1.5,0,0,0' is not"},
        {{"--safe-insets", "1, 2,3,4"}, "'1, 2,3,4' is not"},
        {{"--safe-insets", "44x0x44x21"}, "'44x0x44x21' is not"},
        {{"--safe-insets=a,b,c,d"}, "'a,b,c,d' is not"},
    };
    for (const auto& c : bad) {
        const engine::sdl::ParseOutcome r = ParseCommandLine(c.args);
        // The last argument holds the value in either spelling, so it names the failing case.
        SCOPED_TRACE(c.args.back());
        EXPECT_FALSE(r.Ok());
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        // Searching backwards from position 0 can only match at the very start, so the message
        // must open with the flag's name.
        EXPECT_EQ(r.error.rfind("--safe-insets", 0), 0u) << r.error;
    }
}

}  // namespace
