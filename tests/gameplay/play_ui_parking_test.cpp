// The HUD's berths: the auto-docking offer in front of a job's berth and its three ways out (coins,
// video, docking by hand), and the parking levels: the win with its reward and the next level opened,
// the loss on a hurdle, the first result being final, replaying and going on to the next level.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gameplay/harbour_fixture.h"

namespace qs::test {
namespace {

// Shortcuts on top of HarbourTest that bring the game to a berth quickly. They call the ship's and
// HUD's handlers directly, so most tests here need neither sailing nor a physics step. The tests
// call Enter themselves, because the ship, the port or the level differs between them.
class ParkingTest : public HarbourTest {
protected:
    // UpdateCurrencyStatus takes a change rather than a new balance, so the difference is passed.
    // With 800 held, SetCoins(500) sends -300.
    void SetCoins(int coins) { gm().UpdateCurrencyStatus(coins - gm().Currency); }
    // A cargo job of port 1 running, its ship sailing into the approach zone in front of the berth.
    void ReachTheApproach(int row = 0) {
        // The job is chosen from the selection panel, and setting it up takes about three seconds,
        // so 3.5 s must pass before the approach zone means anything. An ASSERT that fails here
        // returns from this helper only and not from the calling test, which goes on with its next
        // line.
        EnterJobPoint(1);
        ui().SelectCargoJob(row);
        Run(3.5);
        ASSERT_TRUE(levels().IsInJob);
        ship().OnTriggerEnter(Find("/AutoPark"));
        ASSERT_TRUE(On("/Hud/AutoPark"));
    }
    int Reward(int row = 0) {
        // The reward is read from the job data and not written out, so the tests follow a change
        // of the data. Rows count from 0.
        return DataProvider::GetPort1CargoJobsDataList()[static_cast<std::size_t>(row)]->JobReward;
    }
    void Stays(GameObject& berth, int count) {
        // The calls follow one another with no frame run in between. A stay at the berth is
        // therefore measured in calls and not in clock time, and a result can be checked right
        // after the loop.
        for (int i = 0; i < count; ++i) {
            ship().OnTriggerStay(berth);
        }
    }
    // The level's berth completed, as the ship counts its steps there.
    void HoldTheBerth(int level) { Stays(Find("/Parking/Level" + std::to_string(level) + "/Berth"), 211); }
    // A contact begins with a hurdle, as the physics layer reports it.
    void TouchAHurdle() {
        // The contact is built by hand and handed to the ship at once, so the same rock serves for
        // whichever level is loaded and the result is there when the call returns.
        Contact contact;
        contact.other = &Find("/Rock");
        contact.impulse = glm::vec3(0, 0, 10);
        ship().OnCollisionEnter(contact);
    }
    // Level numbers count from 1. In the parking tests a stored 0 means open, and SavedInt gives
    // -1 for a key that has not been written.
    std::string LockKey(int level) { return "Level" + std::to_string(level) + "IsLocked"; }
};

// ---------------------------------------------------------------- the auto-docking offer

TEST_F(ParkingTest, DockingBoughtWithCoinsTakesExactlyFiveHundredAndIsRefusedWithFewer) {
    struct Case {
        int coins;
        bool docks;
    };
    // The cases lie on both sides of the price: 499 is one coin short, 500 leaves exactly 0, and
    // 2000 leaves 1500.
    for (const Case c : {Case{499, false}, Case{500, true}, Case{2000, true}}) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins");
        // The scene is entered again for each case, because the approach zone is off once it has
        // fired and the job of the last case may have ended.
        Enter({.ship = 0, .port = 0});
        SetCoins(c.coins);
        ReachTheApproach();
        EXPECT_TRUE(Frozen());
        EXPECT_FALSE(On("/AutoPark")) << "the zone fires once";
        EXPECT_EQ(CanTap("/Hud/AutoPark/Coins"), c.docks);
        if (c.docks) {
            Tap("/Hud/AutoPark/Coins");
        } else {
            // The button cannot be tapped with 499 coins, so the handler is called directly. This
            // shows that the handler checks the balance itself and does not rely on the button
            // being disabled.
            ui().OnAutoParkWithCoinsButtonClick();  // a call that arrives anyway
        }
        EXPECT_EQ(gm().Currency, c.docks ? c.coins - 500 : c.coins);
        EXPECT_EQ(On("/Hud/AutoPark"), !c.docks);
        EXPECT_EQ(levels().IsInJob, !c.docks) << "docking begins at once";
        Run(2.6);
        EXPECT_EQ(On("/Hud/JobComplete"), c.docks);
        // The price goes at the tap and the reward comes only with the finished docking. Starting
        // from 500, the balance is 0 after the tap and then exactly the reward.
        EXPECT_EQ(gm().Currency, c.docks ? c.coins - 500 + Reward() : c.coins);
        if (c.docks) {
            // A bought docking has to leave the ship in the same pose as the end of its route. The
            // completion is stored under a key that begins with the ship's name, so it counts for
            // this ship only.
            EXPECT_TRUE(AtPose(ship().gameObject(), RouteEndPosition(1, 0), RouteEndRotation(1, 0)));
            EXPECT_EQ(SavedInt(ShipName() + CatalogueNames(false, 1)[0] + "IsCompleted"), 1);
        } else {
            EXPECT_TRUE(Frozen()) << "the offer still waits";
        }
    }
}

TEST_F(ParkingTest, DockingForAVideoIsFreeAndWithNoVideoTheOfferStaysOpen) {
    for (const bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "a video" : "no video");
        Enter({.ship = 0, .port = 0});
        if (!fill) {
            // Changing the fill does not take away a video that is already loaded. The new request
            // lets that one go, and only then is there nothing to show.
            engine->adNetwork().SetFill(AdFill::NoFill);
            AdsManager::Instance()->RequestRewardBasedVideo();
        }
        // With no coins the coin button is off, and a charge or a payment made by mistake would
        // show in the final balance.
        SetCoins(0);
        ReachTheApproach();
        EXPECT_FALSE(CanTap("/Hud/AutoPark/Coins"));
        Tap("/Hud/AutoPark/Video");
        // The flags record what the video is to pay for once it ends, so exactly one of the four
        // may be set after the tap.
        EXPECT_TRUE(VideoFlag("IsVideoAdCallForParking"));
        EXPECT_FALSE(VideoFlag("IsVideoAdCallForFuel") || VideoFlag("IsVideoAdCallForRescue") ||
                     VideoFlag("IsVideoAdCallForDoubleReward"));
        Run(2.5);
        EXPECT_EQ(On("/Hud/NoAd"), !fill);
        Run(4.0);  // watched to its end, then the docking sequence
        EXPECT_EQ(On("/Hud/AutoPark"), !fill);
        // Without a video the job keeps running behind the open offer, so the player can still
        // take another way out.
        EXPECT_EQ(levels().IsInJob, !fill);
        Run(3.0);
        EXPECT_EQ(On("/Hud/JobComplete"), fill);
        EXPECT_EQ(gm().Currency, fill ? Reward() : 0) << "the video paid for the docking, the job its reward";
    }
}

