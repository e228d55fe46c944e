// The HUD as panels of their own: a rewarded video buys the one service it was asked for, through the
// ad manager and its network; the request flags the driver reads and writes are views of that one
// purpose; a new scene starts from a clear shared state and hears only its own panels; and a panel that
// goes takes its connections and its routines with it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gameplay/harbour_fixture.h"

namespace qs::test {
namespace {

constexpr const char* kFlags[] = {"IsVideoAdCallForParking", "IsVideoAdCallForFuel", "IsVideoAdCallForRescue",
                                  "IsVideoAdCallForDoubleReward"};

class HudPanelsTest : public HarbourTest {
protected:
    float Fuel() { return Get<Image>("/Hud/Play/Fuel").fillAmount; }
    float Hull() { return Get<Image>("/Hud/Play/Hull").fillAmount; }
    std::string Reward() { return TextOf("/Hud/JobComplete/Reward"); }
    // A cargo job of port 1 under way, paying `reward`, with a long time.
    void RunCargoJob(int reward) {
        auto job = std::make_shared<CargoJobItem>(*DataProvider::GetPort1CargoJobsDataList()[0]);
        job->JobReward = reward;
        job->JobTime = 5000;
        hud().SelectedCargoJob = job;
        levels().IsInJob = true;
    }
    // The flags that read true, by name.
    std::vector<std::string> FlagsSet() {
        std::vector<std::string> set;
        for (const char* flag : kFlags) {
            if (VideoFlag(flag)) {
                set.emplace_back(flag);
            }
        }
        return set;
    }
    void WatchTheVideo() { Run(1.0 + AdNetwork::kVideoSeconds + 0.5); }
};

// All four offers are open, each with something to show if it ran: the job under way at its docking
// offer, a drained tank at the refill panel, a worn hull at the rescue, the reward on show (the rescue's
// without the refill offer, behind which it is not offered). The video asked for by one offer's button
// buys that service and no other.
TEST_F(HudPanelsTest, AWatchedVideoBuysOnlyTheServiceItsButtonAskedFor) {
    struct Case {
        std::string button;
        std::string flag;
        bool docks, refills, rescues, doubles;
    };
    const std::vector<Case> cases = {
        {"/Hud/AutoPark/Video", "IsVideoAdCallForParking", true, false, false, false},
        {"/Hud/Refill/Video", "IsVideoAdCallForFuel", false, true, false, false},
        {"/Hud/Rescue/Video", "IsVideoAdCallForRescue", false, false, true, false},
        {"/Hud/JobComplete/Double", "IsVideoAdCallForDoubleReward", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Enter({.ship = 0});
        Run(3.0);  // the drain has begun
        RunCargoJob(700);
        for (int i = 0; i < 10; ++i) {
            ui().ApplyDamage();
        }
        ui().ShowParkingOptions();
        if (!c.rescues) {
            ui().ShowFuelRefillPanel();
        }
        ui().ShowShipRescuePanel();
        ui().ShowLevelComplete();
        Run(4.0);  // the interstitial turn is over
        const float fuel = Fuel();
        const float hull = Hull();
        ASSERT_LT(fuel, 1.0f);
        ASSERT_LT(hull, 1.0f);
        ASSERT_EQ(Reward(), "700");

        Tap(c.button);
        EXPECT_EQ(FlagsSet(), std::vector<std::string>{c.flag});
        WatchTheVideo();
        EXPECT_EQ(!levels().IsInJob, c.docks) << "the harbour pilot docks the ship";
        EXPECT_EQ(Fuel() == 1.0f, c.refills);
        EXPECT_EQ(Hull() == 1.0f, c.rescues);
        EXPECT_EQ(Reward() == "1400", c.doubles);
    }
}

TEST_F(HudPanelsTest, TheRequestFlagsReadAndWriteTheOnePurposeOfTheVideo) {
    Enter({.ship = 0});
    EXPECT_TRUE(FlagsSet().empty()) << "a scene starts with no video asked for";
    struct Step {
        std::string flag;
        bool value;
        RewardedService purpose;  // what the video is then for
    };
    const std::vector<Step> steps = {
        {"IsVideoAdCallForFuel", true, RewardedService::FuelRefill},
        {"IsVideoAdCallForRescue", true, RewardedService::Rescue},  // a flag set names the purpose alone
        {"IsVideoAdCallForFuel", false, RewardedService::Rescue},   // clearing another flag changes nothing
        {"IsVideoAdCallForRescue", false, RewardedService::None},   // clearing the purpose's own clears it
        {"IsVideoAdCallForDoubleReward", true, RewardedService::DoubleReward},
        {"IsVideoAdCallForParking", true, RewardedService::AutoParking},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.flag + " = " + (s.value ? "true" : "false"));
        SetVideoFlag(s.flag, s.value);
        EXPECT_EQ(hud().VideoPurpose, s.purpose);
        const std::string named = s.purpose == RewardedService::AutoParking  ? "IsVideoAdCallForParking"
                                  : s.purpose == RewardedService::FuelRefill ? "IsVideoAdCallForFuel"
                                  : s.purpose == RewardedService::Rescue     ? "IsVideoAdCallForRescue"
                                  : s.purpose == RewardedService::DoubleReward
                                      ? "IsVideoAdCallForDoubleReward"
                                      : "";
        EXPECT_EQ(FlagsSet(), named.empty() ? std::vector<std::string>{} : std::vector<std::string>{named});
    }
    // A value that is not a boolean is refused and leaves the purpose as it was.
    const FieldInfo* f = ui().GetClass().fields.FindField("IsVideoAdCallForFuel");
    ASSERT_NE(f, nullptr);
    std::string error;
    EXPECT_FALSE(WritePlainJson(FieldRef{f->type, f->address(&ui())}, 1, &error));
    EXPECT_EQ(error, "expected true or false, got 1");
    EXPECT_EQ(hud().VideoPurpose, RewardedService::AutoParking);
}

TEST_F(HudPanelsTest, ANewSceneStartsClearAndOnlyItsOwnPanelsHearTheVideo) {
    Enter({.ship = 0});
    EnterJobPoint(1);
    ui().SelectCargoJob(0);
    ASSERT_TRUE(hud().SelectedCargoJob && hud().NextCargoJob);
    SetVideoFlag("IsVideoAdCallForFuel", true);
    ASSERT_EQ(hud().VideoPurpose, RewardedService::FuelRefill);

    Enter({.ship = 0});
    EXPECT_FALSE(hud().SelectedCargoJob || hud().SelectedPassengerJob || hud().NextCargoJob ||
                 hud().NextPassengerJob);
    EXPECT_EQ(hud().VideoPurpose, RewardedService::None);
    EXPECT_EQ(hud().FuelAmount, 1.0f) << "the new scene's tank, from the store";

    // The reward doubled once: the first scene's panels are gone with their connections.
    RunCargoJob(300);
    const int coins = gm().Currency;
    ui().ShowLevelComplete();
    Run(4.0);
    Tap("/Hud/JobComplete/Double");
    WatchTheVideo();
    EXPECT_EQ(Reward(), "600");
    EXPECT_EQ(gm().Currency, coins + 600);
}

TEST_F(HudPanelsTest, APanelThatGoesTakesItsConnectionsAndItsRoutinesWithIt) {
    Enter({.ship = 0});
    Run(3.0);  // the drain runs, on the refill panel
    engine->world().Destroy(&Find("/Hud/Refill"));
    engine->Frame(0.0);
    const float fuel = Fuel();
    Run(2.0);
    EXPECT_EQ(Fuel(), fuel) << "the drain went with its panel";

    // The events it heard still reach the panels that are left, and nothing calls the one gone.
    while (!ship().IsEngineFailed) {
        ui().ApplyDamage();
    }
    EXPECT_TRUE(On("/Hud/Sos"));
    gm().UpdateCurrencyStatus(1000);
    ui().ShowShipRescuePanel();
    ui().RescueWithCoins();  // the tow raises ShipRescued, which the refill panel heard
    EXPECT_FALSE(On("/Hud/Sos"));
    EXPECT_EQ(Hull(), 1.0f);
    SetVideoFlag("IsVideoAdCallForFuel", true);
    AdsManager::Instance()->ShowRewardedVideoAd();
    WatchTheVideo();
    EXPECT_EQ(Fuel(), fuel) << "no refill without its panel";

    // Its operations and fields answer as nothing there.
    ui().ShowFuelRefillPanel();
    ui().FillFuelWithCoins();
    const FieldInfo* f = ui().GetClass().fields.FindField("FuelRefillPanel");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadJson(FieldRef{f->type, f->address(&ui())}, nullptr), Json(nullptr));
    const FieldInfo* button = ui().GetClass().fields.FindField("FuelRefillWithCoinsButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(ReadJson(FieldRef{button->type, button->address(&ui())}, nullptr), Json(nullptr));
}

}  // namespace
}  // namespace qs::test
