// The level manager: the two scene set-ups, a port's job list with the ship's stored progress, the
// cargo and passenger job set-ups with their fades and timings, recording a completed job, and the
// placement at a named port.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gameplay/harbour_fixture.h"

namespace qs::test {
namespace {

// Drives the level manager inside a full harbour scene and reads the outcome from object poses,
// switched-on objects, the preference store and the log. The usual path is to enter with a ship
// and a port or parking level, hand the ship a job point so its list is built, choose a row, then
// run time to each wait's end. Waits are checked on both sides: one 0.1 s frame before the end
// nothing has happened, and on the last frame it has. Ports are numbered from 1 in the helpers but
// from 0 in the voyage, while job rows and routes both count from 0. Most tests loop over cases on
// one engine, so each round has to set up or clear what it depends on.
class LevelManagerTest : public HarbourTest {};

// ---------------------------------------------------------------- the two scene set-ups

TEST_F(LevelManagerTest, ParkingModeSwitchesItsLevelOnAndPlacesAndShowsTheShipAsTheSceneWakes) {
    struct Case {
        int ship;
        int level;  // Id
    };
    // Ship indexes 0 and 2 carry cargo and 3 carries passengers, so both kinds are placed by the
    // same parking set-up.
    for (const Case c : {Case{0, 1}, Case{2, 2}, Case{3, 3}}) {
        SCOPED_TRACE("ship " + std::to_string(c.ship) + ", level " + std::to_string(c.level));
        // The first frame is held back so that what is checked below can only come from the scene
        // waking, not from any object's start or update.
        Enter({.ship = c.ship, .parking = true, .level = c.level}, /*runFirstFrame=*/false);
        // Before any object of the scene has started.
        for (int k = 0; k < kParkingLevels; ++k) {
            // The loop counts from 0 and the level names from 1: for level 2 only k = 1 may be on,
            // which is /Parking/Level2.
            EXPECT_EQ(On("/Parking/Level" + std::to_string(k + 1)), k == c.level - 1) << "level " << k + 1;
        }
        GameObject& selected = Find(ShipPath(c.ship));
        EXPECT_TRUE(selected.activeSelf());
        EXPECT_TRUE(AtPose(selected, ParkingStartPosition(c.level - 1), ParkingStartRotation(c.level - 1)));
        EXPECT_EQ(levels().SelectedShip, c.ship);
        // In parking mode the level manager itself switches the ship on, so the others must
        // already be off here, before the vehicle selector has had its start.
        for (int i = 0; i < kShips; ++i) {
            if (i != c.ship) {
                EXPECT_FALSE(On(ShipPath(i))) << "ship " << i;
            }
        }
    }
}

// A parking level the scene cannot set up leaves the player in the harbour, with one line saying why.
TEST_F(LevelManagerTest, AParkingLevelTheSceneDoesNotHoldStartsTheHarbourInsteadWithOneLogLine) {
    struct Case {
        std::string name;
        std::shared_ptr<LevelItem> level;  // what the menu left
        bool dropLastLevel;                // the scene lacks its last level's object
        std::string line;
    };
    // The catalogue entry is copied before it is changed. Writing the new Id through the shared
    // pointer would alter the catalogue's own last level for the cases that follow.
    auto beyond = std::make_shared<LevelItem>(*DataProvider::GetParkingLevelsDataList().back());
    beyond->Id = 16;
    beyond->Name = "Level16";
    // Only the Id differs from the copy above; the name stays Level16. The expected line says
    // level 0, so the message must be built from the Id.
    auto zeroth = std::make_shared<LevelItem>(*beyond);
    zeroth->Id = 0;
    const std::vector<Case> cases = {
        {"beyond the catalogue", beyond, false, "parking level 16 is not in the scene"},
        {"an Id of 0", zeroth, false, "parking level 0 is not in the scene"},
        {"none chosen", nullptr, false, "no parking level chosen"},
        {"missing from the scene", nullptr, true, "parking level 15 is not in the scene"},
    };
    // The game manager is filled by hand here because a voyage carries just a level number from 1
    // to 15, which can express neither a null level nor an Id of 16.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json objects = HarbourObjects();
        if (c.dropLastLevel) {
            for (Json& o : objects) {
                if (o["name"] == "LevelManager") {
                    // Index 14 is the fifteenth and last entry, so no other level shifts place.
                    // Only the level manager's reference goes: the Level15 object stays in the
                    // scene, which is why the loop below can still look up all fifteen.
                    o["components"][0]["ParkingLevels"].erase(14);
                }
            }
        }
        // The scene is written again in every round, so the shortened list of the last case cannot
        // depend on what an earlier round left on disk.
        WriteScene(assets.path(), "Harbour", objects);
        gm().SelectedShip = gm().ShipsDataList[0];
        // Index 1 is port 2. It is chosen over index 0 so that the fallback is seen to honour the
        // menu's port and not merely land on the first one.
        gm().SelectedPortIndex = 1;
        // The fallback clears this flag, so each round has to set it again before loading.
        gm().IsParkingMode = true;
        // The last case leaves its level null in the table and takes the real fifteenth level
        // here, so that the scene and not the choice is what is lacking.
        gm().SelectedLevel = c.dropLastLevel ? gm().ParkingLevelsDataList[14] : c.level;
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Harbour", &error)) << error;
        engine->Frame(0.0);
        const std::vector<std::string> lines = LogLines();
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        EXPECT_FALSE(gm().IsParkingMode);
        for (int k = 0; k < kParkingLevels; ++k) {
            EXPECT_FALSE(On("/Parking/Level" + std::to_string(k + 1)));
        }
        ASSERT_NE(Gameplay::Instance(), nullptr);
        EXPECT_TRUE(ship().gameObject().activeInHierarchy());
        EXPECT_TRUE(AtPose(ship().gameObject(), PortStartPosition(2), PortStartRotation(2)));
        // And the harbour works: the port's job list opens.
        EnterJobPoint(2);
        // A panel that opens shows that the fallback ran the whole harbour set-up, not just the
        // placement of the ship.
        EXPECT_TRUE(On("/Hud/CargoPanel"));
        LogLines();
    }
}

TEST_F(LevelManagerTest, HarbourModePlacesTheShipAtTheChosenPortAndTheVehicleSelectorSwitchesItOnAtStart) {
    struct Case {
        int ship;
        int port;  // SelectedPortIndex
    };
    // The port is an index from 0, hence the + 1 for the pose helpers: ship 1 with index 2 must
    // stand at port 3's start.
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{4, 1}}) {
        SCOPED_TRACE("ship " + std::to_string(c.ship) + ", port index " + std::to_string(c.port));
        Enter({.ship = c.ship, .port = c.port}, /*runFirstFrame=*/false);
        GameObject& selected = Find(ShipPath(c.ship));
        EXPECT_TRUE(AtPose(selected, PortStartPosition(c.port + 1), PortStartRotation(c.port + 1)));
        EXPECT_FALSE(selected.activeSelf()) << "the level manager places the ship but does not switch it on";
        for (int k = 0; k < kParkingLevels; ++k) {
            EXPECT_FALSE(On("/Parking/Level" + std::to_string(k + 1)));
        }

        // A frame of zero length lets the objects start without moving any timer or body, so a
        // changed pose afterwards could not be blamed on physics.
        engine->Frame(0.0);  // the scene starts
        auto& selector = Get<VehicleSelector>("/VehicleSelector");
        EXPECT_TRUE(selected.activeSelf());
        EXPECT_EQ(selector.currentVehicle, c.ship);
        EXPECT_EQ(selector.activeVehicle.Get(), &selected);
        // Gameplay's instance has to be the chosen ship, since the fixture's ship() and body() go
        // through it.
        EXPECT_EQ(&ship().gameObject(), &selected);
        for (int i = 0; i < kShips; ++i) {
            if (i != c.ship) {
                EXPECT_FALSE(On(ShipPath(i))) << "ship " << i;
            }
        }
        // Checked a second time because switching the ship on must not undo the placement made
        // while it was off.
        EXPECT_TRUE(AtPose(selected, PortStartPosition(c.port + 1), PortStartRotation(c.port + 1)));
    }
}

