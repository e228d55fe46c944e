#pragma once
// The engine's clocks. Game time advances by frame time multiplied by the time scale; real time does
// not. Headless runs move both only when the runner says so.
//
// Time is kept in whole ticks of 1/6,000,000,000 s, in which a 1/60 s frame, a 0.02 s physics step and a
// nanosecond are all whole numbers, so that long runs stay exact: after 7200 s of 1/60 s frames the
// clocks read exactly 7200 s and exactly 360,000 physics steps have run. The seconds fields are worked
// out from the ticks after every change (an int64 of ticks lasts about 48 years).

#include <cmath>
#include <cstdint>

namespace qs {

struct Clock {
    static constexpr int64_t kTicksPerSecond = 6'000'000'000;
    static constexpr int64_t kFixedStepTicks = kTicksPerSecond / 50;  // 0.02 s
    static constexpr double kFixedStep = 0.02;                        // seconds of game time per physics step

    // Seconds to the nearest tick (negative and non-finite values are 0; beyond a year is a year).
    static int64_t ToTicks(double seconds) {
        if (!(seconds > 0.0) || !std::isfinite(seconds)) {
            return 0;
        }
        constexpr double kMax = 366.0 * 86400.0;
        return static_cast<int64_t>(
            std::llround(std::fmin(seconds, kMax) * static_cast<double>(kTicksPerSecond)));
    }
    static double ToSeconds(int64_t ticks) {
        // Whole seconds and the rest apart, so that whole seconds stay exact in a double.
        return static_cast<double>(ticks / kTicksPerSecond) +
               static_cast<double>(ticks % kTicksPerSecond) / static_cast<double>(kTicksPerSecond);
    }

    int64_t gameTicks = 0;         // game time since start
    int64_t realTicks = 0;         // real time since start
    int64_t accumulatorTicks = 0;  // game time not yet covered by fixed steps

    double gameTime = 0.0;           // seconds of game time since start (from gameTicks)
    double realTime = 0.0;           // seconds of real time since start (from realTicks)
    double timeScale = 1.0;          // 0 stops game time (pause)
    double deltaTime = 0.0;          // game seconds of the current frame (kFixedStep inside a fixed step)
    double unscaledDeltaTime = 0.0;  // real seconds of the current frame
    double fixedTime = 0.0;          // game time of the last fixed step (physicsSteps * kFixedStep)
    int64_t frameCount = 0;
    int64_t physicsSteps = 0;
    bool inFixedStep = false;
};

}  // namespace qs
