// The HUD's fuel and hull: the starting levels read from the store, the fuel drain and its thresholds,
// the refill panel at a fuel station and with an empty tank (coins, video, close), the engine failure
// and the rescue tow (coins, video, closing the offer).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gameplay/harbour_fixture.h"

namespace qs::test {
namespace {

// Two stores hold the same values, bit for bit (a stored NaN equals itself).
bool SameValues(const PrefMap& a, const PrefMap& b) {
    // The form with both end iterators also returns false when one store has more entries than the
    // other.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        // Checking the held type first makes the std::get below sure to find a float in the second
        // value.
        if (x.first != y.first || x.second.index() != y.second.index()) {
            return false;
        }
        if (const auto* f = std::get_if<float>(&x.second)) {
            // Comparing bytes lets a NaN match itself, which == would refuse; it also tells 0.0
            // from -0.0.
            return std::memcmp(f, &std::get<float>(y.second), sizeof(float)) == 0;
        }
        return x.second == y.second;
    });
}

// Tests here usually store levels, enter the scene, let time run and then compare three places
// that hold the fuel: the bar on the HUD, the live preferences and the saved ones. StoreLevels has
// to come before Enter, because the bars take their starting levels as the scene starts.
class FuelTest : public HarbourTest {
protected:
    // Stores a ship's fuel and hull as a saved game holds them and lets the game manager read them back,
    // as a launch does.
    void StoreLevels(const PrefValue& fuel, const PrefValue& health, int ship = 0) {
        // Ships are counted from zero in code and from one in the keys: ship 0 uses "Ship1Fuel"
        // and "Ship1Health".
        const std::string name = "Ship" + std::to_string(ship + 1);
        for (const auto& [suffix, value] : {std::pair{"Fuel", fuel}, std::pair{"Health", health}}) {
            const std::string key = name + suffix;
            // Writes with the setter for the type the value holds, so a test can plant an int or a
            // string where a float belongs.
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // With if constexpr, the branches for the other types are dropped at compile
                    // time, so SetInt is never asked to take a string.
                    if constexpr (std::is_same_v<T, int32_t>) {
                        prefs().SetInt(key, v);
                    } else if constexpr (std::is_same_v<T, float>) {
                        prefs().SetFloat(key, v);
                    } else {
                        prefs().SetString(key, v);
                    }
                },
                value);
        }
        // Saved before the game manager reads the levels back, which also leaves nothing pending;
        // the starting-level test relies on that when it expects no pending writes after Enter.
        prefs().Save();
        gm().SetShipsLockedStatus();
    }
    // UpdateCurrencyStatus takes a change and not a total: with 300 coins held, SetCoins(200)
    // passes -100.
    void SetCoins(int coins) { gm().UpdateCurrencyStatus(coins - gm().Currency); }
    float Fuel() { return Get<Image>("/Hud/Play/Fuel").fillAmount; }
    float Hull() { return Get<Image>("/Hud/Play/Hull").fillAmount; }
    // Looks at ship 0 only, so a test that uses it must enter with that ship.
    bool EngineRunning() { return Get<ShipPhysics>(ShipPath(0)).IsEngineRunning(); }
    // Reads the live store, including values not yet saved; -1 lies outside the range of a level
    // and so marks an absent key.
    float StoredFuel() { return prefs().GetFloat(ShipName() + "Fuel", -1.0f); }
    // A float as a fresh start would read it from the store (saved), or -1 when absent.
    float SavedFloat(const std::string& key) {
        const PrefMap saved = prefs().ReadSaved();
        const auto it = saved.find(key);
        // A key saved with another type also gives -1, since std::get would throw on it.
        return it != saved.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second)
                                                                              : -1.0f;
    }
    // Sails into the scene's fuel station, as the trigger volume hands it to the ship.
    void EnterFuelStation() { ship().OnTriggerEnter(Find("/FuelStation")); }
    // Wears the hull out: damaging steps as the ship's hard contacts hand them to the HUD.
    void FailTheEngine() {
        // Ends only once damage has failed the engine, so callers store a hull that is nearly worn
        // out. From 0.012 it takes two calls: the first leaves 0.007, the second fails the engine.
        while (!ship().IsEngineFailed) {
            ui().ApplyDamage();
        }
    }
};

