// Replays through the real program: a parking attempt sailed with the driver's helm is kept as a file,
// plays back (watched from the result panel by a finger, or asked for by the driver) to the same result
// and the same pose bit for bit whatever the player does meanwhile, and pays or saves nothing; the real
// program's --replay --verify agrees and refuses every damaged or foreign file with its own exit code;
// the best run's ghost sails beside the player without touching it, and the settings' switch hides it;
// a job run is kept and watched from the job-complete panel.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "gameplay/replay_file.h"
#include "platform/file_write.h"
#include "support/driver_process.h"
#include "support/driver_steps.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Presses the centre of a shown widget with the driver's finger; the answer names what it reached.
Json TouchCentre(DriverProcess& driver, const std::string& path) {
    const Json rect = View(driver, path)["rect"];
    EXPECT_TRUE(rect.is_array()) << path << " is not on screen";
    if (!rect.is_array()) {
        return Json::object();
    }
    return Ok(driver, {{"cmd", "touch"},
                       {"x", rect[0].get<double>() + rect[2].get<double>() / 2},
                       {"y", rect[1].get<double>() + rect[3].get<double>() / 2}});
}

bool Shown(DriverProcess& driver, const std::string& path) {
    return View(driver, path)["visible"].get<bool>();
}

// Steps until the parking level has its result; false after `limit` seconds.
bool StepUntilEnded(DriverProcess& driver, double limit) {
    for (double t = 0; t < limit; t += 0.5) {
        if (Value(driver, "GameManager.IsGameEnded").get<bool>()) {
            return true;
        }
        Step(driver, 0.5);
    }
    return Value(driver, "GameManager.IsGameEnded").get<bool>();
}

bool StepUntilPlaybackEnded(DriverProcess& driver, double limit) {
    for (double t = 0; t < limit; t += 0.5) {
        if (Value(driver, "RunRecorder.PlaybackEnded").get<bool>()) {
            return true;
        }
        Step(driver, 0.5);
    }
    return Value(driver, "RunRecorder.PlaybackEnded").get<bool>();
}

// Level 1 with ship 1, the how-to-play card put away, as a player starts it.
void StartLevel(DriverProcess& driver, int level) {
    Ok(driver, {{"cmd", "play"}, {"mode", "parking"}, {"ship", 0}, {"level", level}});
    Step(driver, 0.2);
    if (Shown(driver, "/Canvas/PlayUI/TutorialPanel")) {
        Tap(driver, "PlayUI.OnSkipTutorialClick");
    }
}

// A run sailed by hand through the driver's helm, changing every few seconds, until it comes to its
// result (a hurdle or the berth: whichever the level's layout gives). True when it is won.
bool SailByHand(DriverProcess& driver) {
    const double helm[][2] = {{1.0, 0.0}, {0.7, 0.35}, {1.0, -0.5}, {0.4, 0.0}, {-0.6, 0.2}, {1.0, 1.0}};
    for (int i = 0; i < 60 && !Value(driver, "GameManager.IsGameEnded").get<bool>(); ++i) {
        const auto& h = helm[i % 6];
        Ok(driver, {{"cmd", "input"}, {"throttle", h[0]}, {"steer", h[1]}});
        Step(driver, 2.3);
    }
    EXPECT_TRUE(Value(driver, "GameManager.IsGameEnded").get<bool>()) << "the run came to no result";
    Ok(driver, {{"cmd", "input"}, {"throttle", 0.0}, {"steer", 0.0}});
    return Shown(driver, "/Canvas/PlayUI/ParkingLevelCompletePanel");
}