// The cases share one ship and run in order. It starts at port 1, so Port2 comes first and every
// known name causes a visible move, while the last two names must leave it at port 1.
TEST_F(LevelManagerTest, PlacesAShipAtANamedPortsStartAndIgnoresAnUnknownName) {
    Enter({.ship = 0, .port = 0});
    GameObject& s = ship().gameObject();
    struct Case {
        std::string port;
        int expectedPort;  // 1-based; 0: the ship stays where it was
    };
    for (const Case& c :
         {Case{"Port2", 2}, Case{"Port3", 3}, Case{"Port1", 1}, Case{"Port", 0}, Case{"Port9", 0}}) {
        SCOPED_TRACE(c.port);
        // The pose is taken anew in each round, because an unknown name is judged against where
        // the previous case left the ship.
        const glm::vec3 before = s.Position();
        const glm::quat beforeRotation = s.Rotation();
        levels().SetPositionToNearestPortAfterEngineFailed(s, c.port);
        if (c.expectedPort == 0) {
            EXPECT_EQ(s.Position(), before);
            EXPECT_EQ(s.Rotation(), beforeRotation);
        } else {
            EXPECT_TRUE(AtPose(s, PortStartPosition(c.expectedPort), PortStartRotation(c.expectedPort)));
        }
    }
}