// ---------------------------------------------------------------- starting levels

TEST_F(FuelTest, TheBarsStartAtTheStoredLevelsReadSafelyWithEmptyAndWreckedShipsGivenAStartLevel) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        std::string name;
        PrefValue fuel, health;
        float startFuel, startHealth;
    };
    // The two limits differ at 0.01 itself: fuel of 0.01 or less starts at 0.3, while a hull must
    // be below 0.01 to start at 0.5. Levels above 1 are cut to 1. A NaN or a value of the wrong
    // type counts as full, so an int 0 gives a full tank and not an empty one.
    const std::vector<Case> cases = {
        {"full", 1.0f, 1.0f, 1.0f, 1.0f},
        {"half", 0.5f, 0.42f, 0.5f, 0.42f},
        {"just above empty", 0.0101f, 0.0101f, 0.0101f, 0.0101f},
        {"exactly 0.01: an empty tank, a hull still afloat", 0.01f, 0.01f, 0.3f, 0.01f},
        {"empty and wrecked", 0.005f, 0.005f, 0.3f, 0.5f},
        {"zero", 0.0f, 0.0f, 0.3f, 0.5f},
        {"negative", -3.0f, -0.2f, 0.3f, 0.5f},
        {"over full", 2.5f, 7.0f, 1.0f, 1.0f},
        {"not a number", kNaN, kNaN, 1.0f, 1.0f},
        {"infinite", kInf, -kInf, 1.0f, 0.5f},
        {"a string", std::string("lots"), std::string(""), 1.0f, 1.0f},
        {"an int", int32_t{0}, int32_t{1}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreLevels(c.fuel, c.health);
        // Taken after the levels are saved and before the scene starts, so a difference later can
        // only come from the start itself.
        const PrefMap before = prefs().ReadSaved();
        Enter({.ship = 0});
        EXPECT_FLOAT_EQ(Fuel(), c.startFuel);
        EXPECT_FLOAT_EQ(Hull(), c.startHealth);
        EXPECT_TRUE(SameValues(prefs().ReadSaved(), before)) << "the start changes nothing stored";
        EXPECT_TRUE(prefs().Pending().empty());
        Run(2.0);  // the first tick of the drain
        EXPECT_GE(Fuel(), 0.0f);
        EXPECT_LE(Fuel(), 1.0f);
        // A replaced level reaches the store only here: a stored 0.0 shows as 0.3 at the start and
        // is written as 0.2999 by the first tick.
        EXPECT_FLOAT_EQ(StoredFuel(), std::max(c.startFuel - PlayUI::kFuelPerTick, 0.0f))
            << "the drain's first tick writes the level it shows";
    }
}

// ---------------------------------------------------------------- the drain

TEST_F(FuelTest, TheDrainStartsTwoSecondsAfterTheSceneAndTakesATenThousandthEveryTenthOfASecond) {
    Enter({.ship = 0});
    Run(1.9);
    EXPECT_FLOAT_EQ(Fuel(), 1.0f);
    EXPECT_FLOAT_EQ(StoredFuel(), -1.0f) << "nothing stored before the first tick";
    Run(0.1);
    EXPECT_FLOAT_EQ(Fuel(), 0.9999f);
    EXPECT_FLOAT_EQ(SavedFloat(ShipName() + "Fuel"), 0.9999f) << "stored and saved at once";
    // Ten more ticks, at 2.1 to 3.0 s, make eleven in all: 1 - 0.0011 = 0.9989. The tolerance
    // allows for rounding that builds up over repeated float subtraction.
    Run(1.0);
    EXPECT_NEAR(Fuel(), 0.9989f, 1e-6f);
    // The game manager's own copy for the selected ship has to follow the bar.
    EXPECT_FLOAT_EQ(gm().SelectedShip->Fuel, Fuel());

    // Paused, the drain halts with game time.
    Tap("/Hud/Play/PauseButton");
    const float paused = Fuel();
    Run(5.0);
    EXPECT_FLOAT_EQ(Fuel(), paused);
    Tap("/Hud/Pause/Resume");
    Run(0.5);
    EXPECT_NEAR(Fuel(), paused - 5 * PlayUI::kFuelPerTick, 1e-6f);
}

