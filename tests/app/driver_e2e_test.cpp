// The automation driver end to end: the built quayside program started with --driver, spoken to over
// its stdin and stdout as a QA tool does.

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/driver_process.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

using ::testing::HasSubstr;

// A step of kFrame seconds runs exactly one frame. That frame gathers 0.0167 s of game time, less
// than kFixedStep, so a fresh driver has run its first frame but still reports no fixed step.
constexpr double kFrame = 1.0 / 60.0;
// Because a fixed step is longer than a frame, one frame completes at most one step. That is what
// lets a request for N physics steps stop on exactly N.
constexpr double kFixedStep = 0.02;

// The game's own assets unless a test names others; QUAYSIDE_ASSETS of the calling shell plays no part.
ProcessOptions Options() {
    ProcessOptions options;
    // The entry is present but holds no value, which differs from an empty string: the variable is
    // to be absent in the child, whatever the calling shell has set.
    options.env["QUAYSIDE_ASSETS"] = std::nullopt;
    return options;
}

std::filesystem::path UiFixture() {
    return std::filesystem::path(QS_TEST_FIXTURES) / "app" / "ui";
}

std::string ReadFile(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are on disk, which the corrupt store test relies on when
    // it compares them. A file that cannot be opened reads as an empty string, so a missing file
    // shows up as a failed comparison and not as an exception.
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The lines of a log answer that speak of the preference store.
std::vector<std::string> StoreLines(const Json& logAnswer) {
    std::vector<std::string> lines;
    // An answer without "lines" counts as an empty log. The entries must be strings, since
    // get<std::string>() throws on another type.
    for (const Json& line : logAnswer.value("lines", Json::array())) {
        if (line.get<std::string>().find("Preferences file") != std::string::npos) {
            lines.push_back(line.get<std::string>());
        }
    }
    return lines;
}

// A member of an answer, null when it is missing.
Json Member(const Json& answer, const char* key) {
    // The const operator[] of the JSON library must not be given a key that is absent, so the key
    // is looked for first. contains() is also false for a value that is not an object. The null
    // returned then equals neither true nor false, and the caller's expectation fails with the
    // answer printed instead of the test program stopping.
    return answer.contains(key) ? answer[key] : Json();
}

// An error answer has "ok" false, a string "error" containing the given words, and no third
// member. The ASSERT in here returns from this helper only, so a table of cases goes on to its
// next entry after a failure.
void ExpectError(const Json& answer, const std::string& mentions, const std::string& context = "") {
    EXPECT_EQ(Member(answer, "ok"), false) << context << ": " << answer.dump();
    // This has to be fatal, because the next line reads the member as a string and would throw on
    // another type.
    ASSERT_TRUE(Member(answer, "error").is_string()) << context << ": " << answer.dump();
    EXPECT_THAT(answer["error"].get<std::string>(), HasSubstr(mentions)) << context;
    EXPECT_EQ(answer.size(), 2u) << "an error answer holds ok and error only: " << answer.dump();
}

// Only records a failure and does not stop the caller, which goes on to read the answer.
void ExpectOk(const Json& answer, const std::string& context = "") {
    EXPECT_EQ(Member(answer, "ok"), true) << context << ": " << answer.dump();
}

// Reads plain values, records and lists, which are answered under "value". A reference to an
// object is answered under "object" and needs View. An empty record comes back as null here, and
// so does an answer with no "value" at all.
Json Get(DriverProcess& driver, const std::string& ref) {
    const Json answer = driver.Send({{"cmd", "get"}, {"ref", ref}});
    ExpectOk(answer, ref);
    return Member(answer, "value");
}

// The counterpart of Get for references that name an object or a component, whose answer describes
// the object.
Json View(DriverProcess& driver, const std::string& ref) {
    const Json answer = driver.Send({{"cmd", "get"}, {"ref", ref}});
    ExpectOk(answer, ref);
    // An empty reference is answered with "object" set to null, which Member could not tell from a
    // missing member, so the presence of the key is checked on its own.
    EXPECT_TRUE(answer.contains("object")) << ref << ": " << answer.dump();
    return Member(answer, "object");
}

// The arguments are a JSON list even when there is just one: a braced {250} at the call becomes
// [250]. The whole answer is returned, because an operation without a result has no "value" to
// hand back.
Json Call(DriverProcess& driver, const std::string& op, Json args = Json::array()) {
    const Json answer = driver.Send({{"cmd", "call"}, {"op", op}, {"args", std::move(args)}});
    ExpectOk(answer, op);
    return answer;
}

// Returns the answer with the clocks and the step count, which run from the start of the process
// and not from this request. A step of 0 seconds therefore reads the clocks without moving them.
Json StepSeconds(DriverProcess& driver, double seconds) {
    const Json answer = driver.Send({{"cmd", "step"}, {"seconds", seconds}});
    ExpectOk(answer, "step");
    return answer;
}

// GoogleTest builds a new fixture object for each test, so each test starts on a data directory of
// its own, while launches within one test share it. The drivers are locals of the test body and
// are destroyed before the fixture, so the directory outlives them.
class DriverE2eTest : public ::testing::Test {
protected:
    // A driver on this test's data dir, with `extra` arguments after it.
    std::unique_ptr<DriverProcess> Launch(std::vector<std::string> extra = {}) {
        // "--driver" is not among these arguments, whereas the tests that go through RunToEnd have
        // to put it in their argument list themselves.
        std::vector<std::string> args{"--data-dir", dataDir.path().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<DriverProcess>(args, Options());
    }
    // The fixture scene has buttons, a text, a fill image and a slider. The game's own first scene
    // has no button, so taps that should succeed need this one.
    std::unique_ptr<DriverProcess> LaunchUi() { return Launch({"--assets", UiFixture().string()}); }

    // Holds the saved game and the lock file. One test at a time may launch several drivers on it,
    // but a second can only start once the first has ended.
    TempDir dataDir;
};

// ---------------------------------------------------------------- framing

TEST_F(DriverE2eTest, EveryLineGetsExactlyOneObjectAndStdoutHoldsNothingElse) {
    auto driver = Launch();
    // Good and bad lines alternate on purpose: an answer too many or too few after a bad line
    // would shift the answers that follow, and an "ok" would then not fit its line.
    const struct {
        std::string line;
        bool ok;
    } lines[] = {
        {R"({"cmd":"step","seconds":0.1})", true},
        {"not json", false},
        {R"({"cmd":"get","ref":"GameManager.Currency"})", true},
        {"", false},
        {R"({"cmd":"log"})", true},
        {R"({"cmd":"events"})", true},
        {R"({"cmd":"get","ref":"Nope.Field"})", false},
        {R"({"cmd":"find","tag":"Untagged"})", true},
        {R"({"cmd":"prefs"})", true},
    };
    for (const auto& [line, ok] : lines) {
        // SendLine hands back the raw text, not parsed JSON, so that stray output in place of an
        // answer is seen as it came.
        const std::string raw = driver->SendLine(line);
        EXPECT_EQ(raw.find('\n'), std::string::npos);
        // With exceptions switched off, text that does not parse gives a discarded value, for
        // which is_object() is false. The next line then fails with the raw text in its message.
        const Json answer = Json::parse(raw, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << line << " -> " << raw;
        EXPECT_EQ(Member(answer, "ok"), ok) << line << " -> " << raw;
        if (!ok) {
            ASSERT_TRUE(Member(answer, "error").is_string()) << raw;
            EXPECT_FALSE(answer["error"].get<std::string>().empty()) << raw;
        }
    }
    // No quit is sent, so the run ends with its input. Only after the exit can the next line tell
    // that nothing more was written: a second object for some line would still be lying unread.
    EXPECT_EQ(driver->Process().Wait(), 0);
    EXPECT_EQ(driver->Process().UnreadStdout(), "") << "nothing but answers on stdout";
}

TEST_F(DriverE2eTest, MalformedLinesAreAnsweredWithAnErrorAndTheRunGoesOn) {
    auto driver = Launch();
    struct Case {
        std::string line;
        std::string mentions;
    };
    // The first group fails in the parser: two objects on one line, NaN, which JSON does not have,
    // 1e999, which overflows a double, and a byte that is not UTF-8. The next entries parse but
    // are no object or carry no string "cmd". Command names are case sensitive, so "STEP" is
    // unknown. The last line is over 2 MiB long (2 << 20 letters) and is refused for its length,
    // after which the driver must still find the start of the next line.
    const std::vector<Case> cases = {
        {"not json", "malformed line: not JSON"},
        {"", "malformed line: not JSON"},
        {"   ", "malformed line: not JSON"},
        {R"({"cmd":"log"}{"cmd":"log"})", "malformed line: not JSON"},
        {R"({"cmd":"step","seconds":NaN})", "malformed line: not JSON"},
        {R"({"cmd":"step","seconds":1e999})", "malformed line: not JSON"},
        {"{\"cmd\":\"log\",\"bad\":\"\xff\"}", "malformed line: not JSON"},
        {"[1,2]", "expected a JSON object"},
        {R"("step")", "expected a JSON object"},
        {"{}", "no \"cmd\""},
        {R"({"cmd":5})", "no \"cmd\""},
        {R"({"command":"step"})", "no \"cmd\""},
        {R"({"cmd":"fly"})", "unknown command \"fly\""},
        {R"({"cmd":"STEP","seconds":1})", "unknown command \"STEP\""},
        {R"({"cmd":"x","pad":")" + std::string(2 << 20, 'a') + "\"}", "line too long"},
    };
    for (const Case& c : cases) {
        const std::string raw = driver->SendLine(c.line);
        const Json answer = Json::parse(raw, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << raw;
        // The context is cut to 60 characters to keep the overlong line out of the failure
        // message. substr(0, 60) also accepts the empty line.
        ExpectError(answer, c.mentions, c.line.substr(0, 60));
    }
    // A line ended by CR LF is the same line.
    const Json crlf = Json::parse(driver->SendLine("{\"cmd\":\"step\",\"seconds\":0}\r"));
    ExpectOk(crlf, "CR LF");
    // The count runs from the start of the process, so this covers the whole table: had "STEP"
    // with 1 second been carried out, 50 steps would show here.
    EXPECT_EQ(crlf["physics_steps"], 0) << "no error moved the clocks";
    EXPECT_EQ(driver->Quit(), 0);
}

// ---------------------------------------------------------------- step

TEST_F(DriverE2eTest, StepMovesBothClocksInFramesOfOneSixtiethAndCountsFixedSteps) {
    auto driver = Launch();
    // Cumulative: each answer counts from the start. A frame is 1/60 s (the last of a step shorter); a
    // fixed step runs for every 0.02 s of game time gathered.
    struct Case {
        Json request;
        double time;  // real and game time (time scale 1)
        int steps;
        const char* why;
    };
    // The order matters, since what one request leaves over goes into the next. After 0.14 s seven
    // steps are done and nothing waits. One more step needs 0.02 s, which takes two frames (0.0333
    // s) and leaves 0.0133 s. Sixty frames then make 1.0133 s, so fifty steps with 0.0133 s left.
    // Seven steps need another 0.1267 s, which is 7.6 frames and so eight: 1.3067 s in all, and
    // 1.3067 / 0.02 = 65.3 gives 65.
    const Case cases[] = {
        {{{"seconds", 0}}, 0.0, 0, "no time, no frame"},
        {{{"seconds", 0.1}}, 0.1, 5, "six frames hold five fixed steps"},
        {{{"seconds", 0.01}}, 0.11, 5, "one short frame; 0.01 s waits in the accumulator"},
        {{{"seconds", 0.03}}, 0.14, 7, "a frame and a short one; the leftover completes a step"},
        {{{"physics_steps", 0}}, 0.14, 7, "no steps asked, no frame"},
        {{{"physics_steps", 1}}, 0.14 + 2 * kFrame, 8, "two frames to gather 0.02 s again"},
        {{{"seconds", 1}}, 1.14 + 2 * kFrame, 58, "sixty frames, fifty steps"},
        {{{"physics_steps", 7}},
         1.14 + 10 * kFrame,
         65,
         "eight frames for seven steps with 0.0133 s waiting"},
    };
    for (const Case& c : cases) {
        // The table holds only the amount. The command is added to a copy because the cases are
        // const.
        Json request = c.request;
        request["cmd"] = "step";
        const Json answer = driver->Send(request);
        ExpectOk(answer, c.why);
        EXPECT_EQ(answer["scene"], "Loading") << c.why;
        EXPECT_NEAR(answer["real_time"].get<double>(), c.time, 1e-9) << c.why;
        EXPECT_NEAR(answer["game_time"].get<double>(), c.time, 1e-9) << c.why;
        EXPECT_EQ(answer["physics_steps"], c.steps) << c.why;
        // The same count worked out a second way, from the reported game time. The 1e-6 is there
        // for rounding: at 0.14 s the quotient may come out just under 7, and floor would make it
        // 6.
        EXPECT_EQ(answer["physics_steps"].get<long>(),
                  static_cast<long>(std::floor(answer["game_time"].get<double>() / kFixedStep + 1e-6)))
            << "a step for every 0.02 s of game time: " << c.why;
    }
    EXPECT_EQ(driver->Quit(), 0);
}

TEST_F(DriverE2eTest, LongRunsKeepTheClocksExact) {
    // Two hours of frames: the clocks read whole seconds exactly, and the steps are exactly the number of
    // 0.02 s in the game time, as the documented rule says.
    auto driver = Launch();
    // 7200 s are 432000 frames. Since 1/60 has no exact binary form, adding it up that many times
    // would gather a rounding error, and the comparisons below allow none: they use EXPECT_EQ on
    // doubles, not EXPECT_NEAR.
    Json answer = StepSeconds(*driver, 7200);
    EXPECT_EQ(answer["real_time"].get<double>(), 7200.0);
    EXPECT_EQ(answer["game_time"].get<double>(), 7200.0);
    // 7200 / 0.02 = 360000. One step lost or gained to rounding over the two hours would show.
    EXPECT_EQ(answer["physics_steps"], 360000);
    answer = StepSeconds(*driver, 0.1);
    // The clock must be the very double that the literal 7200.1 gives, so whole seconds are not
    // the only times that have to come out exact. The extra 0.1 s brings five steps.
    EXPECT_EQ(answer["real_time"].get<double>(), 7200.1);
    EXPECT_EQ(answer["physics_steps"], 360005);
    EXPECT_EQ(driver->Quit(), 0);
}

TEST_F(DriverE2eTest, PhysicsStepsRunExactlyThatManyStepsInAsFewFramesAsTheyNeed) {
    auto driver = Launch();
    // From a fresh start 7 steps need 0.14 s of game time: nine frames.
    Json answer = driver->Send({{"cmd", "step"}, {"physics_steps", 7}});
    // Eight frames hold only 0.1333 s, too little for 7 * 0.02 = 0.14 s. The ninth brings 0.15 s
    // and leaves 0.01 s waiting.
    EXPECT_EQ(answer["physics_steps"], 7);
    EXPECT_NEAR(answer["real_time"].get<double>(), 9 * kFrame, 1e-9);
    long total = 7;
    double before = answer["real_time"].get<double>();
    // Each request starts from the remainder of the one before, so the counts meet different
    // amounts of waiting time. For the first, 0.15 s is on the clock and the eighth step is due at
    // 0.16 s: a single frame, to 0.1667 s, is enough.
    for (int n : {1, 2, 3, 5, 13, 50, 101}) {
        answer = driver->Send({{"cmd", "step"}, {"physics_steps", n}});
        ExpectOk(answer);
        total += n;
        const double real = answer["real_time"].get<double>();
        const double game = answer["game_time"].get<double>();
        EXPECT_EQ(answer["physics_steps"], total) << n << " more steps";
        EXPECT_NEAR(real, game, 1e-9);
        // The frame count is not in the answer, so it is derived from the real time that passed.
        // Unlike a step in seconds, a step in physics steps must not end on a shortened frame.
        const double frames = (real - before) * 60.0;
        EXPECT_NEAR(frames, std::round(frames), 1e-6) << "whole frames only";
        // Together with the next line this pins the number of frames: the time reached covers the
        // steps, and one frame less would fall short. For 8 steps, 0.1667 >= 0.16 and 0.15 < 0.16.
        // The 1e-9 only absorbs rounding.
        EXPECT_GE(game + 1e-9, total * kFixedStep) << "the game time holds every step run";
        EXPECT_LT(game - kFrame, total * kFixedStep - 1e-9) << "one frame fewer would not have been enough";
        before = real;
    }
    EXPECT_EQ(driver->Quit(), 0);
}

TEST_F(DriverE2eTest, StepRefusesBadAmountsAndMovesNoClock) {
    auto driver = Launch();
    const char* seconds = "\"seconds\" must be a number from 0 to 86400";
    // The two limits describe the same span: 86400 s / 0.02 s = 4320000 steps.
    const char* steps = "\"physics_steps\" must be a whole number from 0 to 4320000";
    const char* which = "step needs either \"seconds\" or \"physics_steps\"";
    struct Case {
        const char* request;
        const char* mentions;
    };
    // An amount must be given in exactly one unit, and strings, null, booleans and lists are not
    // converted. For steps 2.0 is refused although it is whole, because it is written as a
    // floating-point number. The last value is 2^64 - 1, which would turn into -1 if it were
    // forced into a signed 64-bit integer.
    const Case cases[] = {
        {R"({"cmd":"step"})", which},
        {R"({"cmd":"step","seconds":0.1,"physics_steps":5})", which},
        {R"({"cmd":"step","seconds":-1})", seconds},
        {R"({"cmd":"step","seconds":-0.001})", seconds},
        {R"({"cmd":"step","seconds":"0.1"})", seconds},
        {R"({"cmd":"step","seconds":"NaN"})", seconds},
        {R"({"cmd":"step","seconds":null})", seconds},
        {R"({"cmd":"step","seconds":true})", seconds},
        {R"({"cmd":"step","seconds":[0.1]})", seconds},
        {R"({"cmd":"step","seconds":86400.5})", seconds},
        {R"({"cmd":"step","seconds":1e300})", seconds},
        {R"({"cmd":"step","physics_steps":-1})", steps},
        {R"({"cmd":"step","physics_steps":1.5})", steps},
        {R"({"cmd":"step","physics_steps":2.0})", steps},
        {R"({"cmd":"step","physics_steps":"3"})", steps},
        {R"({"cmd":"step","physics_steps":4320001})", steps},
        {R"({"cmd":"step","physics_steps":18446744073709551615})", steps},
    };
    for (const Case& c : cases) {
        // The requests are kept as text and parsed here, so each number has the form written in
        // the table. An integer and a floating-point literal are different kinds of JSON number,
        // and this command tells them apart.
        ExpectError(driver->Send(Json::parse(c.request)), c.mentions, c.request);
    }
    // A step of no time reports the clocks as they stand, so a refused request that had run even
    // part of a frame would be seen here.
    const Json answer = StepSeconds(*driver, 0);
    EXPECT_EQ(answer["real_time"], 0.0);
    EXPECT_EQ(answer["game_time"], 0.0);
    EXPECT_EQ(answer["physics_steps"], 0);
    // The time scale cannot be set through any field of the first scene: physics_steps at time scale 0
    // is covered in process by driver_test.cpp.
    EXPECT_EQ(driver->Quit(), 0);
}

// ---------------------------------------------------------------- get and set

TEST_F(DriverE2eTest, TheFirstSceneIsAwakeButNotStepped) {
    // No step is sent in this test. Reading, listing the store and listing events must work before
    // the first frame and must not cause one.
    auto driver = Launch();
    EXPECT_EQ(Get(*driver, "GameManager.Currency"), 0) << "the coins come with the first frame";
    EXPECT_EQ(Get(*driver, "GameManager.ShipsDataList"), Json::array());
    EXPECT_EQ(View(*driver, "GameManager.Instance")["path"], "/GameManager")
        << "awake: the instance is known";
    const Json prefs = driver->Send({{"cmd", "prefs"}});
    // "Curreny" is the key under which the coins are stored, spelt differently from the field
    // GameManager.Currency. A lookup under the field's spelling would find nothing and make this
    // check pass without meaning.
    for (const char* key : {"Curreny", "GameStartCount"}) {
        EXPECT_FALSE(prefs["saved"].contains(key)) << key << " in " << prefs.dump();
        EXPECT_FALSE(prefs["pending"].contains(key)) << key << " in " << prefs.dump();
    }
    const Json events = driver->Send({{"cmd", "events"}});
    EXPECT_EQ(events["sounds"], Json::array()) << "the music starts with the first frame";
    EXPECT_EQ(driver->Quit(), 0);
}

TEST_F(DriverE2eTest, GetReadsValuesRecordsListsAndObjects) {
    auto driver = Launch();
    // One frame fills the coins, the ship list and the start count, which are still 0 or empty
    // before it.
    StepSeconds(*driver, kFrame);
    EXPECT_EQ(Get(*driver, "GameManager.Currency"), 100);
    EXPECT_EQ(Get(*driver, "GameManager.GameStartCount"), 1);
    EXPECT_EQ(Get(*driver, "GameManager.IsArrowsControl"), false) << "control scheme 0 is steering";
    EXPECT_EQ(Get(*driver, "GameManager.IsSteeringControl"), true);
    const Json ships = Get(*driver, "GameManager.ShipsDataList");
    ASSERT_TRUE(ships.is_array());
    ASSERT_EQ(ships.size(), 5u);
    for (std::size_t i = 0; i < ships.size(); ++i) {
        EXPECT_EQ(ships[i]["Name"], "Ship" + std::to_string(i + 1));
    }
    // Indexes count from zero, so [1] is the second ship, "Ship2". The same record is read below
    // both on its own and as a member of the list, and the two must agree.
    EXPECT_EQ(Get(*driver, "GameManager.ShipsDataList[1].Price"), 10000);
    const Json ship2 = Get(*driver, "GameManager.ShipsDataList[1]");
    EXPECT_EQ(ship2, ships[1]) << "a record reads as an object of its fields";
    EXPECT_EQ(ship2["IsLocked"], true);
    EXPECT_EQ(Get(*driver, "GameManager.SelectedShip"), nullptr) << "an empty record reads as null";
    EXPECT_EQ(Get(*driver, "SoundManager.buttonClick"), "click");
    EXPECT_EQ(Get(*driver, "SoundManager.backgroundLoop.volume"), 0.4) << "through a component reference";
    EXPECT_EQ(Get(*driver, "SoundManager.instance.backgroundLoop.clip"), "music")
        << "through a static accessor";

    const Json manager = View(*driver, "GameManager.Instance");
    // The whole object is compared, so a member too many fails as well as one missing. That is how
    // the absence of "text", "fill" and "interactable" is shown for an object without a widget.
    EXPECT_EQ(manager, (Json{{"path", "/GameManager"},
                             {"active", true},
                             {"visible", true},
                             {"position", {0.0, 0.0, 0.0}},
                             {"yaw", 0.0}}))
        << "no widget, so no text, fill or interactable";
    EXPECT_EQ(View(*driver, "SoundManager.instance")["path"], "/SoundManager");
    EXPECT_EQ(View(*driver, "SoundManager.backgroundLoop"), View(*driver, "/SoundManager/BackgroundMusic"))
        << "a component reference shows its object";
    EXPECT_EQ(Get(*driver, "SoundManager.backgroundLoop.clip"), "music");
    EXPECT_EQ(driver->Quit(), 0);
}

TEST_F(DriverE2eTest, GetRefusesReferencesThatNameNothing) {
    auto driver = Launch();
    StepSeconds(*driver, kFrame);
    struct Case {
        Json request;
        const char* mentions;
    };
    // The cases follow a reference from left to right: unknown class, unknown field, index out of
    // range, a step into something that is no list or has no such field, then spelling errors, a
    // class with no live instance and paths that lead nowhere. With five ships the valid indexes
    // are 0 to 4, so 5 is the first one refused. -1 is a spelling error, not a number out of
    // range.
    const Case cases[] = {
        {{{"ref", "Nope.Currency"}}, "no component class Nope"},
        {{{"ref", "GameManager.Nope"}}, "GameManager has no field Nope"},
        {{{"ref", "GameManager.ShipsDataList[5]"}}, "index 5 is out of range (size 5)"},
        {{{"ref", "GameManager.ShipsDataList[1].Nope"}}, "VehicleItem has no field Nope"},
        {{{"ref", "GameManager.Currency[0]"}}, "int is not a list"},
        {{{"ref", "GameManager.ShipsDataList[1][0]"}}, "VehicleItem is not a list"},
        {{{"ref", "GameManager.Instance[0]"}}, "an object cannot be indexed"},
        {{{"ref", "GameManager.Currency.Value"}}, "int has no field Value"},
        {{{"ref", "GameManager.SelectedShip.Name"}}, "is empty"},
        {{{"ref", "GameManager.ShipsDataList[-1]"}}, "an index must be [N]"},
        {{{"ref", "GameManager.ShipsDataList[x]"}}, "an index must be [N]"},
        {{{"ref", "GameManager.ShipsDataList[1"}}, "an index must be [N]"},
        {{{"ref", "GameManager..Currency"}}, "expected a name"},
        {{{"ref", "GameManager.Currency."}}, "ends without a name"},
        {{{"ref", "GameManager.Currency-1"}}, "unexpected '-'"},
        {{{"ref", "GameManager"}}, "expected Class.Field or a /path"},
        {{{"ref", ""}}, "bad reference"},
        {{{"ref", "Slider.value"}}, "no live Slider in the scene"},
        {{{"ref", "/Nowhere"}}, "no object at /Nowhere"},
        {{{"ref", "/SoundManager/Nowhere"}}, "no object at /SoundManager/Nowhere"},
        {{{"ref", 5}}, "get needs \"ref\""},
        {Json::object(), "get needs \"ref\""},
    };
    for (const Case& c : cases) {
        // The last case starts from an empty object, so that "ref" is missing altogether once
        // "cmd" is added. The case before it has a "ref" of the wrong type, and both get the same
        // message.
        Json request = c.request;
        request["cmd"] = "get";
        ExpectError(driver->Send(request), c.mentions, request.dump());
    }
    EXPECT_EQ(driver->Quit(), 0);
}

TEST_F(DriverE2eTest, SetWritesPlainValueFieldsAndNothingElse) {
    auto driver = Launch();
    StepSeconds(*driver, kFrame);
    struct Write {
        const char* ref;
        Json value;
        Json reads;
    };
    // The writes run in order on the same game, and the last one to Currency, 7, is the value
    // expected after the refusals. 7.0 is accepted for an integer field because it is whole, while
    // 1.5 is refused further down.
    const Write writes[] = {
        {"GameManager.Currency", 250, 250},
        {"GameManager.Currency", 7.0, 7},
        {"GameManager.IsGamePaused", true, true},
        {"GameManager.ShipsDataList[1].Price", 5, 5},
        {"GameManager.ShipsDataList[1].Name", "Tug", "Tug"},
        {"SoundManager.backgroundLoop.volume", 0.25, 0.25},
        {"SoundManager.instance.buttonClick", "tick", "tick"},
    };
    for (const Write& w : writes) {
        const Json answer = driver->Send({{"cmd", "set"}, {"ref", w.ref}, {"value", w.value}});
        // The answer carries the value the field holds after the write. The separate Get that
        // follows shows that it was really stored and not merely echoed.
        EXPECT_EQ(answer, (Json{{"ok", true}, {"value", w.reads}})) << w.ref;
        EXPECT_EQ(Get(*driver, w.ref), w.reads) << w.ref;
    }
    struct Refusal {
        Json request;
        const char* mentions;
    };
    // Lists, records, objects and component references cannot be replaced, even by a value of a
    // fitting shape. For plain fields the type must match: 1 is not true, and null is not 0.
    // 2147483648 is one more than the largest 32-bit signed integer, and 1e300 is refused for the
    // volume although a double can hold it.
    const Refusal refusals[] = {
        {{{"ref", "GameManager.ShipsDataList"}, {"value", Json::array()}}, "is not a plain value field"},
        {{{"ref", "GameManager.ShipsDataList[1]"}, {"value", Json::object()}}, "is not a plain value field"},
        {{{"ref", "GameManager.SelectedShip"}, {"value", nullptr}}, "is not a plain value field"},
        {{{"ref", "GameManager.Instance"}, {"value", 1}}, "is not a plain value field"},
        {{{"ref", "SoundManager.backgroundLoop"}, {"value", "/GameManager"}}, "is not a plain value field"},
        {{{"ref", "/GameManager"}, {"value", 1}}, "is not a plain value field"},
        {{{"ref", "GameManager.Currency"}, {"value", "lots"}}, "expected an integer, got \"lots\""},
        {{{"ref", "GameManager.Currency"}, {"value", 1.5}}, "expected an integer"},
        {{{"ref", "GameManager.Currency"}, {"value", 2147483648}}, "expected a 32-bit integer"},
        {{{"ref", "GameManager.Currency"}, {"value", nullptr}}, "expected an integer"},
        {{{"ref", "GameManager.IsGamePaused"}, {"value", 1}}, "expected true or false"},
        {{{"ref", "SoundManager.backgroundLoop.volume"}, {"value", "loud"}}, "expected a finite number"},
        {{{"ref", "SoundManager.backgroundLoop.volume"}, {"value", 1e300}}, "expected a finite number"},
        {{{"ref", "SoundManager.buttonClick"}, {"value", 3}}, "expected a string"},
        {{{"ref", "GameManager.Nope"}, {"value", 1}}, "GameManager has no field Nope"},
        {{{"ref", "GameManager.Currency"}}, "set needs \"ref\" and \"value\""},
        {{{"value", 1}}, "set needs \"ref\" and \"value\""},
    };
    for (const Refusal& r : refusals) {
        Json request = r.request;
        request["cmd"] = "set";
        ExpectError(driver->Send(request), r.mentions, request.dump());
    }
    EXPECT_EQ(Get(*driver, "GameManager.Currency"), 7) << "a refused set changes nothing";
    const Json prefs = driver->Send({{"cmd", "prefs"}});
    // The 100 was saved in the first frame. The later 250 and 7 went straight into the field, past
    // the operation that saves the coins, so they appear neither as saved nor as pending.
    EXPECT_EQ(prefs["saved"]["Curreny"], 100) << "set writes the field, not the saved game";
    EXPECT_EQ(prefs["pending"], Json::object());
    EXPECT_EQ(driver->Quit(), 0);
}

// ---------------------------------------------------------------- call, find, prefs, events, log

TEST_F(DriverE2eTest, CallRunsOperationsAndAnswersTheirValue) {
    auto driver = Launch();
    StepSeconds(*driver, kFrame);
    EXPECT_EQ(Call(*driver, "GameManager.GetTutorialStatus"), (Json{{"ok", true}, {"value", 0}}));
    // An operation without a result leaves "value" out and does not answer null, which the
    // comparison of the whole object makes certain.
    EXPECT_EQ(Call(*driver, "GameManager.TutorialSkipped"), (Json{{"ok", true}})) << "no value for void";
    EXPECT_EQ(Call(*driver, "GameManager.GetTutorialStatus")["value"], 1);
    Call(*driver, "GameManager.UpdateCurrencyStatus", {250});
    // 100 coins from the first frame and the 250 just added.
    EXPECT_EQ(Get(*driver, "GameManager.Currency"), 350);
    EXPECT_EQ(driver->Send({{"cmd", "call"}, {"op", "GameManager.GetTutorialStatus"}})["value"], 1)
        << "args may be left out";

    struct Refusal {
        Json request;
        const char* mentions;
    };
    // The number and the types of the arguments are checked before anything runs, with no
    // conversion from "5" or 2.5 to int. "op" must have exactly one dot with a name before it, so
    // neither a bare class nor a longer path such as GameManager.Instance.Currency is taken.
    const Refusal refusals[] = {
        {{{"op", "GameManager.UpdateCurrencyStatus"}, {"args", {1, 2}}},
         "UpdateCurrencyStatus takes 1 argument(s)"},
        {{{"op", "GameManager.UpdateCurrencyStatus"}}, "UpdateCurrencyStatus takes 1 argument(s)"},
        {{{"op", "GameManager.UpdateCurrencyStatus"}, {"args", {"5"}}},
         "argument 1 of UpdateCurrencyStatus must be int, got \"5\""},
        {{{"op", "GameManager.UpdateCurrencyStatus"}, {"args", {2.5}}}, "must be int"},
        {{{"op", "GameManager.UpdateCurrencyStatus"}, {"args", 5}}, "\"args\" must be a list"},
        {{{"op", "GameManager.Fly"}}, "GameManager has no operation Fly"},
        {{{"op", "Nope.Fly"}}, "no live Nope in the scene"},
        {{{"op", "Slider.SetValue"}, {"args", {1.0}}}, "no live Slider in the scene"},
        {{{"op", "GameManager"}}, "\"op\" must be Class.Operation"},
        {{{"op", "GameManager.Instance.Currency"}}, "\"op\" must be Class.Operation"},
        {{{"op", ".Fly"}}, "\"op\" must be Class.Operation"},
        {{{"op", 5}}, "call needs \"op\""},
        {Json::object(), "call needs \"op\""},
    };
    for (const Refusal& r : refusals) {
        Json request = r.request;
        request["cmd"] = "call";
        ExpectError(driver->Send(request), r.mentions, request.dump());
    }
    // Some of the refused calls named a real operation. Had [1, 2] been run with its first
    // argument, the balance would read 351.
    EXPECT_EQ(Get(*driver, "GameManager.Currency"), 350) << "a refused call runs nothing";
    EXPECT_EQ(driver->Quit(), 0);
}

TEST_F(DriverE2eTest, FindListsPathsByNameAndByTag) {
    auto driver = Launch();
    struct Case {
        Json request;
        Json paths;
    };
    // A search that matches nothing is a success with an empty list, not an error. A hit is given
    // as the full path, so an object below another can be found by its own name alone.
    const Case cases[] = {
        {{{"name", "GameManager"}}, {"/GameManager"}},
        {{{"name", "BackgroundMusic"}}, {"/SoundManager/BackgroundMusic"}},
        {{{"name", "Nobody"}}, Json::array()},
        {{{"name", "ReverseBeep"}}, {"/SoundManager/ReverseBeep"}},
        {{{"tag", "Port"}}, Json::array()},
    };
    for (const Case& c : cases) {
        Json request = c.request;
        request["cmd"] = "find";
        EXPECT_EQ(driver->Send(request), (Json{{"ok", true}, {"paths", c.paths}})) << request.dump();
    }
    // Every object of the first scene is untagged; the list runs depth first in scene order.
    const Json untagged = driver->Send({{"cmd", "find"}, {"tag", "Untagged"}})["paths"];
    ASSERT_TRUE(untagged.is_array());
    std::vector<std::string> paths;
    for (const Json& p : untagged) {
        paths.push_back(p.get<std::string>());
    }
    // A superset, not equality: further objects in the first scene do not break the test.
    EXPECT_THAT(paths,
                ::testing::IsSupersetOf({"/GameManager", "/SoundManager", "/SoundManager/BackgroundMusic",
                                         "/SoundManager/ReverseBeep"}));
    // Gives the place of a path in the list, so that order can be compared with less-than. A path
    // that is absent gives end(), which comes after the others and could pass as the later one, so
    // the superset check above has to cover presence.
    const auto at = [&](const std::string& path) { return std::find(paths.begin(), paths.end(), path); };
    EXPECT_LT(at("/SoundManager"), at("/SoundManager/BackgroundMusic")) << "a parent before its children";
    EXPECT_LT(at("/SoundManager/BackgroundMusic"), at("/SoundManager/ReverseBeep")) << "children in order";
    // Exactly one of "name" and "tag" is wanted, and it must be a string. Giving both is as wrong
    // as giving neither.
    for (const char* bad : {R"({"cmd":"find"})", R"({"cmd":"find","name":"A","tag":"B"})",
                            R"({"cmd":"find","name":5})", R"({"cmd":"find","tag":null})"}) {
        ExpectError(driver->Send(Json::parse(bad)), "find needs \"tag\" or \"name\" (a string)", bad);
    }
    EXPECT_EQ(driver->Quit(), 0);
}

TEST_F(DriverE2eTest, PrefsTellsSavedFromPending) {
    auto driver = Launch();
    StepSeconds(*driver, kFrame);
    Json prefs = driver->Send({{"cmd", "prefs"}});
    // The three members are "ok", "saved" and "pending".
    EXPECT_EQ(prefs.size(), 3u) << prefs.dump();
    EXPECT_EQ(prefs["ok"], true);
    EXPECT_EQ(prefs["saved"]["Curreny"], 100) << "the first coins are saved at once";
    EXPECT_EQ(prefs["saved"]["GameStartCount"], 1) << "and the start counted with them";
    EXPECT_FALSE(prefs["pending"].contains("Curreny"));
    // The skipped tutorial is only written, not saved, which gives a pending entry to follow
    // through the next calls.
    Call(*driver, "GameManager.TutorialSkipped");
    prefs = driver->Send({{"cmd", "prefs"}});
    EXPECT_EQ(prefs["pending"]["TutorialSkipped"], 1) << "written, not saved";
    EXPECT_FALSE(prefs["saved"].contains("TutorialSkipped"));
    Call(*driver, "GameManager.UpdateFuelAmount", {0.5});  // no ship selected: changes nothing
    // Saving works on the whole store, not on one key: this change of coins also moves the
    // TutorialSkipped entry from pending to saved. The balance goes from 100 to 105.
    Call(*driver, "GameManager.UpdateCurrencyStatus", {5});
    prefs = driver->Send({{"cmd", "prefs"}});
    EXPECT_EQ(prefs["saved"]["Curreny"], 105);
    EXPECT_EQ(prefs["saved"]["TutorialSkipped"], 1) << "a coin change saves everything pending";
    EXPECT_FALSE(prefs["saved"].contains("Ship1Fuel")) << "no ship selected: no fuel written";
    EXPECT_EQ(prefs["pending"], Json::object());
    EXPECT_EQ(driver->Quit(), 0);
}

TEST_F(DriverE2eTest, EventsRecordSoundsAtTheListenerVolumeOfTheEndOfTheirFrame) {
    auto driver = Launch();
    StepSeconds(*driver, kFrame);
    // Reading the events also empties them, so each use of this helper sees only what came since
    // the last one, and an extra call would swallow sounds a later check needs. The list is
    // returned by value, since the answer it belongs to ends with the lambda.
    auto sounds = [&] {
        const Json events = driver->Send({{"cmd", "events"}});
        EXPECT_EQ(events["links"], Json::array());
        EXPECT_TRUE(events["ads"].is_array()) << events.dump();
        return events["sounds"];
    };
    EXPECT_EQ(sounds(), (Json{{{"clip", "music"}, {"volume", 0.4}}}))
        << "the music starts in the first frame";
    EXPECT_EQ(sounds(), Json::array()) << "each sound is reported once";

    Call(*driver, "SoundManager.PlayButtonClickSound");
    EXPECT_EQ(sounds(), Json::array()) << "asked for, not started: no frame has run";
    // The click has been asked for but not started. Muting now, before the frame runs, must still
    // affect it, because the volume recorded is the one in force when that frame ends.
    Call(*driver, "SoundManager.StopSound");
    StepSeconds(*driver, kFrame);
    // A muted sound is still recorded, with volume 0. It does not drop out of the list.
    EXPECT_EQ(sounds(), (Json{{{"clip", "click"}, {"volume", 0.0}}})) << "muted before its frame ended";

    Call(*driver, "SoundManager.PlayButtonClickSound");
    // Resuming after the request but before the frame is the same case the other way round: the
    // click is heard at its full 0.5, although sound was off when it was asked for.
    Call(*driver, "SoundManager.ResumeSound");
    StepSeconds(*driver, kFrame);
    EXPECT_EQ(sounds(), (Json{{{"clip", "click"}, {"volume", 0.5}}})) << "the click source plays at 0.5";

    // Music off switches the music object off; on again restarts the loop in the next frame.
    Call(*driver, "GameManager.UpdateMusicSettings", {0});
    // Turning the music off acts on the object at once, without a frame in between. It is read by
    // its path, which still finds it while it is inactive.
    const Json music = View(*driver, "/SoundManager/BackgroundMusic");
    EXPECT_EQ(music["active"], false);
    EXPECT_EQ(music["visible"], false);
    Call(*driver, "GameManager.UpdateMusicSettings", {1});
    StepSeconds(*driver, kFrame);
    EXPECT_EQ(sounds(), (Json{{{"clip", "music"}, {"volume", 0.4}}}));
    EXPECT_EQ(driver->Quit(), 0);
}

TEST_F(DriverE2eTest, TapOnTheFirstSceneFindsNoButton) {
    auto driver = Launch();
    StepSeconds(*driver, kFrame);
    struct Case {
        Json request;
        const char* mentions;
    };
    // A tap names its button either by what the button runs, with its arguments, or by a
    // reference. The references fail in different ways: an object that is no button, a component
    // reference that leads to such an object, a plain value that names no object, and a path that
    // does not exist.
    const Case cases[] = {
        {{{"handler", "GameManager.UpdateCurrencyStatus"}, {"args", {5}}},
         "no button in the scene runs GameManager.UpdateCurrencyStatus with [5]"},
        {{{"handler", "SoundManager.PlayButtonClickSound"}}, "no button in the scene runs"},
        {{{"ref", "/GameManager"}}, "/GameManager is not a button"},
        {{{"ref", "SoundManager.backgroundLoop"}}, "/SoundManager/BackgroundMusic is not a button"},
        {{{"ref", "GameManager.Currency"}}, "GameManager.Currency names no object"},
        {{{"ref", "/Nowhere"}}, "no object at /Nowhere"},
        {{{"ref", 5}}, "\"ref\" must be a string"},
        {{{"handler", "UpdateCurrencyStatus"}}, "\"handler\" must be Class.Operation"},
        {{{"handler", "GameManager.UpdateCurrencyStatus"}, {"args", 5}}, "\"args\" must be a list"},
        {{{"handler", 5}}, "tap needs \"handler\" (Class.Operation) or \"ref\""},
        {Json::object(), "tap needs \"handler\" (Class.Operation) or \"ref\""},
    };
    for (const Case& c : cases) {
        Json request = c.request;
        request["cmd"] = "tap";
        ExpectError(driver->Send(request), c.mentions, request.dump());
    }
    // The handler cases named an operation that exists. Having no button for it must not lead to
    // the operation being run directly, so the first 100 coins are unchanged.
    EXPECT_EQ(Get(*driver, "GameManager.Currency"), 100);
    EXPECT_EQ(driver->Quit(), 0);
}

// ---------------------------------------------------------------- a scene with widgets

TEST_F(DriverE2eTest, TapPressesOnlyButtonsThatAreShownAndInteractable) {
    auto driver = LaunchUi();
    StepSeconds(*driver, kFrame);
    driver->Send({{"cmd", "events"}});  // the music of the first frame
    auto tap = [&](Json request) {
        request["cmd"] = "tap";
        return driver->Send(request);
    };
    // The arguments take part in the search: several buttons here run UpdateCurrencyStatus and
    // differ only in the number, and [5] picks /Canvas/AddCoins. A tap by handler answers with the
    // path it found.
    EXPECT_EQ(tap({{"handler", "GameManager.UpdateCurrencyStatus"}, {"args", {5}}}),
              (Json{{"ok", true}, {"path", "/Canvas/AddCoins"}}));
    EXPECT_EQ(Get(*driver, "GameManager.Currency"), 105) << "the click ran at once";
    StepSeconds(*driver, kFrame);
    // The list holds the click alone only because the music of the first frame was taken out
    // before the tap.
    EXPECT_EQ(driver->Send({{"cmd", "events"}})["sounds"], (Json{{{"clip", "click"}, {"volume", 0.5}}}))
        << "and its second action played the click in the next frame";
    EXPECT_EQ(tap({{"handler", "SoundManager.PlayShipHornSound"}}),
              (Json{{"ok", true}, {"path", "/Canvas/Horn"}}))
        << "no args matches a click list entry with none";

    struct Refusal {
        Json request;
        const char* mentions;
    };
    // Each button is out of reach in its own way: Locked is shown but not interactable, Inner is
    // active but sits in an inactive panel, and Faded and Switched are not shown. By handler, a
    // button that matches but cannot be pressed is named in the message, which differs from
    // finding no match, as with [6]. By reference, the message says which of the two conditions
    // failed.
    const Refusal refusals[] = {
        {{{"handler", "GameManager.UpdateCurrencyStatus"}, {"args", {50}}},
         "the button running GameManager.UpdateCurrencyStatus with [50] (/Canvas/Locked) is not shown or not "
         "interactable"},
        {{{"handler", "GameManager.UpdateCurrencyStatus"}, {"args", {9}}}, "(/Canvas/Faded) is not shown"},
        {{{"handler", "GameManager.UpdateCurrencyStatus"}, {"args", {7}}},
         "(/Canvas/Panel/Inner) is not shown"},
        {{{"handler", "GameManager.UpdateCurrencyStatus"}, {"args", {3}}}, "(/Canvas/Switched) is not shown"},
        {{{"handler", "GameManager.UpdateCurrencyStatus"}, {"args", {6}}},
         "no button in the scene runs GameManager.UpdateCurrencyStatus with [6]"},
        {{{"handler", "GameManager.UpdateCurrencyStatus"}}, "no button in the scene runs"},
        {{{"ref", "/Canvas/Locked"}}, "the button /Canvas/Locked is not interactable"},
        {{{"ref", "/Canvas/Faded"}}, "the button /Canvas/Faded is not shown"},
        {{{"ref", "/Canvas/Panel/Inner"}}, "the button /Canvas/Panel/Inner is not shown"},
        {{{"ref", "/Canvas/Switched"}}, "the button /Canvas/Switched is not shown"},
        {{{"ref", "/Canvas/Fuel"}}, "/Canvas/Fuel is not a button"},
    };
    for (const Refusal& r : refusals) {
        ExpectError(tap(r.request), r.mentions, r.request.dump());
    }
    EXPECT_EQ(Get(*driver, "GameManager.Currency"), 105) << "a refused tap runs nothing";

    // The first button of the scene is /Canvas/Locked: make it interactable and it can be pressed.
    EXPECT_EQ(Get(*driver, "Button.interactable"), false);
    driver->Send({{"cmd", "set"}, {"ref", "Button.interactable"}, {"value", true}});
    // This press and the next each add 50: 105 + 50 + 50 = 205.
    EXPECT_EQ(tap({{"handler", "GameManager.UpdateCurrencyStatus"}, {"args", {50}}})["path"],
              "/Canvas/Locked");
    // By reference the caller already knows the button, so the answer has no path.
    EXPECT_EQ(tap({{"ref", "/Canvas/Locked"}}), (Json{{"ok", true}}));
    EXPECT_EQ(Get(*driver, "GameManager.Currency"), 205);

    // A button whose target is gone is pressed; the click list entry it cannot run is logged.
    driver->Send({{"cmd", "log"}});
    // The press itself succeeds, because the button is shown and interactable. That its action has
    // no target is reported in the log and not in the answer. The log was emptied just before, so
    // this line stands alone in it.
    EXPECT_EQ(tap({{"ref", "/Canvas/Dangling"}}), (Json{{"ok", true}}));
    EXPECT_EQ(driver->Send({{"cmd", "log"}}),
              (Json{{"ok", true},
                    {"lines", {"Button /Canvas/Dangling: no GameManager.UpdateCurrencyStatus to run"}}}));
    EXPECT_EQ(driver->Send({{"cmd", "log"}})["lines"], Json::array()) << "lines since the previous log only";
    EXPECT_EQ(Get(*driver, "GameManager.Currency"), 205);
    EXPECT_EQ(driver->Quit(), 0);
}

TEST_F(DriverE2eTest, TheObjectViewShowsActiveVisibleWidgetsAndPlacement) {
    auto driver = LaunchUi();
    StepSeconds(*driver, kFrame);
    struct Case {
        const char* ref;
        Json view;  // without position and yaw
    };
    // These widgets have no rectangle of their own: shown, each fills the 1280 x 720 window; hidden, it
    // has none. The canvas carries no widget, so it has no "rect" at all.
    const Json window = Json::array({0.0, 0.0, 1280.0, 720.0});
    // "active" is the object's own switch, while "visible" also depends on its parents: Inner is
    // active but not visible, because Panel is switched off. A widget that is not visible keeps
    // its "rect" with the value null, whereas an object without a widget has no such member.
    const Case cases[] = {
        {"/Canvas", {{"path", "/Canvas"}, {"active", true}, {"visible", true}}},
        {"/Canvas/AddCoins",
         {{"path", "/Canvas/AddCoins"},
          {"active", true},
          {"visible", true},
          {"text", "Add 5"},
          {"interactable", true},
          {"rect", window}}},
        {"/Canvas/Locked",
         {{"path", "/Canvas/Locked"},
          {"active", true},
          {"visible", true},
          {"interactable", false},
          {"rect", window}}},
        {"/Canvas/Faded",
         {{"path", "/Canvas/Faded"},
          {"active", true},
          {"visible", false},
          {"interactable", true},
          {"rect", nullptr}}},
        {"/Canvas/Panel", {{"path", "/Canvas/Panel"}, {"active", false}, {"visible", false}}},
        {"/Canvas/Panel/Inner",
         {{"path", "/Canvas/Panel/Inner"},
          {"active", true},
          {"visible", false},
          {"interactable", true},
          {"rect", nullptr}}},
        {"/Canvas/Fuel",
         {{"path", "/Canvas/Fuel"}, {"active", true}, {"visible", true}, {"fill", 0.25}, {"rect", window}}},
        {"/Canvas/Volume",
         {{"path", "/Canvas/Volume"},
          {"active", true},
          {"visible", true},
          {"fill", 0.25},
          {"interactable", false},
          {"rect", window}}},
    };
    for (const Case& c : cases) {
        Json view = View(*driver, c.ref);
        ASSERT_TRUE(view.is_object()) << c.ref;
        ASSERT_TRUE(view.contains("position") && view.contains("yaw")) << view.dump();
        // Placement is taken out because it comes from rotation arithmetic and needs a tolerance.
        // What remains is compared exactly, extra members included.
        view.erase("position");
        view.erase("yaw");
        EXPECT_EQ(view, c.view) << c.ref;
    }
    // The canvas stands at (1, 2, 3) turned 90 degrees; its child one metre ahead of it lands at +x.
    const Json coins = View(*driver, "/Canvas/AddCoins");
    // The child stands at (0, 0, 1) in the canvas. A yaw of 90 degrees turns that into (1, 0, 0),
    // and adding the canvas position (1, 2, 3) gives (2, 2, 3).
    const std::vector<double> expected{2.0, 2.0, 3.0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(coins["position"][i].get<double>(), expected[i], 1e-5);
    }
    EXPECT_NEAR(coins["yaw"].get<double>(), 90.0, 1e-3);

    // Widget state follows set; a component's view is its object's.
    driver->Send({{"cmd", "set"}, {"ref", "Text.text"}, {"value", "Add five"}});
    EXPECT_EQ(Get(*driver, "Text.text"), "Add five");
    EXPECT_EQ(View(*driver, "/Canvas/AddCoins")["text"], "Add five");
    driver->Send({{"cmd", "set"}, {"ref", "Slider.value"}, {"value", 2}});
    // The slider showed 0.25 before. Setting it to 2 shows a full bar, since the fill does not go
    // above 1.
    EXPECT_EQ(View(*driver, "/Canvas/Volume")["fill"], 1.0);

    // An empty reference, and an object reference inside a record of a list.
    EXPECT_EQ(driver->Send({{"cmd", "get"}, {"ref", "SoundManager.BeepSound"}}),
              (Json{{"ok", true}, {"object", nullptr}}));
    // Reading an empty reference is allowed and gives null, but stepping on through it to a field
    // is an error.
    ExpectError(driver->Send({{"cmd", "get"}, {"ref", "SoundManager.BeepSound.volume"}}), "names nothing");
    // Button is again the first one in the scene, /Canvas/Locked, which is why the record read
    // below has the arguments [50].
    EXPECT_EQ(View(*driver, "Button.onClick[0].target")["path"], "/GameManager");
    EXPECT_EQ(Get(*driver, "Button.onClick[0].target.GameManager.Currency"), 100)
        << "an object reference steps on to a component by class name";
    ExpectError(driver->Send({{"cmd", "get"}, {"ref", "Button.onClick[0].target.Slider.value"}}),
                "/GameManager has no component Slider");
    EXPECT_EQ(Get(*driver, "Button.onClick[0]"), (Json{{"target", View(*driver, "/GameManager")},
                                                       {"component", "GameManager"},
                                                       {"op", "UpdateCurrencyStatus"},
                                                       {"args", {50}}}))
        << "references inside a record read as object views";
    EXPECT_EQ(driver->Send({{"cmd", "find"}, {"tag", "Menu"}})["paths"],
              (Json{"/Canvas", "/Canvas/AddCoins"}));
    EXPECT_EQ(driver->Quit(), 0);
}

// ---------------------------------------------------------------- the saved game across runs

TEST_F(DriverE2eTest, ARelaunchOnTheSameDataDirKeepsTheCoinsAndCountsTheStart) {
    {
        // The inner block ends this process before the next one starts. The lock on the data
        // directory allows only one at a time.
        auto first = Launch();
        StepSeconds(*first, 0.1);
        Call(*first, "GameManager.UpdateCurrencyStatus", {250});
        EXPECT_EQ(first->Quit(), 0);
    }
    {
        auto second = Launch();
        const Json saved = second->Send({{"cmd", "prefs"}})["saved"];
        // Read before the second run has made a frame, so these are the values the first one left
        // behind: 100 + 250 coins and one start.
        EXPECT_EQ(saved["Curreny"], 350);
        EXPECT_EQ(saved["GameStartCount"], 1);
        StepSeconds(*second, 0.1);
        EXPECT_EQ(Get(*second, "GameManager.Currency"), 350) << "no second start bonus";
        EXPECT_EQ(Get(*second, "GameManager.GameStartCount"), 2);
        const Json prefs = second->Send({{"cmd", "prefs"}});
        // In the first run the coins of the first frame caused a save that took the count with it.
        // This time no coins are added, so nothing triggers a save and the new count stays pending
        // until the exit.
        EXPECT_EQ(prefs["pending"]["GameStartCount"], 2) << "counted, saved when the run ends";
        EXPECT_FALSE(prefs["pending"].contains("Curreny")) << "no coins were added";
        EXPECT_EQ(prefs["saved"]["GameStartCount"], 1);
        // No quit is sent, so the end of the input has to do the saving. The third run shows that
        // it did, by finding 2.
        EXPECT_EQ(second->Process().Wait(), 0);
    }
    auto third = Launch();
    const Json saved = third->Send({{"cmd", "prefs"}})["saved"];
    EXPECT_EQ(saved["Curreny"], 350);
    EXPECT_EQ(saved["GameStartCount"], 2);
    StepSeconds(*third, kFrame);
    EXPECT_EQ(Get(*third, "GameManager.GameStartCount"), 3);
    EXPECT_EQ(third->Quit(), 0);
}

TEST_F(DriverE2eTest, QuitAndTheEndOfInputBothSaveAndExitZero) {
    enum class End { Quit, EndOfInput, ReaderGone };
    // Each way of ending gets a data directory of its own. On the fixture's shared one, a value
    // saved in the first round would make the later rounds pass without saving anything.
    for (End end : {End::Quit, End::EndOfInput, End::ReaderGone}) {
        TempDir dir;
        const std::vector<std::string> args{"--data-dir", dir.path().string()};
        {
            DriverProcess driver(args, Options());
            ExpectOk(driver.Send({{"cmd", "call"}, {"op", "GameManager.TutorialSkipped"}}));
            // Makes sure the value is still unsaved at this point. Otherwise finding it after the
            // restart would say nothing about the save at the exit.
            EXPECT_EQ(driver.Send({{"cmd", "prefs"}})["pending"]["TutorialSkipped"], 1);
            ChildProcess& process = driver.Process();
            switch (end) {
                case End::Quit:
                    // Lines after quit are not read: the one sent with it gets no answer.
                    process.WriteLine(R"({"cmd":"quit"})");
                    process.WriteLine(R"({"cmd":"log"})");
                    // The answer to quit is read here, so that the check for unread output after
                    // the exit fails if the "log" line sent behind it was answered too.
                    EXPECT_EQ(process.ReadLine(), std::optional<std::string>(R"({"ok":true})"));
                    break;
                // Nothing is written: the Wait after the switch is reached without a quit, and the
                // end of the input has to finish the run.
                case End::EndOfInput:
                    break;
                case End::ReaderGone:
                    // The tool stops reading before it quits: the answer cannot be written, the game is
                    // saved all the same.
                    process.CloseStdout();
                    process.WriteLine(R"({"cmd":"quit"})");
                    break;
            }
            EXPECT_EQ(process.Wait(), 0) << static_cast<int>(end) << "\n" << process.Stderr();
            EXPECT_EQ(process.UnreadStdout(), "") << static_cast<int>(end);
        }
        // A new process on the same directory reads what reached the disk. The first driver is out
        // of scope by now, so the directory is free.
        DriverProcess again(args, Options());
        EXPECT_EQ(again.Send({{"cmd", "prefs"}})["saved"]["TutorialSkipped"], 1) << static_cast<int>(end);
        EXPECT_EQ(again.Quit(), 0);
    }
}

TEST_F(DriverE2eTest, AReaderThatGoesAwayMidRunEndsTheRunAndTheGameIsSaved) {
    {
        auto driver = Launch();
        // The first frame saves 100 coins, which gives the known balance that the check after the
        // restart compares with.
        StepSeconds(*driver, kFrame);
        ChildProcess& process = driver->Process();
        process.CloseStdout();
        // This command runs, its answer cannot be written, and the run ends there: the next is never read.
        process.WriteLine(R"({"cmd":"call","op":"GameManager.TutorialSkipped"})");
        // Serves as a marker: if the run read on after the failed answer, the saved coins would be
        // 105 and not 100.
        process.WriteLine(R"({"cmd":"call","op":"GameManager.UpdateCurrencyStatus","args":[5]})");
        // The exit code must be 0 although an answer could not be written. A reader that goes away
        // counts as an ordinary end of the run.
        EXPECT_EQ(process.Wait(), 0) << process.Stderr();
    }
    auto again = Launch();
    const Json saved = again->Send({{"cmd", "prefs"}})["saved"];
    // value() with a default of 0 turns a key that was never saved into a failed comparison that
    // prints the store.
    EXPECT_EQ(saved.value("TutorialSkipped", 0), 1) << saved.dump();
    EXPECT_EQ(saved.value("Curreny", 0), 100) << "the line after the failed answer never ran";
    EXPECT_EQ(again->Quit(), 0);
}

// ---------------------------------------------------------------- the data dir: lock and corrupt store

TEST_F(DriverE2eTest, ASecondProcessOnTheSameDataDirIsRefusedWhileTheFirstRuns) {
    auto first = Launch();
    StepSeconds(*first, kFrame);  // answered: it holds the data dir
    ProcessOptions options = Options();
    // RunToEnd gets the full argument list, "--driver" included.
    options.args = {"--driver", "--data-dir", dataDir.path().string()};
    const ProcessResult second = RunToEnd(options, R"({"cmd":"step","seconds":0.1})");
    EXPECT_EQ(second.exitCode, 1);
    // The refusal goes to stderr alone. A tool reading stdout gets no JSON, not even an error
    // answer to the line it sent.
    EXPECT_EQ(second.out, "") << "no answers from a refused start";
    EXPECT_THAT(second.err, HasSubstr("Another Quayside process is already using the data directory " +
                                      dataDir.path().string()));
    EXPECT_THAT(second.err, HasSubstr("quayside.lock"));

    EXPECT_EQ(Get(*first, "GameManager.Currency"), 100) << "the first run is untouched";
    EXPECT_EQ(first->Quit(), 0);
    auto third = Launch();
    // Before its first frame a run shows a count of 0, whatever the store holds. An answer of any
    // kind already shows that the third process got the directory.
    EXPECT_EQ(Get(*third, "GameManager.GameStartCount"), 0) << "the lock went with the first run";
    EXPECT_EQ(third->Quit(), 0);
}

// A lock file that is not a plain file of its own is refused, and left exactly as it is: the game never
// follows a link from it (nor makes the file a link to nothing points at), never opens a FIFO or a
// directory in its place.
TEST_F(DriverE2eTest, ALockFileThatIsNotARegularFileIsRefusedAndLeftAsItIs) {
    namespace fs = std::filesystem;
    const fs::path lock = dataDir.path() / "quayside.lock";
    const fs::path elsewhere = dataDir.path() / "elsewhere";
    // "make" puts the odd lock file in place, and "says" is how the message must name its kind.
    // The functions capture the two paths by reference, so they have to run while this test's
    // locals exist.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* says;
    };
    const Case cases[] = {
        {"a link to a missing file", [&] { fs::create_symlink(elsewhere / "made.lock", lock); },
         "is a symbolic link"},
        {"a link to a regular file",
         [&] {
             std::ofstream(elsewhere / "real.lock") << "";
             fs::create_symlink(elsewhere / "real.lock", lock);
         },
         "is a symbolic link"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, "is a FIFO"},
        {"a directory", [&] { fs::create_directory(lock); }, "is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left. remove_all deletes a symbolic link itself and not
        // what it points at, so the target needs the separate call on the next line.
        fs::remove_all(lock);
        fs::remove_all(elsewhere);
        // The folder must exist even in the case of the missing target. If it did not, a program
        // that followed the link could not create the file there anyway, and the check for
        // made.lock would prove nothing.
        fs::create_directory(elsewhere);
        c.make();
        // symlink_status looks at the link itself. With status, the link to a regular file would
        // be reported as a regular file, and replacing it by a plain file would go unnoticed.
        const fs::file_status before = fs::symlink_status(lock);
        ProcessOptions options = Options();
        options.args = {"--driver", "--data-dir", dataDir.path().string()};
        const ProcessResult run = RunToEnd(options, R"({"cmd":"step","seconds":0.1})");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "") << "no answers from a refused start";
        EXPECT_THAT(run.err, HasSubstr("quayside: The lock file " + lock.string() + " " + c.says)) << run.err;
        EXPECT_EQ(fs::symlink_status(lock).type(), before.type()) << "left as it is";
        EXPECT_FALSE(fs::exists(elsewhere / "made.lock")) << "no file made where a link points";
        // The lock comes before the store: a start that is refused leaves no database behind.
        EXPECT_FALSE(fs::exists(dataDir.path() / "prefs.sqlite")) << "the store is not opened";
    }
    fs::remove_all(lock);
    auto again = Launch();
    // No frame has run, so 0 is what a started game shows here. Getting an answer at all means
    // that the lock could be made once the path was free.
    EXPECT_EQ(Get(*again, "GameManager.Currency"), 0) << "a plain lock file is made again";
    EXPECT_EQ(again->Quit(), 0);
}

// Two data directories whose stores are links to one file are one saved game: the second run is refused
// while the first holds it, however the links are spelt.
TEST_F(DriverE2eTest, TwoDataDirectoriesWhoseStoresLinkToOneFileNeverRunAtOnce) {
    namespace fs = std::filesystem;
    // Holds the one real store. The directories a and b contain only links that lead to it.
    TempDir shared;
    TempDir a;
    TempDir b;
    {
        auto seed = std::make_unique<DriverProcess>(
            std::vector<std::string>{"--data-dir", shared.path().string(), "--quiet"}, Options());
        StepSeconds(*seed, 0.1);  // the first start saves its coins
        EXPECT_EQ(seed->Quit(), 0);
    }
    const fs::path store = shared.path() / "prefs.sqlite";
    fs::create_symlink(store, a.path() / "prefs.sqlite");
    fs::create_directory(b.path() / "links");
    // A relative link is resolved from the folder that holds it, so the target is worked out from
    // "links" and not from the data directory. The store of b is thus reached in two hops, first
    // an absolute link and then a relative one, while a reaches it in one.
    fs::create_symlink(fs::relative(store, b.path() / "links"), b.path() / "links" / "save");
    fs::create_symlink(b.path() / "links" / "save", b.path() / "prefs.sqlite");
    // In the three pairs each directory is once the one that holds the saved game and once the one
    // refused, so the result does not depend on whether the links or the real directory came
    // first.
    for (const auto& [first, second] : {std::pair{a.path(), b.path()}, std::pair{shared.path(), a.path()},
                                        std::pair{b.path(), shared.path()}}) {
        SCOPED_TRACE(first.string() + " then " + second.string());
        auto running = std::make_unique<DriverProcess>(
            std::vector<std::string>{"--data-dir", first.string(), "--quiet"}, Options());
        StepSeconds(*running, kFrame);
        ProcessOptions options = Options();
        options.args = {"--driver", "--data-dir", second.string()};
        const ProcessResult refused = RunToEnd(options, R"({"cmd":"step","seconds":0.1})");
        EXPECT_EQ(refused.exitCode, 1) << refused.out;
        EXPECT_EQ(refused.out, "") << "no answers from a refused start";
        EXPECT_THAT(refused.err, HasSubstr("quayside: Another Quayside process is already using the "));
        // The expected path is canonical, since the temporary directory may itself lie behind a
        // link. The lock named is the one next to the real store, which is what makes the three
        // directories compete for the same file.
        EXPECT_THAT(refused.err, HasSubstr((fs::canonical(shared.path()) / "quayside.lock").string()))
            << "the lock beside the store itself";
        EXPECT_EQ(running->Quit(), 0);
    }
    auto alone = std::make_unique<DriverProcess>(
        std::vector<std::string>{"--data-dir", b.path().string(), "--quiet"}, Options());
    StepSeconds(*alone, 0.1);
    // Only runs that made a frame count: the seed, three holders and this one make 1 + 3 + 1 = 5.
    // The three refused starts add nothing.
    EXPECT_EQ(Get(*alone, "GameManager.GameStartCount"), 5)
        << "the first start, the three runs and this one, all in the one saved game";
    EXPECT_EQ(alone->Quit(), 0);
}

TEST_F(DriverE2eTest, ACorruptStoreIsMovedAsideLoggedOnceAndTheGameStartsOnDefaults) {
    const std::string junk = "not a preferences file: the bytes of something else entirely\n";
    {
        // The stream is closed at the end of this block, so the bytes are on disk before the
        // driver starts.
        std::ofstream out(dataDir.path() / "prefs.sqlite", std::ios::binary);
        out << junk;
    }
    auto driver = Launch();
    const std::vector<std::string> lines = StoreLines(driver->Send({{"cmd", "log"}}));
    ASSERT_EQ(lines.size(), 1u) << "one line about the store";
    // A named copy is needed, because the match keeps iterators into the string it searched and is
    // read after the search.
    const std::string line = lines[0];
    std::smatch match;
    // The path is taken as the run of characters up to the next blank, so this relies on a
    // temporary directory without spaces in its name.
    ASSERT_TRUE(std::regex_search(line, match, std::regex("moved it to (\\S+) and started on defaults")))
        << line;
    const std::filesystem::path moved = match[1].str();
    EXPECT_EQ(moved.parent_path(), dataDir.path());
    EXPECT_THAT(moved.filename().string(), HasSubstr("prefs.sqlite.corrupt-"));
    EXPECT_EQ(ReadFile(moved), junk) << "moved aside, bytes kept";
    // Reading the log empties it, so a second line about the store would have to be a new one.
    EXPECT_EQ(StoreLines(driver->Send({{"cmd", "log"}})), std::vector<std::string>()) << "logged once";

    StepSeconds(*driver, kFrame);
    EXPECT_EQ(Get(*driver, "GameManager.Currency"), 100);
    // The first frame's save went into a store made in place of the one moved aside, and it counts
    // as the first start.
    EXPECT_EQ(driver->Send({{"cmd", "prefs"}})["saved"]["GameStartCount"], 1) << "a fresh store";
    EXPECT_EQ(driver->Quit(), 0);
    EXPECT_THAT(driver->Process().Stderr(), HasSubstr(line)) << "the log is echoed on stderr";

    int corruptFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir.path())) {
        // The comparison gives true or false and adds 1 or 0. A total of exactly 1 shows that the
        // junk was moved once and that the new store was not moved after it.
        corruptFiles += entry.path().filename().string().find(".corrupt-") != std::string::npos;
    }
    EXPECT_EQ(corruptFiles, 1);
    auto again = Launch();
    EXPECT_EQ(StoreLines(again->Send({{"cmd", "log"}})), std::vector<std::string>())
        << "the new store reads cleanly";
    EXPECT_EQ(again->Quit(), 0);
}

