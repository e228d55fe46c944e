// The automation driver in process: what the first scene cannot reach from outside (the time scale),
// the run loop over streams, and the extension points later features use.

#include <sqlite3.h>

#include <filesystem>
#include <sstream>
#include <streambuf>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/driver.h"
#include "app/game_app.h"
#include "platform/prefs/preference_store.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

using ::testing::HasSubstr;

// Switches the time scale to 0 in the Update of its `stopAtFrame`th frame.
class Brake : public ComponentOf<Brake> {
public:
    static constexpr const char* kClassName = "Brake";
    // Registers the field under the name "stopAtFrame".
    static void Describe(ClassBuilder<Brake>& c) { c.Field("stopAtFrame", &Brake::stopAtFrame); }

    int stopAtFrame = 3;
    void Update() override {
        // The count goes up before the comparison, so the first Update is frame 1. Equality makes
        // the brake act once: a time scale set again later is left alone, and a value of 0 or less
        // does not trigger it.
        if (++m_frames == stopAtFrame) {
            engine().clock().timeScale = 0.0;
        }
    }

private:
    // Counts this component's own updates, not the clock's frames, so it starts from 0 whenever
    // the component is added.
    int m_frames = 0;
};

// A stream buffer that takes `capacity` bytes and then fails every write, like a pipe whose reader left.
class ClosingBuffer : public std::streambuf {
public:
    // No put area is set up, so each character reaches overflow by itself and the capacity is
    // exact to the byte.
    explicit ClosingBuffer(std::size_t capacity) : m_capacity(capacity) {}
    const std::string& Written() const { return m_written; }

protected:
    // Called with end-of-file there is no character to store, and not_eof reports success without
    // using any capacity.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        // Tested before the append, so the text never grows past the capacity: with 12, the
        // twelfth byte is kept and the thirteenth fails. Returning end-of-file is what makes the
        // ostream above it go bad.
        if (m_written.size() >= m_capacity) {
            return traits_type::eof();
        }
        m_written.push_back(traits_type::to_char_type(c));
        return c;
    }

private:
    std::size_t m_capacity;
    std::string m_written;
};

// Gives each test a freshly started game on its own temporary data directory, with a Driver called
// directly instead of through a child process.
class DriverTest : public ::testing::Test {
protected:
    // The driver is made only once the app has started. If Start fails, the ASSERT leaves SetUp,
    // googletest skips the test body, and the null driver is never used.
    void SetUp() override {
        CommandLine cl;
        cl.dataDir = dataDir.path();
        cl.assetsDir = GameAssetsDir();
        cl.quiet = true;
        std::string error;
        ASSERT_TRUE(app.Start(cl, "quayside", &error)) << error;
        driver = std::make_unique<Driver>(app);
    }

    // The request is turned into text first, so it passes through the same line parsing as input
    // from a stream.
    Json Send(const Json& request) { return driver->HandleLine(request.dump()); }
    // Takes the amount alone, such as {"seconds": 0.1}, and adds the command to a copy, so the
    // caller's object stays as it was.
    Json Step(const Json& amount) {
        Json request = amount;
        request["cmd"] = "step";
        return Send(request);
    }
    Clock& clock() { return app.engine().clock(); }

    // The order of these three matters: members are destroyed in reverse, so the driver goes
    // before the app it was built on, and the app before its data directory.
    TempDir dataDir;
    GameApp app;
    std::unique_ptr<Driver> driver;
};

// Asking for steps is refused, since no frame could ever gather one, while asking for seconds
// still works. The 0.1 s runs as 6 frames of 1/60 s, and the total of 6 also shows that the
// request for 0 steps ran none.
TEST_F(DriverTest, AtTimeScaleZeroOnlyRealTimeMovesAndPhysicsStepsAreRefused) {
    clock().timeScale = 0.0;
    const Json refused = Step({{"physics_steps", 3}});
    EXPECT_EQ(refused, (Json{{"ok", false}, {"error", "the time scale is 0: no physics step can run"}}));
    EXPECT_EQ(clock().frameCount, 0) << "refused before any frame";

    EXPECT_EQ(Step({{"physics_steps", 0}})["ok"], true) << "nothing asked, nothing refused";
    const Json paused = Step({{"seconds", 0.1}});
    EXPECT_EQ(paused["real_time"], 0.1);
    EXPECT_EQ(paused["game_time"], 0.0);
    EXPECT_EQ(paused["physics_steps"], 0);
    EXPECT_EQ(clock().frameCount, 6) << "the frames still run";
}