TEST_F(ParkingTest, DockingByHandReleasesTheShipAndTheBerthThenCompletesTheJob) {
    // Both buttons must behave alike: closing the offer is the same choice as docking by hand.
    for (const std::string button : {"/Hud/AutoPark/Captain", "/Hud/AutoPark/Close"}) {
        SCOPED_TRACE(button);
        Enter({.ship = 0, .port = 0});
        // 800 coins would cover the price of 500, so an unchanged balance really shows that
        // nothing was taken.
        SetCoins(800);
        ReachTheApproach(2);
        Tap(button);
        EXPECT_FALSE(On("/Hud/AutoPark"));
        EXPECT_EQ(gm().Currency, 800) << "nothing is charged";
        // The ship is still held right after the tap and is let go within half a second. Checking
        // both moments would catch a release that comes too early as well as one that never comes.
        EXPECT_TRUE(Frozen());
        Run(0.5);
        EXPECT_TRUE(Released());
        EXPECT_TRUE(levels().IsInJob);
        // This is the berth of the job's own route, for port 1 and row 2. HoldTheBerth would look
        // under the parking levels instead.
        Stays(Find(RoutePath(1, 2) + "/Berth"), 211);
        Run(3.0);
        EXPECT_TRUE(On("/Hud/JobComplete"));
        EXPECT_EQ(gm().Currency, 800 + Reward(2));
    }
}