// ---------------------------------------------------------------- a port's job list

TEST_F(LevelManagerTest, FirstVisitOfAPortWithAFreshShipOpensOnlyTheFirstJobAndLeavesItsKeyUnsaved) {
    struct Case {
        int ship;
        int port;
    };
    // Cargo and passenger ships, at different ports: the ship decides which list is built.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 3}, Case{3, 2}}) {
        const bool passengers = IsPassengerShipIndex(c.ship);
        SCOPED_TRACE("ship " + std::to_string(c.ship) + " at port " + std::to_string(c.port));
        Enter({.ship = c.ship, .port = c.port - 1});
        EnterJobPoint(c.port);

        const std::vector<std::string> names = CatalogueNames(passengers, c.port);
        ASSERT_EQ(names.size(), 7u);
        // The job list is a variant of cargo or passenger jobs, and PassengerJobs() gives null
        // when it holds cargo. The ship's kind must decide which one is built, not the port.
        EXPECT_EQ(passengers, levels().PassengerJobs() != nullptr);
        const std::vector<JobState> jobs = StatesOf(levels().JobsDataList);
        ASSERT_EQ(jobs.size(), names.size());
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            EXPECT_EQ(jobs[i].name, names[i]);
            EXPECT_EQ(jobs[i].locked, i != 0) << "job " << i + 1;
            EXPECT_FALSE(jobs[i].completed) << "job " << i + 1;
        }

        // Keys join the ship's name, the job's name and a suffix. Despite the suffix IsLocked, a
        // stored 1 means the job is open.
        const std::string firstKey = ShipName() + names[0] + "IsLocked";
        // The default of 0 differs from the expected 1, so a missing key cannot pass for an open
        // job.
        EXPECT_EQ(prefs().GetInt(firstKey, 0), 1);
        EXPECT_EQ(prefs().Pending().count(firstKey), 1u) << "written";
        // SavedInt reads what a fresh start would find and gives -1 for an absent key. The first
        // job is reopened on each visit anyway, so losing this unsaved key costs no progress.
        EXPECT_EQ(SavedInt(firstKey), -1) << "but not saved";
        // Locked jobs get no key at all: absence is what reads as locked, so nothing may write a 0
        // for them while building the list.
        for (std::size_t i = 1; i < names.size(); ++i) {
            EXPECT_FALSE(prefs().HasKey(ShipName() + names[i] + "IsLocked")) << names[i];
        }
        EXPECT_EQ(LogLines(), std::vector<std::string>{"Unlocked" + names[0]});
        EXPECT_EQ(On("/Hud/PassengerPanel"), passengers);
        EXPECT_EQ(On("/Hud/CargoPanel"), !passengers);
        EXPECT_TRUE(Frozen());
    }
}

TEST_F(LevelManagerTest, StoredStatusOpensAndCompletesJobsButACompletionOfALockedJobIsIgnored) {
    Enter({.ship = 0});
    const std::vector<std::string> names = CatalogueNames(false, 1);
    const std::string s = ShipName();
    // Progress as earlier runs could have left it, and some that must not count.
    prefs().SetInt(s + names[0] + "IsCompleted", 1);
    // The first job has no IsLocked key here; visiting the port opens it. The second does need the
    // key, which is what completing the job before it would have stored.
    prefs().SetInt(s + names[1] + "IsLocked", 1);
    prefs().SetInt(s + names[2] + "IsCompleted", 1);  // completed but never opened
    prefs().SetInt(s + names[3] + "IsLocked", 1);
    prefs().SetInt(s + names[3] + "IsCompleted", 1);
    prefs().SetInt(s + names[4] + "IsLocked", 2);                            // only 1 opens a job
    prefs().SetInt(gm().ShipsDataList[2]->Name + names[5] + "IsLocked", 1);  // another ship's progress

    EnterJobPoint(1);
    struct Expect {
        bool locked;
        bool completed;
    };
    // In row order: job 1 is open by the visit and completed; job 2 is open; job 3's completion
    // does not count as it was never opened; job 4 is open and completed; job 5 holds a 2, job 6
    // is another ship's and job 7 has no key, so all three stay locked.
    const Expect expected[7] = {{false, true}, {false, false}, {true, false}, {false, true},
                                {true, false}, {true, false},  {true, false}};
    const std::vector<JobState> jobs = StatesOf(levels().JobsDataList);
    ASSERT_EQ(jobs.size(), 7u);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i].locked, expected[i].locked) << names[i];
        EXPECT_EQ(jobs[i].completed, expected[i].completed) << names[i];
    }
    // The lines come job by job, with the unlock before the completion. Job 3 logs nothing, which
    // shows its completion is skipped and not just hidden from the list.
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{"Unlocked" + names[0], "Completed" + names[0], "Unlocked" + names[1],
                                        "Unlocked" + names[3], "Completed" + names[3]}));
}

