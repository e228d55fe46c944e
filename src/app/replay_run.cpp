#include "app/replay_run.h"

#include <cstdio>
#include <iostream>
#include <ostream>

#include "app/desktop_run.h"
#include "gameplay/run_recorder.h"
#include "platform/engine.h"

namespace qs {

namespace {

// Start-up (the first frame), then the file read and its playback asked for; 0 or the exit code.
int Begin(GameApp& app, const CommandLine& cl, ReplayRun* run, std::ostream& err) {
    Engine& engine = app.engine();
    engine.Frame(0.0);
    std::string error;
    if (!ReadReplayFile(*cl.replayFile, GameBuildId(engine.options().assetsDir), run, &error)) {
        err << "quayside: " << error << "\n";
        return kBadReplayExitCode;
    }
    if (!StartPlayback(engine, *run, &error)) {
        err << "quayside: the replay " << cl.replayFile->string() << " was refused: " << error << "\n";
        return kBadReplayExitCode;
    }
    return 0;
}

}  // namespace

int RunReplayVerify(GameApp& app, const CommandLine& cl, std::ostream& out, std::ostream& err) {
    ReplayRun run;
    if (const int code = Begin(app, cl, &run, err); code != 0) {
        app.Shutdown();
        return code;
    }
    Engine& engine = app.engine();
    const ReplayHub& hub = engine.Shared<ReplayHub>();
    // Frames of eight physics steps, as fast as they go; a job's set-up before its run (the fade, the
    // boarding) and a minute past the recording's end at most.
    const int64_t limit = static_cast<int64_t>(run.Steps()) + 60 * 50 + 30 * 50;
    const int64_t start = engine.clock().physicsSteps;
    while (!hub.outcome.ended && engine.LoadFailure() == nullptr &&
           engine.clock().physicsSteps - start < limit) {
        engine.Frame(8 * kReplayStepSeconds);
        if (engine.clock().timeScale <= 0.0 && !hub.outcome.ended) {
            engine.clock().timeScale = 1.0;  // a panel that stops the game (a refill) would hold it for ever
        }
    }
    int code = 0;
    if (!hub.outcome.ended) {
        out << "no result: the run came to no result within " << (limit * kReplayStepSeconds)
            << " s; recorded " << DescribeReplayResult(run.won, run.Seconds(), run.finalPose) << "\n";
        code = kReplayMismatchExitCode;
    } else {
        out << DescribeReplayResult(hub.outcome.won, hub.outcome.steps * kReplayStepSeconds, hub.outcome.pose)
            << "\n";
        if (!hub.outcome.matched) {
            err << "quayside: the replay did not end as recorded: " << hub.outcome.report << "\n";
            code = kReplayMismatchExitCode;
        }
    }
    out.flush();
    app.Shutdown();
    return code;
}

int RunReplayWindow(GameApp& app, const CommandLine& cl, const std::atomic<bool>& stop) {
    ReplayRun run;
    if (const int code = Begin(app, cl, &run, std::cerr); code != 0) {
        app.Shutdown();
        return code;
    }
    return RunDesktop(app, cl, stop);
}

}  // namespace qs
