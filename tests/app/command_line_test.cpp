// The command line: ParseCommandLine on good and bad argument lists, and the program's exit codes for
// --help, --version, bad flags and start-ups it refuses.

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "support/driver_process.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

using ::testing::HasSubstr;
using Settings = std::vector<std::pair<std::string, std::string>>;

// What a parse gives, field by field, for readable failures.
std::string Describe(const CommandLine& cl) {
    // The bools print as 0 or 1. An optional field that was not given prints as "-", so a
    // difference between "not given" and "given" shows in the compared text.
    std::string text;
    text += "help=" + std::to_string(cl.help) + " version=" + std::to_string(cl.version) +
            " driver=" + std::to_string(cl.driver) + " quiet=" + std::to_string(cl.quiet);
    text += " dataDir=" + (cl.dataDir ? cl.dataDir->string() : "-");
    text += " assetsDir=" + (cl.assetsDir ? cl.assetsDir->string() : "-");
    // std::to_string writes a double with six decimals, so 2.5 reads "2.500000" and an explicit 0
    // reads "0.000000", distinct from the "-" of a run with no limit given.
    text += " runSeconds=" + (cl.runSeconds ? std::to_string(*cl.runSeconds) : "-");
    text +=
        " demo=" + std::to_string(cl.demo) + " pictures=" + (cl.picturesDir ? cl.picturesDir->string() : "-");
    text +=
        " replay=" + (cl.replayFile ? cl.replayFile->string() : "-") + " verify=" + std::to_string(cl.verify);
    // Settings are appended in list order, so two parses holding the same pairs in another order
    // give different texts.
    for (const auto& [key, value] : cl.settings) {
        text += " set " + key + "=" + value;
    }
    return text;
}

TEST(ParseCommandLineTest, AcceptsEveryOptionInBothSpellings) {
    struct Case {
        std::vector<std::string> args;
        CommandLine expected;
    };
    // Starts from a default CommandLine and applies one change, so a row names just the fields its
    // arguments should set. The rest is expected at its default, and an option that also altered
    // another compared field would fail its row.
    auto with = [](auto change) {
        CommandLine cl;
        change(cl);
        return cl;
    };
    // The rows also fix the finer rules. The joined spelling splits at the first '=', so
    // "--data-dir=/tmp/a=b" gives "/tmp/a=b". It also takes a value that looks like an option
    // ("--odd"), which the separate spelling refuses. When an option is repeated the last value
    // holds, here "/second".
    const std::vector<Case> cases = {
        {{}, CommandLine{}},
        {{"--driver"}, with([](CommandLine& c) { c.driver = true; })},
        {{"--help"}, with([](CommandLine& c) { c.help = true; })},
        {{"-h"}, with([](CommandLine& c) { c.help = true; })},
        {{"--version"}, with([](CommandLine& c) { c.version = true; })},
        {{"--quiet"}, with([](CommandLine& c) { c.quiet = true; })},
        {{"--driver", "--data-dir", "/tmp/save"}, with([](CommandLine& c) {
             c.driver = true;
             c.dataDir = "/tmp/save";
         })},
        {{"--data-dir=/tmp/a=b"}, with([](CommandLine& c) { c.dataDir = "/tmp/a=b"; })},
        {{"--data-dir=--odd"}, with([](CommandLine& c) { c.dataDir = "--odd"; })},
        {{"--data-dir", "relative/dir"}, with([](CommandLine& c) { c.dataDir = "relative/dir"; })},
        {{"--data-dir", "/first", "--data-dir", "/second"},
         with([](CommandLine& c) { c.dataDir = "/second"; })},
        {{"--assets", "/game/assets"}, with([](CommandLine& c) { c.assetsDir = "/game/assets"; })},
        {{"--assets=/game/assets"}, with([](CommandLine& c) { c.assetsDir = "/game/assets"; })},
        {{"--run-seconds", "2.5"}, with([](CommandLine& c) { c.runSeconds = 2.5; })},
        {{"--run-seconds=0"}, with([](CommandLine& c) { c.runSeconds = 0.0; })},
        {{"--demo"}, with([](CommandLine& c) { c.demo = true; })},
        {{"--pictures", "/tmp/demo", "--demo"}, with([](CommandLine& c) {
             // "--pictures" stands before "--demo" in this row, so whether the two go together can
             // be judged only once the whole list has been read.
             c.demo = true;
             c.picturesDir = "/tmp/demo";
         })},
        {{"--demo", "--pictures=shots"}, with([](CommandLine& c) {
             c.demo = true;
             c.picturesDir = "shots";
         })},
        {{"--replay", "runs/level3-best.qsr"},
         with([](CommandLine& c) { c.replayFile = "runs/level3-best.qsr"; })},
        {{"--verify", "--replay=a.qsr", "--data-dir", "/d"}, with([](CommandLine& c) {
             // Here too the dependent option comes first: "--verify" is accepted because a
             // "--replay" follows later in the list.
             c.replayFile = "a.qsr";
             c.verify = true;
             c.dataDir = "/d";
         })},
        {{"--set", "store_id=com.example.game", "--set=a=b=c", "--set", "empty="}, with([](CommandLine& c) {
             // Unlike a repeated directory, each "--set" adds a pair, kept in the order given. The
             // key ends at the first '=' of the setting, so "a=b=c" is key "a" with value "b=c".
             // An empty value is allowed, while the next test shows that an empty key is not.
             c.settings = {{"store_id", "com.example.game"}, {"a", "b=c"}, {"empty", ""}};
         })},
        {{"--quiet", "--driver", "--assets", "/a", "--data-dir", "/d", "--run-seconds", "1"},
         with([](CommandLine& c) {
             c.quiet = true;
             c.driver = true;
             c.assetsDir = "/a";
             c.dataDir = "/d";
             c.runSeconds = 1.0;
         })},
    };
    for (const Case& c : cases) {
        // A fresh result and message for each case, so nothing set by one row can carry over into
        // the next.
        CommandLine parsed;
        std::string error;
        // A refusal ends the test here, since the fields of a failed parse are not worth
        // comparing. The checks below are EXPECTs, so a wrong field in one row still lets the
        // later rows run.
        ASSERT_TRUE(ParseCommandLine(c.args, &parsed, &error))
            << ::testing::PrintToString(c.args) << ": " << error;
        EXPECT_EQ(Describe(parsed), Describe(c.expected)) << ::testing::PrintToString(c.args);
        // Compared again as pairs because the text of Describe is ambiguous for them: ("a", "b=c")
        // and ("a=b", "c") would both read "set a=b=c".
        EXPECT_EQ(parsed.settings, c.expected.settings);
    }
}

