#pragma once
// The engine's clocks. Game time advances by frame time multiplied by the time scale; real time does
// not. Headless runs move both only when the runner says so.

#include <cstdint>

namespace qs {

struct Clock {
    static constexpr double kFixedStep = 0.02;  // seconds of game time per physics step

    double gameTime = 0.0;           // seconds of game time since start
    double realTime = 0.0;           // seconds of real time since start
    double timeScale = 1.0;          // 0 stops game time (pause)
    double deltaTime = 0.0;          // game seconds of the current frame (kFixedStep inside a fixed step)
    double unscaledDeltaTime = 0.0;  // real seconds of the current frame
    double fixedTime = 0.0;          // game time of the last fixed step
    double fixedAccumulator = 0.0;   // game time not yet covered by fixed steps
    int64_t frameCount = 0;
    int64_t physicsSteps = 0;
    bool inFixedStep = false;
};

}  // namespace qs
