// quayside: the game's entry point. Without --driver it runs the game; with it, the automation protocol.

#include <malloc.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/command_line.h"
#include "app/demo.h"
#include "app/desktop_run.h"
#include "app/driver.h"
#include "app/game_app.h"
#include "app/replay_run.h"
#include "app/tour.h"
#include "platform/ads/ad_network.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) {
    g_stop = true;
}

// The game in real time without a window: frames at 60 Hz until quit, a signal or --run-seconds. Ctrl+C
// (SIGINT), SIGTERM and a closed terminal (SIGHUP) all end it the same way: the last save, then exit 0.
// The first frame (the managers' start-up) runs before the game says it is running.
int RunHeadless(qs::GameApp& app, const qs::CommandLine& cl) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, OnSignal);
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    qs::Engine& engine = app.engine();
    if (!cl.runSeconds || *cl.runSeconds > 0) {
        engine.Frame(0.0);
    }
    std::fprintf(stderr, "Quayside %s: running the game headless, without a window (Ctrl+C to stop)\n",
                 QS_VERSION);
    while (!g_stop && !engine.app().QuitRequested()) {
        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - start).count();
        if (cl.runSeconds && elapsed >= *cl.runSeconds) {
            break;
        }
        engine.Frame(std::chrono::duration<double>(now - last).count());
        last = now;
        std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
    }
    std::string why;
    if (!app.Shutdown(&why)) {
        std::fprintf(stderr, "quayside: %s\n", why.c_str());
        return 1;
    }
    std::fprintf(stderr, "Quayside stopped; the game is saved in %s\n", app.dataDir().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Big blocks (frame buffers, a scene file's text) are mapped on their own and given back to the system
    // when freed, so that the game's memory shrinks again after a peak (a higher graphics quality left, a
    // scene loaded) instead of keeping it for the rest of the run.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    std::vector<std::string> args(argv + 1, argv + argc);
    qs::CommandLine cl;
    std::string error;
    if (!qs::ParseCommandLine(args, &cl, &error)) {
        std::fprintf(stderr, "quayside: %s\nTry 'quayside --help' for more information.\n", error.c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(qs::UsageText().c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("quayside %s\n", QS_VERSION);
        return 0;
    }
    // A write beyond a file size limit (ulimit -f) fails like a full disk, instead of ending the game
    // before it can say that it could not save.
    std::signal(SIGXFSZ, SIG_IGN);
    // The tour and the demo play a first launch: on a saved game of their own, unless given one.
    std::filesystem::path tourData;
    // So does a replay checked with --verify: it never touches the player's own.
    if ((cl.tourDir || cl.demo || cl.verify) && !cl.dataDir) {
        std::string pattern = (std::filesystem::temp_directory_path() / "quayside-tour-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "quayside: cannot make a folder for the tour's saved game in %s\n",
                         std::filesystem::temp_directory_path().c_str());
            return 1;
        }
        tourData = pattern;
        cl.dataDir = tourData;
    }
    qs::GameApp app;
    if (!app.Start(cl, qs::RunningProgramPath(argc > 0 ? argv[0] : "quayside"), &error)) {
        std::fprintf(stderr, "quayside: %s\n", error.c_str());
        return 1;
    }
    if (cl.tourDir) {
        const int code = qs::RunTour(app, cl, std::cout);
        app.Shutdown();
        if (!tourData.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(tourData, ec);
        }
        return code;
    }
    if (cl.replayFile && cl.verify) {
        const int code = qs::RunReplayVerify(app, cl, std::cout, std::cerr);
        if (!tourData.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(tourData, ec);
        }
        return code;
    }
    if (cl.replayFile) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            std::signal(signal, OnSignal);
        }
        return qs::RunReplayWindow(app, cl, g_stop);
    }
    if (cl.demo) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            std::signal(signal, OnSignal);
        }
        const int code = qs::RunDemo(app, cl, g_stop, std::cout);
        if (!tourData.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(tourData, ec);
        }
        return code;
    }
    if (cl.driver) {
        // A reader that goes away must not kill the run before the game is saved: a failed write ends it.
        std::signal(SIGPIPE, SIG_IGN);
        std::ios::sync_with_stdio(false);
        if (cl.render && !qs::AttachOffscreenFace(app, cl, &error)) {
            std::fprintf(stderr, "quayside: %s\n", error.c_str());
            app.Shutdown();
            return 1;
        }
        qs::Driver driver(app);
        if (cl.size) {
            driver.SetScreenSize(cl.size->first, cl.size->second);  // the offscreen picture's size too
        }
        driver.SetAdEventSource([&app] { return app.engine().adNetwork().TakeEvents(); });
        qs::AddScreenshotCommand(driver, app.engine());
        return driver.Run(std::cin, std::cout, std::cerr);
    }
    if (cl.headless) {
        return RunHeadless(app, cl);
    }
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, OnSignal);
    }
    return qs::RunDesktop(app, cl, g_stop);
}