TEST_F(LevelManagerTest, APortNameOtherThanPort1ToPort8BuildsNoListAndShowsNoPanel) {
    Enter({.ship = 0});
    // A copy of every key, taken before any list is built, so that a stray write under any name
    // shows up in the comparison at the end.
    const PrefMap before = prefs().All();
    for (const std::string name :
         {"Port9", "Port0", "port1", "Port", "", "Port12", "XPort1", "Port1 ", "Port-1"}) {
        SCOPED_TRACE("\"" + name + "\"");
        // Both kinds are asked for on a cargo ship, because each has its own look-up of the port
        // name and either could accept a bad one.
        levels().ShowCargoJobs(name);
        levels().ShowPassengerJobs(name);
        EXPECT_EQ(SizeOf(levels().JobsDataList), 0u);
        EXPECT_FALSE(On("/Hud/CargoPanel"));
        EXPECT_FALSE(On("/Hud/PassengerPanel"));
    }
    EXPECT_EQ(prefs().All(), before) << "no job key is written";
    EXPECT_TRUE(LogLines().empty());

    // Port 8 exists in the catalogue though this harbour has three ports: its list is still shown.
    levels().ShowCargoJobs("Port8");
    // The list is asked for by name here, with no job point involved, so the set of valid names is
    // the catalogue's eight ports and not the three in the scene.
    EXPECT_EQ(StatesOf(levels().JobsDataList).front().name, CatalogueNames(false, 8).front());
    EXPECT_TRUE(On("/Hud/CargoPanel"));
}

// ---------------------------------------------------------------- setting a job up

TEST_F(LevelManagerTest, CargoJobFadesAtOnceThenPlacesTheShipStartsTheTimerAndReleasesIt) {
    constexpr int kRow = 2;
    Enter({.ship = 0, .port = 1});
    EnterJobPoint(2);
    GameObject& route = Find(RoutePath(2, kRow));
    // The route has to be off beforehand, or the check that choosing the job switches it on would
    // prove nothing.
    ASSERT_FALSE(route.activeSelf());
    ui().SelectCargoJob(kRow);
    // Taken now as the full time of the job, to compare with the countdown read later.
    const int jobTime = hud().SelectedCargoJob->JobTime;

    // At once: the route is current, every job point is off, the screen starts going black.
    EXPECT_EQ(levels().SelectedLevel, 2);
    EXPECT_TRUE(route.activeSelf());
    EXPECT_EQ(LevelData::Instance(), route.GetComponent<LevelData>());
    for (int n = 1; n <= kPorts; ++n) {
        EXPECT_FALSE(On(PortPath(n) + "/JobsPoint")) << "port " << n;
    }
    EXPECT_TRUE(On("/Fade"));
    EXPECT_FALSE(levels().IsInJob);
    // After one frame of a two-second fade the overlay must be partly drawn: the fade starts on
    // selection but does not jump to black.
    Run(kFrame);
    EXPECT_GT(fade().alpha, 0.0f);
    EXPECT_LT(fade().alpha, 1.0f);
    Run(2.0 - kFrame);
    EXPECT_FLOAT_EQ(fade().alpha, 1.0f) << "black after 2 s";

    // The screen has been black for almost a second and the ship has still not moved. The move
    // waits for 3 s, so the player never sees the jump.
    Run(0.9);  // 2.9 s
    EXPECT_TRUE(AtPose(ship().gameObject(), PortStartPosition(2), PortStartRotation(2)));
    EXPECT_FALSE(levels().IsInJob);
    EXPECT_TRUE(Frozen());

    Run(0.1);  // 3 s: placed, the timer asked for, the job running, the screen clearing
    EXPECT_TRUE(AtPose(ship().gameObject(), RouteStartPosition(2, kRow), RouteStartRotation(2, kRow)));
    EXPECT_TRUE(levels().IsInJob);
    EXPECT_TRUE(Frozen()) << "released 0.5 s after it is placed";
    EXPECT_TRUE(On("/Fade"));

    // This is 3.4 s, one frame short of the release. The body stays locked for 0.5 s after the
    // placement, and the pose is checked again once it is free.
    Run(0.4);
    EXPECT_TRUE(Frozen());
    Run(0.1);  // 3.5 s
    EXPECT_TRUE(Released());
    EXPECT_TRUE(AtPose(ship().gameObject(), RouteStartPosition(2, kRow), RouteStartRotation(2, kRow)));

    Run(0.5);  // 4 s: the timer shows, the screen is half clear
    EXPECT_TRUE(On("/Hud/Timer"));
    EXPECT_GT(fade().alpha, 0.0f);
    EXPECT_LT(fade().alpha, 1.0f);
    // The timer appeared at 4 s, so one second later it reads one less than the job's time.
    Run(1.0);  // 5 s
    EXPECT_EQ(TextOf("/Hud/Timer/Left"), TimerText(jobTime - 1));
    Run(0.9);
    EXPECT_TRUE(On("/Fade"));
    Run(0.1);  // 6 s: clear
    EXPECT_FALSE(On("/Fade"));
    EXPECT_FLOAT_EQ(fade().alpha, 0.0f);
    EXPECT_FALSE(On(PortPath(2) + "/Dummy")) << "no boarding scene for cargo";
    EXPECT_TRUE(On("/Ships"));
}