TEST(ParseCommandLineTest, RefusesBadArgumentsWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // A separate value that starts with "--" is taken for a forgotten value, so "--data-dir
    // --driver" is refused by naming both options. "-1" does pass as a value and fails later, as a
    // number of seconds: that must be finite, not negative and the whole text, which rules out
    // "inf", "nan" and "5s". A flag that takes no value is unknown when written with one, as in
    // "--driver=yes". Options that exclude each other give the same message in either order.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--driver", "save"}, "unknown option 'save'"},
        {{"--driver=yes"}, "unknown option '--driver=yes'"},
        {{"--help=me"}, "unknown option '--help=me'"},
        {{"-x"}, "unknown option '-x'"},
        {{""}, "unknown option ''"},
        {{"--data-dir"}, "option '--data-dir' needs a value"},
        {{"--data-dir", "--driver"}, "option '--data-dir' needs a value, got the option '--driver'"},
        {{"--data-dir="}, "option '--data-dir' needs a directory"},
        {{"--data-dir", ""}, "option '--data-dir' needs a directory"},
        {{"--assets"}, "option '--assets' needs a value"},
        {{"--assets="}, "option '--assets' needs a directory"},
        {{"--run-seconds"}, "option '--run-seconds' needs a value"},
        {{"--run-seconds", "soon"}, "option '--run-seconds' needs a number of seconds, got 'soon'"},
        {{"--run-seconds", "-1"}, "option '--run-seconds' needs a number of seconds, got '-1'"},
        {{"--run-seconds", "5s"}, "option '--run-seconds' needs a number of seconds, got '5s'"},
        {{"--run-seconds", "inf"}, "option '--run-seconds' needs a number of seconds, got 'inf'"},
        {{"--run-seconds", "nan"}, "option '--run-seconds' needs a number of seconds, got 'nan'"},
        {{"--run-seconds="}, "option '--run-seconds' needs a number of seconds, got ''"},
        {{"--set"}, "option '--set' needs a value"},
        {{"--set", "store_id"}, "option '--set' needs KEY=VALUE, got 'store_id'"},
        {{"--set", "=value"}, "option '--set' needs KEY=VALUE, got '=value'"},
        {{"--set", "--quiet"}, "option '--set' needs a value, got the option '--quiet'"},
        {{"--driver", "--data-dir", "/d", "--nope"}, "unknown option '--nope'"},
        {{"--pictures", "/tmp/demo"}, "option '--pictures' goes with '--demo'"},
        {{"--demo", "--pictures"}, "option '--pictures' needs a value"},
        {{"--demo", "--pictures="}, "option '--pictures' needs a directory"},
        {{"--demo", "--driver"}, "option '--demo' goes with none of '--driver', '--tour' and '--headless'"},
        {{"--headless", "--demo"}, "option '--demo' goes with none of '--driver', '--tour' and '--headless'"},
        {{"--demo=yes"}, "unknown option '--demo=yes'"},
        {{"--verify"}, "option '--verify' goes with '--replay FILE'"},
        {{"--replay"}, "option '--replay' needs a value"},
        {{"--replay="}, "option '--replay' needs a replay file"},
        {{"--replay", "a.qsr", "--driver"},
         "option '--replay' goes with none of '--driver', '--tour', '--demo' and '--headless'"},
        {{"--tour", "t", "--replay", "a.qsr"},
         "option '--replay' goes with none of '--driver', '--tour', '--demo' and '--headless'"},
    };
    for (const Case& c : cases) {
        CommandLine parsed;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, &parsed, &error)) << ::testing::PrintToString(c.args);
        // The message must match in full, not in part, so any rewording in the parser needs the
        // same change in the table.
        EXPECT_EQ(error, c.message) << ::testing::PrintToString(c.args);
    }
}

