// What the automation session refuses without falling over: a line far longer than any command
// (read to its end, answered with a short error, the session going on), and a screenshot that
// could not be written whole (a full disk), which is a failure with its reason.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AppProcess.h"
#include "engine/backend/sdl/AutomationSession.h"

namespace {

using engine::sdl::LineRead;
using engine::sdl::ReadAutomationLine;
using json = nlohmann::json;

TEST(AutomationLine, ALineOverTheLimitIsReadToItsEndAndNotKept) {
    struct Case {
        std::string input;
        std::vector<LineRead> reads;  // until End
        // Paired with reads by index; an overlong line leaves "" in its place.
        std::vector<std::string> lines;
    };
    // Exactly as long as the limit passed below, so it must be accepted, while one character more
    // is TooLong.
    const std::string atLimit(8, 'a');
    // A final newline adds no empty line, and a last line without one still counts. In the
    // overlong cases the next read must start at the following line, not in the middle of the long
    // one.
    const Case cases[] = {
        {"scene\nlog\n", {LineRead::Line, LineRead::Line}, {"scene", "log"}},
        {"scene", {LineRead::Line}, {"scene"}},
        {"\n\n", {LineRead::Line, LineRead::Line}, {"", ""}},
        {atLimit + "\nx\n", {LineRead::Line, LineRead::Line}, {atLimit, "x"}},
        {atLimit + "b\nx\n", {LineRead::TooLong, LineRead::Line}, {"", "x"}},
        {std::string(100, 'c') + "\nscene", {LineRead::TooLong, LineRead::Line}, {"", "scene"}},
        {std::string(100, 'c'), {LineRead::TooLong}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 20));
        std::istringstream in(c.input);
        std::vector<LineRead> reads;
        std::vector<std::string> lines;
        std::string line;
        for (LineRead r; (r = ReadAutomationLine(in, line, 8)) != LineRead::End;) {
            reads.push_back(r);
            lines.push_back(line);
            // No case has more than two reads, so this stops the loop if End never comes.
            ASSERT_LE(reads.size(), 4u);
        }
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(lines, c.lines);
    }
}

class AutomationLimits : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir_ = e2e::MakeTempDir("limits");
        app_.emplace(std::vector<std::string>{"--headless", "--automation", "--data-dir", dataDir_,
                                              "--demo-scene"});
        ASSERT_TRUE(app_->Running());
    }
    void TearDown() override {
        // Closing the input lets the game finish by itself before Wait. Skipped when SetUp never
        // created the process or it has already ended.
        if (app_ && app_->Running()) {
            app_->CloseInput();
            app_->Wait();
        }
    }
    // Returns the answer unparsed so that its length can be checked. The "{}" used when none came
    // is still valid JSON, so parsing it does not throw.
    std::string AskRaw(const std::string& line) {
        std::optional<std::string> answer = app_->Ask(line);
        EXPECT_TRUE(answer.has_value())
            << "no answer to a line of " << line.size() << " bytes; stderr: " << app_->Stderr();
        return answer.value_or("{}");
    }

    std::string dataDir_;
    std::optional<e2e::AppProcess> app_;
};

TEST_F(AutomationLimits, AnOverlongLineGetsAShortErrorAndTheSessionGoesOn) {
    // Three lengths: 8 MiB, a line that begins like a valid "wait", and the shortest line that is
    // over the limit.
    for (const std::string& line : {std::string(8 << 20, 'x'), "wait " + std::string(200000, '1'),
                                    std::string(engine::sdl::kMaxAutomationLine + 1, 'y')}) {
        const std::string answer = AskRaw(line);
        // An answer this short cannot be repeating the line it refuses.
        EXPECT_LT(answer.size(), 200u) << answer.substr(0, 200);
        const json j = json::parse(answer, nullptr, false);
        ASSERT_TRUE(j.is_object()) << answer.substr(0, 200);
        EXPECT_FALSE(j["ok"].get<bool>());
        EXPECT_NE(j["error"].get<std::string>().find("too long"), std::string::npos) << answer;
        // If the tail of the long line were taken for another command, its answer would arrive
        // here in place of the one to "scene".
        EXPECT_TRUE(json::parse(AskRaw("scene"))["ok"].get<bool>());
    }
    // Under the limit, a word that is no command is named, but not all of it.
    const std::string answer = AskRaw(std::string(60000, 'z'));
    EXPECT_LT(answer.size(), 200u);
    EXPECT_NE(answer.find("unknown command 'zzz"), std::string::npos) << answer;
}

TEST_F(AutomationLimits, AScreenshotOntoAFullDiskFailsWithTheReason) {
    ASSERT_TRUE(json::parse(AskRaw("frames 1"))["ok"].get<bool>());
    // On Linux /dev/full opens normally and fails each write with ENOSPC, so the error appears
    // while writing, not on opening.
    const json full = json::parse(AskRaw("screenshot /dev/full"));
    EXPECT_FALSE(full["ok"].get<bool>()) << full.dump();
    EXPECT_NE(full.value("error", "").find("No space left"), std::string::npos) << full.dump();
    // The same session then writes an ordinary file, so the failure did not stick.
    const json fine = json::parse(AskRaw("screenshot " + dataDir_ + "/shot.png"));
    EXPECT_TRUE(fine["ok"].get<bool>()) << fine.dump();
}

}  // namespace