TEST_F(LevelManagerTest, PassengerJobPlaysTheBoardingSceneWithRealTimeWaits) {
    struct Case {
        int camera;        // rigs stepped through before the job: 1 is the cockpit view
        double timeScale;  // from the moment the dummy ship appears
    };
    // The first three cases try camera positions 0 to 2 at normal speed. The last two stop game
    // time once the dummy ship is out, with and without the cockpit view, to tell real-time waits
    // from game-time ones.
    for (const Case c : {Case{0, 1.0}, Case{1, 1.0}, Case{2, 1.0}, Case{1, 0.0}, Case{0, 0.0}}) {
        SCOPED_TRACE("camera " + std::to_string(c.camera) + ", time scale " + std::to_string(c.timeScale));
        constexpr int kRow = 1;
        Enter({.ship = 1, .port = 0});
        // The rigs must be stepped before the job is chosen, because the selection takes
        // CanChangeCamera away.
        for (int i = 0; i < c.camera; ++i) {
            ship().ChangeCamera();
        }
        ASSERT_EQ(ship().CurrentCameraIndex, c.camera);
        // The overlay left showing: only the cockpit view's boarding may hide it.
        Find("/Hud/Cockpit").SetActive(true);
        const bool hidesCockpit = c.camera == 1;
        EnterJobPoint(1);
        ui().SelectPassengerJob(kRow);
        EXPECT_FALSE(ship().CanChangeCamera);
        EXPECT_TRUE(On("/Fade"));
        EXPECT_EQ(LevelData::Instance(), Find(RoutePath(1, kRow)).GetComponent<LevelData>());

        // This first wait runs in game time, so the time scale is left at 1 until it is over; with
        // the clock stopped the dummy ship would not come.
        Run(2.9);
        EXPECT_FALSE(On("/Port1/Dummy"));
        EXPECT_TRUE(On("/Ships"));
        Run(0.1);  // 3 s of game time: the dummy ship with its passengers, the screen clearing
        EXPECT_TRUE(On("/Port1/Dummy"));
        EXPECT_FALSE(On("/Ships"));
        EXPECT_EQ(On("/Hud/Cockpit"), !hidesCockpit);
        EXPECT_FALSE(levels().IsInJob);

        // From here on Run() moves real time alone in the cases with scale 0. The seconds named
        // below count from this moment: horn at 2, black at 5, own ship at 8, job at 9.
        engine->clock().timeScale = c.timeScale;
        ship().ChangeCamera();
        EXPECT_EQ(ship().CurrentCameraIndex, c.camera) << "the cameras do not cycle while boarding";

        Run(1.9);
        EXPECT_FALSE(Played("horn"));
        Run(0.1);  // 2 s of real time
        EXPECT_TRUE(Played("horn"));
        Run(2.9);
        // Clearing is checked only while game time runs; with the clock stopped the state of the
        // overlay at this point is left open.
        if (c.timeScale > 0.0) {
            EXPECT_FALSE(On("/Fade")) << "the screen cleared on the dummy ship";
        }
        Run(0.1);  // 5 s: going black again
        EXPECT_TRUE(On("/Fade"));
        EXPECT_TRUE(On("/Port1/Dummy"));
        Run(2.9);
        EXPECT_TRUE(On("/Port1/Dummy"));
        EXPECT_FALSE(On("/Ships"));
        Run(0.1);  // 8 s: the player's own ship back, at the job's start
        EXPECT_FALSE(On("/Port1/Dummy"));
        EXPECT_TRUE(On("/Ships"));
        // The overlay is back in every case, including the cockpit view that hid it for the
        // boarding.
        EXPECT_TRUE(On("/Hud/Cockpit"));
        EXPECT_TRUE(AtPose(ship().gameObject(), RouteStartPosition(1, kRow), RouteStartRotation(1, kRow)));
        EXPECT_FALSE(levels().IsInJob);
        EXPECT_FALSE(ship().CanChangeCamera);
        Run(0.9);
        EXPECT_FALSE(levels().IsInJob);
        Run(0.1);  // 9 s: the job runs and the cameras are free again
        EXPECT_TRUE(levels().IsInJob);
        EXPECT_TRUE(ship().CanChangeCamera);
        // The release after placing runs in game time.
        EXPECT_EQ(Released(), c.timeScale > 0.0);
        // The release comes 0.5 s of game time after the placement. At scale 1 a full second has
        // passed since then and the ship is free; at scale 0 no game time has, so it stays locked
        // although the job already runs.
        EXPECT_EQ(Frozen(), c.timeScale == 0.0);
    }
}