// The rows share one clock, so the expected values add up. A physics step is 0.02 s of game time.
// Row one gives 0.05 s, so 2 steps with 0.01 s left over; row two adds 0.2 s, and 0.25 s makes 12
// steps. Reordering the rows would change every figure.
TEST_F(DriverTest, GameTimeIsTheFramesTimesTheTimeScale) {
    struct Case {
        double scale;
        Json amount;
        double real;  // cumulative
        double game;
        int steps;
    };
    const Case cases[] = {
        {0.5, {{"seconds", 0.1}}, 0.1, 0.05, 2},
        {2.0, {{"seconds", 0.1}}, 0.2, 0.25, 12},
        // 0.0333 s of game time a frame and 0.01 s waiting: two steps, then one, then one.
        {2.0, {{"physics_steps", 4}}, 0.25, 0.35, 16},
        {1.0, {{"seconds", 0}}, 0.25, 0.35, 16},
    };
    for (const Case& c : cases) {
        clock().timeScale = c.scale;
        const Json answer = Step(c.amount);
        ASSERT_EQ(answer["ok"], true) << answer.dump();
        // The clocks are sums of many frame lengths in floating point, so they are compared within
        // 1e-9, while the step count must match exactly.
        EXPECT_NEAR(answer["real_time"].get<double>(), c.real, 1e-9) << c.amount.dump();
        EXPECT_NEAR(answer["game_time"].get<double>(), c.game, 1e-9) << c.amount.dump();
        EXPECT_EQ(answer["physics_steps"], c.steps) << c.amount.dump();
    }
}

// At scale 1 a frame adds about 0.0167 s, less than one 0.02 s step, so the first frame runs none.
// Two steps have run when the brake acts, which leaves 98 of the 100.
TEST_F(DriverTest, PhysicsStepsGiveUpWhenTheTimeScaleStopsThemMidway) {
    Brake* brake = app.engine().world().CreateObject("Brake")->AddComponent<Brake>();
    brake->stopAtFrame = 3;
    // Frames 2 and 3 each gather a step; the third frame's Update stops time.
    const Json stopped = Step({{"physics_steps", 100}});
    EXPECT_EQ(stopped["ok"], false);
    EXPECT_THAT(stopped["error"].get<std::string>(),
                HasSubstr("the time scale became 0 with 98 physics steps still to run (now at 2)"));
    EXPECT_EQ(clock().physicsSteps, 2);
    EXPECT_EQ(Step({{"seconds", 0}})["physics_steps"], 2) << "the steps that ran stay run";
}

// A frame adds only about 0.0000017 s of game time here, so a single 0.02 s step would need some
// 12,000 frames, or 200 s of real time. The driver must give up instead of running them all.
TEST_F(DriverTest, PhysicsStepsGiveUpOnATimeScaleTooSmallToReachThem) {
    clock().timeScale = 1e-4;
    const Json answer = Step({{"physics_steps", 1}});
    EXPECT_EQ(answer, (Json{{"ok", false}, {"error", "the time scale is too small to run 1 physics steps"}}));
    EXPECT_EQ(clock().physicsSteps, 0);
    EXPECT_GT(clock().realTime, 0.0) << "the frames tried stay run";
}

TEST_F(DriverTest, AHeldTouchRunsItsGameTimeAndLiftsWhenTheTimeScaleStopsIt) {
    auto touch = [&](double hold) { return Send({{"cmd", "touch"}, {"x", 10}, {"y", 10}, {"hold", hold}}); };
    // At half speed half a second of game time takes a second of frames.
    clock().timeScale = 0.5;
    const Json slow = touch(0.5);
    EXPECT_EQ(slow["ok"], true) << slow.dump();
    EXPECT_EQ(slow["game_time"], 0.5);
    EXPECT_EQ(slow["real_time"], 1.0);
    EXPECT_EQ(clock().frameCount, 60);

    // A game that pauses under the finger ends the hold after that frame: the answer says how far it got.
    clock().timeScale = 1.0;
    app.engine().world().CreateObject("Brake")->AddComponent<Brake>()->stopAtFrame = 3;
    const Json cut = touch(1.0);
    EXPECT_EQ(cut["ok"], true) << cut.dump();
    EXPECT_EQ(cut["real_time"], 1.05);
    EXPECT_EQ(cut["game_time"], 0.55);
    EXPECT_EQ(clock().frameCount, 63);
    EXPECT_EQ(touch(1.0),
              (Json{{"ok", false},
                    {"error", "the time scale is 0: no game time can pass while the finger is held"}}));
    EXPECT_EQ(clock().frameCount, 63) << "refused before any frame";
}

