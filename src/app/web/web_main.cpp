// quayside in the browser: the game started as the desktop program starts it, its face on the page's
// canvas (OpenGL ES 3.0 on WebGL2). The assets are preloaded at /assets; the saved game is kept in /save,
// loaded from IndexedDB before main starts and copied back after each save
// (platform/browser/save_folder.h).
//
// Two ways to run, chosen by the page (tools/web/site/index.html):
//   - the game in real time, a frame per animation frame of the browser, each scene it reaches logged;
//     the page's window.quayside.driver(line) then looks and acts between frames (a driver whose clocks
//     are the game's own: step, clock and a held touch answer why not);
//   - with --driver (the page's ?driver), the automation protocol (docs/driver.md): no frames of its own,
//     both clocks simulated, one request line in and one answer line out through
//     window.quayside.driver(line); with --render (?render) every frame a step runs is drawn on the
//     canvas at --size, and screenshot answers the picture as a data URL.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/desktop_run.h"
#include "app/driver.h"
#include "app/game_app.h"
#include "platform/ads/ad_network.h"
#include "platform/browser/link_opener_tab.h"
#include "platform/browser/page.h"
#include "platform/browser/save_folder.h"
#include "platform/desktop/desktop_face.h"

namespace {

struct WebRun {
    qs::GameApp app;
    std::unique_ptr<qs::Driver> driver;
    qs::DesktopFace* face = nullptr;  // owned by the engine
    qs::BrowserLinkOpener links;
    double lastSeconds = 0.0;
    std::string scene;
    bool ready = false;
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

std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            out.push_back(k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=');
        }
    }
    return out;
}

// {"cmd":"screenshot","file":F}: as on the desktop (the last frame drawn, 8-bit RGB), but a page writes
// no file: the PNG comes back in the answer as "data_url" (data:image/png;base64,...) and "file" is only
// echoed, so that the same scripts run on both.
void AddPageScreenshotCommand(qs::Driver& driver, qs::Engine& engine) {
    driver.AddCommand("screenshot", [&engine](const qs::Json& r) -> qs::Json {
        auto* face = dynamic_cast<qs::DesktopFace*>(engine.face());
        if (face == nullptr) {
            return qs::DriverError("screenshot needs --render: open the page with ?driver&render");
        }
        if (!r.contains("file") || !r["file"].is_string() || r["file"].get<std::string>().empty()) {
            return qs::DriverError("screenshot needs \"file\": a path for the PNG");
        }
        const std::filesystem::path png = "/tmp/quayside-screenshot.png";
        int width = 0;
        int height = 0;
        std::string error;
        if (!face->SaveScreenshot(png, &width, &height, &error)) {
            return qs::DriverError(error);
        }
        std::ifstream in(png, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::error_code ec;
        std::filesystem::remove(png, ec);
        return qs::Json{{"ok", true},
                        {"file", r["file"]},
                        {"width", width},
                        {"height", height},
                        {"data_url", "data:image/png;base64," + Base64(bytes)}};
    });
}

qs::DesktopOptions CanvasOptions(WebRun& run, const qs::CommandLine& cl, bool driven) {
    qs::DesktopOptions options;
    options.gles = true;
    // A driven page draws exactly --size (1280 x 720) and keeps it for its screenshots; the game itself
    // fills the page's canvas, which the page sizes.
    options.framesKept = driven;
    if (cl.size) {
        options.width = cl.size->first;
        options.height = cl.size->second;
    }
    options.assetsDir = run.app.engine().options().assetsDir;
    return options;
}

bool AttachCanvas(WebRun& run, const qs::CommandLine& cl, bool driven) {
    std::string error;
    auto face = qs::DesktopFace::Create(CanvasOptions(run, cl, driven), &error);
    if (!face) {
        return Fail(error);
    }
    run.face = face.get();
    run.app.engine().SetFace(std::move(face));
    // The browser's audio, which the browser starts on the player's first touch or key.
    qs::InstallDesktopSound(run.app.engine());
    return true;
}

std::string Answer(const qs::Json& answer) {
    return answer.dump(-1, ' ', false, qs::Json::error_handler_t::replace);
}

// One animation frame of the game in real time, as the desktop's window runs it: in the background
// (the page hidden, or without the focus) no time passes.
void PlayFrame(WebRun& run) {
    qs::Engine& engine = run.app.engine();
    const double now = qs::PageNowSeconds();
    const double seconds = now - run.lastSeconds;
    run.lastSeconds = now;
    engine.Frame(engine.app().InBackground() ? 0.0 : seconds);
    ReportScene(run);
    if (!run.ready && run.face->FramesDrawn() > 0) {
        run.ready = true;
        qs::ReportPageReady();
    }
    if (engine.app().QuitRequested()) {
        std::string why;
        if (!run.app.Shutdown(&why)) {
            std::fprintf(stderr, "quayside: %s\n", why.c_str());
        }
        engine.app().SetLinkOpener(nullptr);
        std::printf("Quayside %s: the game has ended\n", QS_VERSION);
        qs::ReportPageEnded();
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args{"--assets", "/assets", "--data-dir", qs::kSaveFolder};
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
    qs::Engine& engine = run->app.engine();
    if (cl.driver) {
        if (cl.render && !AttachCanvas(*run, cl, true)) {
            return 1;
        }
        run->driver = std::make_unique<qs::Driver>(run->app);
        if (cl.size) {
            run->driver->SetScreenSize(cl.size->first, cl.size->second);
        }
        run->driver->SetAdEventSource([&engine] { return engine.adNetwork().TakeEvents(); });
        AddPageScreenshotCommand(*run->driver, engine);
        qs::SetPageLineHandler(
            [run](const std::string& line) { return Answer(run->driver->HandleLine(line)); });
        std::printf("Quayside %s: the driver is ready\n", QS_VERSION);
        qs::ReportPageReady();
        return 0;
    }
    if (!AttachCanvas(*run, cl, false)) {
        return 1;
    }
    engine.app().SetLinkOpener(&run->links);
    // The lines a QA tool sends meanwhile: the widgets as laid out on the canvas now.
    run->driver = std::make_unique<qs::Driver>(run->app, qs::DriverClocks::RealTime);
    run->driver->SetAdEventSource([&engine] { return engine.adNetwork().TakeEvents(); });
    run->driver->AddCommand("screenshot", [](const qs::Json&) {
        return qs::DriverError(
            "the game runs in real time here and keeps no frame, so screenshot needs a page opened with "
            "?driver&render");
    });
    qs::SetPageLineHandler([run](const std::string& line) {
        run->driver->SetScreenSize(run->face->Width(), run->face->Height());
        return Answer(run->driver->HandleLine(line));
    });
    std::printf("Quayside %s: running in the browser\n", QS_VERSION);
    run->lastSeconds = qs::PageNowSeconds();
    qs::RunEachAnimationFrame([run] { PlayFrame(*run); });
    return 0;
}