TEST_F(FuelTest, ATankThatRunsEmptyStopsTheShipAtTheRefillPanelWithNoWayToCloseIt) {
    // Ticks at 2.0, 2.1 and 2.2 s leave 0.01015, 0.01005 and 0.00995: the last is empty.
    StoreLevels(0.01025f, 1.0f);
    Enter({.ship = 0});
    Run(2.2);
    EXPECT_NEAR(Fuel(), 0.00995f, 1e-6f);
    EXPECT_FALSE(On("/Hud/Refill")) << "the drain checks the level a tenth of a second after the tick";
    // The ship gets some speed first, so the zero velocity checked below shows that opening the
    // panel stopped it.
    body().SetVelocity({0, 0, 3});
    Run(0.1);
    ASSERT_TRUE(On("/Hud/Refill"));
    EXPECT_NEAR(Fuel(), 0.00995f, 1e-6f);
    EXPECT_FALSE(On("/Hud/Refill/Close"));
    EXPECT_TRUE(Frozen());
    EXPECT_EQ(body().Velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(EngineRunning());
    const float empty = Fuel();
    Run(3.0);
    EXPECT_FLOAT_EQ(Fuel(), empty) << "the drain has stopped";
    // Called directly because the Close button is hidden and cannot be tapped.
    ui().CloseFuelRefillPanel();  // a close that arrives anyway
    Run(1.0);
    EXPECT_TRUE(On("/Hud/Refill")) << "with an empty tank the player has to refill";
    EXPECT_TRUE(Frozen());
    EXPECT_FALSE(EngineRunning());
}

TEST_F(FuelTest, AFuelStationWithFuelLeftOffersTheCloseButtonAndClosingSailsOnWithTheSameFuel) {
    Enter({.ship = 0});
    Run(3.0);
    // After 3 s the tank is a little below full, so a close that wrongly refilled it would show.
    const float before = Fuel();
    EnterFuelStation();
    EXPECT_TRUE(On("/Hud/Refill"));
    EXPECT_TRUE(CanTap("/Hud/Refill/Close"));
    EXPECT_TRUE(Frozen());
    EXPECT_FALSE(EngineRunning());
    Run(2.0);
    EXPECT_FLOAT_EQ(Fuel(), before) << "no drain while the panel is open";

    Tap("/Hud/Refill/Close");
    EXPECT_FALSE(On("/Hud/Refill"));
    EXPECT_TRUE(EngineRunning());
    // The engine starts at once on closing, but the ship is held for another half second.
    EXPECT_TRUE(Frozen());
    Run(0.5);
    EXPECT_TRUE(Released());
    EXPECT_FLOAT_EQ(Fuel(), before);
    // The 2 s delay counts from the close and not from the release: 0.5 + 1.4 = 1.9 s is still too
    // early, and the next 0.1 s brings the first tick.
    Run(1.4);
    EXPECT_FLOAT_EQ(Fuel(), before) << "the drain starts again, after its 2 s";
    Run(0.1);
    EXPECT_FLOAT_EQ(Fuel(), before - PlayUI::kFuelPerTick);
}

TEST_F(FuelTest, RefillingWithCoinsTakesExactlyTwoHundredAndIsRefusedWithFewer) {
    struct Case {
        int coins;
        bool refills;
    };
    // 199 and 200 stand on either side of the price, and 950 shows that only the price is taken,
    // leaving 750.
    for (const Case c : {Case{199, false}, Case{150, false}, Case{200, true}, Case{950, true}}) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins");
        StoreLevels(0.4f, 1.0f);
        Enter({.ship = 0});
        // Set before the panel opens, since its coin button has to show whether they are enough.
        SetCoins(c.coins);
        EnterFuelStation();
        EXPECT_EQ(CanTap("/Hud/Refill/Coins"), c.refills);
        if (c.refills) {
            Tap("/Hud/Refill/Coins");
        } else {
            ui().FillFuelWithCoins();  // a call that arrives anyway
        }
        EXPECT_EQ(gm().Currency, c.refills ? c.coins - 200 : c.coins);
        EXPECT_EQ(SavedInt("Curreny"), gm().Currency);
        EXPECT_EQ(On("/Hud/Refill"), !c.refills);
        EXPECT_FLOAT_EQ(Fuel(), c.refills ? 1.0f : 0.4f);
        if (!c.refills) {
            EXPECT_FALSE(EngineRunning());
            continue;
        }
        EXPECT_FLOAT_EQ(StoredFuel(), 1.0f);
        // StoredFuel reads the live value; this checks that the refill was saved as well.
        EXPECT_EQ(prefs().ReadSaved().at(ShipName() + "Fuel"), PrefValue(1.0f));
        EXPECT_TRUE(EngineRunning());
        Run(0.5);
        EXPECT_TRUE(Released());
        // 0.5 + 1.6 = 2.1 s after the refill, just past the delay before the drain starts again.
        Run(1.6);
        EXPECT_LT(Fuel(), 1.0f) << "the drain runs again";
    }
}