TEST_F(DriverTest, RunAnswersEachLineInOrderAndStopsAtQuit) {
    // The five lines cover a normal command, one that is not JSON, one ending in a carriage
    // return, quit, and a step that must not run.
    std::istringstream in(
        "{\"cmd\":\"step\",\"seconds\":0.1}\n"
        "oops\n"
        "{\"cmd\":\"get\",\"ref\":\"GameManager.Currency\"}\r\n"
        "{\"cmd\":\"quit\"}\n"
        "{\"cmd\":\"step\",\"seconds\":1}\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(driver->Run(in, out, err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(),
              "{\"ok\":true,\"scene\":\"Loading\",\"real_time\":0.1,\"game_time\":0.1,\"physics_steps\":5}\n"
              "{\"ok\":false,\"error\":\"malformed line: not JSON\"}\n"
              "{\"ok\":true,\"value\":100}\n"
              "{\"ok\":true}\n");
    EXPECT_TRUE(driver->Finished());
    std::string rest;
    EXPECT_TRUE(std::getline(in, rest)) << "the line after quit is left unread";
    // Still 0.1 s, so the one-second step after quit had no effect.
    EXPECT_DOUBLE_EQ(clock().realTime, 0.1);
}

// The second call has already run when its answer fails to go out. Run must then stop reading,
// save, and still return 0.
TEST_F(DriverTest, RunEndsAndSavesWhenAnAnswerCannotBeWritten) {
    std::istringstream in(
        "{\"cmd\":\"call\",\"op\":\"GameManager.TutorialSkipped\"}\n"
        "{\"cmd\":\"call\",\"op\":\"GameManager.TutorialSkipped\"}\n"
        "{\"cmd\":\"call\",\"op\":\"GameManager.UpdateCurrencyStatus\",\"args\":[5]}\n");
    ClosingBuffer buffer(12);  // {"ok":true} and its newline fit, nothing more
    std::ostream out(&buffer);
    std::ostringstream err;
    EXPECT_EQ(driver->Run(in, out, err), 0);
    EXPECT_EQ(buffer.Written(), "{\"ok\":true}\n");
    const PrefMap saved = app.engine().prefs().ReadSaved();
    // An ASSERT, because the at() below would throw if the key were missing.
    ASSERT_EQ(saved.count("TutorialSkipped"), 1u) << "saved as at the end of input";
    EXPECT_EQ(std::get<int32_t>(saved.at("TutorialSkipped")), 1);
    EXPECT_EQ(saved.count("Curreny"), 0u) << "the line after the failed answer never ran";
}

// An added command receives the whole request and its return value is the answer. The ad source is
// a function whose array appears as "ads" in the events answer; without one the array is empty.
TEST_F(DriverTest, LaterCommandsAndAdRecordsPlugIn) {
    driver->AddCommand("echo", [](const Json& r) {
        return Json{{"ok", true}, {"said", r.value("say", "")}};
    });
    EXPECT_EQ(Send({{"cmd", "echo"}, {"say", "hello"}}), (Json{{"ok", true}, {"said", "hello"}}));
    EXPECT_EQ(Step({{"seconds", 0}})["ok"], true) << "the built-in commands stay";

    EXPECT_EQ(Send({{"cmd", "events"}})["ads"], Json::array()) << "no ad network, no records";
    driver->SetAdEventSource([] { return Json::array({Json{{"kind", "banner"}, {"shown", true}}}); });
    EXPECT_EQ(Send({{"cmd", "events"}})["ads"], Json::array({Json{{"kind", "banner"}, {"shown", true}}}));
}

// What a fresh open of the store file finds for `key` now, read as the sqlite3 tool would (never
// waiting for the game): its int or float as JSON, null when the row is not there.
Json InTheFile(const std::filesystem::path& file, const char* key) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    Json value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT type, ival, fval FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            value = sqlite3_column_int(stmt, 0) == 0
                        ? Json(sqlite3_column_int(stmt, 1))
                        : FloatToJson(static_cast<float>(sqlite3_column_double(stmt, 2)));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// The frames hand their saves to the store's writer; the driver answers a request only once every save