TEST(ReplayE2eTest, ARunByHandIsKeptPlaysBackToItsPoseAndVerifiesInTheProgram) {
    TempDir data;
    const std::filesystem::path last = data.path() / "replays" / "level1-last.qsr";
    Json endPose;
    bool won = false;
    int savedCoins = 0;
    {
        DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
        Step(driver, 0.5);
        StartLevel(driver, 1);
        won = SailByHand(driver);
        endPose = View(driver, "Gameplay.Instance");
        const Json steps = Value(driver, "RunRecorder.Steps");
        ASSERT_TRUE(std::filesystem::is_regular_file(last)) << "the attempt is kept as a file";
        savedCoins = Ok(driver, {{"cmd", "prefs"}})["saved"]["Curreny"].get<int>();

        // Watched from the result panel, with a finger: the same run, the player's helm set aside.
        const std::string panel =
            won ? "/Canvas/PlayUI/ParkingLevelCompletePanel" : "/Canvas/PlayUI/ParkingLevelFailPanel";
        // A lost level may bring its interstitial first: the finger comes once it has gone.
        for (int i = 0; i < 40 && View(driver, "/AdOverlay/Screen")["visible"].get<bool>(); ++i) {
            Step(driver, 0.5);
        }
        EXPECT_EQ(TouchCentre(driver, panel + "/WatchReplayButton")["hit"], panel + "/WatchReplayButton");
        Step(driver, 0.1);
        EXPECT_TRUE(Value(driver, "RunRecorder.IsPlayingBack").get<bool>());
        EXPECT_TRUE(Shown(driver, "/Canvas/PlayUI/Replays/Banner"));
        EXPECT_NE(
            View(driver, "/Canvas/PlayUI/Replays/Banner/Message")["text"].get<std::string>().find("level 1"),
            std::string::npos);
        Ok(driver, {{"cmd", "input"}, {"throttle", -1.0}, {"steer", 1.0}});  // nothing the player does counts
        ASSERT_TRUE(StepUntilPlaybackEnded(driver, 200.0));
        EXPECT_TRUE(Value(driver, "RunRecorder.PlaybackMatched").get<bool>())
            << Value(driver, "RunRecorder.PlaybackReport");
        EXPECT_EQ(Value(driver, "RunRecorder.Steps"), steps);
        const Json replayed = View(driver, "Gameplay.Instance");
        EXPECT_EQ(replayed["position"], endPose["position"]);
        EXPECT_EQ(replayed["yaw"], endPose["yaw"]);
        EXPECT_TRUE(Shown(driver, won ? "/Canvas/PlayUI/ParkingLevelCompletePanel"
                                      : "/Canvas/PlayUI/ParkingLevelFailPanel"))
            << "the replay ends on the same result";
        // It paid and saved nothing: the coins are those the run itself left, kept so after leaving it.
        EXPECT_EQ(Ok(driver, {{"cmd", "prefs"}})["saved"]["Curreny"], savedCoins);
        Tap(driver, "PlayUI.OnParkingLevelReplayClick");
        Step(driver, 0.5);
        EXPECT_EQ(Value(driver, "GameManager.Currency"), savedCoins);
        EXPECT_FALSE(Value(driver, "RunRecorder.IsPlayingBack").get<bool>());
        EXPECT_TRUE(Value(driver, "RunRecorder.IsRecording").get<bool>()) << "the retry is a run of its own";
        EXPECT_EQ(driver.Quit(), 0);
    }
    // The program sails the file again headless and says what it came to: that of the run.
    ProcessOptions options;
    options.args = {"--replay", last.string(), "--verify", "--quiet"};
    const ProcessResult verified = RunToEnd(options);
    EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
    EXPECT_EQ(verified.out.rfind(won ? "won in " : "lost in ", 0), 0u) << verified.out;
    ReplayRun run;
    std::string error;
    ASSERT_TRUE(ReadReplayFile(last, "", &run, &error)) << error;
    EXPECT_EQ(verified.out, DescribeReplayResult(run.won, run.Seconds(), run.finalPose) + "\n");
    EXPECT_EQ(run.level, 1);
    EXPECT_EQ(run.ship, 0);
    EXPECT_EQ(run.shipName, "Ship1");

    // A recording whose pose was changed sails to where it really ends: the program says it differs.
    ReplayRun moved = run;
    moved.finalPose.position.x += 0.001f;
    const std::filesystem::path other = data.path() / "moved.qsr";
    WriteAll(other, EncodeReplay(moved));
    options.args = {"--replay", other.string(), "--verify", "--quiet"};
    const ProcessResult differs = RunToEnd(options);
    EXPECT_EQ(differs.exitCode, 1) << differs.out << differs.err;
    EXPECT_NE(differs.err.find("did not end as recorded"), std::string::npos) << differs.err;
}

