// Every job of every port and every parking level of the game's own scene, sailed by the autopilot with
// the traffic running: each job from its start pose to a completed berth before its timer runs out (the
// cargo jobs with the slowest cargo ship, the passenger jobs with the slowest passenger ship), each level
// from its start pose to a win without touching a hurdle, and nowhere a touch of a traffic boat (the
// autopilot gives way to them). A job or level that cannot be done is a fault of the map. Prints the
// tightest job's margin (time left), the smallest clearance to a hurdle and the nearest the hull came to a
// traffic boat's; for every level and ship the stars the win earned, its time and the nearest the hull came
// to each hurdle. Holding full ahead from the start wins no level from the second on.
//
// Every level's run is recorded as the player's would be, and the real program's `--replay FILE --verify`
// sails each recording again and must end it exactly as it ended here.
//
// One engine sails all seven jobs of a port in turn, as a player would: into the port's job point, the
// row chosen on the list, the set-up, the voyage (its tank filled for coins when it runs dry), the docking
// offer answered "by hand", the berth, the reward panel closed, then off to the job point again.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "ambience/traffic_vehicle.h"
#include "game-state/data_provider.h"
#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "gameplay/autopilot.h"
#include "gameplay/gameplay.h"
#include "gameplay/job_data.h"
#include "gameplay/level_data.h"
#include "gameplay/level_manager.h"
#include "gameplay/play_ui.h"
#include "gameplay/run_recorder.h"
#include "platform/file_write.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"
#include "support/driver_process.h"
#include "support/hud_fields.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

constexpr double kFrame = 1.0 / 30.0;  // frames of a slow phone: the fewest that keep the game as it is
constexpr double kSetUpLimit = 30.0;   // seconds from the choice until the job runs

// Catalogue positions of the slowest ship of each kind (top speed 6 + 14 x Speed).
int SlowestShip(const VehicleList& ships, bool passengers) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(ships.size()); ++i) {
        const bool carries = i == 1 || i == 3;  // the scene's passenger ships
        if (carries == passengers && (best < 0 || ships[i]->Speed < ships[best]->Speed)) {
            best = i;
        }
    }
    return best;
}

struct Tightest {
    double margin = std::numeric_limits<double>::infinity();
    std::string where;
};
Tightest s_tightest;
double s_clearance = std::numeric_limits<double>::infinity();
int s_trafficContacts = 0;
int s_refills = 0;  // tanks filled on the way
std::string s_clearanceWhere;
// The nearest the player ship's hull came to a traffic boat's while the autopilot sailed it.
double s_trafficClearance = std::numeric_limits<double>::infinity();
std::string s_trafficClearanceWhere;

// "05:49" on the timer, in seconds.
int TimerSeconds(PlayUI& ui) {
    const Text* text = HudField<Text>(ui, "TimeLeft");
    if (text == nullptr || text->text.size() < 4) {
        return -1;
    }
    const auto colon = text->text.find(':');
    return std::stoi(text->text.substr(0, colon)) * 60 + std::stoi(text->text.substr(colon + 1));
}

// The first shown, interactable button under `panel` whose click list runs PlayUI.<op>.
Button* ButtonRunning(GameObject* panel, const char* op) {
    if (panel == nullptr) {
        return nullptr;
    }
    Button* found = nullptr;
    const std::function<void(GameObject&)> visit = [&](GameObject& o) {
        if (found != nullptr || !o.activeInHierarchy()) {
            return;
        }
        if (Button* b = o.GetComponent<Button>();
            b != nullptr && b->interactable && b->Runs("PlayUI", op, Json::array())) {
            found = b;
            return;
        }
        for (GameObject* c : o.children()) {
            visit(*c);
        }
    };
    visit(*panel);
    return found;
}