// it asked for is in the file. Right after each answer nothing is in flight and the file holds the
// change, which is what a kill at that moment would leave: the fuel saved at the last tick of a step,
// the coins a call changed.
// The driver of a game running in real time (the browser's page playing it): the lines look and act
// between the game's own frames, and what would need the clocks to stand still answers why not, running
// no frame and moving no clock.
TEST(RealTimeDriverTest, LooksAndActsButLeavesTheClocksToTheGame) {
    TempDir data;
    CommandLine cl;
    cl.dataDir = data.path();
    cl.assetsDir = GameAssetsDir();
    cl.quiet = true;
    GameApp app;
    std::string error;
    ASSERT_TRUE(app.Start(cl, "quayside", &error)) << error;
    Driver driver(app, DriverClocks::RealTime);
    app.engine().Frame(1.0 / 60.0);  // the game's own first frame
    auto send = [&](const Json& request) { return driver.HandleLine(request.dump()); };
    struct Refused {
        Json request;
        const char* says;
    };
    for (const Refused& r :
         {Refused{{{"cmd", "step"}, {"seconds", 1}}, "so step needs"},
          Refused{{{"cmd", "clock"}, {"advance_hours", 24}}, "so clock needs"},
          Refused{{{"cmd", "touch"}, {"x", 10}, {"y", 10}, {"hold", 0.5}}, "so a touch that holds needs"}}) {
        SCOPED_TRACE(r.request.dump());
        const Json answer = send(r.request);
        EXPECT_EQ(answer["ok"], false);
        EXPECT_THAT(answer["error"].get<std::string>(), HasSubstr(r.says));
        EXPECT_THAT(answer["error"].get<std::string>(), HasSubstr("?driver"));
    }
    EXPECT_EQ(app.engine().clock().frameCount, 1) << "no frame ran for the refused lines";
    EXPECT_EQ(send({{"cmd", "get"}, {"ref", "GameManager.Currency"}}), (Json{{"ok", true}, {"value", 100}}));
    EXPECT_EQ(send({{"cmd", "touch"}, {"x", 10}, {"y", 10}})["ok"], true) << "a touch that only taps";
    EXPECT_EQ(send({{"cmd", "call"}, {"op", "GameManager.UpdateCurrencyStatus"}, {"args", {50}}}),
              (Json{{"ok", true}}));
    EXPECT_EQ(send({{"cmd", "prefs"}})["saved"]["Curreny"], 150);
    EXPECT_EQ(app.engine().clock().frameCount, 1);
}

TEST(DriverSavesTest, AnAnswerComesOnceTheSavesOfItsRequestAreInTheFile) {
    TempDir data;
    CommandLine cl;
    cl.driver = true;
    cl.dataDir = data.path();
    cl.assetsDir = GameAssetsDir();
    cl.quiet = true;
    GameApp app;
    std::string error;
    ASSERT_TRUE(app.Start(cl, "quayside", &error)) << error;
    Driver driver(app);
    PreferenceStore& prefs = app.engine().prefs();
    const auto send = [&](const Json& request) {
        const Json answer = driver.HandleLine(request.dump());
        EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
        EXPECT_FALSE(prefs.SavesInFlight()) << "after " << request.dump();
        return answer;
    };
    send({{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    for (int i = 0; i < 5; ++i) {
        send({{"cmd", "step"}, {"seconds", 2.55}});
        EXPECT_EQ(InTheFile(prefs.File(), "Ship1Fuel"), FloatToJson(prefs.GetFloat("Ship1Fuel")));
    }
    EXPECT_LT(prefs.GetFloat("Ship1Fuel"), 1.0f) << "the tank has drained";
    send({{"cmd", "call"}, {"op", "GameManager.UpdateCurrencyStatus"}, {"args", Json::array({250})}});
    EXPECT_EQ(InTheFile(prefs.File(), "Curreny"), 350);
    EXPECT_TRUE(app.Shutdown());
}

// On Linux /proc/self/exe leads to the running executable. The comparison is by file identity, so
// the path may be spelled differently, and the bare name passed in must not be what decides the
// result.
TEST(RunningProgramPathTest, NamesTheProgramFileWhateverArgv0Says) {
    const std::filesystem::path self = RunningProgramPath("quayside");
    EXPECT_TRUE(self.is_absolute()) << self;
    EXPECT_TRUE(std::filesystem::equivalent(self, "/proc/self/exe")) << self;
}

}  // namespace
}  // namespace qs::test