TEST_F(FuelTest, AWatchedVideoRefillsForNothingAndNoVideoLeavesThePanelOpen) {
    for (const bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "a video" : "no video");
        StoreLevels(0.0102f, 1.0f);
        Enter({.ship = 0});
        if (!fill) {
            engine->adNetwork().SetFill(AdFill::NoFill);
            AdsManager::Instance()->RequestRewardBasedVideo();  // the loaded video is let go
        }
        // Ticks at 2.0, 2.1 and 2.2 s bring 0.0102 down to about 0.0099, and the check a tenth of
        // a second later opens the panel, so 2.5 s is enough.
        Run(2.5);
        ASSERT_TRUE(On("/Hud/Refill"));
        const int coins = gm().Currency;
        // A flag left from another offer: tapping this panel's video must clear it, so that the
        // video counts for fuel alone.
        SetVideoFlag("IsVideoAdCallForDoubleReward", true);
        Tap("/Hud/Refill/Video");
        EXPECT_TRUE(VideoFlag("IsVideoAdCallForFuel"));
        EXPECT_FALSE(VideoFlag("IsVideoAdCallForDoubleReward") || VideoFlag("IsVideoAdCallForParking") ||
                     VideoFlag("IsVideoAdCallForRescue"));
        // Looked at this early because the notice goes away after three seconds of play and would
        // be missed after the longer run below.
        Run(2.5);
        EXPECT_EQ(On("/Hud/NoAd"), !fill) << "the no-video notice";
        Run(5.0);  // a video watched to its end, and half a second more
        EXPECT_EQ(gm().Currency, coins);
        EXPECT_EQ(On("/Hud/Refill"), !fill);
        EXPECT_EQ(Fuel() == 1.0f, fill);
        EXPECT_EQ(EngineRunning(), fill);
        // The ship is held for half a second after a refill, which the extra half second of the
        // run above covers.
        EXPECT_EQ(Released(), fill);
    }
}

// ---------------------------------------------------------------- the engine failure and the rescue