// A job that runs out of time takes its offer with it; a video watched meanwhile docks nothing.
TEST_F(ParkingTest, AJobThatTimesOutClosesTheOfferAndALateVideoDocksNothing) {
    Enter({.ship = 0, .port = 0});
    ReachTheApproach();
    // The timer was first asked for with the job's own time, so it is asked for again after the
    // change. It waits one second before it shows and then counts two ticks, 1 + 2 = 3 s. The
    // video starts at the same moment and is still playing when the job fails.
    hud().SelectedCargoJob->JobTime = 2;  // times out 3 s from now
    ui().ShowJobTime();
    Tap("/Hud/AutoPark/Video");
    Run(3.5);
    EXPECT_TRUE(On("/Hud/TimeUp"));
    EXPECT_FALSE(On("/Hud/AutoPark"));
    EXPECT_FALSE(levels().IsInJob);
    // The balance is read after the failure, so the check further down covers only what the late
    // video might pay.
    const int coins = gm().Currency;
    Run(6.0);  // the video ends and pays out
    EXPECT_FALSE(On("/Fade")) << "no docking sequence";
    EXPECT_FALSE(On("/Hud/JobComplete"));
    EXPECT_EQ(gm().Currency, coins);
    EXPECT_EQ(SavedInt(ShipName() + CatalogueNames(false, 1)[0] + "IsCompleted"), -1);
}

// ---------------------------------------------------------------- parking levels