TEST(ParseCommandLineTest, TheUsageNamesEveryOption) {
    const std::string usage = UsageText();
    for (const char* option :
         {"--driver", "--data-dir DIR", "--assets DIR", "--set KEY=VALUE", "--run-seconds S", "--quiet",
          "--help", "--version", "--demo", "--pictures DIR"}) {
        EXPECT_THAT(usage, HasSubstr(option));
    }
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this line. Found anywhere else, it would give npos.
    EXPECT_EQ(usage.rfind("Usage: quayside [OPTIONS]\n", 0), 0u);
}

// ---------------------------------------------------------------- the program

ProcessResult RunQuayside(std::vector<std::string> args) {
    ProcessOptions options;
    options.args = std::move(args);
    // Set for each run made through this helper, so the tests name an assets folder only by
    // "--assets".
    options.env["QUAYSIDE_ASSETS"] = std::nullopt;
    return RunToEnd(options);
}

TEST(QuaysideProgramTest, HelpAndVersionPrintToStdoutAndExitZero) {
    const ProcessResult help = RunQuayside({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The expected text comes from UsageText itself. This checks that the program prints exactly
    // that and nothing more; the wording is checked in the parser tests above.
    EXPECT_EQ(help.out, UsageText());
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(RunQuayside({"-h"}).out, UsageText());
    EXPECT_EQ(RunQuayside({"--driver", "--help"}).out, UsageText()) << "help wins over running";

    const ProcessResult version = RunQuayside({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Built from QS_VERSION so that the number is not repeated here. The std::string comes first
    // because two plain literals cannot be joined with +.
    EXPECT_EQ(version.out, std::string("quayside ") + QS_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

TEST(QuaysideProgramTest, ABadFlagIsExplainedOnStderrWithExitCodeTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The parser's own messages, now with the program's name in front and a newline after. The
    // last row sets a limit to "help wins": a bad option anywhere in the list is reported even
    // when "--help" came before it.
    const std::vector<Case> cases = {
        {{"--bogus"}, "quayside: unknown option '--bogus'\n"},
        {{"--driver", "--data-dir"}, "quayside: option '--data-dir' needs a value\n"},
        {{"--data-dir", "--driver"},
         "quayside: option '--data-dir' needs a value, got the option '--driver'\n"},
        {{"--run-seconds", "x"}, "quayside: option '--run-seconds' needs a number of seconds, got 'x'\n"},
        {{"--help", "--bogus"}, "quayside: unknown option '--bogus'\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult result = RunQuayside(c.args);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(c.args);
        EXPECT_EQ(result.out, "") << ::testing::PrintToString(c.args);
        // The hint is the same after every message, so it is added here rather than in each row.
        // The comparison is exact: these two lines are all that may appear on stderr.
        EXPECT_EQ(result.err, c.message + "Try 'quayside --help' for more information.\n");
    }
}

// Exit code 1 means that the arguments were well formed but the start failed, as against 2 for
// arguments that do not parse. Each folder prepared below has one thing wrong with it, so each
// case reaches its own message.
TEST(QuaysideProgramTest, AStartItCannotMakeIsExplainedWithExitCodeOne) {
    TempDir temp;
    const std::filesystem::path notADir = temp.path() / "file";
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the program runs. A regular file at this path keeps a directory from being created
    // there.
    std::ofstream(notADir) << "a file where the data dir should be";
    // This folder exists but is empty, a different case from the "missing" path below, which is
    // never created.
    const std::filesystem::path noScenes = temp.path() / "empty-assets";
    std::filesystem::create_directories(noScenes);
    const std::filesystem::path badScene = temp.path() / "bad-scene";
    WriteScene(badScene, "Loading", Json::parse(R"([{"name": "A", "components": [{"type": "Nope"}]}])"));
    const std::filesystem::path badSettings = temp.path() / "bad-settings";
    // The scene is an empty list, leaving the settings file as the only thing to refuse. It must
    // be written first: an ofstream creates no folders, so the next line needs badSettings to
    // exist already.
    WriteScene(badSettings, "Loading", Json::array());
    std::ofstream(badSettings / "settings.json") << R"({"store_id": 5})";
    const std::filesystem::path badCatalogue = temp.path() / "bad-catalogue";
    WriteScene(badCatalogue, "Loading", Json::array());
    {
        // Starts from the game's real catalogue and spoils a single value, so the other rows stay
        // as the game has them and the message must point at this one.
        std::ifstream in(GameAssetsDir() / "catalogue.json");
        Json catalogue = Json::parse(in);
        // Indexes count from 0 but the message counts from 1: ports[2] and cargo[4] are reported
        // as port 3, cargo job 5. The value is text where a whole number is needed.
        catalogue["ports"][2]["cargo"][4]["JobTime"] = "600s";
        std::ofstream(badCatalogue / "catalogue.json") << catalogue.dump(2);
    }
    const std::string dataDir = (temp.path() / "data").string();

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--driver", "--data-dir", notADir.string()},
         "Cannot create the data directory " + notADir.string()},
        {{"--driver", "--data-dir", dataDir, "--assets", (temp.path() / "missing").string()},
         "cannot find the game's assets (looked in " + (temp.path() / "missing").string() +
             "); use --assets DIR"},
        {{"--driver", "--data-dir", dataDir, "--assets", noScenes.string()}, "cannot find the game's assets"},
        {{"--driver", "--data-dir", dataDir, "--assets", badScene.string()},
         "the first scene could not be loaded: Loading.json: /A: unknown component type \"Nope\""},
        {{"--driver", "--data-dir", dataDir, "--assets", badSettings.string()},
         (badSettings / "settings.json").string() + ": setting \"store_id\" must be a string"},
        {{"--driver", "--data-dir", dataDir, "--assets", badCatalogue.string()},
         (badCatalogue / "catalogue.json").string() + ": port 3, cargo job 5 (\"Job3.5\"): \"JobTime\" must "
                                                      "be a whole number from 0 to 2147483647, got "
                                                      "\"600s\""},
    };
    for (const Case& c : cases) {
        const ProcessResult result = RunQuayside(c.args);
        EXPECT_EQ(result.exitCode, 1) << ::testing::PrintToString(c.args);
        EXPECT_EQ(result.out, "") << ::testing::PrintToString(c.args);
        // Only a part is matched, so a row may give just the opening words, as the empty folder's
        // does. The "quayside: " in front still ties the message to the start of what the program
        // reports.
        EXPECT_THAT(result.err, HasSubstr("quayside: " + c.message)) << ::testing::PrintToString(c.args);
    }
    // A catalogue it cannot read stops the start before the saved game is touched.
    const std::filesystem::path untouched = temp.path() / "untouched";
    // Uses a data directory that no other run names. The shared dataDir would prove nothing here,
    // because an earlier case may already have created it.
    EXPECT_EQ(RunQuayside({"--driver", "--data-dir", untouched.string(), "--assets", badCatalogue.string()})
                  .exitCode,
              1);
    EXPECT_FALSE(std::filesystem::exists(untouched));
}

}  // namespace
}  // namespace qs::test