// The nearest the hull (its outline, sampled) comes to any of the boxes (hurdles, traffic boats), on the
// water's plane; boxes that cannot come nearer than `below` (their centres too far apart for their sizes)
// are passed over, and with none nearer the answer is infinity.
double HullClearance(const GameObject& ship, const BoxCollider& hull,
                     const std::vector<const BoxCollider*>& boxes,
                     double below = std::numeric_limits<double>::infinity()) {
    double nearest = std::numeric_limits<double>::infinity();
    const glm::vec3 half = hull.size * 0.5f;
    const glm::vec3 at = ship.Position();
    const glm::quat turn = ship.Rotation();
    const float reach = std::hypot(half.x, half.z) + glm::length(glm::vec2(hull.center.x, hull.center.z));
    const glm::vec3 corners[] = {
        {-half.x, 0, half.z}, {half.x, 0, half.z}, {half.x, 0, -half.z}, {-half.x, 0, -half.z}};
    for (const BoxCollider* h : boxes) {
        const GameObject& o = h->gameObject();
        const glm::vec3 e = h->size * 0.5f;
        const glm::vec3 c = o.Position() + o.Rotation() * h->center;
        const float apart = glm::length(glm::vec2(c.x - at.x, c.z - at.z)) - reach - std::hypot(e.x, e.z);
        if (apart >= below) {
            continue;
        }
        const glm::quat back = glm::inverse(o.Rotation());
        for (int i = 0; i < 24; ++i) {
            // Round the rectangle of the hull's outline, six points a side.
            const int side = i / 6;
            const float f = static_cast<float>(i % 6) / 6.0f;
            const glm::vec3 local = corners[side] + (corners[(side + 1) % 4] - corners[side]) * f;
            const glm::vec3 p = at + turn * (hull.center + local);
            const glm::vec3 q = back * (p - o.Position()) - h->center;
            const float dx = std::max(std::fabs(q.x) - e.x, 0.0f);
            const float dz = std::max(std::fabs(q.z) - e.z, 0.0f);
            nearest = std::min(nearest, static_cast<double>(std::hypot(dx, dz)));
        }
    }
    return nearest;
}

// Records what the ship it is put on touches, and when.
class ContactRecorder : public ComponentOf<ContactRecorder> {
public:
    static constexpr const char* kClassName = "ContactRecorder";
    static void Describe(ClassBuilder<ContactRecorder>&) {}
    std::vector<std::string> touched;
    void OnCollisionEnter(const Contact& contact) override {
        if (contact.other != nullptr) {
            char when[64];
            std::snprintf(when, sizeof when, " at %.1f s of game time", engine().clock().gameTime);
            touched.push_back(contact.other->Path() + when);
        }
    }
};

// The path of a touched object, without the time.
std::string TouchedPath(const std::string& touch) {
    return touch.substr(0, touch.find(' '));
}

bool IsTrafficBoat(Engine& engine, const std::string& touch) {
    GameObject* o = engine.world().FindByPath(TouchedPath(touch));
    return o != nullptr && o->GetComponent<TrafficVehicle>() != nullptr;
}

// The hull boxes of the scene's traffic boats.
std::vector<const BoxCollider*> TrafficHulls(Engine& engine) {
    std::vector<const BoxCollider*> hulls;
    engine.world().ForEachObject([&](GameObject& o) {
        if (o.GetComponent<TrafficVehicle>() != nullptr) {
            if (const auto* box = o.GetComponent<BoxCollider>()) {
                hulls.push_back(box);
            }
        }
    });
    return hulls;
}

// Every touch of a traffic boat is a failure: the autopilot gives way to them.
void ExpectNoTrafficTouched(Engine& engine, std::vector<std::string>& touched, const std::string& where) {
    for (const std::string& other : touched) {
        if (IsTrafficBoat(engine, other)) {
            ++s_trafficContacts;
            ADD_FAILURE() << where << ": the player ship touched the traffic boat " << other;
        }
    }
    touched.clear();
}

// Keeps the smallest hull-to-hull distance to traffic while the autopilot sails.
void TrackTrafficClearance(const GameObject& ship, const BoxCollider& hull,
                           const std::vector<const BoxCollider*>& boats, const std::string& where) {
    std::vector<const BoxCollider*> near;
    for (const BoxCollider* b : boats) {
        if (glm::distance(b->gameObject().Position(), ship.Position()) < 150.0f) {
            near.push_back(b);
        }
    }
    if (near.empty()) {
        return;
    }
    const double clearance = HullClearance(ship, hull, near, s_trafficClearance);
    if (clearance < s_trafficClearance) {
        s_trafficClearance = clearance;
        s_trafficClearanceWhere = where;
    }
}

