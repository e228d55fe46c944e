// The HUD's job panels: the selection lists and their rows, choosing a job and its notification,
// closing the selection, the job timer and its time-up panel, the job-complete panel with the doubled
// reward, closing the result panels, and the interstitial step.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gameplay/harbour_fixture.h"

namespace qs::test {
namespace {

// Tests of the job panels, split over cargo and passenger ships because the HUD keeps a separate
// list, panel and selected job for each kind. Many tests loop over both kinds and expect the other
// kind's side to stay untouched.
class PlayUITest : public HarbourTest {
protected:
    // A job of the ship's kind of port 1 selected by hand, with the given time, and running.
    void RunJobWithTime(int jobTime, int cargoReward = 100, int passengerReward = 200) {
        // Both items are copies of the first catalogue entries, so the times and rewards set below
        // do not reach the job lists that other tests read.
        auto cargo = std::make_shared<CargoJobItem>(*DataProvider::GetPort1CargoJobsDataList()[0]);
        auto passenger =
            std::make_shared<PassengerJobItem>(*DataProvider::GetPort1PassengerJobsDataList()[0]);
        // The other kind's job carries other numbers, so reading the wrong one shows.
        cargo->JobTime = ship().IsPassengerShip ? jobTime + 100 : jobTime;
        // With a time of 350 on a cargo ship the passenger job gets 450, so a timer reading the
        // wrong job would start at 07:29 instead of 05:49. The default rewards differ for the same
        // reason, 100 against 200.
        passenger->JobTime = ship().IsPassengerShip ? jobTime : jobTime + 100;
        cargo->JobReward = cargoReward;
        passenger->JobReward = passengerReward;
        hud().SelectedCargoJob = cargo;
        hud().SelectedPassengerJob = passenger;
        // The job has to be running before the timer is asked for, because the timer stops at a
        // tick that finds no job.
        levels().IsInJob = true;
        ui().ShowJobTime();
    }
    // The text is empty until the first tick, which comes two seconds after the timer is asked
    // for, and it keeps its last value when the timer is hidden.
    std::string TimeLeft() { return TextOf("/Hud/Timer/Left"); }
    // This panel is on for as long as an interstitial turn lasts, so the tests use it as the sign
    // that a turn has begun or ended.
    GameObject& notice() { return Find("/AdsManager/AdMayAppearPanel"); }
};

// ---------------------------------------------------------------- the selection lists

TEST_F(PlayUITest, EachRowShowsItsJobWithTheShipsStatus) {
    for (const int shipIndex : {0, 1}) {
        const bool passengers = IsPassengerShipIndex(shipIndex);
        SCOPED_TRACE(passengers ? "passenger list" : "cargo list");
        Enter({.ship = shipIndex});
        const std::vector<std::string> names = CatalogueNames(passengers, 1);
        // The states are stored before the job point is entered, because that is when the panel
        // opens and its rows are shown. The keys begin with the ship's name, so they apply to this
        // ship alone.
        prefs().SetInt(ShipName() + names[0] + "IsCompleted", 1);
        prefs().SetInt(ShipName() + names[1] + "IsLocked", 1);
        EnterJobPoint(1);
        ASSERT_TRUE(On(passengers ? "/Hud/PassengerPanel" : "/Hud/CargoPanel"));

        for (int i = 0; i < kRoutesPerPort; ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            const std::string row = RowPath(passengers, i);
            std::string place, coins, distance, load;
            if (passengers) {
                const auto job = DataProvider::GetPort1PassengerJobsDataList()[static_cast<std::size_t>(i)];
                place = job->DestinationName;
                coins = std::to_string(job->JobReward);
                distance = std::to_string(job->TotalDistance) + "NM";
                load = std::to_string(job->TotalPassengers);
            } else {
                const auto job = DataProvider::GetPort1CargoJobsDataList()[static_cast<std::size_t>(i)];
                place = job->DestinationName;
                coins = std::to_string(job->JobReward);
                distance = std::to_string(job->TotalDistance) + "NM";
                load = std::to_string(job->CargoWeight) + "T";
            }
            EXPECT_EQ(TextOf(row + "/Place"), place);
            EXPECT_EQ(TextOf(row + "/Coins"), coins);
            EXPECT_EQ(TextOf(row + "/Distance"), distance);
            EXPECT_EQ(TextOf(row + "/Weight"), load);
            // Only rows 0 and 1 have a key stored. Row 0 reads Completed and row 1, with 1 stored
            // under its IsLocked key, reads Select. The rows from 2 on have no key and read
            // Locked.
            const bool locked = i >= 2;
            const bool completed = i == 0;
            EXPECT_EQ(TextOf(row + "/Status"), locked ? "Locked" : completed ? "Completed" : "Select");
            EXPECT_EQ(On(row + "/Lock"), locked);
            EXPECT_EQ(On(row + "/Done"), completed);
            // The lock must also disable the button, as the label and the icon alone would not
            // stop a tap.
            EXPECT_EQ(Get<Button>(row).interactable, !locked);
        }
        // The first job of port 1 as the player reads it.
        EXPECT_EQ(TextOf(RowPath(passengers, 0) + "/Distance"), "90NM");
        // The loop compares the panel with the same data that it shows, so a change of the data
        // would pass there. These written-out figures would catch it, along with the unit: cargo
        // carries a T, passengers are a plain count.
        EXPECT_EQ(TextOf(RowPath(passengers, 0) + "/Weight"), passengers ? "500" : "15T");
    }
}

TEST_F(PlayUITest, ALockedRowDoesNothingAndACompletedRowCanBeChosenAgain) {
    for (const int shipIndex : {0, 1}) {
        const bool passengers = IsPassengerShipIndex(shipIndex);
        SCOPED_TRACE(passengers ? "passenger list" : "cargo list");
        Enter({.ship = shipIndex});
        const std::vector<std::string> names = CatalogueNames(passengers, 1);
        prefs().SetInt(ShipName() + names[0] + "IsCompleted", 1);
        EnterJobPoint(1);
        const std::string panel = passengers ? "/Hud/PassengerPanel" : "/Hud/CargoPanel";

        std::string why;
        // The click goes through the button itself, as a tap would. The reason is checked as well,
        // so that a refusal for another cause, such as a hidden panel, does not pass for the lock.
        EXPECT_FALSE(Get<Button>(RowPath(passengers, 3)).Click(&why));
        EXPECT_NE(why.find("not interactable"), std::string::npos) << why;
        EXPECT_TRUE(On(panel));
        // A refused click must leave no trace: no job of either kind is selected, and the route of
        // that row stays off.
        EXPECT_FALSE(hud().SelectedCargoJob || hud().SelectedPassengerJob);
        EXPECT_FALSE(On(RoutePath(1, 3)));

        ASSERT_TRUE(Get<Button>(RowPath(passengers, 0)).Click(&why)) << why;
        EXPECT_FALSE(On(panel));
        EXPECT_TRUE(On(RoutePath(1, 0)));
        if (passengers) {
            ASSERT_TRUE(hud().SelectedPassengerJob);
            EXPECT_EQ(hud().SelectedPassengerJob->Name, names[0]);
            EXPECT_TRUE(hud().SelectedPassengerJob->IsCompleted);
        } else {
            ASSERT_TRUE(hud().SelectedCargoJob);
            EXPECT_EQ(hud().SelectedCargoJob->Name, names[0]);
            // Choosing the job again does not clear its completed state; the selected item still
            // carries it.
            EXPECT_TRUE(hud().SelectedCargoJob->IsCompleted);
        }
    }
}

TEST_F(PlayUITest, ChoosingARowSetsTheSelectedAndNextJobsAndClosesThePanel) {
    struct Case {
        int ship;
        int row;
    };
    // The rows cover the start, the middle and the end of the list. Row 5 is the last with a job
    // after it, and row 6 has none.
    for (const Case c :
         {Case{0, 0}, Case{0, 3}, Case{0, 5}, Case{0, 6}, Case{1, 0}, Case{1, 5}, Case{3, 6}}) {
        const bool passengers = IsPassengerShipIndex(c.ship);
        SCOPED_TRACE("ship " + std::to_string(c.ship) + ", row " + std::to_string(c.row));
        Enter({.ship = c.ship});
        EnterJobPoint(1);
        const auto row = static_cast<std::size_t>(c.row);
        if (passengers) {
            const PassengerJobList jobs = *levels().PassengerJobs();
            // The handler is called directly because rows such as 3 are locked without a stored
            // key, and their buttons would refuse a click.
            ui().SelectPassengerJob(c.row);
            EXPECT_EQ(hud().SelectedPassengerJob, jobs[row]);
            // The jobs are compared as pointers, so the HUD must hold the very items of the list.
            // For row 5 of seven, 5 + 1 < 7 gives job 6. For row 6, 7 < 7 is false and nothing
            // follows.
            EXPECT_EQ(hud().NextPassengerJob, row + 1 < jobs.size() ? jobs[row + 1] : nullptr);
            EXPECT_FALSE(hud().SelectedCargoJob);
            EXPECT_FALSE(On("/Hud/PassengerPanel"));
        } else {
            const CargoJobList jobs = *levels().CargoJobs();
            ui().SelectCargoJob(c.row);
            EXPECT_EQ(hud().SelectedCargoJob, jobs[row]);
            EXPECT_EQ(hud().NextCargoJob, row + 1 < jobs.size() ? jobs[row + 1] : nullptr);
            EXPECT_FALSE(hud().SelectedPassengerJob);
            EXPECT_FALSE(On("/Hud/CargoPanel"));
        }
        if (c.row == 6) {
            EXPECT_FALSE(hud().NextCargoJob || hud().NextPassengerJob) << "the last job has none after it";
        }
        EXPECT_TRUE(On(RoutePath(1, c.row))) << "the level manager sets the job up";
    }
}

TEST_F(PlayUITest, TheJobNotificationComesOnFourSecondsAfterTheChoiceForThreeSecondsAlsoWhilePaused) {
    struct Case {
        int ship;
        double timeScale;
    };
    for (const Case c : {Case{0, 1.0}, Case{0, 0.0}, Case{1, 1.0}, Case{1, 0.0}}) {
        const bool passengers = IsPassengerShipIndex(c.ship);
        SCOPED_TRACE(std::string(passengers ? "passenger" : "cargo") + ", time scale " +
                     std::to_string(c.timeScale));
        Enter({.ship = c.ship});
        EnterJobPoint(1);
        const std::string note = passengers ? "/Hud/PassengerNote" : "/Hud/CargoNote";
        const std::string otherNote = passengers ? "/Hud/CargoNote" : "/Hud/PassengerNote";
        // At a time scale of 0 the game stands still while Run goes on. The notification must
        // therefore wait on real time, or it would never appear during a pause.
        engine->clock().timeScale = c.timeScale;
        Select(0);
        // The checks stand just before and at both turning points: off at 3.9 s, on at 4.0, still
        // on at 6.9 and off at 7.0.
        Run(3.9);
        EXPECT_FALSE(On(note));
        Run(0.1);
        EXPECT_TRUE(On(note));
        Run(2.9);
        EXPECT_TRUE(On(note));
        Run(0.1);
        EXPECT_FALSE(On(note));
        // The extra five seconds would reveal a notification that comes back a second time.
        Run(5.0);
        EXPECT_FALSE(On(note));
        EXPECT_FALSE(On(otherNote));
    }
}

TEST_F(PlayUITest, ClosingTheSelectionScrollsBothListsBackAndReleasesTheShipHalfASecondLater) {
    for (const int shipIndex : {0, 1}) {
        SCOPED_TRACE("ship " + std::to_string(shipIndex));
        Enter({.ship = shipIndex});
        EnterJobPoint(1);
        ASSERT_TRUE(Frozen());
        // Both lists are moved as if the player had scrolled them, though only one panel is open,
        // because closing puts both back whatever the kind of ship.
        Find("/Hud/CargoPanel/List").SetLocalPosition({120.0f, -40.0f, 0.0f});
        Find("/Hud/PassengerPanel/List").SetLocalPosition({-300.0f, 10.0f, 0.0f});
        ui().OnJobSelectionCloseClick();
        EXPECT_EQ(Find("/Hud/CargoPanel/List").LocalPosition(), kListRest);
        EXPECT_EQ(Find("/Hud/PassengerPanel/List").LocalPosition(), kListRest);
        EXPECT_FALSE(On("/Hud/CargoPanel"));
        EXPECT_FALSE(On("/Hud/PassengerPanel"));
        EXPECT_FALSE(levels().IsInJob);
        // The ship is still held at 0.4 s and free at 0.5 s, so both a release that is too early
        // and one that is too late would fail.
        Run(0.4);
        EXPECT_TRUE(Frozen());
        Run(0.1);
        EXPECT_TRUE(Released());
        // The job points are switched off once a job is set up, so finding them on in all the
        // ports shows that closing left everything as it was.
        for (int n = 1; n <= kPorts; ++n) {
            EXPECT_TRUE(On(PortPath(n) + "/JobsPoint")) << "no job was set up";
        }
    }
}

// ---------------------------------------------------------------- the job timer

TEST_F(PlayUITest, TheTimerShowsOneSecondAfterItIsAskedForAndCountsDownEverySecond) {
    Enter({.ship = 0});
    RunJobWithTime(350);
    Run(0.9);
    EXPECT_FALSE(On("/Hud/Timer"));
    Run(0.1);  // 1 s
    EXPECT_TRUE(On("/Hud/Timer"));
    // For its first second the panel is on but has no text, because the text is written only at a
    // tick.
    EXPECT_EQ(TimeLeft(), "");
    Run(0.9);
    EXPECT_EQ(TimeLeft(), "");
    Run(0.1);  // 2 s: the first text, one second gone
    EXPECT_EQ(TimeLeft(), "05:49");
    Run(0.9);
    EXPECT_EQ(TimeLeft(), "05:49");
    Run(0.1);
    EXPECT_EQ(TimeLeft(), "05:48");
    // Three seconds have passed, with 348 s showing. After 288 more ticks 348 - 288 = 60 remain,
    // which puts the next check on the change from 01:00 to 00:59.
    Run(288.0);  // 60 s left
    EXPECT_EQ(TimeLeft(), "01:00");
    Run(1.0);
    EXPECT_EQ(TimeLeft(), "00:59");
    EXPECT_TRUE(On("/Hud/Timer"));
}

TEST_F(PlayUITest, TheFirstTimerTextIsTheJobsTimeLessOneSecondForTheShipsKindOfJob) {
    struct Case {
        int ship;
        int jobTime;
        std::string first;
    };
    // The times cover the borders of the format: 61 gives a full minute, 600 drops to 09:59, 11
    // needs a leading zero for the minutes, and 6001 gives 100:00, so the minutes may take three
    // digits.
    const std::vector<Case> cases = {
        {0, 350, "05:49"}, {1, 350, "05:49"}, {0, 61, "01:00"},    {1, 70, "01:09"},
        {0, 600, "09:59"}, {0, 11, "00:10"},  {0, 6001, "100:00"}, {3, 2, "00:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ship " + std::to_string(c.ship) + ", " + std::to_string(c.jobTime) + " s");
        Enter({.ship = c.ship});
        RunJobWithTime(c.jobTime);
        Run(2.0);
        EXPECT_EQ(TimeLeft(), c.first);
        // The fixture's TimerText is held against the written-out texts here, so the other tests
        // can rely on it for their expected values.
        EXPECT_EQ(TimeLeft(), TimerText(c.jobTime - 1));
        EXPECT_FALSE(On("/Hud/TimeUp"));
    }
}

TEST_F(PlayUITest, WhenTheTimeRunsOutTheJobFailsWithTheTimeUpPanel) {
    struct Case {
        int jobTime;
        // This is the job's time plus the one second before the timer shows: 1 + 1 = 2 and 3 + 1 =
        // 4.
        double upAt;  // seconds after the timer is asked for
    };
    for (const Case c : {Case{1, 2.0}, Case{3, 4.0}}) {
        SCOPED_TRACE(std::to_string(c.jobTime) + " s job");
        Enter({.ship = 0});
        EnterJobPoint(1);
        ui().SelectCargoJob(0);
        // The time is changed after the choice but before the timer is asked for three seconds
        // later, so the timer starts from the new value. The selected item exists only once the
        // row has been chosen.
        hud().SelectedCargoJob->JobTime = c.jobTime;
        Run(3.0);  // the ship placed, the timer asked for
        ASSERT_TRUE(levels().IsInJob);
        Run(0.6);
        ASSERT_TRUE(Released());
        // 0.6 s have already gone by and one frame is held back, so the checks that follow see the
        // last frame before the time runs out, and the next frame brings the failure.
        Run(c.upAt - 0.6 - kFrame);
        EXPECT_FALSE(On("/Hud/TimeUp"));
        EXPECT_TRUE(levels().IsInJob);
        EXPECT_FALSE(BigBannerShown());
        // While the job runs no port offers another one. The points come back with the failure, as
        // checked below.
        for (int n = 1; n <= kPorts; ++n) {
            EXPECT_FALSE(On(PortPath(n) + "/JobsPoint"));
        }
        Run(kFrame);
        EXPECT_EQ(TimeLeft(), "00:00");
        EXPECT_FALSE(On("/Hud/Timer"));
        EXPECT_TRUE(On("/Hud/TimeUp"));
        EXPECT_TRUE(BigBannerShown());
        for (int n = 1; n <= kPorts; ++n) {
            EXPECT_TRUE(On(PortPath(n) + "/JobsPoint")) << "port " << n;
        }
        EXPECT_FALSE(levels().IsInJob);
        EXPECT_TRUE(Frozen());
        EXPECT_FALSE(On(RoutePath(1, 0))) << "the job's route is switched off";
        EXPECT_TRUE(notice().activeSelf()) << "an interstitial turn starts";
        Run(10.0);
        // Ten more seconds must not count below zero or bring up a second failure.
        EXPECT_EQ(TimeLeft(), "00:00") << "the timer has ended";
        EXPECT_TRUE(On("/Hud/TimeUp"));

        // Closing this panel also takes down the big banner, and the ship is released half a
        // second later.
        ui().CloseTimeUpPanel();
        EXPECT_FALSE(On("/Hud/TimeUp"));
        EXPECT_FALSE(BigBannerShown());
        Run(0.4);
        EXPECT_TRUE(Frozen());
        Run(0.1);
        EXPECT_TRUE(Released());
    }
}

TEST_F(PlayUITest, TheTimerStopsAtItsNextTickOnceTheJobHasEndedOrTheEngineHasFailed) {
    for (const bool engineFails : {false, true}) {
        SCOPED_TRACE(engineFails ? "engine failed" : "job ended");
        Enter({.ship = 0});
        RunJobWithTime(5);
        // At 2.5 s the first tick has shown 4 and the next is due at 3.0 s, so the change below
        // falls between two ticks.
        Run(2.5);
        ASSERT_EQ(TimeLeft(), TimerText(4));
        if (engineFails) {
            ship().IsEngineFailed = true;
        } else {
            levels().IsInJob = false;
        }
        // The state is looked at only at the tick. The text therefore still goes from 4 to 3
        // before the panel disappears.
        Run(0.5);  // the tick still counts, then the timer stops
        EXPECT_EQ(TimeLeft(), TimerText(3));
        EXPECT_FALSE(On("/Hud/Timer"));
        Run(10.0);
        EXPECT_EQ(TimeLeft(), TimerText(3));
        EXPECT_FALSE(On("/Hud/Timer"));
        EXPECT_FALSE(On("/Hud/TimeUp")) << "stopping is not running out";
        EXPECT_FALSE(BigBannerShown());
        // The timer does not end the job by itself. After an engine failure the job is still
        // running, while in the other case the test ended it.
        EXPECT_EQ(levels().IsInJob, engineFails);
    }
}

TEST_F(PlayUITest, HidingTheTimerStopsItAtOnce) {
    struct Case {
        double hideAt;
        std::string shown;  // the text left showing
    };
    // The three moments are the timer's three stages: before the panel shows, while it is on with
    // no text yet, and after the first tick, when 3 - 1 = 2 is showing.
    for (const Case& c : {Case{0.5, ""}, Case{1.5, ""}, Case{2.5, TimerText(2)}}) {
        SCOPED_TRACE("hidden at " + std::to_string(c.hideAt) + " s");
        Enter({.ship = 0});
        RunJobWithTime(3);
        Run(c.hideAt);
        ui().HideJobTime();
        EXPECT_FALSE(On("/Hud/Timer"));
        // A timer of 3 s would run out at 4 s, so this wait goes well past the point where a timer
        // that was still alive would fail the job.
        Run(10.0);
        EXPECT_FALSE(On("/Hud/Timer"));
        EXPECT_EQ(TimeLeft(), c.shown);
        EXPECT_FALSE(On("/Hud/TimeUp")) << "a hidden timer never runs out";
        EXPECT_TRUE(levels().IsInJob);
    }
}

// ---------------------------------------------------------------- job complete and the doubled reward

TEST_F(PlayUITest, JobCompletePaysTheShipsKindOfRewardAndShowsIt) {
    struct Case {
        int ship;
        int cargoReward;
        int passengerReward;
    };
    // The two rewards differ in each case, so paying or showing the one of the wrong kind could
    // not go unnoticed.
    for (const Case c : {Case{0, 1500, 700}, Case{1, 1500, 700}, Case{2, 0, 900}}) {
        const bool passengers = IsPassengerShipIndex(c.ship);
        SCOPED_TRACE("ship " + std::to_string(c.ship));
        Enter({.ship = c.ship});
        RunJobWithTime(100, c.cargoReward, c.passengerReward);
        const int coins = gm().Currency;
        const int reward = passengers ? c.passengerReward : c.cargoReward;
        // The panel is asked for directly, with no docking before it. The payment, the save and
        // the text all happen within this call, so no time is run before the checks.
        ui().ShowLevelComplete();
        EXPECT_EQ(gm().Currency, coins + reward);
        EXPECT_EQ(SavedInt("Curreny"), coins + reward) << "stored at once";
        EXPECT_EQ(TextOf("/Hud/JobComplete/Reward"), std::to_string(reward));
        EXPECT_TRUE(On("/Hud/JobComplete"));
        EXPECT_TRUE(BigBannerShown());
        EXPECT_TRUE(notice().activeSelf()) << "an interstitial turn starts";
    }
}

TEST_F(PlayUITest, TheDoubleRewardButtonOnlySetsItsPurposeAndAsksForAVideo) {
    Enter({.ship = 0});
    RunJobWithTime(100, 1200);
    ui().ShowLevelComplete();
    // The interstitial must be gone first, or the ad found on screen further down might not be the
    // rewarded one.
    Run(4.0);  // the interstitial turn is over
    ASSERT_FALSE(engine->adNetwork().OnScreen().has_value());
    const int coins = gm().Currency;
    // The other three purposes are set beforehand, so the test shows that the click clears them
    // and does not merely leave them off. A flag left over could make the video pay for something
    // else.
    SetVideoFlag("IsVideoAdCallForParking", true);
    SetVideoFlag("IsVideoAdCallForFuel", true);
    SetVideoFlag("IsVideoAdCallForRescue", true);

    ui().OnDoubleRewardButtonClick();
    EXPECT_TRUE(VideoFlag("IsVideoAdCallForDoubleReward"));
    EXPECT_FALSE(VideoFlag("IsVideoAdCallForParking"));
    EXPECT_FALSE(VideoFlag("IsVideoAdCallForFuel"));
    EXPECT_FALSE(VideoFlag("IsVideoAdCallForRescue"));
    EXPECT_EQ(gm().Currency, coins);
    EXPECT_EQ(TextOf("/Hud/JobComplete/Reward"), "1200");
    // The video comes on screen about a second after the click, so at this point it is showing but
    // has not been watched.
    Run(1.0);
    const auto& shown = engine->adNetwork().OnScreen();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->kind, AdKind::Rewarded);
    EXPECT_EQ(gm().Currency, coins) << "nothing is paid before the video has been watched";
}

TEST_F(PlayUITest, AWatchedVideoDoublesTheJobsRewardOnce) {
    for (const int shipIndex : {0, 1}) {
        SCOPED_TRACE("ship " + std::to_string(shipIndex));
        Enter({.ship = shipIndex});
        RunJobWithTime(100, 1200, 800);
        const int reward = ship().IsPassengerShip ? 800 : 1200;
        // The balance is read before the job pays, so both payments count. On the cargo ship 1200
        // comes with the panel and 1200 more with the video, 2400 in all; on the passenger ship it
        // is 800 twice.
        const int coins = gm().Currency;
        ui().ShowLevelComplete();
        Run(4.0);
        ui().OnDoubleRewardButtonClick();
        Run(1.0 + AdNetwork::kVideoSeconds + 0.5);  // shown after 1 s, watched to its end
        EXPECT_EQ(TextOf("/Hud/JobComplete/Reward"), std::to_string(2 * reward));
        EXPECT_EQ(gm().Currency, coins + 2 * reward) << "the job has paid double in all";
        EXPECT_EQ(SavedInt("Curreny"), coins + 2 * reward);
        // The longer wait would show a reward that is paid out again after the video has closed.
        Run(10.0);
        EXPECT_EQ(gm().Currency, coins + 2 * reward) << "one video pays once";
    }
}

TEST_F(PlayUITest, WithNoVideoToShowTheRewardIsNotDoubled) {
    Enter({.ship = 0});
    engine->adNetwork().SetFill(AdFill::NoFill);
    AdsManager::Instance()->RequestRewardBasedVideo();  // the loaded video is let go; no other comes
    RunJobWithTime(100, 1200);
    ui().ShowLevelComplete();
    Run(4.0);
    // Here the balance is read after the job has paid, so an unchanged value means that the second
    // half never came.
    const int coins = gm().Currency;
    ui().OnDoubleRewardButtonClick();
    Run(3.0);
    EXPECT_TRUE(On("/Hud/NoAd"));
    EXPECT_EQ(TextOf("/Hud/JobComplete/Reward"), "1200");
    EXPECT_EQ(gm().Currency, coins);
    EXPECT_TRUE(On("/Hud/JobComplete"));
}

TEST_F(PlayUITest, TheDoubledRewardShowsTwiceTheRewardAndPaysItOnceMore) {
    for (const int shipIndex : {0, 1}) {
        SCOPED_TRACE("ship " + std::to_string(shipIndex));
        Enter({.ship = shipIndex});
        RunJobWithTime(100, 450, 650);
        const int reward = ship().IsPassengerShip ? 650 : 450;
        const int coins = gm().Currency;
        // ShowLevelComplete is not called here, so this is the second half alone. With a reward of
        // 450 the text reads 900, but only 450 is added, because the first 450 is normally paid
        // when the panel opens.
        ui().GoforDoubleReward();
        EXPECT_EQ(TextOf("/Hud/JobComplete/Reward"), std::to_string(2 * reward));
        EXPECT_EQ(gm().Currency, coins + reward);
        EXPECT_EQ(SavedInt("Curreny"), coins + reward);
    }
}

// ---------------------------------------------------------------- closing the result panels

TEST_F(PlayUITest, ClosingAResultPanelPlaysTheClickAndLeavesTheBigBanner) {
    struct Case {
        std::string panel;
        // Holding the handler as a member pointer lets one body test both panels through the same
        // steps.
        void (PlayUI::*close)();
    };
    for (const Case& c : {Case{"/Hud/JobComplete", &PlayUI::OnJobCompleteCloseClick},
                          Case{"/Hud/JobFail", &PlayUI::OnJobPanelFailCloseClick}}) {
        SCOPED_TRACE(c.panel);
        Enter({.ship = 0});
        Find(c.panel).SetActive(true);
        // The banner is put up by hand, as nothing before this has shown it. It has to outlast the
        // close, unlike with the time-up panel, whose closing takes it down.
        AdsManager::Instance()->ShowBigBanner();
        (ui().*c.close)();
        EXPECT_FALSE(On(c.panel));
        // The sound is looked for only after a frame has run.
        Run(kFrame);
        EXPECT_TRUE(Played("click"));
        EXPECT_TRUE(BigBannerShown());
    }
}

// ---------------------------------------------------------------- the interstitial step

TEST_F(PlayUITest, RepeatedInterstitialTurnsLeaveTheAdManagerAsItWas) {
    Enter({.ship = 0});
    AdsManager* manager = AdsManager::Instance();
    // A turn that left its flag or its panel behind would upset a later one, so the turns are
    // repeated and both are checked before and after the wait.
    for (int turn = 0; turn < 12; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        ui().WaitForAd();
        EXPECT_TRUE(notice().activeSelf());
        // The flag is down while the turn is on and up again once it is over; code waiting on it
        // could go on too early or not at all if it stuck.
        EXPECT_FALSE(manager->MoveOnAfterAd());
        Run(4.0);
        EXPECT_FALSE(notice().activeSelf());
        EXPECT_TRUE(manager->MoveOnAfterAd());
    }
    // Leaving the scene ends the HUD and its routines; the ad manager carries on.
    Enter({.ship = 1});
    // The manager outlives the scene, so entering again must find the same object and must not add
    // a second one with that name.
    EXPECT_EQ(AdsManager::Instance(), manager);
    EXPECT_EQ(engine->world().FindByName("AdsManager").size(), 1u);
}

}  // namespace
}  // namespace qs::test