TEST_F(FuelTest, AWornOutHullFailsTheEngineShowsTheSosAndStopsTheDrainButLeavesTheShipAfloat) {
    StoreLevels(1.0f, 0.012f);
    Enter({.ship = 0});
    // Long enough for the drain to have begun, so that finding it stopped later means something.
    Run(2.5);
    // Entered before the failure, so the shallows notice is checked with the ship inside that
    // volume.
    ship().OnTriggerEnter(Find("/Shallows"));
    body().SetVelocity({0, 0, 4});
    ui().ApplyDamage();
    // One damaging step takes 0.005 off the hull: 0.012 becomes 0.007.
    EXPECT_NEAR(Hull(), 0.007f, 1e-6f);
    EXPECT_FALSE(ship().IsEngineFailed);
    ui().ApplyDamage();  // 0.007 is worn out
    EXPECT_TRUE(ship().IsEngineFailed);
    EXPECT_FALSE(EngineRunning());
    EXPECT_TRUE(On("/Hud/Sos"));
    EXPECT_FALSE(On("/Hud/Shallows"));
    EXPECT_TRUE(Released()) << "the ship is not frozen: it drifts";
    // The step that fails the engine takes nothing more off the hull, so the bar stays at 0.007.
    EXPECT_NEAR(Hull(), 0.007f, 1e-6f);
    EXPECT_FALSE(On("/Hud/JobFail")) << "no job was running";
    const float fuel = Fuel();
    Run(3.0);
    EXPECT_FLOAT_EQ(Fuel(), fuel) << "no drain while the engine has failed";
}

TEST_F(FuelTest, TheRescueTakesExactlyFiveHundredCoinsAndTowsTheShipToTheNearestPortRepaired) {
    struct Case {
        int coins;
        bool rescued;
    };
    // 499 and 500 stand on either side of the price; 1200 must leave 700.
    for (const Case c : {Case{499, false}, Case{500, true}, Case{1200, true}}) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins");
        StoreLevels(0.7f, 0.02f);
        Enter({.ship = 0, .port = 0});
        Run(2.5);
        // Put close to port 3's start, so the tow has to choose the port from where the ship is
        // now and not from the one it entered with.
        body().Teleport(PortStartPosition(3) + glm::vec3(10, 0, 30), glm::quat(1, 0, 0, 0));
        FailTheEngine();
        SetCoins(c.coins);
        Tap("/Hud/Sos");
        EXPECT_TRUE(On("/Hud/Rescue"));
        EXPECT_EQ(CanTap("/Hud/Rescue/Coins"), c.rescued);
        // Read after the failure, when the drain has stopped, so the rescue is the only thing that
        // could change it before the comparison.
        const float fuel = Fuel();
        if (c.rescued) {
            Tap("/Hud/Rescue/Coins");
        } else {
            ui().RescueWithCoins();  // a call that arrives anyway
        }
        EXPECT_EQ(gm().Currency, c.rescued ? c.coins - 500 : c.coins);
        EXPECT_EQ(ship().IsEngineFailed, !c.rescued);
        EXPECT_EQ(On("/Hud/Rescue"), !c.rescued);
        if (!c.rescued) {
            EXPECT_TRUE(On("/Hud/Sos"));
            continue;
        }
        EXPECT_FLOAT_EQ(Hull(), 1.0f);
        EXPECT_EQ(prefs().ReadSaved().at(ShipName() + "Health"), PrefValue(1.0f));
        EXPECT_FALSE(On("/Hud/Sos")) << "the call for help has been answered";
        // The ship is at the port as soon as the tap returns; no time has to pass.
        EXPECT_TRUE(AtPose(ship().gameObject(), PortStartPosition(3), PortStartRotation(3)));
        EXPECT_TRUE(Frozen());
        EXPECT_FLOAT_EQ(Fuel(), fuel) << "the rescue does not touch the fuel";
        Run(0.5);
        EXPECT_TRUE(Released());
        // Unlike leaving the refill panel, where the engine starts at once, a tow releases the
        // ship after 0.5 s and starts the engine only at 2 s.
        EXPECT_FALSE(EngineRunning());
        Run(1.5);
        EXPECT_TRUE(EngineRunning()) << "started 2 s after the tow";
        EXPECT_LT(Fuel(), fuel) << "and the drain runs again";
    }
}