class Harbour {
public:
    Harbour(int port, int ship) : m_port(port) {
        m_engine = MakeEngine();
        EXPECT_TRUE(m_engine->LoadSceneNow("Loading"));
        m_engine->Frame(kFrame);
        GameManager* gm = GameManager::Instance();
        gm->SelectedShip = gm->ShipsDataList[static_cast<std::size_t>(ship)];
        gm->IsParkingMode = false;
        gm->SelectedPortIndex = port - 1;
        // Every job of the port open for this ship, as after playing them in order.
        for (const auto& job : DataProvider::GetCargoJobsDataList(port)) {
            m_engine->prefs().SetInt(gm->SelectedShip->Name + job->Name + GameUtils::TAG_JOB_OPEN, 1);
        }
        EXPECT_TRUE(m_engine->LoadSceneNow("GamePlay"));
        m_engine->Frame(kFrame);
        m_contacts = Gameplay::Instance()->gameObject().AddComponent<ContactRecorder>();
        m_hull = Gameplay::Instance()->gameObject().GetComponent<BoxCollider>();
        m_boats = TrafficHulls(*m_engine);
    }

    Engine& engine() { return *m_engine; }

    void Run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame) {
            m_engine->Frame(kFrame);
        }
    }
    template <class Done>
    bool RunUntil(double limit, Done done) {
        for (double t = 0.0; t < limit; t += kFrame) {
            if (done()) {
                return true;
            }
            m_engine->Frame(kFrame);
            const Autopilot* pilot = Autopilot::Instance();
            if (m_hull != nullptr && pilot != nullptr && pilot->IsOn) {
                TrackTrafficClearance(Gameplay::Instance()->gameObject(), *m_hull, m_boats, m_where);
            }
        }
        return done();
    }

    // Job j of the port, from the job point to the reward; its margin in seconds, or a failure.
    void SailJob(int j) {
        SCOPED_TRACE("Port" + std::to_string(m_port) + " job " + std::to_string(j + 1));
        Gameplay* ship = Gameplay::Instance();
        PlayUI* ui = PlayUI::Instance();
        LevelManager* levels = LevelManager::Instance();
        ASSERT_TRUE(ship != nullptr && ui != nullptr && levels != nullptr);
        const bool passengers = ship->IsPassengerShip;
        GameObject* jobs = m_engine->world().FindByPath("/Port" + std::to_string(m_port) + "/Jobs");
        ASSERT_NE(jobs, nullptr);
        PlaceAtPose(ship->gameObject(), *jobs);
        GameObject* list = passengers ? HudField(*ui, "PassengersJobSelectionPanel")
                                      : HudField(*ui, "CargoJobSelectionPanel");
        ASSERT_TRUE(RunUntil(3.0, [&] { return list != nullptr && list->activeInHierarchy(); }))
            << "the job list opens at the job point";
        const auto& rows =
            passengers ? HudRows(*ui, "PassengerJobTextDatas") : HudRows(*ui, "CargoJobTextDatas");
        ASSERT_GT(rows.size(), static_cast<std::size_t>(j));
        Button* row = rows[static_cast<std::size_t>(j)]->gameObject().GetComponent<Button>();
        ASSERT_TRUE(row != nullptr && row->interactable);
        std::string error;
        ASSERT_TRUE(row->Click(&error)) << error;
        ASSERT_TRUE(RunUntil(kSetUpLimit, [&] { return levels->IsInJob; })) << "the job starts";
        const std::string job = LevelData::Instance()->gameObject().Path();
        m_where = job + " with " + GameManager::Instance()->SelectedShip->Name;
        ASSERT_TRUE(RunUntil(2.5, [&] { return TimerSeconds(*ui) > 0; })) << "the timer runs";
        Autopilot* pilot = Autopilot::Instance();
        ASSERT_NE(pilot, nullptr);
        ASSERT_TRUE(pilot->TurnOn()) << "a guide path to follow";

        GameObject* offer = HudField(*ui, "AutoParkingPanel");
        GameObject* timeUp = HudField(*ui, "JobTimeUpPanel");
        GameObject* refillPanel = HudField(*ui, "FuelRefillPanel");
        GameObject* reward = HudField(*ui, "JobCompletePanel");
        bool answered = false;
        int lastTime = TimerSeconds(*ui);
        const bool docked = RunUntil(2000.0, [&] {
            if (timeUp != nullptr && timeUp->activeInHierarchy()) {
                return true;
            }
            if (ship->IsParked) {
                return true;
            }
            lastTime = std::max(TimerSeconds(*ui), 0);
            // A tank run dry on the way is filled, as a player would, with the coins the jobs have paid.
            if (refillPanel != nullptr && refillPanel->activeInHierarchy()) {
                Button* refill = ButtonRunning(refillPanel, "FillFuelWithCoins");
                EXPECT_NE(refill, nullptr) << job << ": not enough coins for a refill";
                std::string e;
                if (refill != nullptr && refill->Click(&e)) {
                    ++s_refills;
                }
            }
            GameObject* zone = LevelData::Instance()->gameObject().FindChild("AutoParking");
            if (!answered && zone != nullptr && !zone->activeSelf()) {
                // The docking offer: docked by hand, with the panel's own button when it has one.
                answered = true;
                Button* byHand = ButtonRunning(offer, "OnParkWithCaptainButtonClick");
                if (byHand == nullptr) {
                    byHand = ButtonRunning(offer, "OnAutoParkCloseClick");
                }
                EXPECT_NE(byHand, nullptr) << job << ": the docking offer has no way to dock by hand";
                std::string e;
                if (byHand != nullptr) {
                    EXPECT_TRUE(byHand->Click(&e)) << e;
                }
            }
            return false;
        });
        ASSERT_TRUE(docked) << job << ": still sailing; the autopilot is " << AutopilotStateName(pilot->State)
                            << " with " << pilot->DistanceToBerth << " m to go";
        ASSERT_TRUE(ship->IsParked) << job << ": the time ran out " << pilot->DistanceToBerth
                                    << " m from the berth (" << AutopilotStateName(pilot->State) << ")";
        ExpectNoTrafficTouched(*m_engine, m_contacts->touched, m_where);
        const double margin = lastTime;
        if (margin < s_tightest.margin) {
            s_tightest = {margin, job + " with " + GameManager::Instance()->SelectedShip->Name};
        }
        // The docking sequence, the reward, and the panel closed.
        ASSERT_TRUE(RunUntil(6.0, [&] { return reward != nullptr && reward->activeInHierarchy(); }));
        Button* close = ButtonRunning(reward, "OnJobCompleteCloseClick");
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(close->Click(&error)) << error;
        Run(1.5);
        EXPECT_FALSE(pilot->IsOn) << "the autopilot lets go once the ship is docked";
    }