TEST_F(LevelManagerTest, TheBoardingSceneIsOnlyForPassengerShips) {
    Enter({.ship = 0, .port = 0});
    EnterJobPoint(1);
    ui().SelectCargoJob(0);
    // Choosing a cargo job must leave the cameras free, in contrast to the passenger job, which
    // blocks them at once.
    EXPECT_TRUE(ship().CanChangeCamera);
    // Long enough for a whole boarding scene: it would have sounded the horn 5 s after the
    // selection and started the job at 12 s.
    Run(12.0);
    EXPECT_FALSE(Played("horn"));
    EXPECT_FALSE(On("/Port1/Dummy"));
    EXPECT_TRUE(On("/Ships"));
}

// ---------------------------------------------------------------- the fade

TEST_F(LevelManagerTest, AFadeBackClearsTheScreenAndThenSwitchesTheOverlayOff) {
    Enter({.ship = 0});
    struct Case {
        float toBlack;
        float back;
    };
    // The way back is longer than, shorter than and as long as the way to black, so a fade that
    // reused the other direction's duration would fail.
    for (const Case c : {Case{2.0f, 3.0f}, Case{3.0f, 2.0f}, Case{1.0f, 1.0f}}) {
        SCOPED_TRACE(std::to_string(c.toBlack) + " s to black, " + std::to_string(c.back) + " s back");
        levels().FadeInOut(true, c.toBlack);
        EXPECT_TRUE(On("/Fade"));
        // The overlay is switched on fully clear, so showing it makes no visible step; only the
        // following frames darken it.
        EXPECT_FLOAT_EQ(fade().alpha, 0.0f);
        Run(c.toBlack / 2);
        // Half the time must give half the alpha. In the one-second case a frame is worth 0.1, so
        // the tolerance of 0.05 would catch a fade that is one frame early or late.
        EXPECT_NEAR(fade().alpha, 0.5f, 0.05f);
        Run(c.toBlack / 2);
        EXPECT_FLOAT_EQ(fade().alpha, 1.0f);
        Run(1.0);
        EXPECT_TRUE(On("/Fade")) << "black until told to clear";
        levels().FadeInOut(false, c.back);
        Run(c.back / 2);
        EXPECT_NEAR(fade().alpha, 0.5f, 0.05f);
        EXPECT_TRUE(On("/Fade"));
        // One frame before the end the overlay must still be on; the next frame both clears it and
        // switches it off.
        Run(c.back / 2 - kFrame);
        EXPECT_TRUE(On("/Fade"));
        Run(kFrame);
        EXPECT_FALSE(On("/Fade"));
        EXPECT_FLOAT_EQ(fade().alpha, 0.0f);
    }
}

TEST_F(LevelManagerTest, AFadeToBlackStartedWhileAFadeBackIsUnderWayIsNotCutShort) {
    Enter({.ship = 0});
    struct Case {
        float back;   // the fade back under way
        float after;  // seconds into it when the fade to black starts
        float toBlack;
    };
    // The old fade back would end with the new fade to black in the first case (both 2 s later),
    // after 0.1 s in the second and after 1.5 s in the third, halfway through the new fade. Its
    // end must not switch the overlay off.
    for (const Case c : {Case{3.0f, 1.0f, 2.0f}, Case{3.0f, 2.9f, 2.0f}, Case{2.0f, 0.5f, 3.0f}}) {
        SCOPED_TRACE(std::to_string(c.after) + " s into a " + std::to_string(c.back) + " s fade back");
        // Brings the screen to full black first, and waits longer than the fade takes, so that the
        // fade back starts from a known state.
        levels().FadeInOut(true, 0.5f);
        Run(1.0);
        levels().FadeInOut(false, c.back);
        Run(c.after);
        levels().FadeInOut(true, c.toBlack);
        // Past the end of both: black, with the overlay up.
        Run(std::max(c.back - c.after, c.toBlack) + 0.5);
        EXPECT_TRUE(On("/Fade"));
        EXPECT_FLOAT_EQ(fade().alpha, 1.0f);
        // Clears the screen for the next case. The assertion stops the loop if that fails, since
        // an overlay left on would let the next round pass for the wrong reason.
        levels().FadeInOut(false, 1.0f);
        Run(1.0);
        ASSERT_FALSE(On("/Fade"));
    }
}

