// A kill at every write of a session: the real program plays a session that claims the daily reward,
// buys a ship, wins a parking level, docks a passenger job bought with coins, refuels and has the hull
// repaired for coins, and is killed (SIGKILL, QUAYSIDE_KILL_AT_STORE_WRITE) as it is about to make the
// Nth write to its saved game, for every N the session reaches. Each killed store must open as it was and
// hold exactly what the store held between two of the session's requests in a run that was not killed:
// all of every action up to some point and nothing of the next, never a ship without its price, coins
// paid without the fuel, a reward without the level it opens, or a job done and not paid.

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/prefs/data_dir.h"
#include "platform/prefs/preference_store.h"
#include "support/driver_process.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

namespace fs = std::filesystem;

// The session, as a fixed list of requests (a run is repeatable: the same requests give the same game).
// The refill panel is opened at the start of each gameplay scene and left open until the refuel: it holds
// the fuel drain, whose save every tenth of a second would multiply the writes to kill at without adding
// an action of several keys.
std::vector<Json> Session() {
    std::vector<Json> r;
    const auto step = [&](double s) { r.push_back({{"cmd", "step"}, {"seconds", s}}); };
    const auto tap = [&](const char* handler, Json args = Json::array()) {
        r.push_back({{"cmd", "tap"}, {"handler", handler}, {"args", std::move(args)}});
    };
    const auto call = [&](const char* op, Json args = Json::array()) {
        r.push_back({{"cmd", "call"}, {"op", op}, {"args", std::move(args)}});
    };
    const auto holdTheDrain = [&] {
        step(0.05);  // the scene's first frame starts the drain
        call("PlayUI.ShowFuelRefillPanel");
    };
    step(6.2);  // the first frame (100 coins), the intro until its continue control
    tap("LoadingGame.SkipIntro");
    step(3.25);  // into the menu
    call("GameManager.UpdateCurrencyStatus", {20000});
    tap("DailyRewardsInterface.OnClaimClick");  // day 1: the day, its time, the clock offset and the coins
    tap("MainMenu.OnPlayClick");
    step(0.1);
    tap("MenuShowroom.OnShipSelectionRightArrowButtonClicked");
    tap("MenuShowroom.OnBuyShipButtonClicked");  // Ship2: its lock, the price, the selection
    r.push_back({{"cmd", "play"}, {"mode", "parking"}, {"ship", 1}, {"level", 1}});
    holdTheDrain();
    r.push_back({{"cmd", "place"}, {"ref", "/ParkingArea/ParkingLevel1/Berth"}});
    r.push_back({{"cmd", "step"}, {"physics_steps", 211}});  // won: the reward and the next level
    r.push_back({{"cmd", "play"}, {"mode", "harbour"}, {"ship", 1}, {"port", 0}});
    holdTheDrain();
    r.push_back({{"cmd", "place"}, {"ref", "/Port1/Jobs"}});
    step(1.0);
    tap("PlayUI.SelectPassengerJob", {0});
    step(13.0);  // the boarding scene, then the job under way
    r.push_back({{"cmd", "place"}, {"ref", "/Port1/Job1/AutoParking"}});
    step(0.1);
    tap("PlayUI.OnAutoParkWithCoinsButtonClick");
    step(3.0);                        // docked: the job done, the next one open, the reward
    tap("PlayUI.FillFuelWithCoins");  // the price and the fuel
    call("PlayUI.ShowShipRescuePanel");
    tap("PlayUI.RescueWithCoins");  // the price and the hull
    r.push_back({{"cmd", "quit"}});
    return r;
}

struct SessionEnd {
    int exitCode = -1;
    std::size_t answered = 0;  // requests answered before the end
};