private:
    int m_port;
    std::unique_ptr<Engine> m_engine;
    ContactRecorder* m_contacts = nullptr;
    const BoxCollider* m_hull = nullptr;
    std::vector<const BoxCollider*> m_boats;
    std::string m_where;  // the job being sailed
};

struct PortCase {
    int port;
    bool passengers;
};

class ContentJobsTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(ContentJobsTest, EveryJobOfThePortIsDockedInTime) {
    const PortCase c = GetParam();
    const int ship = SlowestShip(DataProvider::GetVehiclesDataList(), c.passengers);
    ASSERT_GE(ship, 0);
    Harbour harbour(c.port, ship);
    for (int j = 0; j < 7; ++j) {
        harbour.SailJob(j);
        if (HasFatalFailure()) {
            return;
        }
    }
    std::printf(
        "tightest job so far: %s, %.0f s left; contacts with traffic boats so far: %d; nearest to a traffic "
        "boat so far: %.1f m (%s); tanks filled on the way so far: %d\n",
        s_tightest.where.c_str(), s_tightest.margin, s_trafficContacts, s_trafficClearance,
        s_trafficClearanceWhere.c_str(), s_refills);
}

std::string PortCaseName(const ::testing::TestParamInfo<PortCase>& p) {
    return "Port" + std::to_string(p.param.port) + (p.param.passengers ? "Passengers" : "Cargo");
}

INSTANTIATE_TEST_SUITE_P(AllPorts, ContentJobsTest,
                         ::testing::Values(PortCase{1, false}, PortCase{2, false}, PortCase{3, false},
                                           PortCase{4, false}, PortCase{5, false}, PortCase{6, false},
                                           PortCase{7, false}, PortCase{8, false}, PortCase{1, true},
                                           PortCase{2, true}, PortCase{3, true}, PortCase{4, true},
                                           PortCase{5, true}, PortCase{6, true}, PortCase{7, true},
                                           PortCase{8, true}),
                         PortCaseName);

// Each ship of the catalogue, since any ship the player owns may be taken into the parking levels.
class ContentParkingTest : public ::testing::TestWithParam<int> {};

