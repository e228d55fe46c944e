// A parking win's rating from its time and the hull it cost, against the level's thresholds, and how a
// run's time reads on the result panel.

#include <gtest/gtest.h>

#include "gameplay/parking_level_info.h"

namespace qs::test {
namespace {

TEST(ParkingLevelInfoTest, StarsFollowTheTimeAndTheHullLostWithTheThresholdsThemselvesIncluded) {
    ParkingLevelInfo info;
    info.ThreeStarSeconds = 40.0f;
    info.TwoStarSeconds = 70.0f;
    info.ThreeStarHullLoss = 0.0f;
    info.TwoStarHullLoss = 0.05f;
    struct Case {
        double seconds;
        float hullLost;
        int stars;
    };
    for (const Case c : {Case{12.0, 0.0f, 3}, Case{40.0, 0.0f, 3}, Case{40.01, 0.0f, 2}, Case{70.0, 0.05f, 2},
                         Case{70.01, 0.0f, 1}, Case{12.0, 0.005f, 2}, Case{12.0, 0.0501f, 2},
                         Case{12.0, 0.06f, 1}, Case{500.0, 0.9f, 1}}) {
        EXPECT_EQ(info.StarsFor(c.seconds, c.hullLost), c.stars)
            << c.seconds << " s, " << c.hullLost << " hull";
    }
}

TEST(ParkingLevelInfoTest, ARunsTimeReadsInTenthsOfASecondAndInMinutesFromAMinuteOn) {
    EXPECT_EQ(RunTimeText(0.0), "0.0 s");
    EXPECT_EQ(RunTimeText(4.26), "4.3 s");
    EXPECT_EQ(RunTimeText(59.94), "59.9 s");
    EXPECT_EQ(RunTimeText(59.96), "1:00.0");
    EXPECT_EQ(RunTimeText(125.25), "2:05.3");
    EXPECT_EQ(RunTimeText(-3.0), "0.0 s") << "a clock that ran backwards reads as no time";
}

}  // namespace
}  // namespace qs::test
