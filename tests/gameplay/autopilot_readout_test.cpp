// The autopilot's line in the developer overlay: what it reports off and under way, and that the line goes
// with the autopilot.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qs::test