TEST_P(ContentParkingTest, EveryLevelIsWonWithoutTouchingAHurdle) {
    const int shipIndex = GetParam();
    const auto levels = DataProvider::GetParkingLevelsDataList();
    ASSERT_FALSE(levels.empty());
    double slowest = 0.0;  // the longest time a level took to win, in game seconds
    int slowestLevel = 0;
    TempDir replays;
    std::vector<std::pair<int, std::filesystem::path>> recorded;
    for (int id = 1; id <= static_cast<int>(levels.size()); ++id) {
        SCOPED_TRACE("level " + std::to_string(id));
        auto engine = MakeEngine();
        ASSERT_TRUE(engine->LoadSceneNow("Loading"));
        engine->Frame(kFrame);
        GameManager* gm = GameManager::Instance();
        gm->SelectedShip = gm->ShipsDataList[static_cast<std::size_t>(shipIndex)];
        gm->IsParkingMode = true;
        gm->SelectedLevel = gm->ParkingLevelsDataList[static_cast<std::size_t>(id - 1)];
        ASSERT_TRUE(engine->LoadSceneNow("GamePlay"));
        engine->Frame(kFrame);
        Autopilot* pilot = Autopilot::Instance();
        PlayUI* ui = PlayUI::Instance();
        ASSERT_TRUE(pilot != nullptr && ui != nullptr);
        if (!pilot->TurnOn()) {
            ADD_FAILURE() << "level " << id << " has no guide path to its berth";
            continue;
        }
        Gameplay* ship = Gameplay::Instance();
        auto* contacts = ship->gameObject().AddComponent<ContactRecorder>();
        const BoxCollider* hull = ship->gameObject().GetComponent<BoxCollider>();
        ASSERT_NE(hull, nullptr);
        std::vector<const BoxCollider*> hurdles;
        for (GameObject* o : engine->world().FindByTag("Hurdle")) {
            if (o->activeInHierarchy()) {
                if (const auto* box = o->GetComponent<BoxCollider>()) {
                    hurdles.push_back(box);
                }
            }
        }
        ASSERT_FALSE(hurdles.empty()) << "level " << id << " has no hurdle";
        const std::vector<const BoxCollider*> boats = TrafficHulls(*engine);
        const std::string where = "level " + std::to_string(id) + " with " + gm->SelectedShip->Name;
        const int coins = gm->Currency;
        // The nearest the hull came to each hurdle, by the hurdle's name.
        std::map<std::string, double> margins;
        double t = 0.0;
        for (; t < 600.0 && !gm->IsGameEnded; t += kFrame) {
            engine->Frame(kFrame);
            for (const BoxCollider* h : hurdles) {
                const double clearance = HullClearance(ship->gameObject(), *hull, {h});
                auto [it, added] = margins.try_emplace(h->gameObject().name, clearance);
                it->second = std::min(it->second, clearance);
                if (clearance < s_clearance) {
                    s_clearance = clearance;
                    s_clearanceWhere = where + " (" + h->gameObject().name + ")";
                }
            }
            if (pilot->IsOn) {
                TrackTrafficClearance(ship->gameObject(), *hull, boats, where);
            }
        }
        // The rating the win earned, as the level's keys keep it.
        const LevelItem& level = *gm->SelectedLevel;
        const int stars = engine->prefs().GetInt(level.Name + GameUtils::TAG_STARS, 0);
        const float best = engine->prefs().GetFloat(level.Name + GameUtils::TAG_BEST_TIME, -1.0f);
        // The autopilot sails like a careful captain: no level's star times put two stars beyond it.
        EXPECT_GE(stars, 2) << "level " << id << ": " << stars << " star for a careful run";
        EXPECT_NEAR(best, t, 0.2) << "level " << id << ": its first win is its best time";
        std::string line;
        for (const auto& [name, margin] : margins) {
            char item[96];
            std::snprintf(item, sizeof item, "%s%s %.1f", line.empty() ? "" : ", ", name.c_str(), margin);
            line += item;
        }
        std::printf("%s: %d star%s in %.1f s; margins (m): %s\n", where.c_str(), stars, stars == 1 ? "" : "s",
                    best, line.c_str());
        // Won as the player sees it: the result panel, the reward paid, no hurdle touched.
        GameObject* won = HudField(*ui, "ParkingLevelCompletePanel");
        GameObject* lost = HudField(*ui, "ParkingLevelFailPanel");
        EXPECT_TRUE(won != nullptr && won->activeInHierarchy())
            << "level " << id << " is not won (" << AutopilotStateName(pilot->State) << ", "
            << pilot->DistanceToBerth << " m to go)";
        EXPECT_FALSE(lost != nullptr && lost->activeInHierarchy()) << "level " << id << " is lost";
        EXPECT_EQ(gm->Currency, coins + gm->SelectedLevel->Reward) << "level " << id;
        for (const std::string& other : contacts->touched) {
            GameObject* o = engine->world().FindByPath(TouchedPath(other));
            EXPECT_FALSE(o != nullptr && o->tag == "Hurdle")
                << "level " << id << " touched the hurdle " << other;
        }
        ExpectNoTrafficTouched(*engine, contacts->touched, where);
        // The run as recorded: won, and kept for the program to sail again.
        const ReplayHub& hub = engine->Shared<ReplayHub>();
        const auto run = hub.lastRuns.find(id);
        if (run == hub.lastRuns.end()) {
            ADD_FAILURE() << "level " << id << ": no replay was recorded";
        } else {
            EXPECT_TRUE(run->second.won) << "level " << id;
            EXPECT_EQ(run->second.level, id);
            EXPECT_EQ(run->second.ship, shipIndex);
            const std::filesystem::path file = replays.path() / ("level" + std::to_string(id) + ".qsr");
            std::string error;
            ASSERT_TRUE(WriteFileWhole(file, EncodeReplay(run->second), &error)) << error;
            recorded.emplace_back(id, file);
        }
        if (t > slowest) {
            slowest = t;
            slowestLevel = id;
        }
    }
    // Each recording sailed again by the program itself, headless: the same win, time and pose.
    for (const auto& [id, file] : recorded) {
        ProcessOptions options;
        options.args = {"--replay", file.string(), "--verify", "--quiet"};
        const ProcessResult verified = RunToEnd(options);
        EXPECT_EQ(verified.exitCode, 0) << "level " << id << ": " << verified.out << verified.err;
        EXPECT_EQ(verified.out.rfind("won in ", 0), 0u) << "level " << id << ": " << verified.out;
    }
    std::printf(
        "smallest clearance to a hurdle so far: %.2f m (%s); nearest to a traffic boat so far: %.1f m (%s); "
        "Ship%d's slowest win: level %d in %.0f s\n",
        s_clearance, s_clearanceWhere.c_str(), s_trafficClearance, s_trafficClearanceWhere.c_str(),
        shipIndex + 1, slowestLevel, slowest);
}