// The game's own doings in the middle of a run, at whatever frame they fall: the tank runs dry (the ship
// held, its engine stopped), the refill is bought a while later (the engine started, the ship let go half
// a second on). Played back in frames of eight steps, the run still ends where it ended.
TEST(ReplayE2eTest, ARunThroughAnEmptyTankAndARefillPlaysBackTheSame) {
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet", "--ads", "nofill"});
    Step(driver, 0.5);
    Ok(driver, {{"cmd", "call"}, {"op", "GameManager.UpdateCurrencyStatus"}, {"args", {1000}}});
    Ok(driver, {{"cmd", "set"}, {"ref", "GameManager.ShipsDataList[0].Fuel"}, {"value", 0.0105}});
    StartLevel(driver, 1);
    Ok(driver, {{"cmd", "autopilot"}, {"on", true}});
    bool refilled = false;
    for (double t = 0; t < 30 && !refilled; t += 0.25) {
        Step(driver, 0.25);
        if (Shown(driver, "/Canvas/PlayUI/FuelRefillPanel")) {
            Step(driver, 1.3);  // the player thinks it over
            Tap(driver, "PlayUI.FillFuelWithCoins");
            refilled = true;
        }
    }
    ASSERT_TRUE(refilled) << "the tank ran dry";
    Ok(driver, {{"cmd", "autopilot"}, {"on", true}});
    ASSERT_TRUE(StepUntilEnded(driver, 300.0));
    const bool won = Shown(driver, "/Canvas/PlayUI/ParkingLevelCompletePanel");
    EXPECT_EQ(driver.Quit(), 0);

    const std::filesystem::path last = data.path() / "replays" / "level1-last.qsr";
    ReplayRun run;
    std::string error;
    ASSERT_TRUE(ReadReplayFile(last, "", &run, &error)) << error;
    int held = 0, stopped = 0, started = 0;
    for (const ReplayEvent& e : run.events) {
        held += e.kind == ReplayEventKind::Held ? 1 : 0;
        stopped += e.kind == ReplayEventKind::EngineStopped ? 1 : 0;
        started += e.kind == ReplayEventKind::EngineStarted ? 1 : 0;
    }
    EXPECT_GE(held, 1) << "the empty tank held the ship";
    EXPECT_GE(stopped, 1) << "and stopped its engine";
    EXPECT_GE(started, 2) << "which ran from the start and again after the refill";
    ProcessOptions options;
    options.args = {"--replay", last.string(), "--verify", "--quiet"};
    const ProcessResult verified = RunToEnd(options);
    EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
    EXPECT_EQ(verified.out.rfind(won ? "won in " : "lost in ", 0), 0u) << verified.out;
}