TEST_F(ParkingTest, WinningALevelPaysItsRewardOpensTheNextAndStopsTime) {
    struct Case {
        int level;
        int reward;
        bool opensNext;
    };
    // Levels 14 and 15 cover the end of the list: 14 still opens a level, while 15 is the last and
    // opens none, so its Next button stays hidden.
    for (const Case c : {Case{1, 200, true}, Case{4, 250, true}, Case{14, 350, true}, Case{15, 350, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Enter({.ship = 0, .parking = true, .level = c.level});
        Run(0.5);
        const int coins = gm().Currency;
        // The result arrives within the last of these calls. No frame is run before the checks,
        // and time stands still afterwards.
        HoldTheBerth(c.level);
        EXPECT_TRUE(On("/Hud/Won"));
        EXPECT_TRUE(BigBannerShown());
        EXPECT_EQ(TextOf("/Hud/Won/Reward"), std::to_string(c.reward));
        EXPECT_EQ(gm().Currency, coins + c.reward);
        EXPECT_EQ(SavedInt("Curreny"), coins + c.reward);
        EXPECT_TRUE(gm().IsGameEnded);
        EXPECT_EQ(engine->clock().timeScale, 0.0);
        EXPECT_TRUE(Find("/AdsManager/AdMayAppearPanel").activeSelf()) << "an interstitial turn";
        EXPECT_EQ(On("/Hud/Won/Next"), c.opensNext);
        const std::vector<std::string> log = LogLines();
        // The line is logged when a lock key is written, so its count shows that the key was
        // written once, or not at all after level 15.
        EXPECT_EQ(std::count(log.begin(), log.end(), "Unlocked"), c.opensNext ? 1 : 0);
        if (c.opensNext) {
            EXPECT_EQ(SavedInt(LockKey(c.level + 1)), 0);
            // The list counts from 0 and levels from 1, so index c.level is the level after the
            // one won: after level 4, index 4 holds level 5.
            EXPECT_FALSE(gm().ParkingLevelsDataList[static_cast<std::size_t>(c.level)]->IsLocked);
        }
        // No other level may be opened by the win. After level 4 only the key of level 5 is left
        // out. After level 15 the number left out would be 16, so all keys from 2 to 15 are
        // checked.
        for (int other = 2; other <= 15; ++other) {
            if (other != c.level + 1) {
                EXPECT_EQ(SavedInt(LockKey(other)), -1) << "level " << other;
            }
        }
        if (c.opensNext) {  // locked again for the next case
            // The flag in the list and the stored key are two copies of one state, and both have
            // to be put back. Otherwise the key of level 2, written in the first case, would still
            // read 0 in the next case, where the loop above expects -1.
            gm().ParkingLevelsDataList[static_cast<std::size_t>(c.level)]->IsLocked = true;
            prefs().DeleteKey(LockKey(c.level + 1));
            prefs().Save();
        }
    }
}

TEST_F(ParkingTest, WinningALevelWhoseSuccessorIsOpenWritesNoKeyButSavesAndMarksItOpen) {
    // The key is stored before the scene is entered and the list entry is locked again afterwards,
    // so the two disagree. Index 2 is level 3, the one after the level being won.
    prefs().SetInt(LockKey(3), 0);
    prefs().Save();
    Enter({.ship = 0, .parking = true, .level = 2});
    gm().ParkingLevelsDataList[2]->IsLocked = true;  // as a list read before it was opened
    HoldTheBerth(2);
    EXPECT_FALSE(gm().ParkingLevelsDataList[2]->IsLocked);
    EXPECT_EQ(SavedInt(LockKey(3)), 0);
    const std::vector<std::string> log = LogLines();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Unlocked"), 0) << "no key written, so no line";
    // The reward still has to reach the save even though no lock key is written, so nothing may be
    // left waiting.
    EXPECT_TRUE(prefs().Pending().empty()) << "saved";
}

TEST_F(ParkingTest, TouchingAHurdleUnderPhysicsLosesTheLevelAndPaysNothing) {
    Enter({.ship = 0, .parking = true, .level = 3});
    Run(0.5);
    // The ship sails into the reef.
    body().Teleport(Find("/Reef").Position() - glm::vec3(0, 0, 15), glm::quat(1, 0, 0, 0));
    // The ship starts 15 units short of the reef on the z axis and moves along +z, so the contact
    // comes from the physics steps and not from a call made by the test.
    body().SetVelocity({0, 0, 4});
    const int coins = gm().Currency;
    // The loop ends with the step that brings up the panel. The limit of 100 steps keeps a missed
    // contact from looping forever, and the check after it then prints where the ship was and how
    // fast it moved.
    for (int i = 0; i < 100 && !On("/Hud/Lost"); ++i) {
        StepPhysics(1);
    }
    EXPECT_TRUE(On("/Hud/Lost")) << ship().gameObject().Position().z << " v " << body().Velocity().z;
    EXPECT_TRUE(BigBannerShown());
    EXPECT_TRUE(gm().IsGameEnded);
    EXPECT_EQ(engine->clock().timeScale, 0.0);
    EXPECT_EQ(gm().Currency, coins);
    EXPECT_EQ(SavedInt("Curreny"), coins);
    EXPECT_EQ(SavedInt(LockKey(4)), -1) << "nothing opened";
    EXPECT_FALSE(On("/Hud/Won"));
}

TEST_F(ParkingTest, TheFirstResultIsFinal) {
    for (const bool wonFirst : {false, true}) {
        SCOPED_TRACE(wonFirst ? "won, then a hurdle" : "lost, then the berth");
        Enter({.ship = 0, .parking = true, .level = 5});
        Run(0.5);
        const int coins = gm().Currency;
        if (wonFirst) {
            HoldTheBerth(5);
            // The first result has put up the big banner. It is taken down by hand, so a banner
            // seen at the end can only come from a second result.
            AdsManager::Instance()->HideBigBanner();
            TouchAHurdle();
            EXPECT_FALSE(On("/Hud/Lost"));
            // Level 5 pays 300 once, and the hurdle touched afterwards takes nothing back.
            EXPECT_EQ(gm().Currency, coins + 300);
        } else {
            TouchAHurdle();
            AdsManager::Instance()->HideBigBanner();
            HoldTheBerth(5);
            EXPECT_FALSE(On("/Hud/Won"));
            EXPECT_EQ(gm().Currency, coins) << "a berth after the loss pays nothing";
            EXPECT_EQ(SavedInt(LockKey(6)), -1);
        }
        EXPECT_FALSE(BigBannerShown()) << "no second result";
        // Paused and resumed from the result, time stays stopped until the scene is left.
        Tap("/Hud/Play/PauseButton");
        Tap("/Hud/Pause/Resume");
        EXPECT_EQ(engine->clock().timeScale, 0.0);
    }
}

TEST_F(ParkingTest, ReplayStartsTheSameLevelAfreshAfterAWinOrALoss) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "after a win" : "after a loss");
        Enter({.ship = 0, .parking = true, .level = 6});
        Run(0.5);
        if (won) {
            HoldTheBerth(6);
        } else {
            TouchAHurdle();
        }
        Tap(won ? "/Hud/Won/Replay" : "/Hud/Lost/Replay");
        EXPECT_FALSE(BigBannerShown());
        // The tap only asks for the load. Until this frame has ended the old scene is still the
        // current one, and the checks below would read it.
        engine->Frame(1.0 / 60.0);  // the scene is loaded again at the end of the frame
        ASSERT_EQ(engine->SceneName(), "GamePlay");
        // A frame of no length lets the new scene get going without moving the ship or the clock
        // before they are checked.
        engine->Frame(0.0);
        EXPECT_EQ(gm().SelectedLevel->Id, 6);
        // The result stopped the clock, which belongs to the engine and outlives the scene, so the
        // new start has to set it going again.
        EXPECT_EQ(engine->clock().timeScale, 1.0);
        EXPECT_FALSE(gm().IsGameEnded);
        EXPECT_TRUE(On("/Parking/Level6"));
        EXPECT_FALSE(On("/Hud/Won"));
        EXPECT_FALSE(On("/Hud/Lost"));
        // Start poses count from 0, so level 6 starts at index 5.
        EXPECT_TRUE(AtPose(ship().gameObject(), ParkingStartPosition(5), ParkingStartRotation(5)));
        EXPECT_FALSE(ship().IsParked);
    }
}