// Holding full ahead from the start, the rudder amidships, wins no level from the second on: each is a
// puzzle to steer and stop in. The helm is held as the driver's `input` holds it.
TEST_P(ContentParkingTest, FullAheadFromTheStartWinsNoLevelFromTheSecondOn) {
    const int shipIndex = GetParam();
    const auto levels = DataProvider::GetParkingLevelsDataList();
    for (int id = 2; id <= static_cast<int>(levels.size()); ++id) {
        SCOPED_TRACE("level " + std::to_string(id));
        auto engine = MakeEngine();
        ASSERT_TRUE(engine->LoadSceneNow("Loading"));
        engine->Frame(kFrame);
        GameManager* gm = GameManager::Instance();
        gm->SelectedShip = gm->ShipsDataList[static_cast<std::size_t>(shipIndex)];
        gm->IsParkingMode = true;
        gm->SelectedLevel = gm->ParkingLevelsDataList[static_cast<std::size_t>(id - 1)];
        ASSERT_TRUE(engine->LoadSceneNow("GamePlay"));
        engine->Frame(kFrame);
        PlayUI* ui = PlayUI::Instance();
        ASSERT_NE(ui, nullptr);
        engine->input().SetProvider("driver", ShipControl{1.0f, 0.0f});
        auto* contacts = Gameplay::Instance()->gameObject().AddComponent<ContactRecorder>();
        double t = 0.0;
        for (; t < 240.0 && !gm->IsGameEnded; t += kFrame) {
            engine->Frame(kFrame);
        }
        GameObject* won = HudField(*ui, "ParkingLevelCompletePanel");
        GameObject* lost = HudField(*ui, "ParkingLevelFailPanel");
        EXPECT_FALSE(won != nullptr && won->activeInHierarchy())
            << "level " << id << " is won by holding full ahead from the start";
        std::string how = "still under way after 240 s";
        if (lost != nullptr && lost->activeInHierarchy()) {
            how = "lost on " +
                  (contacts->touched.empty() ? std::string("a hurdle") : contacts->touched.front());
        }
        std::printf("full ahead, level %d with %s: %s\n", id, gm->SelectedShip->Name.c_str(), how.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(AllShips, ContentParkingTest,
                         ::testing::Range(0, static_cast<int>(DataProvider::GetVehiclesDataList().size())),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Ship" + std::to_string(p.param + 1);
                         });

}  // namespace
}  // namespace qs::test
