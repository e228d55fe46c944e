// Damage is felt: the ship run into a quay through the physics steps (the driver's `place`, `input`,
// `step`), and what the player gets from each damaging contact: the window's edge and the hull bar flash,
// the camera shakes, one thud a contact (the driver's sound records); the hull bar's colour as it
// empties; and the engine's failure, which sounds, keeps the edge red and says "Engine off" until the
// rescue.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/driver.h"
#include "app/game_app.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Port 1's berth for a job from port 2: alongside the pier, facing the quay 40 m ahead.
constexpr const char* kRamFrom = "/Port2/Job2.2/End";
constexpr const char* kEdge = "/Canvas/PlayUI/DamageFeedback/EdgeFlash";
constexpr const char* kHullFlash = "/Canvas/PlayUI/PlayPanel/HullFlash";

int Count(const std::vector<std::pair<std::string, double>>& sounds, const std::string& clip) {
    int n = 0;
    for (const auto& s : sounds) {
        n += s.first == clip ? 1 : 0;
    }
    return n;
}

// A harbour run of ship 1 at port 1 whose hull starts at `health`.
class Voyage {
public:
    explicit Voyage(double health) {
        CommandLine cl;
        cl.dataDir = data.path();
        cl.assetsDir = GameAssetsDir();
        cl.quiet = true;
        std::string error;
        EXPECT_TRUE(app.Start(cl, "quayside", &error)) << error;
        driver = std::make_unique<Driver>(app);
        Step(0.1);
        Send({{"cmd", "set"}, {"ref", "GameManager.ShipsDataList[0].Health"}, {"value", health}});
        Send({{"cmd", "play"}, {"mode", "harbour"}, {"ship", 0}, {"port", 0}});
        Step(1.5);
        Send({{"cmd", "tap"}, {"handler", "PlayUI.OnSkipTutorialClick"}});
        Send({{"cmd", "events"}});
    }
    Json Send(const Json& request) {
        Json answer = driver->HandleLine(request.dump());
        EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    void Step(double seconds) { Send({{"cmd", "step"}, {"seconds", seconds}}); }
    Json Value(const std::string& ref) { return Send({{"cmd", "get"}, {"ref", ref}})["value"]; }
    bool Visible(const std::string& ref) {
        return Send({{"cmd", "get"}, {"ref", ref}})["object"].value("visible", false);
    }
    int Hits() { return Value("DamageFeedback.Hits").get<int>(); }
    // Full ahead from the berth's place into the quay, in twentieths of a second, until `done`.
    template <class Done>
    bool Ram(Done done, double limit = 20.0) {
        Send({{"cmd", "place"}, {"ref", kRamFrom}});
        Send({{"cmd", "input"}, {"throttle", 1.0}, {"steer", 0.0}});
        for (double t = 0.0; t < limit; t += 0.05) {
            if (done()) {
                return true;
            }
            Step(0.05);
        }
        return done();
    }
    // The clips started since the last look, and their volumes.
    std::vector<std::pair<std::string, double>> Sounds() {
        std::vector<std::pair<std::string, double>> out;
        const Json events = Send({{"cmd", "events"}});
        for (const Json& s : events["sounds"]) {
            out.emplace_back(s["clip"].get<std::string>(), s["volume"].get<double>());
        }
        return out;
    }

private:
    TempDir data;
    GameApp app;
    std::unique_ptr<Driver> driver;
};

TEST(DamageFeelTest, EachHardContactFlashesShakesAndThudsOnce) {
    Voyage v(1.0);
    EXPECT_FALSE(v.Visible(kEdge));
    EXPECT_FALSE(v.Value("Camera.Main.shaking").get<bool>());
    ASSERT_TRUE(v.Ram([&] { return v.Hits() == 1; })) << "the quay was never hit hard";
    EXPECT_LT(v.Value("PlayUI.HealthAmount").get<double>(), 1.0) << "a damaging contact";
    EXPECT_TRUE(v.Visible(kEdge));
    EXPECT_TRUE(v.Visible(kHullFlash));
    EXPECT_TRUE(v.Value("Camera.Main.shaking").get<bool>());
    auto sounds = v.Sounds();
    ASSERT_EQ(Count(sounds, "hit"), 1);
    for (const auto& [clip, volume] : sounds) {
        if (clip == "hit") {
            EXPECT_NEAR(volume, 0.6, 1e-6) << "under the horn and the music's effects, not startling";
        }
    }
    // Pressed on against the quay, it is still the one contact: the flash fades, the shake ends, no more
    // thuds.
    v.Step(1.0);
    EXPECT_EQ(v.Hits(), 1);
    EXPECT_FALSE(v.Visible(kEdge));
    EXPECT_FALSE(v.Visible(kHullFlash));
    EXPECT_FALSE(v.Value("Camera.Main.shaking").get<bool>());
    EXPECT_EQ(Count(v.Sounds(), "hit"), 0);
    // Run in again: a second contact, a second thud.
    ASSERT_TRUE(v.Ram([&] { return v.Hits() == 2; }));
    EXPECT_TRUE(v.Visible(kEdge));
    EXPECT_EQ(Count(v.Sounds(), "hit"), 1);
}

TEST(DamageFeelTest, TheHullBarTurnsFromGreenThroughAmberToRedAsItEmpties) {
    struct Case {
        double health;
        bool red, amber, green;  // r above g by far, both high, g above r by far
    };
    for (const Case c :
         {Case{1.0, false, false, true}, Case{0.5, false, true, false}, Case{0.1, true, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "hull " << c.health);
        Voyage v(c.health);
        const Json colour = v.Value("HudGauges.DamageFillBar.color");
        const double r = colour[0].get<double>();
        const double g = colour[1].get<double>();
        EXPECT_EQ(r > g + 0.4, c.red) << colour.dump();
        EXPECT_EQ(r > 0.8 && g > 0.6, c.amber) << colour.dump();
        EXPECT_EQ(g > r + 0.4, c.green) << colour.dump();
        EXPECT_NEAR(
            v.Send({{"cmd", "get"}, {"ref", "HudGauges.DamageFillBar"}})["object"]["fill"].get<double>(),
            c.health, 1e-6);
    }
}

TEST(DamageFeelTest, TheEnginesFailureSoundsKeepsTheEdgeRedAndSaysSoUntilTheRescue) {
    Voyage v(0.012);  // one hard contact from worn out
    ASSERT_TRUE(v.Ram([&] { return v.Hits() == 1; }));
    EXPECT_FALSE(v.Visible("PlayUI.SosNotification"));
    v.Sounds();
    ASSERT_TRUE(v.Ram([&] { return v.Visible("PlayUI.SosNotification"); }))
        << "the second contact fails the engine";
    v.Step(0.1);
    EXPECT_EQ(Count(v.Sounds(), "enginefail"), 1);
    EXPECT_EQ(v.Send({{"cmd", "get"}, {"ref", "HelmDisplay.SpeedText"}})["object"]["text"], "Engine off");
    // The edge swells and fades with the alarm, and never goes while the engine is dead.
    for (int i = 0; i < 10; ++i) {
        v.Step(0.3);
        EXPECT_TRUE(v.Visible(kEdge)) << "after " << 0.3 * (i + 1) << " s";
    }
    // The rescue: the edge goes, the readout gives the speed again.
    v.Send({{"cmd", "set"}, {"ref", "GameManager.Currency"}, {"value", 1000}});
    v.Send({{"cmd", "tap"}, {"handler", "PlayUI.ShowShipRescuePanel"}});
    v.Send({{"cmd", "tap"}, {"handler", "PlayUI.RescueWithCoins"}});
    v.Step(1.0);
    EXPECT_FALSE(v.Visible("PlayUI.SosNotification"));
    EXPECT_FALSE(v.Visible(kEdge));
    const std::string text = v.Send({{"cmd", "get"}, {"ref", "HelmDisplay.SpeedText"}})["object"]["text"];
    EXPECT_NE(text.find(" kn"), std::string::npos) << text;
}

}  // namespace
}  // namespace qs::test