// Plays the session on `data` until its end or until the program dies. With `states`, also records what
// the store file holds after every request (each different one once, in order, from the empty store).
SessionEnd Play(const fs::path& data, const std::optional<long>& killAt, std::vector<Json>* states) {
    ProcessOptions options;
    if (killAt) {
        options.env["QUAYSIDE_KILL_AT_STORE_WRITE"] = std::to_string(*killAt);
    }
    DriverProcess driver({"--data-dir", data.string(), "--quiet"}, options);
    ChildProcess& child = driver.Process();
    SessionEnd end;
    for (const Json& request : Session()) {
        std::optional<std::string> line;
        if (child.WriteLine(request.dump())) {
            line = child.ReadLine();
        }
        if (!line) {
            break;  // killed
        }
        const Json answer = Json::parse(*line);
        EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << *line;
        ++end.answered;
        if (states != nullptr && request["cmd"] != "quit") {
            const Json saved = driver.Send({{"cmd", "prefs"}})["saved"];
            if (states->empty() || states->back() != saved) {
                states->push_back(saved);
            }
        }
    }
    end.exitCode = child.Wait();
    return end;
}

// What the game finds in a store when it starts: the values as the driver's prefs answer shows them, and
// the lines the open logged.
Json OpenedStore(const fs::path& data, std::vector<std::string>* lines) {
    std::string error;
    auto store = PreferenceStore::Open(
        data / kPreferencesFileName, [lines](const std::string& line) { lines->push_back(line); }, &error);
    if (store == nullptr) {
        lines->push_back("not opened: " + error);
        return nullptr;
    }
    Json values = Json::object();
    for (const auto& [key, value] : store->All()) {
        if (const auto* i = std::get_if<int32_t>(&value)) {
            values[key] = *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            values[key] = FloatToJson(*f);
        } else {
            values[key] = std::get<std::string>(value);
        }
    }
    return values;
}

constexpr int kShards = 4;

// The rounds are shared out by the write they kill at (shard s takes s + 1, s + 1 + kShards, ...), so the
// shards run side by side; each goes on until a round ends without a kill, past the session's last write.
class KillAtEveryWriteTest : public ::testing::TestWithParam<int> {};

TEST_P(KillAtEveryWriteTest, LeavesEveryActionWholeOrNotBegun) {
    TempDir tmp;
    std::vector<Json> states{Json::object()};
    const SessionEnd whole = Play(tmp.path() / "whole", std::nullopt, &states);
    ASSERT_EQ(whole.exitCode, 0);
    ASSERT_EQ(whole.answered, Session().size());
    // The session did what it is for.
    const Json& last = states.back();
    EXPECT_EQ(last["LastReward"], 1);
    EXPECT_EQ(last["Ship2IsLocked"], 0);
    EXPECT_EQ(last["SelectedTruck"], 1);
    EXPECT_EQ(last["Level2IsLocked"], 0);
    EXPECT_EQ(last["Ship2Job1IsCompleted"], 1);
    EXPECT_EQ(last["Ship2Job2IsLocked"], 1);
    EXPECT_EQ(last["Ship2Fuel"], 1.0);
    EXPECT_EQ(last["Ship2Health"], 1.0);
    // 100 + 20000 + the day's 100 - 10000 + the level's 200 - 500 + the job's 1000 - 200 - 500
    EXPECT_EQ(last["Curreny"], 10200);

    long killAt = GetParam() + 1;
    int kills = 0;
    for (;; killAt += kShards) {
        SCOPED_TRACE("killed at write " + std::to_string(killAt));
        TempDir round;
        const SessionEnd end = Play(round.path(), killAt, nullptr);
        if (end.exitCode != 128 + SIGKILL) {
            EXPECT_EQ(end.exitCode, 0);
            EXPECT_EQ(end.answered, Session().size()) << "a round not killed plays the whole session";
            break;
        }
        ++kills;
        std::vector<std::string> lines;
        const Json found = OpenedStore(round.path(), &lines);
        EXPECT_EQ(lines, std::vector<std::string>()) << "the killed store opens as it was";
        EXPECT_TRUE(std::find(states.begin(), states.end(), found) != states.end())
            << "killed as the game answered " << Session()[end.answered].dump() << ", the store holds "
            << found.dump() << ", which no moment between two requests held";
        if (HasFailure() || killAt > 5000) {
            break;  // one torn store tells it; and a session never writes this much
        }
    }
    EXPECT_GT(kills, 5) << "the session makes many writes";
}

INSTANTIATE_TEST_SUITE_P(Shards, KillAtEveryWriteTest, ::testing::Range(0, kShards),
                         [](const auto& p) { return "Shard" + std::to_string(p.param); });

}  // namespace
}  // namespace qs::test
