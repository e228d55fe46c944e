// Fuzz target: a replay file, read as --replay, the driver's replay and the ghost read one. Promises
// checked: a file is refused with a reason or taken whole; a file taken holds a run within the game's
// limits (its steps, its helm, its poses and events in step order), and written again it reads back as
// the same run, byte for byte.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "gameplay/replay_file.h"

using qs::fuzz::Expect;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    qs::ReplayRun run;
    std::string error;
    if (!qs::DecodeReplay(bytes, &run, &error)) {
        Expect(!error.empty(), "a file refused without a reason");
        return 0;
    }
    Expect(run.Steps() >= 1 && run.Steps() <= qs::kMaxReplaySteps, "a run of steps beyond the limits");
    Expect(run.keyframes.size() == run.Steps() / qs::kKeyframeSteps, "poses that do not fit the steps");
    for (const qs::ReplayHelm& h : run.helm) {
        Expect(h.throttle >= -1.0f && h.throttle <= 1.0f && h.steer >= -1.0f && h.steer <= 1.0f,
               "a helm outside -1 to 1");
    }
    for (std::size_t i = 0; i < run.events.size(); ++i) {
        Expect(run.events[i].step <= run.Steps(), "an event past the run's end");
        Expect(i == 0 || run.events[i - 1].step <= run.events[i].step, "events out of order");
    }
    Expect(std::isfinite(run.finalPose.position.x) && std::isfinite(run.finalPose.rotation.w),
           "a final pose that is not finite");
    // Written again, the run is the same file (the helm's runs merge as they were written).
    const std::vector<uint8_t> again = qs::EncodeReplay(run);
    qs::ReplayRun back;
    Expect(qs::DecodeReplay(again, &back, &error), "a run taken that does not read back: " + error);
    Expect(qs::EncodeReplay(back) == again, "a run that reads back as another");
    return 0;
}
