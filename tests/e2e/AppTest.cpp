// The real executable, driven through its flags and its automation protocol.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "AppProcess.h"

namespace {

using e2e::AppProcess;
using nlohmann::json;

// Splits on '\n' without an empty last entry for a closing newline: "a\nb\n" gives {"a", "b"}. A
// last line without a newline is kept, blank lines in between stay as "", and empty text gives no
// lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos)
            nl = text.size();
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Flags

TEST(AppFlags, HelpAndVersionPrintOnStandardOutputAndExitZero) {
    e2e::RunResult help = e2e::RunToEnd({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // rfind with position 0 can match only at the very start, so this is a "starts with" check;
    // the same form is used for the error lines below.
    EXPECT_EQ(help.out.rfind("usage: tovrel-tales", 0), 0u) << help.out;
    for (const char* flag :
         {"--data-dir", "--seed", "--headless", "--automation", "--size", "--safe-insets"}) {
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    }

    e2e::RunResult version = e2e::RunToEnd({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The whole output is compared, so one extra line or a missing newline fails here.
    EXPECT_EQ(version.out, std::string("tovrel-tales ") + TOVREL_VERSION + "\n");
}

TEST(AppFlags, BadCommandLinesExitTwoWithOneErrorLineThenTheUsage) {
    struct Case {
        std::vector<std::string> args;
        // It must appear in the first line of standard error, not just somewhere in the usage that
        // follows.
        const char* mentions;  // the error line names what was wrong
    };
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--seed"}, "--seed"},
        {{"--seed", "-3"}, "-3"},
        {{"--seed", "12abc"}, "12abc"},
        {{"--size", "0x720"}, "0x720"},
        {{"--size", "1280"}, "1280"},
        {{"--size", "1280x"}, "1280x"},
        {{"--data-dir"}, "--data-dir"},
        {{"--headless=yes"}, "--headless"},
        {{"stray"}, "stray"},
        {{"--safe-insets", "44,0,44"}, "44,0,44"},
    };
    for (const Case& c : cases) {
        std::string shown = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
        SCOPED_TRACE(shown);
        e2e::RunResult r = e2e::RunToEnd(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.empty()) << r.out;
        std::vector<std::string> lines = Lines(r.err);
        // Fatal because lines[0] and lines[1] are read next; with fewer than two lines those reads
        // would go past the end of the vector.
        ASSERT_GE(lines.size(), 2u) << r.err;
        EXPECT_EQ(lines[0].rfind("tovrel-tales: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.mentions), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1].rfind("usage: tovrel-tales", 0), 0u) << lines[1];
    }
}

TEST(AppFlags, AnUnusableDataFolderStopsTheStartWithItsName) {
    std::string dir = e2e::MakeTempDir("datafile");
    // An ordinary file stands where a parent folder is needed, so "/save" under it cannot be
    // created whatever rights the user running the test has.
    std::string file = dir + "/not-a-folder";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    e2e::RunResult r = e2e::RunToEnd({"--headless", "--data-dir", file + "/save"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(file + "/save"), std::string::npos) << r.err;
    std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------------------------------------
// Automation

class Session : public ::testing::Test {
  protected:
    // Extra flags follow the standard ones. The folder name is stored in dataDir_ before the game
    // is launched, so TearDown can remove the folder even if the launch fails.
    void Start(std::vector<std::string> extra = {}) {
        dataDir_ = e2e::MakeTempDir("data");
        ASSERT_FALSE(dataDir_.empty());
        std::vector<std::string> args = {"--headless", "--automation", "--data-dir", dataDir_};
        args.insert(args.end(), extra.begin(), extra.end());
        app_.emplace(args);
        ASSERT_TRUE(app_->Running());
    }
    void StartDemo(std::vector<std::string> extra = {}) {
        extra.push_back("--demo-scene");
        Start(std::move(extra));
    }
    void TearDown() override {
        // The process object goes before its data folder does, so the folder is not deleted under
        // an AppProcess that still exists.
        app_.reset();
        if (!dataDir_.empty())
            std::filesystem::remove_all(dataDir_);
    }

    // One command, one answer: a single line holding a JSON object with a boolean "ok".
    json Ask(const std::string& command) {
        std::optional<std::string> line = app_->Ask(command);
        if (!line) {
            ADD_FAILURE() << "no answer to '" << command << "'; stderr:\n" << app_->Stderr();
            return json{{"ok", false}, {"error", "no answer"}};
        }
        // With exceptions turned off, text that is not JSON gives a discarded value instead of a
        // throw. That value is not an object, so the next check catches it.
        json answer = json::parse(*line, nullptr, false);
        // The order of the three tests matters: operator[] throws on a value such as a number, and
        // on an object it would insert a missing "ok" as null. Both substitute answers carry ok =
        // false, so callers can read a["ok"] without checking first.
        if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean()) {
            ADD_FAILURE() << "'" << command << "' answered: " << *line;
            return json{{"ok", false}, {"error", "malformed answer"}};
        }
        return answer;
    }
    json AskOk(const std::string& command) {
        json a = Ask(command);
        EXPECT_TRUE(a["ok"].get<bool>()) << command << " -> " << a.dump();
        return a;
    }

    // The first component of `type` on the object `name`, from `dump NAME`.
    json Component(const std::string& name, const std::string& type) {
        json a = AskOk("dump " + name);
        // Depth-first search: the object's own components come first, then each child's subtree in
        // order. It is a std::function so that the lambda can call itself by name. Null means not
        // found, and every dumped object must carry both "components" and "children", since a
        // const json cannot be indexed by an absent key.
        std::function<json(const json&)> find = [&](const json& object) -> json {
            for (const json& c : object["components"]) {
                if (c["type"] == type)
                    return c;
            }
            for (const json& child : object["children"]) {
                json found = find(child);
                if (!found.is_null())
                    return found;
            }
            return nullptr;
        };
        if (!a.contains("objects") || a["objects"].empty())
            return nullptr;
        // Only the first object the dump lists is searched, so a test should pass a name that is
        // unique in its scene.
        return find(a["objects"][0]);
    }

    // Empty until Start runs, because each test chooses its own flags before the process is
    // created.
    std::optional<AppProcess> app_;
    std::string dataDir_;
};

TEST_F(Session, EveryCommandAnswersAndABadOneLeavesTheGameRunning) {
    StartDemo();
    struct Case {
        const char* command;
        bool ok;
    };
    // All rows go to one running game, so their order counts: press, move and release form a
    // single drag, and each accepted row after a refused one shows that the refusal did no harm.
    // The empty command needs an answer too, or the pairing of questions and answers would slip.
    const Case cases[] = {
        {"scene", true},
        {"wait 0.25", true},
        {"frames 2", true},
        {"bogus", false},
        {"", false},
        {"wait", false},
        {"wait -1", false},
        {"wait soon", false},
        {"frames 1.5", false},
        {"frames 1e9", false},
        {"tap 1", false},
        {"tap 1 2 3", false},
        {"tap x 2", false},
        {"tapworld 0 nan", false},
        {"key", false},
        {"key Nope", false},
        {"tapon", false},
        {"tapon Nobody", false},
        {"dump Nobody", false},
        {"screenshot", false},
        {"scene now", false},
        {"tap 5 5", true},
        {"press 640 600", true},
        {"move 650 610", true},
        {"release", true},
        {"tapworld 0 0", true},
        {"key Escape", true},
        {"dump", true},
        {"log", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        json a = Ask(c.command);
        EXPECT_EQ(a["ok"].get<bool>(), c.ok) << a.dump();
        if (!c.ok) {
            // A refusal has to say why: "error" must be a string, and not an empty one.
            ASSERT_TRUE(a.contains("error") && a["error"].is_string()) << a.dump();
            EXPECT_FALSE(a["error"].get<std::string>().empty());
        }
    }
    // The accepted rows include taps and the Escape key, so this also checks that none of them
    // moved the game off the demo scene.
    json scene = AskOk("scene");
    EXPECT_EQ(scene["name"], "EngineDemo");
    EXPECT_EQ(scene["buildIndex"], 0);

    EXPECT_TRUE(AskOk("quit")["ok"].get<bool>());
    // The answer to "quit" is read first, then the exit code; only after that can the checks below
    // tell that nothing else was printed.
    EXPECT_EQ(app_->Wait(), 0);
    // Nothing but answers on standard output.
    EXPECT_EQ(app_->ReadLine(1.0), std::nullopt);
    EXPECT_EQ(app_->Leftover(), "");
}

TEST_F(Session, TimeMovesOnlyByCommandsInSixtiethsOfASecond) {
    StartDemo();
    // 0.5 s at 60 frames a second is 30 frames. Below, 0.01 s is 0.6 of a frame and rounds up to
    // 1, while 0 stays 0.
    json first = AskOk("wait 0.5");
    EXPECT_EQ(first["frames"], 30);
    // A part of a frame still costs a whole one, so the wait is never short.
    EXPECT_EQ(AskOk("wait 0.01")["frames"], 1);
    EXPECT_EQ(AskOk("wait 0")["frames"], 0);
    json later = AskOk("frames 29");
    // The frames so far are 30 + 1 + 0 + 29 = 60, exactly one second, so starting the game added
    // no time of its own. The tolerance allows for rounding in the summed frame times.
    EXPECT_NEAR(later["time"].get<double>(), 1.0, 1e-4);
    // Commands that only look do not move time.
    AskOk("dump");
    AskOk("scene");
    // "frames 0" reads the clock without advancing it.
    EXPECT_NEAR(AskOk("frames 0")["time"].get<double>(), 1.0, 1e-4);
}

TEST_F(Session, TapsReachTheControlsAndAWorldSprite) {
    StartDemo();
    // Off-screen nothing is drawn between commands, yet the UI stands where the screen puts
    // it: at 1280x720 the canvas scale is 720/1080 around the centre (640, 360).
    json button = AskOk("dump DemoButton")["objects"][0];
    // That is x = 640 + 233.33 = 873.33 and, on the next line, y = 360 + 26.67 = 386.67, in screen
    // pixels.
    EXPECT_NEAR(button["position"][0].get<double>(), 640 + 350 * 2.0 / 3.0, 0.01);
    EXPECT_NEAR(button["position"][1].get<double>(), 360 + 40 * 2.0 / 3.0, 0.01);

    json tap = AskOk("tapon DemoButton");
    EXPECT_EQ(tap["hit"], "DemoButton");
    AskOk("tapon DemoButton");
    // The count is checked twice, in the text the player sees and in the controller's own state,
    // so a label that was not refreshed would show up.
    EXPECT_EQ(Component("ClickCount", "Label")["text"], "Нажатий: 2");
    EXPECT_EQ(Component("Canvas", "DemoController")["clicks"], 2);

    // Remembered rather than assumed, so the check holds whichever way the toggle starts.
    json toggleBefore = Component("Canvas", "DemoController");
    AskOk("tapon DemoToggle");
    EXPECT_NE(Component("Canvas", "DemoController")["toggle"], toggleBefore["toggle"]);

    // The dropdown opens a list over the canvas; choosing an entry closes it with the new value.
    AskOk("tapon DemoDropdown");
    // Entries are numbered from 0, so "Item 1" is the second one and the controller's value below
    // becomes 1.
    EXPECT_EQ(AskOk("tapon Item 1: Татарча")["hit"], "Item 1: Татарча");
    EXPECT_EQ(Component("Canvas", "DemoController")["dropdown"], 1);
    EXPECT_EQ(Component("DemoDropdown", "Label")["text"], "Татарча");
    EXPECT_FALSE(Ask("tapon Item 0: Русский")["ok"].get<bool>()) << "the list stayed open";

    // These are world units, not pixels, so the hit depends on the scene's camera as well as on
    // the sprite.
    json world = AskOk("tapworld -4.5 -0.8");
    EXPECT_EQ(world["hit"], "Emblem");
    EXPECT_EQ(Component("Emblem", "DemoPulse")["taps"], 1);
    // The tween is still running here because reading a component does not advance the game's
    // time.
    EXPECT_EQ(Component("Emblem", "DemoPulse")["tweenPlaying"], true);

    // A tap on empty background reaches nothing and changes nothing.
    EXPECT_TRUE(AskOk("tap 20 700")["hit"].is_null());
    EXPECT_EQ(Component("Canvas", "DemoController")["clicks"], 2);

    // Everything is copied out of this one answer, because a second "log" would no longer contain
    // these lines.
    json log = AskOk("log");
    std::vector<std::string> texts;
    for (const json& line : log["lines"])
        texts.push_back(line["text"]);
    // Compares whole lines, so a different counter in brackets does not match; the order of the
    // lines is not checked.
    auto has = [&](const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    EXPECT_TRUE(has("Demo: button clicked (2)")) << log.dump();
    EXPECT_TRUE(has("Demo: emblem tapped (1)")) << log.dump();
    EXPECT_TRUE(has("Demo: dropdown 1")) << log.dump();
    // The log hands out each line once.
    EXPECT_TRUE(AskOk("log")["lines"].empty());
}

TEST(AppReplay, TheSameScriptGivesTheSameFrameAndStateEveryRun) {
    std::string dir = e2e::MakeTempDir("replay");
    std::vector<std::string> pictures;
    std::vector<std::string> emblems;
    for (int run = 0; run < 2; ++run) {
        // Local to the loop body, so the first run's process object is destroyed before the second
        // run starts. Both use the same seed and data folder.
        AppProcess app(
            {"--headless", "--automation", "--demo-scene", "--seed", "11", "--data-dir", dir});
        // Mid-way through the emblem's pulse, after a tap: any wall-clock time leaking into
        // the frames would show in the scale and in the pixels.
        std::string picture = dir + "/run" + std::to_string(run) + ".png";
        // 0.37 s is 22.2 frames and rounds up to 23; then come the tap and 7 more frames. The
        // pictures are named by run, so the second does not overwrite the first.
        for (const std::string& command :
             {std::string("wait 0.37"), std::string("tapon DemoButton"), std::string("frames 7"),
              "screenshot " + picture}) {
            ASSERT_TRUE(app.Ask(command)) << command;
        }
        std::optional<std::string> emblem = app.Ask("dump Emblem");
        ASSERT_TRUE(emblem);
        // The raw answer is kept, not the parsed JSON, so the two runs must agree to the last
        // digit.
        emblems.push_back(*emblem);
        std::ifstream in(picture, std::ios::binary);
        pictures.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A missing file reads as an empty string, and two of those would compare equal below.
        ASSERT_FALSE(pictures.back().empty());
    }
    EXPECT_EQ(emblems[0], emblems[1]);
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the two runs drew different frames";
    std::filesystem::remove_all(dir);
}

// Counts pixels of a picture region that satisfy `match`.
struct Picture {
    // Owned by this object, and null when the file could not be loaded or converted. Check it
    // before calling Count, which reads it directly.
    SDL_Surface* surface = nullptr;
    explicit Picture(const std::string& file) {
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine, which is
            // what Count relies on when it passes p[0], p[1] and p[2].
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() {
        if (surface)
            SDL_FreeSurface(surface);
    }
    // x1 and y1 are exclusive, and the region is not clipped, so the caller keeps it inside the
    // picture.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& match) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            // Rows are pitch bytes apart, which may be more than 4 * width.
            const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            for (int x = x0; x < x1; ++x) {
                const Uint8* p = row + 4 * x;
                if (match(p[0], p[1], p[2]))
                    ++n;
            }
        }
        return n;
    }
};

TEST_F(Session, ScreenshotIsAPngOfTheFrameWithItsTextAndArt) {
    StartDemo({"--size", "960x540"});
    AskOk("frames 1");
    std::string file = dataDir_ + "/shot.png";
    json shot = AskOk("screenshot " + file);
    EXPECT_EQ(shot["width"], 960);
    EXPECT_EQ(shot["height"], 540);

    Picture picture(file);
    ASSERT_NE(picture.surface, nullptr) << IMG_GetError();
    // Fatal, as the regions counted below are worked out from 960x540 and would otherwise reach
    // outside the picture.
    ASSERT_EQ(picture.surface->w, 960);
    ASSERT_EQ(picture.surface->h, 540);
    const int w = 960;
    const int h = 540;

    auto background = [](int r, int g, int b) { return r == 0x1E && g == 0x2A && b == 0x38; };
    // Whatever is not exactly the background colour counts as drawn. Of 518400 pixels, more than
    // 25920 must be.
    int drawn = w * h - picture.Count(0, 0, w, h, background);
    EXPECT_GT(drawn, w * h / 20) << "the frame is (nearly) blank";

    // The greeting across the top: white glyphs, and yellow ones for its coloured Tatar part.
    auto white = [](int r, int g, int b) { return r > 220 && g > 220 && b > 220; };
    // Blue below 150 keeps this apart from white, which needs more than 220, so no pixel is
    // counted as both.
    auto yellow = [](int r, int g, int b) { return r > 220 && g > 170 && g < 230 && b < 150; };
    EXPECT_GT(picture.Count(0, 0, w, h / 4, white), 1500);
    EXPECT_GT(picture.Count(0, 0, w, h / 4, yellow), 800);

    // The button's blue on the right, the emblem's gold star on the left.
    auto blue = [](int r, int g, int b) { return r == 0x3A && g == 0x86 && b == 0xFF; };
    // The right half, rows 135 to 404. The match is exact, so blended pixels at the button's edges
    // do not count.
    EXPECT_GT(picture.Count(w / 2, h / 4, w, h * 3 / 4, blue), 5000);
    auto gold = [](int r, int g, int b) { return r > 220 && g > 130 && b < 120; };
    EXPECT_GT(picture.Count(0, h / 4, w / 2, h, gold), 1000);

    // A screenshot that cannot be written is an error, and the game goes on.
    json bad = Ask("screenshot " + dataDir_ + "/missing-folder/shot.png");
    EXPECT_FALSE(bad["ok"].get<bool>());
    AskOk("scene");
}

TEST_F(Session, TheGameStartsUnderAutomationAndEndsWithItsInput) {
    Start({"--seed", "7"});
    json scene = AskOk("scene");
    EXPECT_EQ(scene["buildIndex"], 0);
    EXPECT_FALSE(scene["name"].get<std::string>().empty());
    json dump = AskOk("dump");
    EXPECT_FALSE(dump["objects"].empty());
    AskOk("wait 1");
    // No "quit" is sent: the end of input alone must end the game, and with exit code 0.
    app_->CloseInput();
    EXPECT_EQ(app_->Wait(), 0) << app_->Stderr();
    EXPECT_EQ(app_->ReadLine(1.0), std::nullopt);
    EXPECT_EQ(app_->Leftover(), "");
}

// Before the first frame the persistent popups have not hidden themselves yet: the answer is
// what the tap reaches in its frame, the language choice under them.
TEST_F(Session, ATapBeforeTheFirstFrameAnswersWhatItReached) {
    // No frames are run here; one would let the popups hide and the tap would no longer test this
    // case.
    Start();
    EXPECT_EQ(AskOk("tap 640 420")["hit"], "LanguageDropdown");
    // It did reach the dropdown: its list is open.
    EXPECT_EQ(AskOk("tapon Item 1: Татарча")["hit"], "Item 1: Татарча");
}

}  // namespace