TEST(ReplayE2eTest, DamagedAndForeignFilesAreRefusedWithAClearMessage) {
    TempDir data;
    {
        DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
        Step(driver, 0.5);
        StartLevel(driver, 1);
        Ok(driver, {{"cmd", "autopilot"}, {"on", true}});
        ASSERT_TRUE(StepUntilEnded(driver, 300.0));
        EXPECT_EQ(driver.Quit(), 0);
    }
    const std::filesystem::path good = data.path() / "replays" / "level1-best.qsr";
    const std::vector<uint8_t> bytes = ReadAll(good);
    ASSERT_GT(bytes.size(), 100u);
    ReplayRun run;
    std::string error;
    ASSERT_TRUE(DecodeReplay(bytes, &run, &error)) << error;

    auto with = [&](auto change) {
        std::vector<uint8_t> b = bytes;
        change(b);
        return b;
    };
    ReplayRun foreign = run;
    foreign.buildId = "0.0.1-0000000000000000-0000000000000000";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    std::vector<Case> cases = {
        {"empty", {}, "not a replay file"},
        {"bad magic", with([](std::vector<uint8_t>& b) { b[0] = 'X'; }), "not a replay file"},
        {"a later format", with([](std::vector<uint8_t>& b) { b[8] = 9; }), "format 9"},
        {"truncated", with([](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }), "cut short"},
        {"a byte changed", with([](std::vector<uint8_t>& b) { b[b.size() - 40] ^= 0x10; }), "damaged"},
        {"a byte more", with([](std::vector<uint8_t>& b) { b.push_back(0); }), "follow the end"},
        {"a level beyond the game's", with([](std::vector<uint8_t>& b) { b[14] = 99; }), "does not have"},
        {"another build", EncodeReplay(foreign), "another build"},
    };
    // A hostile count of steps (the largest a header can say), the checksum made to match.
    {
        std::vector<uint8_t> b = bytes;
        const std::size_t at =
            18 + 2 + run.buildId.size() + 2 + run.shipName.size() + 2 + run.name.size() + 8;
        b[at] = b[at + 1] = b[at + 2] = b[at + 3] = 0xff;
        cases.push_back({"four billion steps", b, "physics steps"});
    }
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
    Step(driver, 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = data.path() / "bad.qsr";
        WriteAll(file, c.bytes);
        ProcessOptions options;
        options.args = {"--replay", file.string(), "--verify", "--quiet"};
        const ProcessResult refused = RunToEnd(options);
        EXPECT_EQ(refused.exitCode, 4) << refused.out << refused.err;
        EXPECT_EQ(refused.out, "") << "a refused file sails nothing";
        EXPECT_NE(refused.err.find("was refused"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
        // The driver's replay says the same, and the game goes on in its scene.
        const Json answer = driver.Send({{"cmd", "replay"}, {"file", file.string()}});
        EXPECT_FALSE(answer["ok"].get<bool>()) << answer.dump();
        EXPECT_NE(answer.value("error", "").find(c.says), std::string::npos) << answer.dump();
        EXPECT_EQ(Step(driver, 0.1)["scene"], "Loading");
    }
    // Not a file at all.
    const Json missing = driver.Send({{"cmd", "replay"}, {"file", (data.path() / "none.qsr").string()}});
    EXPECT_FALSE(missing["ok"].get<bool>());
    EXPECT_NE(missing.value("error", "").find("cannot read"), std::string::npos) << missing.dump();
    const Json directory = driver.Send({{"cmd", "replay"}, {"file", data.path().string()}});
    EXPECT_FALSE(directory["ok"].get<bool>());
    EXPECT_NE(directory.value("error", "").find("not a plain file"), std::string::npos) << directory.dump();
    EXPECT_FALSE(driver.Send({{"cmd", "replay"}, {"level", 1}})["ok"].get<bool>());
    EXPECT_FALSE(driver.Send({{"cmd", "replay"}, {"level", 16}, {"run", "best"}})["ok"].get<bool>());

    // A damaged best run gives no ghost, says so once, and the level plays as ever.
    WriteAll(good, with([](std::vector<uint8_t>& b) { b[b.size() - 40] ^= 0x10; }));
    Ok(driver, {{"cmd", "log"}});
    StartLevel(driver, 1);
    EXPECT_EQ(Ok(driver, {{"cmd", "find"}, {"tag", "Ghost"}})["paths"], Json::array());
    const Json log = Ok(driver, {{"cmd", "log"}})["lines"];
    bool said = false;
    for (const Json& line : log) {
        said = said || line.get<std::string>().find("No ghost: the replay") != std::string::npos;
    }
    EXPECT_TRUE(said) << log.dump();
    EXPECT_TRUE(Value(driver, "RunRecorder.IsRecording").get<bool>());
    EXPECT_EQ(driver.Quit(), 0);
}

TEST(ReplayE2eTest, TheBestRunSailsAsAGhostThatTouchesNothingAndTheSettingHidesIt) {
    TempDir data;
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet"});
    Step(driver, 0.5);
    StartLevel(driver, 1);
    EXPECT_EQ(Ok(driver, {{"cmd", "find"}, {"tag", "Ghost"}})["paths"], Json::array()) << "no best run yet";
    Ok(driver, {{"cmd", "autopilot"}, {"on", true}});
    ASSERT_TRUE(StepUntilEnded(driver, 300.0));
    ASSERT_TRUE(Shown(driver, "/Canvas/PlayUI/ParkingLevelCompletePanel"));
    ASSERT_TRUE(std::filesystem::is_regular_file(data.path() / "replays" / "level1-best.qsr"));

    const Json coins = Ok(driver, {{"cmd", "prefs"}})["saved"]["Curreny"];

    // Watched, then on to the next level from the replay's own win panel: the next level it is, played
    // for real, and the replay left nothing behind.
    Tap(driver, "PlayUI.OnWatchReplayClick");
    ASSERT_TRUE(StepUntilPlaybackEnded(driver, 300.0));
    EXPECT_TRUE(Value(driver, "RunRecorder.PlaybackMatched").get<bool>());
    Tap(driver, "PlayUI.OnParkingNextLevelClick");
    Step(driver, 0.2);
    EXPECT_EQ(Value(driver, "GameManager.SelectedLevel.Id"), 2);
    EXPECT_TRUE(Value(driver, "RunRecorder.IsRecording").get<bool>());
    EXPECT_EQ(Value(driver, "GameManager.Currency"), coins);
    EXPECT_EQ(Ok(driver, {{"cmd", "prefs"}})["saved"]["Curreny"], coins);

    // The next attempt of level 1: the ghost starts where the ship starts, on it, and neither moves the
    // other.
    StartLevel(driver, 1);
    const Json ghosts = Ok(driver, {{"cmd", "find"}, {"tag", "Ghost"}})["paths"];
    ASSERT_FALSE(ghosts.empty());
    EXPECT_EQ(ghosts[0], "/Ghost");
    const Json start = View(driver, "Gameplay.Instance");
    const Json onShip = View(driver, "/Ghost")["position"];
    EXPECT_NEAR(onShip[0].get<double>(), start["position"][0].get<double>(), 0.5);
    EXPECT_NEAR(onShip[2].get<double>(), start["position"][2].get<double>(), 0.5);
    Step(driver, 3.0);  // the player holds still; the ghost sails off as the best run did
    const Json held = View(driver, "Gameplay.Instance");
    EXPECT_NEAR(held["position"][0].get<double>(), start["position"][0].get<double>(), 0.05);
    EXPECT_NEAR(held["position"][2].get<double>(), start["position"][2].get<double>(), 0.05);
    EXPECT_NEAR(held["yaw"].get<double>(), start["yaw"].get<double>(), 0.05);
    const Json ghost = View(driver, "/Ghost");
    EXPECT_GT(std::hypot(ghost["position"][0].get<double>() - start["position"][0].get<double>(),
                         ghost["position"][2].get<double>() - start["position"][2].get<double>()),
              1.0)
        << "the ghost sails its run";
    EXPECT_EQ(Value(driver, "PlayUI.HealthAmount"), 1.0) << "no contact with the ghost took hull";
    EXPECT_FALSE(Value(driver, "GameManager.IsGameEnded").get<bool>());

    // The settings' ghost switch, pressed in the menu, hides it from the next attempt on.
    Tap(driver, "PlayUI.OnPauseButtonClick");
    Tap(driver, "PlayUI.OnHomeButtonClick");
    Step(driver, 1.5);
    if (Shown(driver, "LoadingGame.IntroPanel")) {
        Tap(driver, "LoadingGame.SkipIntro");  // the first launch's intro, not seen before the driver's play
    }
    ASSERT_TRUE(StepUntilScene(driver, "MainMenu", 20.0));
    Tap(driver, "MainMenu.OnSettingsButtonClick");
    Step(driver, 0.5);
    EXPECT_TRUE(Shown(driver, "/Canvas/SettingsPanel/GhostButton/GhostOn"));
    // (The first launch's calendar stands in front of the menu: the switch is pressed by its button.)
    EXPECT_EQ(Tap(driver, "MenuSettings.OnGhostOnOffClick")["path"], "/Canvas/SettingsPanel/GhostButton");
    EXPECT_TRUE(Shown(driver, "/Canvas/SettingsPanel/GhostButton/GhostOff"));
    EXPECT_EQ(Ok(driver, {{"cmd", "prefs"}})["saved"]["GhostShip"], 0);
    StartLevel(driver, 1);
    EXPECT_EQ(Ok(driver, {{"cmd", "find"}, {"tag", "Ghost"}})["paths"], Json::array());
    EXPECT_EQ(driver.Quit(), 0);
}

TEST(ReplayE2eTest, TheLastJobRunIsKeptAndWatchedFromTheJobCompletePanel) {
    TempDir data;
    // No ads: the job-complete panel's interstitial would stand in front of its buttons.
    DriverProcess driver({"--data-dir", data.path().string(), "--quiet", "--ads", "nofill"});
    Step(driver, 0.1);
    Ok(driver, {{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
    Step(driver, 0.5);
    if (Shown(driver, "/Canvas/PlayUI/TutorialPanel")) {
        Tap(driver, "PlayUI.OnSkipTutorialClick");
    }
    Ok(driver, {{"cmd", "place"}, {"ref", "/Port1/Jobs"}});
    Step(driver, 1.0);
    Tap(driver, "PlayUI.SelectCargoJob", {0});
    Step(driver, 4.5);
    Ok(driver, {{"cmd", "autopilot"}, {"on", true}});
    bool done = false;
    for (double t = 0; t < 400 && !done; t += 1.0) {
        Step(driver, 1.0);
        if (Shown(driver, "/Canvas/PlayUI/AutoParkingPanel")) {
            Tap(driver, "PlayUI.OnParkWithCaptainButtonClick");  // by hand: the player's own docking
        }
        done = Shown(driver, "/Canvas/PlayUI/JobCompletePanel");
    }
    ASSERT_TRUE(done) << "the job is docked";
    ASSERT_TRUE(std::filesystem::is_regular_file(data.path() / "replays" / "job-last.qsr"));
    const Json docked = View(driver, "Gameplay.Instance");
    const int coins = Ok(driver, {{"cmd", "prefs"}})["saved"]["Curreny"].get<int>();

    for (double t = 0; t < 10 && Shown(driver, "/Canvas/FadeInOut"); t += 0.5) {
        Step(driver, 0.5);  // the docking's fade clears off the panel
    }
    const std::string button = "/Canvas/PlayUI/JobCompletePanel/WatchReplayButton";
    EXPECT_EQ(TouchCentre(driver, button)["hit"], button);
    bool ended = false;
    for (double t = 0; t < 400 && !ended; t += 1.0) {
        Step(driver, 1.0);
        ended = Value(driver, "RunRecorder.PlaybackEnded").get<bool>();
    }
    ASSERT_TRUE(ended);
    EXPECT_TRUE(Value(driver, "RunRecorder.PlaybackMatched").get<bool>())
        << Value(driver, "RunRecorder.PlaybackReport");
    for (double t = 0; t < 20 && !Shown(driver, "/Canvas/PlayUI/JobCompletePanel"); t += 0.5) {
        Step(driver, 0.5);  // the docking sequence, as after the run
    }
    EXPECT_TRUE(Shown(driver, "/Canvas/PlayUI/JobCompletePanel")) << "the replay ends on the same result";
    EXPECT_EQ(View(driver, "Gameplay.Instance")["position"], docked["position"]);
    EXPECT_EQ(Ok(driver, {{"cmd", "prefs"}})["saved"]["Curreny"], coins) << "a watched job pays nothing";
    EXPECT_EQ(driver.Quit(), 0);

    ProcessOptions options;
    options.args = {"--replay", (data.path() / "replays" / "job-last.qsr").string(), "--verify", "--quiet"};
    const ProcessResult verified = RunToEnd(options);
    EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
    EXPECT_EQ(verified.out.rfind("won in ", 0), 0u) << verified.out;
}

}  // namespace
}  // namespace qs::test