TEST_F(ParkingTest, TheNextLevelButtonPlaysTheLevelJustOpened) {
    Enter({.ship = 0, .parking = true, .level = 7});
    Run(0.5);
    HoldTheBerth(7);
    ASSERT_TRUE(CanTap("/Hud/Won/Next"));
    Tap("/Hud/Won/Next");
    engine->Frame(1.0 / 60.0);
    engine->Frame(0.0);
    // The choice of level must survive the load: winning 7 selects 8, whose start pose is at index
    // 7.
    EXPECT_EQ(gm().SelectedLevel->Id, 8);
    EXPECT_TRUE(On("/Parking/Level8"));
    EXPECT_FALSE(On("/Parking/Level7"));
    EXPECT_TRUE(AtPose(ship().gameObject(), ParkingStartPosition(7), ParkingStartRotation(7)));
    EXPECT_EQ(engine->clock().timeScale, 1.0);

    ui().OnParkingNextLevelClick();  // before the level has ended: nothing
    // A load that had been asked for would be carried out at the end of this frame, so an
    // unchanged level with no load pending shows that the call was ignored.
    engine->Frame(1.0 / 60.0);
    EXPECT_EQ(gm().SelectedLevel->Id, 8);
    EXPECT_FALSE(engine->SceneLoadPending());
}

}  // namespace
}  // namespace qs::test
