// The player ship controller: berth counting and the docking sequence, the trigger volumes by tag,
// freezing and releasing, the engine, the nearest-port tow, the camera cycle and the scene start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/harbour_fixture.h"

namespace qs::test {
namespace {

// Adds the steps shared by the ship tests to the harbour fixture: getting a job under way, and
// feeding berth steps straight to the ship's handler so that a count can be given exactly.
class GameplayTest : public HarbourTest {
protected:
    // A cargo job of port 1 running: chosen at the job point, the ship placed at its start and released.
    void StartJob(int row) {
        // The order follows the player's: the job point opens the list and freezes the ship, the
        // choice starts the job, and the run of 3.5 s takes in the placing at the route's start
        // and the release.
        EnterJobPoint(1);
        ui().SelectCargoJob(row);
        Run(3.5);
        // A fatal failure in a helper ends the helper and not the test that called it, so the
        // test's own checks still run after this one fails.
        ASSERT_TRUE(levels().IsInJob);
        ASSERT_TRUE(Released());
    }
    // Calls the handler directly, without physics, so it goes on delivering steps even after the
    // berth has switched itself off. The tests use that to show that surplus steps change nothing.
    void Stays(GameObject& berth, int count) {
        for (int i = 0; i < count; ++i) {
            ship().OnTriggerStay(berth);
        }
    }
    // The image that fills while the ship lies in a berth. Both its active state and its
    // fillAmount are part of what the tests check.
    Image& indicator() { return Get<Image>("/Hud/ParkingImage"); }
};

// ---------------------------------------------------------------- berths

TEST_F(GameplayTest, ABerthCompletesOnThe211thConsecutiveStepOnceAndLeavingResetsTheCount) {
    // The cases sit around two limits. The first 201 steps leave the indicator empty, then a step
    // adds a tenth, so step 202 shows 0.1, step 210 shows 0.9 and step 211 completes the berth.
    struct Case {
        std::string name;
        // In the case {205, 210} the ship spends 415 steps in the berth altogether and still does
        // not complete it, because leaving starts the count again.
        std::vector<int> visits;  // steps in the berth per visit; the ship leaves between visits
        bool leavesAtTheEnd;
        bool completes;
        int fillSteps;  // filling steps of the last visit, when it neither leaves nor completes
    };
    const std::vector<Case> cases = {
        {"200 steps and away", {200}, true, false, 0},  {"200 steps", {200}, false, false, 0},
        {"201 steps", {201}, false, false, 0},          {"202 steps", {202}, false, false, 1},
        {"210 steps", {210}, false, false, 9},          {"211 steps", {211}, false, true, 0},
        {"300 steps", {300}, false, true, 0},           {"205, away, 210", {205, 210}, false, false, 9},
        {"205, away, 211", {205, 211}, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter({.ship = 0, .port = 0});
        StartJob(0);
        // Read after the job has started, so the difference at the end is what this berth paid.
        const int coins = gm().Currency;
        const int reward = hud().SelectedCargoJob->JobReward;
        GameObject& berth = Find(RoutePath(1, 0) + "/Berth");
        for (std::size_t v = 0; v < c.visits.size(); ++v) {
            // Leaves between visits, not before the first. The exit after the last visit is a
            // matter of its own, decided by leavesAtTheEnd.
            if (v > 0) {
                ship().OnTriggerExit(berth);
            }
            Stays(berth, c.visits[v]);
        }
        if (c.leavesAtTheEnd) {
            ship().OnTriggerExit(berth);
            EXPECT_FALSE(indicator().gameObject().activeSelf());
            EXPECT_FLOAT_EQ(indicator().fillAmount, 0.0f);
            EXPECT_EQ(ship().ParkingStayTime, 0);
        } else if (!c.completes) {
            EXPECT_TRUE(indicator().gameObject().activeSelf());
            // A tolerance is used because a fill built up from tenths in float need not equal the
            // product exactly.
            EXPECT_NEAR(indicator().fillAmount, 0.1f * static_cast<float>(c.fillSteps), 1e-5f);
            EXPECT_EQ(ship().ParkingStayTime, c.visits.back());
        }
        EXPECT_EQ(ship().IsParked, c.completes);
        EXPECT_EQ(berth.activeSelf(), !c.completes) << "a completed berth switches itself off";
        EXPECT_EQ(levels().IsInJob, !c.completes) << "completion starts the docking sequence";
        // Long enough for the parking moment, 2.5 s after completion, when the reward is paid and
        // the panel opens.
        Run(3.0);
        // In the case of 300 steps, 89 more arrive after the 211th. They must not pay a second
        // time.
        EXPECT_EQ(gm().Currency, coins + (c.completes ? reward : 0)) << "paid once at most";
        EXPECT_EQ(On("/Hud/JobComplete"), c.completes);
    }
}

// The same job is sailed twice in one visit to the harbour, so what the first run switched off or
// set must be restored by starting the job again.
TEST_F(GameplayTest, ARouteSailedAgainHasItsBerthBackAndCompletesAgain) {
    Enter({.ship = 0, .port = 0});
    // Looked up once and kept across both runs: the berth is switched off and on again, and the
    // same object is expected to come back.
    GameObject& berth = Find(RoutePath(1, 2) + "/Berth");
    const int coins = gm().Currency;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        StartJob(2);
        EXPECT_TRUE(berth.activeSelf());
        Stays(berth, 211);
        EXPECT_FALSE(berth.activeSelf());
        // Covers the parking at 2.5 s and the release at 3.5 s, so the second run starts from a
        // ship that is free to move.
        Run(3.5);
        ui().OnJobCompleteCloseClick();
        // Coins were read before the first run, so the expected sum grows by one reward per run.
        EXPECT_EQ(gm().Currency, coins + run * hud().SelectedCargoJob->JobReward);
        EXPECT_FALSE(ship().IsParked);
    }
}

// In a parking level the berth ends the game round itself: the win panel and the reward come at
// once, with no fade, no freeze and no later parking step.
TEST_F(GameplayTest, InParkingModeACompletedBerthWinsTheLevelWithoutDockingAndStaysParked) {
    Enter({.ship = 0, .parking = true, .level = 2});
    Run(0.5);
    const int coins = gm().Currency;
    GameObject& berth = Find("/Parking/Level2/Berth");
    Stays(berth, 211);
    EXPECT_TRUE(ship().IsParked);
    EXPECT_FALSE(berth.activeSelf());
    EXPECT_FALSE(On("/Fade")) << "no docking sequence";
    EXPECT_TRUE(Released());
    EXPECT_TRUE(On("/Hud/Won"));
    EXPECT_EQ(gm().Currency, coins + gm().SelectedLevel->Reward);
    // Goes well past the 2.5 s after which a harbour berth would open the job panel and clear
    // IsParked.
    Run(4.0);
    EXPECT_FALSE(On("/Hud/JobComplete"));
    EXPECT_TRUE(ship().IsParked) << "until the scene is loaded again";
    // IsParked is still set, so these steps, enough for a full count once more, must not pay or
    // dock.
    Stays(berth, 400);
    EXPECT_EQ(gm().Currency, coins + gm().SelectedLevel->Reward) << "paid once";
    EXPECT_TRUE(Released());
    EXPECT_FALSE(On("/Fade"));
}

// Here the steps come from the physics and not from Stays, which shows that the count the tests
// above feed by hand matches what the engine delivers.
TEST_F(GameplayTest, ABerthVolumeCountsPhysicsStepsFromTheStepTheShipEntersIt) {
    Enter({.ship = 0, .port = 0});
    StartJob(3);
    GameObject& berth = Find(RoutePath(1, 3) + "/Berth");
    // The route's end pose lies inside the berth. The rotation is kept in degrees and has to be
    // turned into radians before the quaternion is built.
    body().Teleport(RouteEndPosition(1, 3), glm::quat(glm::radians(RouteEndRotation(1, 3))));
    // The step the ship enters is its first step in the berth.
    StepPhysics(1);
    EXPECT_TRUE(indicator().gameObject().activeSelf());
    EXPECT_EQ(ship().ParkingStayTime, 1);
    // One step has already been counted, so this brings the total to 210, the last one that does
    // not complete: nine filling steps, a fill of 0.9.
    StepPhysics(210 - 1);
    EXPECT_TRUE(berth.activeSelf());
    EXPECT_TRUE(levels().IsInJob);
    EXPECT_NEAR(indicator().fillAmount, 0.9f, 1e-5f);
    StepPhysics(1);  // the 211th step spent in the berth
    EXPECT_FALSE(berth.activeSelf());
    EXPECT_FALSE(levels().IsInJob);
    EXPECT_TRUE(Frozen());
}

// The berth switching itself off ends the ship's stay in it: the indicator shows full until the ship
// is parked, and only then empties.
TEST_F(GameplayTest, ACompletedBerthLeavesItsIndicatorFullUntilTheShipIsParked) {
    for (const bool parking : {false, true}) {
        SCOPED_TRACE(parking ? "parking level" : "harbour berth");
        // Both kinds of start are given in one set of options. Whether the port or the level
        // counts follows from the parking flag.
        Enter({.ship = 0, .port = 0, .parking = parking, .level = 1});
        GameObject* berth = nullptr;
        if (parking) {
            berth = &Find("/Parking/Level1/Berth");
            // The box makes the berth a trigger volume that the physics reports, and at 12 m a
            // side it surrounds the ship placed at its centre.
            auto* box = berth->AddComponent<BoxCollider>();
            box->size = glm::vec3(12.0f);
            box->isTrigger = true;
            body().Teleport(berth->Position(), glm::quat(1, 0, 0, 0));
        } else {
            StartJob(2);
            berth = &Find(RoutePath(1, 2) + "/Berth");
            body().Teleport(RouteEndPosition(1, 2), glm::quat(1, 0, 0, 0));
        }
        // The full count without a break, delivered by the physics, so the berth's switching off
        // happens within a real step.
        StepPhysics(211);
        ASSERT_FALSE(berth->activeSelf()) << "completed";
        EXPECT_TRUE(indicator().gameObject().activeSelf()) << "seen full";
        EXPECT_FLOAT_EQ(indicator().fillAmount, 1.0f);
        if (parking) {
            Run(3.0);
            EXPECT_TRUE(indicator().gameObject().activeSelf()) << "the level is won with the berth full";
            // No docking follows in a parking level, so there is no moment at which the indicator
            // empties.
            continue;
        }
        // Just short of the 2.5 s at which the ship is parked. Together with the 0.1 s further
        // down it pins that moment from both sides.
        Run(2.4);
        EXPECT_TRUE(indicator().gameObject().activeSelf());
        EXPECT_FLOAT_EQ(indicator().fillAmount, 1.0f);
        Run(0.1);  // parked, 2.5 s after the berth completed
        EXPECT_FALSE(indicator().gameObject().activeSelf());
        EXPECT_FLOAT_EQ(indicator().fillAmount, 0.0f);
    }
}

// ---------------------------------------------------------------- hard contacts

class HardContactTest : public GameplayTest {
protected:
    static constexpr float kThreshold = 2000.0f;  // N s: a 1 t ship stopped from 2 m/s
    // The ship at `gap` metres short of the wall, facing it, ready to hit it.
    void FaceTheWall(float gap) {
        // Set by the test, so the impact that counts as hard does not depend on the value the
        // scene gives the ship.
        ship().ImpluseForce = kThreshold;
        const glm::vec3 wall = Find("/Wall").Position();
        // With the identity rotation the ship looks along +z. Being placed gap metres lower in z
        // than the wall, it has the wall straight ahead.
        body().Teleport(wall - glm::vec3(0, 0, gap), glm::quat(1, 0, 0, 0));
    }
    // Steps of physics with the ship driven into the wall at 10 m/s in each.
    void Ram(int steps) {
        // The velocity is set anew before each step because the contact takes it away. Stopping 1
        // t from 10 m/s takes 10 000 N s, five times kThreshold.
        for (int i = 0; i < steps; ++i) {
            body().SetVelocity({0, 0, 10});
            StepPhysics(1);
        }
    }
    // Read from the panel and not from the ship, so the tests also show that the damage reaches
    // the screen. 1 is a sound hull.
    float Hull() { return Get<Image>("/Hud/Play/Hull").fillAmount; }
};

// The impact is the contact's first step: it wears the hull at once, not from the step after.
TEST_F(HardContactTest, TheStepAnImpactBeginsWearsTheHull) {
    Enter({.ship = 0, .port = 0});
    Run(0.5);
    FaceTheWall(20.0f);
    body().SetVelocity({0, 0, 10});
    int steps = 0;
    // Comparing with exactly 1 works because the value is untouched until the first damage. The
    // limit of 100 steps keeps a miss from looping for ever.
    while (Hull() == 1.0f && steps < 100) {
        StepPhysics(1);
        ++steps;
    }
    ASSERT_LT(steps, 100) << "the ship never hit the wall hard";
    // One damaging step takes 0.005, a two-hundredth of the full hull.
    EXPECT_FLOAT_EQ(Hull(), 0.995f);
    StepPhysics(50);
    EXPECT_FLOAT_EQ(Hull(), 0.995f) << "one impact, one damaging step";
    EXPECT_FLOAT_EQ(gm().SelectedShip->Health, 0.995f);
    // Read from the saved preferences and not from memory, under the ship's name followed by
    // Health.
    EXPECT_EQ(prefs().ReadSaved().at(ShipName() + "Health"), PrefValue(0.995f)) << "stored and saved";
}

// Pressed hard against the wall step after step, the hull lasts 199 damaging steps from full health;
// the 200th fails the engine and the running job, once.
TEST_F(HardContactTest, TheTwoHundredthDamagingStepFailsTheEngineAndTheRunningJobOnce) {
    Enter({.ship = 0, .port = 0});
    StartJob(1);
    // Closer than in the test above, since the ship is driven at a fixed speed and has to arrive
    // within 50 steps.
    FaceTheWall(6.5f);
    int steps = 0;
    // Covers the approach and ends with the first damaging step, which is why 198 further steps
    // make 199.
    while (Hull() == 1.0f && steps < 50) {
        Ram(1);
        ++steps;
    }
    ASSERT_LT(steps, 50) << "the ship never hit the wall hard";
    Ram(198);
    // 1 - 199 * 0.005 leaves 0.005. The tolerance allows for the rounding gathered over that many
    // subtractions.
    EXPECT_NEAR(Hull(), 0.005f, 1e-4f) << "199 damaging steps";
    EXPECT_FALSE(ship().IsEngineFailed);
    EXPECT_TRUE(levels().IsInJob);
    EXPECT_FALSE(On("/Hud/JobFail"));
    EXPECT_TRUE(Get<ShipPhysics>(ShipPath(0)).IsEngineRunning());

    Ram(1);  // the 200th
    EXPECT_TRUE(ship().IsEngineFailed);
    EXPECT_FALSE(Get<ShipPhysics>(ShipPath(0)).IsEngineRunning());
    EXPECT_TRUE(On("/Hud/Sos"));
    EXPECT_TRUE(On("/Hud/JobFail"));
    EXPECT_FALSE(levels().IsInJob);
    EXPECT_FALSE(On(RoutePath(1, 1))) << "the job's route is gone";
    EXPECT_FALSE(On("/Hud/Timer"));
    EXPECT_TRUE(BigBannerShown());
    for (int n = 1; n <= kPorts; ++n) {
        EXPECT_TRUE(On(PortPath(n) + "/JobsPoint"));
    }
    // The 200th step fails the engine but does not take the last 0.005 from the hull, so the bar
    // does not reach zero.
    EXPECT_NEAR(Hull(), 0.005f, 1e-4f);

    // The panel is closed first, because a second failure of the job could not be seen while it
    // still stood open.
    Tap("/Hud/JobFail/Close");
    Ram(30);  // worn out: further hard contacts change nothing
    EXPECT_FALSE(On("/Hud/JobFail")) << "the job fails once";
    EXPECT_NEAR(Hull(), 0.005f, 1e-4f);
    EXPECT_TRUE(ship().IsEngineFailed);
}

// ---------------------------------------------------------------- docking

TEST_F(GameplayTest, DockingStopsTheTimerFadesFreezesThenParksPaysAndReleases) {
    constexpr int kRow = 1;
    Enter({.ship = 0, .port = 0});
    // Job 2 was opened by job 1.
    prefs().SetInt(ShipName() + CatalogueNames(false, 1)[kRow] + "IsLocked", 1);
    StartJob(kRow);
    Run(3.0);  // the screen has cleared from the job's start
    ASSERT_FALSE(On("/Fade"));
    ASSERT_TRUE(On("/Hud/Timer"));
    const std::string timerText = TextOf("/Hud/Timer/Left");
    const int coins = gm().Currency;
    const int reward = hud().SelectedCargoJob->JobReward;
    const std::string nextLock = ShipName() + CatalogueNames(false, 1)[kRow + 1] + "IsLocked";
    // The state that a completed berth would leave is set by hand, since the sequence is started
    // directly. Without it, the later checks that the indicator, count and parked flag are cleared
    // would pass for nothing.
    indicator().gameObject().SetActive(true);
    indicator().fillAmount = 1.0f;
    ship().ParkingStayTime = 150;
    ship().IsParked = true;
    body().SetVelocity({2, 0, 3});
    // Throttle and velocity are given values other than zero, so that the stop can be seen.
    Get<Slider>("/Hud/Throttle").SetValue(0.6f);

    ship().AutoParking();
    // At once.
    EXPECT_FALSE(On("/Hud/Timer"));
    EXPECT_TRUE(On("/Fade"));
    EXPECT_TRUE(Frozen());
    EXPECT_EQ(body().Velocity(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(Get<Slider>("/Hud/Throttle").value, 0.0f);
    EXPECT_FALSE(levels().IsInJob);
    for (int n = 1; n <= kPorts; ++n) {
        EXPECT_FALSE(On(PortPath(n) + "/JobsPoint"));
    }

    // Up to this point the ship is still at the start of its route and nothing has been paid or
    // opened. The screen is fully dark, so the jump that follows is not seen.
    Run(2.4);
    EXPECT_EQ(TextOf("/Hud/Timer/Left"), timerText) << "the timer is stopped";
    EXPECT_FLOAT_EQ(fade().alpha, 1.0f);
    EXPECT_TRUE(AtPose(ship().gameObject(), RouteStartPosition(1, kRow), RouteStartRotation(1, kRow)));
    EXPECT_TRUE(indicator().gameObject().activeSelf());
    EXPECT_EQ(gm().Currency, coins);
    EXPECT_EQ(prefs().GetInt(nextLock, 0), 0);

    Run(0.1);  // 2.5 s: parked
    EXPECT_FALSE(indicator().gameObject().activeSelf());
    EXPECT_FLOAT_EQ(indicator().fillAmount, 0.0f);
    // The ship is moved to the route's end pose, wherever it was before. It keeps that pose when
    // it is released a second later.
    EXPECT_TRUE(AtPose(ship().gameObject(), RouteEndPosition(1, kRow), RouteEndRotation(1, kRow)));
    EXPECT_FALSE(On(RoutePath(1, kRow) + "/End"));
    EXPECT_FALSE(On(RoutePath(1, kRow) + "/MapLine"));
    EXPECT_FALSE(On(RoutePath(1, kRow)));
    for (int n = 1; n <= kPorts; ++n) {
        EXPECT_TRUE(On(PortPath(n) + "/JobsPoint")) << "port " << n;
    }
    // Both entries are looked up in the saved preferences, so the progress has been written by now
    // and not merely set.
    EXPECT_EQ(SavedInt(nextLock), 1);
    EXPECT_EQ(SavedInt(ShipName() + CatalogueNames(false, 1)[kRow] + "IsCompleted"), 1);
    EXPECT_EQ(gm().Currency, coins + reward);
    EXPECT_EQ(TextOf("/Hud/JobComplete/Reward"), std::to_string(reward));
    EXPECT_TRUE(On("/Hud/JobComplete"));
    EXPECT_TRUE(BigBannerShown());
    EXPECT_EQ(ship().ParkingStayTime, 0);
    EXPECT_FALSE(ship().IsParked);
    // Paying and releasing are separate moments: the panel is open at 2.5 s while the ship stays
    // frozen until 3.5 s.
    EXPECT_TRUE(Frozen());
    EXPECT_TRUE(On("/Fade"));

    Run(0.9);
    EXPECT_TRUE(Frozen());
    Run(0.1);  // 3.5 s: released at the berth
    EXPECT_TRUE(Released());
    EXPECT_TRUE(AtPose(ship().gameObject(), RouteEndPosition(1, kRow), RouteEndRotation(1, kRow)));
    // 2.4 + 0.1 + 0.9 + 0.1 + 1.9 makes 5.4 s, the last check before the screen clears at 5.5 s.
    Run(1.9);
    EXPECT_TRUE(On("/Fade"));
    Run(0.1);  // 5.5 s: the screen is clear again
    EXPECT_FALSE(On("/Fade"));
}

// ---------------------------------------------------------------- trigger volumes

TEST_F(GameplayTest, PortAndTrafficVolumesSwitchTheirFirstChildOnEntryAndOffOnExit) {
    Enter({.ship = 0});
    struct Case {
        std::string volume;
        std::string firstChild;
        std::string otherChild;  // empty: none
    };
    // The port volume has two children, which shows that the first alone is switched. The boat's
    // volume has one, so its second name is empty and that check is left out.
    for (const Case& c :
         {Case{"/Harbour", "/Harbour/Marker", "/Harbour/Second"}, Case{"/Traffic", "/Traffic/Boat", ""}}) {
        SCOPED_TRACE(c.volume);
        ship().OnTriggerEnter(Find(c.volume));
        EXPECT_TRUE(On(c.firstChild));
        if (!c.otherChild.empty()) {
            EXPECT_FALSE(On(c.otherChild));
        }
        EXPECT_TRUE(Released()) << "passing a port or a boat does not stop the ship";
        // The exit is sent by hand as well, and has to undo what the entry did.
        ship().OnTriggerExit(Find(c.volume));
        EXPECT_FALSE(On(c.firstChild));
    }
}

TEST_F(GameplayTest, ShallowWaterShowsTheWarningWhileTheShipIsInside) {
    Enter({.ship = 0});
    // Unlike a job point or a fuel station, shallow water warns and leaves the ship free.
    ship().OnTriggerEnter(Find("/Shallows"));
    EXPECT_TRUE(On("/Hud/Shallows"));
    EXPECT_TRUE(Released());
    ship().OnTriggerExit(Find("/Shallows"));
    EXPECT_FALSE(On("/Hud/Shallows"));
}

TEST_F(GameplayTest, AnAutoParkingZoneFiresOnceFreezesTheShip) {
    Enter({.ship = 0});
    GameObject& zone = Find("/AutoPark");
    body().SetVelocity({0, 0, 4});
    ship().OnTriggerEnter(zone);
    // With the zone inactive, the ship cannot set it off again while still lying inside.
    EXPECT_FALSE(zone.activeSelf()) << "it switches itself off";
    EXPECT_TRUE(Frozen());
    EXPECT_EQ(body().Velocity(), glm::vec3(0.0f));
}

TEST_F(GameplayTest, AFuelStationFreezesTheShip) {
    Enter({.ship = 0});
    ship().OnTriggerEnter(Find("/FuelStation"));
    EXPECT_TRUE(Frozen());
}

TEST_F(GameplayTest, AJobPointOpensTheListOfTheShipsKindAndFreezesTheShip) {
    struct Case {
        int ship;
        int port;
    };
    // Chosen to cover cargo and passenger ships and all three ports used here.
    // IsPassengerShipIndex gives the kind to expect, so exactly one of the two panels must be
    // open.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 1}}) {
        const bool passengers = IsPassengerShipIndex(c.ship);
        SCOPED_TRACE("ship " + std::to_string(c.ship) + " at port " + std::to_string(c.port));
        // The port option counts from 0 while EnterJobPoint counts from 1, hence the subtraction.
        Enter({.ship = c.ship, .port = c.port - 1});
        body().SetVelocity({1, 0, 1});
        EnterJobPoint(c.port);
        EXPECT_EQ(On("/Hud/PassengerPanel"), passengers);
        EXPECT_EQ(On("/Hud/CargoPanel"), !passengers);
        // Fatal, because the first entry is read on the next line.
        ASSERT_EQ(SizeOf(levels().JobsDataList), 7u);
        EXPECT_EQ(StatesOf(levels().JobsDataList)[0].name, CatalogueNames(passengers, c.port)[0]);
        EXPECT_EQ(levels().PortName, "Port" + std::to_string(c.port))
            << "the name of the volume's root object";
        EXPECT_TRUE(Frozen());
        EXPECT_EQ(body().Velocity(), glm::vec3(0.0f));
    }
}

TEST_F(GameplayTest, AJobPointVolumeReachedUnderPhysicsOpensThePortsList) {
    Enter({.ship = 0, .port = 1});
    // Places the ship on the job point itself, so a single step is enough for the physics to
    // report the entry that the test above makes by hand.
    body().Teleport(JobsPointPosition(2), glm::quat(1, 0, 0, 0));
    StepPhysics(1);
    EXPECT_TRUE(On("/Hud/CargoPanel"));
    EXPECT_EQ(levels().PortName, "Port2");
    EXPECT_TRUE(Frozen());
}

TEST_F(GameplayTest, VolumesOfOtherTagsDoNothingOnEntry) {
    Enter({.ship = 0});
    // A berth is in the list although it has a use: it reacts to stays and to leaving, so entering
    // one must change nothing.
    for (const std::string path : {"/Rock", "/Buoy", "/Port1/Routes/Route1/Berth"}) {
        SCOPED_TRACE(path);
        ship().OnTriggerEnter(Find(path));
        EXPECT_TRUE(Released());
        EXPECT_TRUE(Find(path).activeSelf());
        EXPECT_FALSE(On("/Hud/CargoPanel"));
        EXPECT_FALSE(On("/Hud/Shallows"));
        ship().OnTriggerExit(Find(path));
        EXPECT_TRUE(Find(path).activeSelf());
    }
    // Stays count only in berths.
    ship().OnTriggerStay(Find("/Buoy"));
    // The count stays at 0 because the buoy is not a berth. Counting stays in other volumes would
    // let a ship park beside a buoy.
    EXPECT_EQ(ship().ParkingStayTime, 0);
    EXPECT_FALSE(indicator().gameObject().activeSelf());
}

// ---------------------------------------------------------------- freezing and the engine

TEST_F(GameplayTest, FreezingStopsAndLocksTheShipAndAReleaseComesHalfASecondAfterItIsAskedFor) {
    Enter({.ship = 0});
    Run(0.5);
    body().SetVelocity({3, 0, 2});
    Get<Slider>("/Hud/Throttle").SetValue(0.7f);
    ship().StopShipSpeed();
    EXPECT_EQ(body().Velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(Frozen());
    EXPECT_FLOAT_EQ(Get<Slider>("/Hud/Throttle").value, 0.0f);
    EXPECT_TRUE(Get<ShipPhysics>(ShipPath(0)).IsEngineRunning()) << "freezing leaves the engine running";
    const glm::vec3 where = ship().gameObject().Position();
    // The velocity is set again after the freeze on purpose: the lock on the body, and not merely
    // the zeroed speed, has to hold the ship in place.
    body().SetVelocity({5, 0, 5});
    StepPhysics(10);
    EXPECT_LT(glm::distance(ship().gameObject().Position(), where), 1e-4f) << "a frozen ship holds its place";

    // Asks for the release. It takes effect 0.5 s later, which the runs of 0.4 s and 0.1 s
    // enclose.
    ship().ResumeShipSpeed();
    Run(0.4);
    EXPECT_TRUE(Frozen());
    Run(0.1);
    EXPECT_TRUE(Released());
    body().SetVelocity({0, 0, 2});
    EXPECT_EQ(body().Velocity(), glm::vec3(0, 0, 2));
}

// The release asked for at 0 s is due at 0.5 s. The second freeze at 0.3 s does not move it, so a
// caller that freezes again this soon cannot count on the ship staying frozen.
TEST_F(GameplayTest, AFreezeWithinHalfASecondOfAReleaseRequestIsStillReleasedByIt) {
    Enter({.ship = 0});
    ship().StopShipSpeed();
    ship().ResumeShipSpeed();
    Run(0.3);
    ship().StopShipSpeed();
    EXPECT_TRUE(Frozen());
    Run(0.2);
    EXPECT_TRUE(Released()) << "the pending release is not cancelled";
}

TEST_F(GameplayTest, TheEngineStartsWithTheSceneAndStartsAndStopsWithoutTouchingTheLocks) {
    Enter({.ship = 0});
    auto& physics = Get<ShipPhysics>(ShipPath(0));
    EXPECT_TRUE(physics.IsEngineRunning()) << "started when the scene starts";

    // Speed and throttle are set first, so the test sees that stopping the engine clears both.
    body().SetVelocity({1, 0, 4});
    Get<Slider>("/Hud/Throttle").SetValue(0.8f);
    ship().StopShipEngine();
    EXPECT_FALSE(physics.IsEngineRunning());
    EXPECT_EQ(body().Velocity(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(Get<Slider>("/Hud/Throttle").value, 0.0f);
    EXPECT_TRUE(Released()) << "stopping the engine does not lock the body";

    // Starting the engine also stops the ship, so a speed given just before must be gone
    // afterwards.
    body().SetVelocity({0, 0, 3});
    ship().StartShipEngine();
    EXPECT_TRUE(physics.IsEngineRunning());
    EXPECT_EQ(body().Velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(Released());
}

// The runs of 2.9 s and 0.1 s enclose the moment at which the spray is switched on.
TEST_F(GameplayTest, TheWaterSprayComesOnThreeSecondsAfterTheSceneStarts) {
    Enter({.ship = 2});
    Run(2.9);
    EXPECT_FALSE(On(ShipPath(2) + "/Spray"));
    Run(0.1);
    EXPECT_TRUE(On(ShipPath(2) + "/Spray"));
}

// ---------------------------------------------------------------- the nearest port

TEST_F(GameplayTest, TheNearestPortIsTheClosestStartPointAndOfEqualDistancesTheFirstListed) {
    Enter({.ship = 0});
    struct Case {
        std::string name;
        glm::vec3 at;
        int port;
    };
    const glm::vec3 p1 = PortStartPosition(1), p2 = PortStartPosition(2), p3 = PortStartPosition(3);
    // The two midpoints are exact ties and must go to the port listed first. Moving one metre
    // along x from a midpoint is enough to tip the choice to the other port.
    const std::vector<Case> cases = {
        {"at port 1's start", p1, 1},
        {"half way between ports 1 and 2", (p1 + p2) * 0.5f, 1},
        {"half way between ports 2 and 3", (p2 + p3) * 0.5f, 2},
        {"a little toward port 2", (p1 + p2) * 0.5f + glm::vec3(1, 0, 0), 2},
        {"a little toward port 3", (p2 + p3) * 0.5f + glm::vec3(1, 0, 0), 3},
        {"far out beyond port 3", p3 + glm::vec3(5000, 0, 800), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ship().gameObject().SetPosition(c.at);
        // Compares addresses: the answer is the port's Start object itself, not just a place equal
        // to it.
        EXPECT_EQ(ship().GetNearestPort(), &Find(PortPath(c.port) + "/Start"));
    }
}

TEST_F(GameplayTest, TowingToTheNearestPortFreezesAndPlacesTheShipReleasesItAndRestartsTheEngine) {
    Enter({.ship = 0, .port = 0});
    auto& physics = Get<ShipPhysics>(ShipPath(0));
    // An exact tie between ports 2 and 3, so the tow also shows the rule for equal distances: it
    // goes to port 2.
    body().Teleport((PortStartPosition(2) + PortStartPosition(3)) * 0.5f, glm::quat(1, 0, 0, 0));
    // The engine is stopped beforehand, since its restart could not be seen otherwise.
    ship().StopShipEngine();
    body().SetVelocity({4, 0, 0});
    ship().SetShipToNearestPosition();
    EXPECT_TRUE(Frozen());
    EXPECT_EQ(body().Velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(AtPose(ship().gameObject(), PortStartPosition(2), PortStartRotation(2)));
    Run(0.4);
    EXPECT_TRUE(Frozen());
    Run(0.1);
    EXPECT_TRUE(Released());
    // Brings the time since the tow to 1.9 s. The ship is free from 0.5 s on, but its engine does
    // not run again until 2 s.
    Run(1.4);
    EXPECT_FALSE(physics.IsEngineRunning());
    Run(0.1);  // 2 s
    EXPECT_TRUE(physics.IsEngineRunning());
}

// ---------------------------------------------------------------- cameras

TEST_F(GameplayTest, TheCameraCycleRunsThroughNineRigsWithTheCockpitOverlayOnlyOnRigOne) {
    Enter({.ship = 0});
    // Collects all the active rigs and not just the first, so a rig left on beside the new one
    // fails the comparison.
    const auto activeRigs = [&] {
        std::vector<int> out;
        for (int i = 0; i < kRigs; ++i) {
            if (On(RigPath(i))) {
                out.push_back(i);
            }
        }
        return out;
    };
    ASSERT_EQ(activeRigs(), std::vector<int>{0});
    // The second round shows that returning to rig 0 leaves the cycle able to start over.
    for (int round = 0; round < 2; ++round) {
        for (int step = 1; step <= kRigs; ++step) {
            // The ninth step gives 9 % 9 = 0, the wrap back to the first rig.
            const int rig = step % kRigs;
            SCOPED_TRACE("round " + std::to_string(round) + ", to rig " + std::to_string(rig));
            ship().ChangeCamera();
            EXPECT_EQ(ship().CurrentCameraIndex, rig);
            EXPECT_EQ(activeRigs(), std::vector<int>{rig});
            // The number shown to the player counts from 1, so rig 0 reads as 1.
            EXPECT_EQ(TextOf("/Hud/CameraNumber"), std::to_string(rig + 1));
            EXPECT_EQ(On("/Hud/Cockpit"), rig == 1);
            if (rig == 0) {
                EXPECT_FALSE(On("/Hud/Hand"));
            }
            // Lets the hint shown by an orbit rig run out, so the check at rig 0 does not see one
            // left over from an earlier rig.
            Run(3.0);  // any drag hint has gone again
        }
    }
}

TEST_F(GameplayTest, AnOrbitRigTakesTheShipAsTargetAndShowsTheDragHintForThreeSeconds) {
    Enter({.ship = 0, .port = 1});
    // Stops at rig 2, one short of the orbit rig, to show that the hint is hidden before the
    // change that brings it up.
    for (int i = 0; i < 2; ++i) {
        ship().ChangeCamera();
    }
    ASSERT_FALSE(On("/Hud/Hand"));
    ship().ChangeCamera();  // to rig 3, an orbit rig
    auto& orbit = Get<OrbitCamera>(RigPath(3));
    EXPECT_EQ(orbit.target.Get(), &ship().gameObject());
    // The rig is moved to the ship as well as aimed at it, unlike the plain rig checked at the
    // end.
    EXPECT_EQ(Find(RigPath(3)).Position(), ship().gameObject().Position());
    EXPECT_TRUE(On("/Hud/Hand"));
    Run(2.9);
    EXPECT_TRUE(On("/Hud/Hand"));
    Run(0.1);
    EXPECT_FALSE(On("/Hud/Hand"));

    ship().ChangeCamera();  // rig 4 has no orbit camera
    EXPECT_FALSE(On("/Hud/Hand"));
    // The expected place is the one the scene gave this rig: 50 plus its index in height, and 30
    // back.
    EXPECT_EQ(Find(RigPath(4)).Position(), glm::vec3(0, 50 + 4, -30))
        << "a plain rig stays where the scene put it";
}

// Uses rig 1 as the place to be held, because its cockpit overlay shows that the view has stayed
// as it was.
TEST_F(GameplayTest, WhileCameraChangesAreBlockedTheButtonDoesNothing) {
    Enter({.ship = 0});
    ship().ChangeCamera();
    ship().CanChangeCamera = false;
    for (int i = 0; i < 3; ++i) {
        ship().ChangeCamera();
    }
    EXPECT_EQ(ship().CurrentCameraIndex, 1);
    EXPECT_EQ(TextOf("/Hud/CameraNumber"), "2");
    EXPECT_TRUE(On(RigPath(1)));
    EXPECT_FALSE(On(RigPath(2)));
    EXPECT_TRUE(On("/Hud/Cockpit"));
    ship().CanChangeCamera = true;
    // Goes from rig 1 to rig 2: the three presses made while blocked were dropped, not saved up.
    ship().ChangeCamera();
    EXPECT_EQ(ship().CurrentCameraIndex, 2);
    EXPECT_EQ(TextOf("/Hud/CameraNumber"), "3");
}

}  // namespace
}  // namespace qs::test
