// The autopilot's line in the developer overlay: what it reports off and under way, and that the line goes
// with the autopilot; its state as the driver reads and writes it, by the names the driver's notes give.

#include <gtest/gtest.h>

#include "app/ref_path.h"
#include "gameplay/autopilot.h"
#include "platform/engine.h"
#include "platform/ui/developer_readouts.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

TEST(AutopilotReadoutTest, TheOverlayReadsItsStateUntilItGoes) {
    auto engine = MakeEngine();
    GameObject* object = engine->world().CreateObject("Autopilot");
    auto* pilot = object->AddComponent<Autopilot>();
    const DeveloperReadouts& readouts = engine->Shared<DeveloperReadouts>();
    EXPECT_EQ(readouts.Lines(), std::vector<std::string>({"Autopilot: off"}));

    pilot->IsOn = true;
    pilot->State = AutopilotState::GivingWay;
    pilot->Following = "/Port1/Job1/GuidePath";
    pilot->Leg = 3;
    pilot->DistanceToBerth = 412.4f;
    pilot->TargetSpeed = 2.26f;
    pilot->Throttle = 0.5f;
    pilot->Steer = -0.126f;
    EXPECT_EQ(readouts.Lines(),
              std::vector<std::string>({"Autopilot: giving way on /Port1/Job1/GuidePath, leg 3, 412 m to the "
                                        "berth, 2.3 m/s, helm 0.50 / -0.13"}));
    pilot->IsOn = false;  // so that switching it off on the way out has nothing to let go of

    engine->world().Destroy(object);
    engine->Frame(0.02);
    EXPECT_TRUE(readouts.Lines().empty());
}

TEST(AutopilotReadoutTest, EveryStateReadsByItsNameForTheDriverAndTheOverlay) {
    auto engine = MakeEngine();
    GameObject* object = engine->world().CreateObject("Autopilot");
    auto* pilot = object->AddComponent<Autopilot>();
    const DeveloperReadouts& readouts = engine->Shared<DeveloperReadouts>();
    ResolvedRef ref;
    std::string error;
    ASSERT_TRUE(ResolveRef(engine->world(), "Autopilot.State", &ref, &error)) << error;
    ASSERT_NE(ref.field.type, nullptr);
    EXPECT_EQ(ReadJson(ref.field, {}), "off");

    const struct {
        AutopilotState state;
        const char* name;  // as `get Autopilot.State` answers
    } states[] = {
        {AutopilotState::Off, "off"},
        {AutopilotState::Sailing, "sailing"},
        {AutopilotState::Approaching, "approaching"},
        {AutopilotState::GivingWay, "giving way"},
        {AutopilotState::ClearingWay, "clearing a boat's way"},
        {AutopilotState::Holding, "holding"},
        {AutopilotState::Arrived, "arrived"},
        {AutopilotState::LiningUp, "lining up"},
        {AutopilotState::CannotReach, "cannot reach the berth"},
    };
    pilot->IsOn = true;
    pilot->Following = "/Level3/GuidePath";
    for (const auto& s : states) {
        SCOPED_TRACE(s.name);
        pilot->State = s.state;
        EXPECT_EQ(ReadJson(ref.field, {}), s.name);
        ASSERT_EQ(readouts.Lines().size(), 1u);
        EXPECT_EQ(
            readouts.Lines()[0].rfind(std::string("Autopilot: ") + s.name + " on /Level3/GuidePath, ", 0), 0u)
            << readouts.Lines()[0];
    }
    // What `set` writes: one of the names, and nothing else.
    ASSERT_TRUE(WritePlainJson(ref.field, "holding", &error)) << error;
    EXPECT_EQ(pilot->State, AutopilotState::Holding);
    EXPECT_FALSE(WritePlainJson(ref.field, "drifting", &error));
    EXPECT_EQ(error,
              "expected one of \"off\", \"sailing\", \"approaching\", \"giving way\", \"clearing a "
              "boat's way\", \"holding\", \"arrived\", \"lining up\", \"cannot reach the berth\", got "
              "\"drifting\"");
    EXPECT_EQ(pilot->State, AutopilotState::Holding);
    pilot->IsOn = false;
}

}  // namespace
}  // namespace qs::test