// ---------------------------------------------------------------- where the assets come from

TEST_F(DriverE2eTest, TheAssetsAreFoundBesideTheProgramEvenWhenItIsStartedByName) {
    // A copy of the program with an assets folder of its own beside it, started as a shell starts a
    // program found through PATH: argv[0] is the bare name and the working directory is elsewhere.
    TempDir install;
    // The program and its assets folder go in here together, apart from the build tree, so that
    // assets found beside the built program cannot be mistaken for these.
    const std::filesystem::path bin = install.path() / "bin";
    std::filesystem::create_directories(bin);
    std::error_code ec;
    // A hard link is a file of this folder in its own right, whereas a symbolic link could be
    // resolved back to the folder of the built program. Hard links do not work across file
    // systems. The error code keeps that from throwing, and a copy is made instead.
    std::filesystem::create_hard_link(QuaysideProgram(), bin / "quayside", ec);
    if (ec) {
        std::filesystem::copy_file(QuaysideProgram(), bin / "quayside");
    }
    // The three scenes have the same name and differ in their single object, so the object found
    // tells which folder was used.
    WriteScene(bin / "assets", "Loading", Json::parse(R"([{"name": "BesideTheProgram"}])"));
    WriteScene(install.path() / "other", "Loading", Json::parse(R"([{"name": "FromTheEnvironment"}])"));
    WriteScene(install.path() / "flag", "Loading", Json::parse(R"([{"name": "FromTheFlag"}])"));
    // The working directory has no assets folder, so neither it nor the bare program name can lead
    // to the right place by chance.
    const std::filesystem::path elsewhere = install.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);

    struct Case {
        std::optional<std::string> envAssets;
        std::vector<std::string> extra;
        const char* found;
    };
    // Each case adds a source that outranks the one before: the folder beside the program, then
    // the environment variable, then the "--assets" flag, which wins although the variable is
    // still set.
    const Case cases[] = {
        {std::nullopt, {}, "BesideTheProgram"},
        {(install.path() / "other").string(), {}, "FromTheEnvironment"},
        {(install.path() / "other").string(),
         {"--assets", (install.path() / "flag").string()},
         "FromTheFlag"},
    };
    for (const Case& c : cases) {
        ProcessOptions options;
        options.program = bin / "quayside";
        // The file that is run and the name it is told are set apart: argv[0] has no folder in it,
        // so the program's location cannot be worked out from that name.
        options.argv0 = "quayside";
        options.workingDir = elsewhere;
        // An empty optional leaves the variable out of the child's environment, which the first
        // case needs to reach the folder beside the program.
        options.env["QUAYSIDE_ASSETS"] = c.envAssets;
        std::vector<std::string> args{"--data-dir", dataDir.path().string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        DriverProcess driver(args, options);
        // No step is sent first, as the scene is loaded and can be searched before any frame runs.
        EXPECT_EQ(driver.Send({{"cmd", "find"}, {"name", c.found}})["paths"],
                  (Json{std::string("/") + c.found}))
            << driver.Process().Stderr();
        EXPECT_EQ(driver.Quit(), 0);
    }
}

}  // namespace
}  // namespace qs::test