TEST_F(LevelManagerTest, DockingSoonAfterTheJobStartsStillHidesTheShipUntilItIsParked) {
    Enter({.ship = 0, .port = 0});
    EnterJobPoint(1);
    ui().SelectCargoJob(0);
    Run(4.0);  // placed at 3 s, the screen clearing until 6 s
    // Docking begins with 2 s of the job start's clearing still to go, so two fades with opposite
    // aims overlap.
    ship().AutoParking();
    // This is 6.4 s, past the 6 s at which the older fade would switch the overlay off, and one
    // frame before the ship is moved to its berth.
    Run(2.4);  // past the end of the job start's fade back
    EXPECT_TRUE(On("/Fade"));
    EXPECT_FLOAT_EQ(fade().alpha, 1.0f) << "black as the ship is moved to its berth";
    Run(0.1);
    EXPECT_TRUE(AtPose(ship().gameObject(), RouteEndPosition(1, 0), RouteEndRotation(1, 0)));
    EXPECT_TRUE(On("/Fade"));
    Run(3.0);
    EXPECT_FALSE(On("/Fade"));
}

TEST_F(LevelManagerTest, AJobChosenSoonAfterDockingStillPlacesTheShipUnderABlackScreen) {
    Enter({.ship = 0, .port = 0});
    EnterJobPoint(1);
    ui().SelectCargoJob(0);
    // By 7 s the job start's own fade has ended, so the only fade still running when the next job
    // is chosen is the one from docking.
    Run(7.0);
    ship().AutoParking();
    Run(2.5);  // parked; the screen clears over 3 s
    ui().OnJobCompleteCloseClick();
    // Half of the 3 s clearing after docking is left when the new job starts its fade to black.
    // The older fade would end 1.5 s into the 3 s wait before the ship is placed.
    Run(1.5);
    EnterJobPoint(1);
    ui().SelectCargoJob(1);
    Run(2.9);
    EXPECT_TRUE(On("/Fade"));
    EXPECT_FLOAT_EQ(fade().alpha, 1.0f);
    Run(0.1);
    EXPECT_TRUE(AtPose(ship().gameObject(), RouteStartPosition(1, 1), RouteStartRotation(1, 1)));
    EXPECT_TRUE(On("/Fade"));
}

// ---------------------------------------------------------------- completing a job

TEST_F(LevelManagerTest, CompletingAJobStoresItOpensTheNextForThisShipOnlyAndEmptiesTheList) {
    struct Case {
        int ship;
        int otherShipOfItsKind;
        int row;
    };
    // The rows cover the first job, one in the middle and the last but one: row 5 opens row 6, the
    // end of the list, so row + 1 stays in range in every case.
    for (const Case c : {Case{0, 2, 0}, Case{1, 3, 0}, Case{2, 4, 3}, Case{3, 1, 5}}) {
        const bool passengers = IsPassengerShipIndex(c.ship);
        SCOPED_TRACE("ship " + std::to_string(c.ship) + ", row " + std::to_string(c.row));
        Enter({.ship = c.ship, .port = 1});
        const std::vector<std::string> names = CatalogueNames(passengers, 2);
        // The job chosen was opened by the one before it.
        prefs().SetInt(ShipName() + names[c.row] + "IsLocked", 1);
        EnterJobPoint(2);
        Select(c.row);
        // Called directly, without sailing the route, so the stored keys below come from this call
        // alone.
        levels().UnlockNextJob();

        const std::string s = ShipName();
        EXPECT_EQ(SavedInt(s + names[c.row + 1] + "IsLocked"), 1) << "the next job is open, and saved";
        EXPECT_EQ(SavedInt(s + names[c.row] + "IsCompleted"), 1) << "this one completed, and saved";
        // The completion is flushed by the call itself, unlike the first job's opening, which is
        // left pending until something saves.
        EXPECT_FALSE(prefs().HasPendingChanges());
        EXPECT_FALSE(On(RoutePath(2, c.row)));
        // The list is emptied so that stale lock states are not shown again; the next visit has to
        // build it from the store.
        EXPECT_EQ(SizeOf(levels().JobsDataList), 0u);

        // The same ship sees it the next time the list is built; the completed job stays selectable.
        ui().OnJobSelectionCloseClick();
        EnterJobPoint(2);
        std::vector<JobState> jobs = StatesOf(levels().JobsDataList);
        ASSERT_EQ(jobs.size(), 7u);
        EXPECT_FALSE(jobs[c.row + 1].locked);
        EXPECT_TRUE(jobs[c.row].completed);
        EXPECT_EQ(TextOf(RowPath(passengers, c.row) + "/Status"), "Completed");
        // Completed is a status and not a lock: the row's button must still accept a press so that
        // the job can be repeated.
        EXPECT_TRUE(Get<Button>(RowPath(passengers, c.row)).interactable);

        // Another ship of the same kind has none of it.
        Enter({.ship = c.otherShipOfItsKind, .port = 1});
        EnterJobPoint(2);
        jobs = StatesOf(levels().JobsDataList);
        ASSERT_EQ(jobs.size(), 7u);
        // The other ship's keys begin with its own name, so neither the opened job nor the
        // completion reaches it, though both ships share the port and the job names.
        EXPECT_TRUE(jobs[c.row + 1].locked);
        EXPECT_FALSE(jobs[c.row].completed);
    }
}

