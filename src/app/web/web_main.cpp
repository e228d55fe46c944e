// quayside in the browser, for now without a face: the game started as the desktop program starts it.
// The assets are preloaded at /assets; the saved game is kept in /save, in memory only until the store's
// sync to IndexedDB exists (docs/architecture.md, "The web build").
//
// Two ways to run, chosen by the page (tools/web/site/index.html):
//   - the game in real time, a frame per animation frame of the browser, each scene it reaches logged;
//   - with --driver, the automation protocol (docs/driver.md): no frames of its own, both clocks
//     simulated, one request line in and one answer line out through qs_driver_line, which the page
//     offers as window.quayside.driver(line).

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/driver.h"
#include "app/game_app.h"

namespace {

struct WebRun {
    qs::GameApp app;
    std::unique_ptr<qs::Driver> driver;
    double lastSeconds = 0.0;
    std::string scene;
    std::string answer;  // the driver's last answer line, read by the page
};

WebRun* g_run = nullptr;  // the one run of the page, alive as long as the page

// clang-format off
// The game could not start: the page's window.quayside.ready fails with the same message.
EM_JS(void, PageFailed, (const char* message), {
    if (Module.onQuaysideFailed) {
        Module.onQuaysideFailed(UTF8ToString(message));
    }
});
// clang-format on

void ReportScene(WebRun& run) {
    const std::string& scene = run.app.engine().SceneName();
    if (scene != run.scene) {
        run.scene = scene;
        std::printf("Quayside %s: scene %s\n", QS_VERSION, scene.c_str());
    }
}

void RunFrame(void* arg) {
    auto& run = *static_cast<WebRun*>(arg);
    const double now = emscripten_get_now() / 1000.0;
    run.app.engine().Frame(now - run.lastSeconds);
    run.lastSeconds = now;
    ReportScene(run);
}

}  // namespace

// One line of the automation protocol; the answer line, valid until the next call. Without --driver
// every line is refused.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qs_driver_line(const char* line) {
    if (g_run == nullptr || !g_run->driver) {
        static const std::string refused =
            qs::DriverError("the page runs the game in real time; open it with ?driver for the driver")
                .dump();
        return refused.c_str();
    }
    const qs::Json answer = g_run->driver->HandleLine(line);
    g_run->answer = answer.dump(-1, ' ', false, qs::Json::error_handler_t::replace);
    return g_run->answer.c_str();
}

int main(int argc, char** argv) {
    std::vector<std::string> args{"--assets", "/assets", "--data-dir", "/save"};
    args.insert(args.end(), argv + 1, argv + argc);
    qs::CommandLine cl;
    std::string error;
    if (!qs::ParseCommandLine(args, &cl, &error)) {
        std::fprintf(stderr, "quayside: %s\n", error.c_str());
        PageFailed(error.c_str());
        return 2;
    }
    g_run = new WebRun;
    if (!g_run->app.Start(cl, "/quayside", &error)) {
        std::fprintf(stderr, "quayside: %s\n", error.c_str());
        PageFailed(error.c_str());
        return 1;
    }
    if (cl.driver) {
        g_run->driver = std::make_unique<qs::Driver>(g_run->app);
        std::printf("Quayside %s: the driver is ready\n", QS_VERSION);
        return 0;
    }
    std::printf("Quayside %s: running in the browser, without a face yet\n", QS_VERSION);
    g_run->lastSeconds = emscripten_get_now() / 1000.0;
    g_run->app.engine().Frame(0.0);
    ReportScene(*g_run);
    emscripten_set_main_loop_arg(RunFrame, g_run, 0, false);
    return 0;
}
