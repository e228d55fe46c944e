// The game program under the automation driver: the --ads option, the "ads" list of `events` and the
// test ad's close control reached by its handler.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/reflect/type_info.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

struct ProgramRun {
    // Stays -1 when the shell that ran the program did not exit normally.
    int exitCode = -1;
    std::vector<Json> answers;  // one a line
    std::string errors;         // what it wrote to stderr
};

// Runs the game with --driver and `flags`, feeding it `commands`; the clocks are the driver's own.
ProgramRun RunDriver(const TempDir& dir, const std::string& flags, const std::vector<Json>& commands) {
    const auto in = dir.path() / "in.jsonl";
    const auto out = dir.path() / "out.jsonl";
    const auto err = dir.path() / "err.txt";
    {
        // The inner block closes the file, and so flushes every command, before the program opens
        // it.
        std::ofstream file(in);
        for (const Json& c : commands) {
            file << c.dump() << '\n';
        }
    }
    // The paths are quoted for the shell, so they may hold spaces but no single quote. `flags` is
    // left unquoted on purpose of splitting: "--ads fill" must reach the program as two arguments.
    const std::string command = std::string("'") + QS_BINARY + "' --driver --quiet --data-dir '" +
                                (dir.path() / "data").string() + "' " + flags + " < '" + in.string() +
                                "' > '" + out.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    ProgramRun run;
    // The wait status packs more than the exit code, so it is unpacked first; on Linux an exit
    // code of 2 arrives as 512.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream answers(out);
    for (std::string line; std::getline(answers, line);) {
        // With exceptions off, a line that is not JSON becomes a discarded value and still takes
        // its place, so answer i keeps belonging to command i.
        run.answers.push_back(Json::parse(line, nullptr, false));
    }
    std::stringstream text;
    text << std::ifstream(err).rdbuf();
    run.errors = text.str();
    return run;
}

std::vector<Json> Named(const Json& ads, const std::string& event, const std::string& kind = "") {
    std::vector<Json> out;
    for (const Json& e : ads) {
        // The kind is read only once the event matches, because some records, such as "init",
        // carry none.
        if (e["event"] == event && (kind.empty() || e["kind"] == kind)) {
            out.push_back(e);
        }
    }
    return out;
}

TEST(AdsDriverTest, TheEventsAnswerListsTheNetworksRecordsAndTheCloseControlAnswersItsHandler) {
    struct Case {
        const char* label;
        std::string flags;
        bool fill;
    };
    const Case cases[] = {
        {"default", "", true}, {"--ads fill", "--ads fill", true}, {"--ads=nofill", "--ads=nofill", false}};
    // The first second lets the loads finish. The 1.1 seconds after the call pass the manager's
    // first check, made after one second, but not its second, so the video is up when the close
    // control is tapped. The tests read the answers by position: 1 and 5 are the two "events", 4
    // is the tap.
    const std::vector<Json> commands = {
        {{"cmd", "step"}, {"seconds", 1}},
        {{"cmd", "events"}},
        {{"cmd", "call"}, {"op", "AdsManager.ShowRewardedVideoAd"}},
        {{"cmd", "step"}, {"seconds", 1.1}},
        {{"cmd", "tap"}, {"handler", "AdOverlay.Close"}},
        {{"cmd", "events"}},
        {{"cmd", "quit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const ProgramRun run = RunDriver(dir, c.flags, commands);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        ASSERT_EQ(run.answers.size(), commands.size()) << run.errors;
        const Json& first = run.answers[1]["ads"];
        ASSERT_TRUE(first.is_array());
        const auto requests = Named(first, "request");
        ASSERT_EQ(requests.size(), 4u) << first.dump();
        for (const Json& r : requests) {
            EXPECT_EQ(r["extras"], Json({{"max_ad_content_rating", "MA"}}))
                << "a fresh game asks for relevant ads";
            EXPECT_EQ(r["birthday"], "1985-01-01");
        }
        EXPECT_EQ(Named(first, "loaded").size(), c.fill ? 4u : 0u);
        EXPECT_EQ(Named(first, "load_failed").size(), c.fill ? 0u : 4u);

        const Json& tap = run.answers[4];
        // Without fill no ad is on screen, so the tap finds no close control and must be refused.
        EXPECT_EQ(tap["ok"], c.fill) << tap.dump();
        const Json& second = run.answers[5]["ads"];
        EXPECT_TRUE(Named(second, "init").empty()) << "taken records do not come again";
        if (c.fill) {
            ASSERT_EQ(Named(second, "show", "rewarded").size(), 1u) << second.dump();
            const auto close = Named(second, "close", "rewarded");
            ASSERT_EQ(close.size(), 1u);
            // The video had run for about 0.1 seconds when it was closed, so it pays nothing.
            EXPECT_EQ(close[0]["watched"], false);
            EXPECT_TRUE(Named(second, "reward").empty());
        } else {
            EXPECT_TRUE(Named(second, "show").empty());
            EXPECT_EQ(Named(second, "request", "rewarded").size(), 1u) << "the first failed check asks again";
        }
    }
}

TEST(AdsDriverTest, AnAdsValueOtherThanFillOrNofillIsAnErrorWithExitCodeTwo) {
    // The value is matched with its case, so FILL is refused. In the last entry only the shell's
    // redirections follow the option, so it has no value at all.
    for (const std::string flags : {"--ads maybe", "--ads=", "--ads=FILL", "--ads"}) {
        SCOPED_TRACE(flags);
        TempDir dir;
        const ProgramRun run = RunDriver(dir, flags, {Json{{"cmd", "quit"}}});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.errors.find("--ads"), std::string::npos) << run.errors;
        // The program ends before it reads its commands: even "quit" gets no answer.
        EXPECT_TRUE(run.answers.empty());
    }
}

}  // namespace
}  // namespace qs::test