TEST_F(LevelManagerTest, CompletingThePortsLastJobRecordsItAndOpensNothing) {
    for (const int shipIndex : {0, 1}) {
        const bool passengers = IsPassengerShipIndex(shipIndex);
        SCOPED_TRACE(passengers ? "passenger ship" : "cargo ship");
        Enter({.ship = shipIndex, .port = 2});
        const std::vector<std::string> names = CatalogueNames(passengers, 3);
        EnterJobPoint(3);
        // Row 6 is the seventh and last job, so there is no next name from which to form a key.
        Select(6);
        // Building the list left the first job's key pending. Without this save, the one made on
        // completion would write that key too, and it would appear below as an unexpected
        // difference.
        prefs().Save();
        const PrefMap before = prefs().ReadSaved();
        levels().UnlockNextJob();
        PrefMap after = prefs().ReadSaved();
        const std::string completed = ShipName() + names[6] + "IsCompleted";
        EXPECT_EQ(SavedInt(completed), 1);
        // With the one expected key taken out, the two maps must match exactly, which also rules
        // out changed values and an opening at another port.
        after.erase(completed);
        EXPECT_EQ(after, before) << "nothing else is written";
        EXPECT_FALSE(On(RoutePath(3, 6)));
        EXPECT_EQ(SizeOf(levels().JobsDataList), 0u);
    }
}

TEST_F(LevelManagerTest, RunningJobAThenBThenAAgainUsesAsPosesTheSecondTime) {
    Enter({.ship = 0, .port = 0});
    // Sails one job from selection to the closed result panel and leaves the harbour ready for the
    // next, so the calls below can be chained in any order.
    const auto runJob = [&](int row) {
        SCOPED_TRACE("job row " + std::to_string(row));
        EnterJobPoint(1);
        ui().SelectCargoJob(row);
        // Its berth and line are live, also when the route was sailed before.
        EXPECT_TRUE(On(RoutePath(1, row) + "/End"));
        EXPECT_TRUE(On(RoutePath(1, row) + "/MapLine"));
        EXPECT_TRUE(On(RoutePath(1, row) + "/Berth"));
        // Covers the placement at 3 s and the release at 3.5 s; docking is started only once the
        // ship is free.
        Run(3.5);
        EXPECT_EQ(LevelData::Instance(), Find(RoutePath(1, row)).GetComponent<LevelData>());
        EXPECT_TRUE(AtPose(ship().gameObject(), RouteStartPosition(1, row), RouteStartRotation(1, row)));
        EXPECT_TRUE(Released());
        ship().AutoParking();
        Run(2.5);
        EXPECT_TRUE(AtPose(ship().gameObject(), RouteEndPosition(1, row), RouteEndRotation(1, row)));
        EXPECT_FALSE(On(RoutePath(1, row)));
        for (int other = 0; other < kRoutesPerPort; ++other) {
            if (other != row) {
                EXPECT_FALSE(On(RoutePath(1, other))) << "route " << other;
            }
        }
        // On() reads the object's own switch, not its parent's. The end and the map line are
        // therefore switched off themselves, so switching the route on again is not enough: the
        // set-up must turn them on each time.
        EXPECT_FALSE(On(RoutePath(1, row) + "/End"));
        EXPECT_FALSE(On(RoutePath(1, row) + "/MapLine"));
        Run(3.5);  // released, the screen clear, the job points back
        ui().OnJobCompleteCloseClick();
    };
    runJob(0);
    runJob(4);
    // The repeat is the point of the test: it fails if poses or the current route linger from job
    // 4, or if what the first run switched off stays off.
    runJob(0);
    EXPECT_FALSE(On(RoutePath(1, 4)));
    EXPECT_EQ(SavedInt(ShipName() + CatalogueNames(false, 1)[1] + "IsLocked"), 1);
    // Rows 0 and 4 were completed, so the jobs after them, rows 1 and 5, must be open in the saved
    // store.
    EXPECT_EQ(SavedInt(ShipName() + CatalogueNames(false, 1)[5] + "IsLocked"), 1);
}

}  // namespace
}  // namespace qs::test