TEST_F(FuelTest, AWatchedVideoRescuesForNothingAndTheOfferCanBeClosedAndOpenedAgain) {
    StoreLevels(1.0f, 0.02f);
    Enter({.ship = 0, .port = 1});
    Run(0.5);
    FailTheEngine();
    // Both buttons close the offer in the same way, and the SOS button must stay up after each so
    // that it can be opened again.
    for (const std::string close : {"/Hud/Rescue/Close", "/Hud/Rescue/Wait"}) {
        Tap("/Hud/Sos");
        ASSERT_TRUE(On("/Hud/Rescue"));
        Tap(close);
        EXPECT_FALSE(On("/Hud/Rescue"));
        EXPECT_TRUE(ship().IsEngineFailed) << "the ship waits for a rescue";
        EXPECT_TRUE(On("/Hud/Sos"));
    }
    const int coins = gm().Currency;
    Tap("/Hud/Sos");
    Tap("/Hud/Rescue/Video");
    EXPECT_TRUE(VideoFlag("IsVideoAdCallForRescue"));
    EXPECT_FALSE(VideoFlag("IsVideoAdCallForFuel") || VideoFlag("IsVideoAdCallForParking") ||
                 VideoFlag("IsVideoAdCallForDoubleReward"));
    // Half a second past the end of the video, so its reward has been given by the time of the
    // checks.
    Run(1.0 + AdNetwork::kVideoSeconds + 0.5);
    EXPECT_FALSE(ship().IsEngineFailed);
    EXPECT_FLOAT_EQ(Hull(), 1.0f);
    EXPECT_EQ(gm().Currency, coins);
    // The video has to end in the same tow as the coins do, only without the charge.
    EXPECT_TRUE(AtPose(ship().gameObject(), PortStartPosition(2), PortStartRotation(2)));
}

// Fuel does not mend a failed engine: refilled or closed, the refill panel lets the ship drift on with
// its engine off until the rescue.
TEST_F(FuelTest, ARefillWhileTheEngineHasFailedLeavesItFailed) {
    StoreLevels(0.5f, 0.012f);
    Enter({.ship = 0});
    Run(2.5);
    FailTheEngine();
    SetCoins(1000);
    EnterFuelStation();
    ASSERT_TRUE(On("/Hud/Refill"));
    Tap("/Hud/Refill/Coins");
    EXPECT_FLOAT_EQ(Fuel(), 1.0f);
    // Three seconds outlast both the half-second hold and the 2 s delay, so an engine or drain
    // that the refill had restarted would show by now.
    Run(3.0);
    EXPECT_TRUE(Released());
    EXPECT_FALSE(EngineRunning());
    EXPECT_TRUE(ship().IsEngineFailed);
    EXPECT_FLOAT_EQ(Fuel(), 1.0f) << "and the drain waits for the engine";
}

// In a parking level the nearest port is the level's own start.
TEST_F(FuelTest, ARescueInAParkingLevelTowsTheShipBackToTheLevelsStart) {
    StoreLevels(1.0f, 0.012f);
    // The level is counted from one here and the start positions from zero, so level 4 begins at
    // ParkingStartPosition(3).
    Enter({.ship = 0, .parking = true, .level = 4});
    Run(0.5);
    // Moved well away from the start, so that being back at its pose can only be the work of the
    // tow.
    body().Teleport(ParkingStartPosition(3) + glm::vec3(40, 0, 60), glm::quat(1, 0, 0, 0));
    FailTheEngine();
    // Exactly the price of a rescue, so the coin button can be tapped.
    SetCoins(500);
    Tap("/Hud/Sos");
    Tap("/Hud/Rescue/Coins");
    EXPECT_TRUE(AtPose(ship().gameObject(), ParkingStartPosition(3), ParkingStartRotation(3)));
    // The tow must not drop the player out of the parking level.
    EXPECT_TRUE(gm().IsParkingMode);
}

}  // namespace
}  // namespace qs::test
