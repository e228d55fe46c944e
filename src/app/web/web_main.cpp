// quayside in the browser, for now without a face: the game started as the desktop program starts it.
// The assets are preloaded at /assets; the saved game is kept in /save, in memory only until the store's
// sync to IndexedDB exists (docs/architecture.md, "The web build").
//
// Two ways to run, chosen by the page (tools/web/site/index.html):
//   - the game in real time, a frame per animation frame of the browser, each scene it reaches logged;
//   - with --driver, the automation protocol (docs/driver.md): no frames of its own, both clocks
//     simulated, one request line in and one answer line out through the page's
//     window.quayside.driver(line).

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/driver.h"
#include "app/game_app.h"
#include "platform/browser/page.h"

namespace {

struct WebRun {
    qs::GameApp app;
    std::unique_ptr<qs::Driver> driver;
    double lastSeconds = 0.0;
    std::string scene;
};

void ReportScene(WebRun& run) {
    const std::string& scene = run.app.engine().SceneName();
    if (scene != run.scene) {
        run.scene = scene;
        std::printf("Quayside %s: scene %s\n", QS_VERSION, scene.c_str());
    }
}

bool Fail(const std::string& message) {
    std::fprintf(stderr, "quayside: %s\n", message.c_str());
    qs::ReportPageFailure(message);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args{"--assets", "/assets", "--data-dir", "/save"};
    args.insert(args.end(), argv + 1, argv + argc);
    qs::CommandLine cl;
    std::string error;
    if (!qs::ParseCommandLine(args, &cl, &error)) {
        Fail(error);
        return 2;
    }
    // The browser keeps calling the frames and the line handler after main returns: the run lives as
    // long as the page.
    auto* run = new WebRun;
    if (!run->app.Start(cl, "/quayside", &error)) {
        Fail(error);
        return 1;
    }
    if (cl.driver) {
        run->driver = std::make_unique<qs::Driver>(run->app);
        qs::SetPageLineHandler([run](const std::string& line) {
            return run->driver->HandleLine(line).dump(-1, ' ', false, qs::Json::error_handler_t::replace);
        });
        std::printf("Quayside %s: the driver is ready\n", QS_VERSION);
        return 0;
    }
    qs::SetPageLineRefusal(
        qs::DriverError("the page runs the game in real time; open it with ?driver for the driver").dump());
    std::printf("Quayside %s: running in the browser, without a face yet\n", QS_VERSION);
    run->lastSeconds = qs::PageNowSeconds();
    run->app.engine().Frame(0.0);
    ReportScene(*run);
    qs::RunEachAnimationFrame([run] {
        const double now = qs::PageNowSeconds();
        run->app.engine().Frame(now - run->lastSeconds);
        run->lastSeconds = now;
        ReportScene(*run);
    });
    return 0;
}
