/*
 * Puts a desktop face (a window or an offscreen picture) on the engine, runs the window's frames
 * in real time, and gives the driver its screenshot command. The usual path is attach, check that
 * the window is on a real screen, add sound, then loop until something ends the run. The face is
 * handed to the engine and found again later through engine.face() and a dynamic_cast, so code
 * that needs one must be ready for null. Failures come back as a text in *error or as an exit
 * code, and the two run functions shut the app down themselves.
 */
#include "app/desktop_run.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "app/driver.h"
#include "platform/audio/mixer_backend.h"
#include "platform/desktop/desktop_face.h"
#include "platform/desktop/link_opener.h"

namespace qs {

namespace {

DesktopOptions OptionsFor(GameApp& app, const CommandLine& cl, bool offscreen) {
    DesktopOptions options;
    options.offscreen = offscreen;
    if (cl.size) {
        options.width = cl.size->first;
        options.height = cl.size->second;
    }
    // The folder comes from the engine's options and not from cl.assetsDir, so the face and the
    // engine read the same one.
    options.assetsDir = app.engine().options().assetsDir;
    return options;
}

}  // namespace

void InstallDesktopSound(Engine& engine) {
    std::string why;
    auto mixer = MixerBackend::Open(engine.options().assetsDir / "audio", &why);
    if (!mixer) {
        engine.log().Write("Sound: " + why + "; the game runs silent");
        // A missing device stops nothing: the caller is not told, and an empty reason is replaced
        // so that the engine still gets a text.
        engine.audio().SetNoDevice(why.empty() ? "no audio device" : why);
        return;
    }
    engine.audio().SetBackend(std::move(mixer));
}

bool AttachWindowFace(GameApp& app, const CommandLine& cl, std::string* error, bool withSound) {
    auto face = DesktopFace::Create(OptionsFor(app, cl, false), error);
    if (!face) {
        return false;
    }
    app.engine().SetFace(std::move(face));
    if (withSound) {
        InstallDesktopSound(app.engine());
    }
    return true;
}

int RunWindow(GameApp& app, const CommandLine& cl, const std::atomic<bool>& stop,
              const std::function<bool(double)>& afterFrame) {
    auto* face = dynamic_cast<DesktopFace*>(app.engine().face());
    if (face == nullptr) {
        std::fprintf(stderr, "quayside: no window to run in\n");
        app.Shutdown();
        return kNoWindowExitCode;
    }
    DesktopFace& desktop = *face;
    Engine& engine = app.engine();
    // The engine is given only the address of this local object, so it must be cleared again
    // before the function returns.
    DesktopLinkOpener links;
    engine.app().SetLinkOpener(&links);
    using WallClock = std::chrono::steady_clock;
    const auto start = WallClock::now();
    auto last = start;
    while (!stop && !engine.app().QuitRequested()) {
        const auto now = WallClock::now();
        // Measured on the wall clock from the start, so time spent in the background counts
        // towards --run-seconds too.
        if (cl.runSeconds && std::chrono::duration<double>(now - start).count() >= *cl.runSeconds) {
            break;
        }
        // A hitch (a dragged window, a debugger) is not caught up: the engine drops what is too long. In
        // the background the game stands still, as it does on a phone: frames take in events and draw,
        // but no time passes, so a job's countdown does not run out while the player is elsewhere.
        const double seconds = std::chrono::duration<double>(now - last).count();
        // Moved on in the background as well: after ten seconds away, the first frame back gets
        // only the time since the previous turn of the loop.
        last = now;
        // Read once, so that the engine and afterFrame are given the same seconds even if this
        // frame's events change the state.
        const bool away = engine.app().InBackground();
        engine.Frame(away ? 0.0 : seconds);
        if (afterFrame && !afterFrame(away ? 0.0 : seconds)) {
            break;
        }
        if (desktop.Minimised() || away) {
            desktop.WaitForEvents(0.1);
        } else if (!desktop.PacedByDisplay()) {
            // Counted from the frame's start: a frame that took 5 ms sleeps for about 11.7 ms
            // more, and one longer than 16.7 ms does not sleep at all.
            std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
        }
    }
    std::string why;
    const bool saved = app.Shutdown(&why);
    engine.app().SetLinkOpener(nullptr);
    engine.SetFace(nullptr);
    if (!saved) {
        std::fprintf(stderr, "quayside: %s\n", why.c_str());
        return 1;
    }
    // Quit from the error screen of a scene that could not be loaded (the caller says which).
    return engine.LoadFailure() != nullptr ? 1 : 0;
}

int RunDesktop(GameApp& app, const CommandLine& cl, const std::atomic<bool>& stop) {
    std::string error;
    // Sound is left out here and added only once the window is known to be on a screen.
    if (!AttachWindowFace(app, cl, &error, false)) {
        std::fprintf(stderr, "quayside: %s\n", error.c_str());
        app.Shutdown();
        return kNoWindowExitCode;
    }
    // With no display SDL opens its window on its offscreen driver: nobody would ever see the game.
    const auto* face = dynamic_cast<const DesktopFace*>(app.engine().face());
    if (face != nullptr && !face->OnScreen()) {
        app.engine().SetFace(nullptr);
        std::string why;
        const bool saved = app.Shutdown(&why);
        std::fprintf(stderr, "%s\n", kNoDisplayLine);
        // A failed shutdown outranks the missing display, so the caller gets 1 and not
        // kNoWindowExitCode.
        if (!saved) {
            std::fprintf(stderr, "quayside: %s\n", why.c_str());
            return 1;
        }
        return kNoWindowExitCode;
    }
    InstallDesktopSound(app.engine());
    const int code = RunWindow(app, cl, stop, {});
    if (const Engine::SceneLoadFailure* failure = app.engine().LoadFailure()) {
        std::fprintf(stderr, "quayside: %s\n", failure->Describe().c_str());
    }
    return code;
}

bool AttachOffscreenFace(GameApp& app, const CommandLine& cl, std::string* error, bool withSound) {
    auto face = DesktopFace::Create(OptionsFor(app, cl, true), error);
    if (!face) {
        return false;
    }
    app.engine().SetFace(std::move(face));
    if (withSound) {
        InstallDesktopSound(app.engine());
    }
    return true;
}

void AddScreenshotCommand(Driver& driver, Engine& engine) {
    // The face is looked up at each request, so one attached or removed after this call is still
    // handled. The engine is held by reference and must outlive the command.
    driver.AddCommand("screenshot", [&engine](const Json& r) -> Json {
        auto* face = dynamic_cast<DesktopFace*>(engine.face());
        if (face == nullptr) {
            return DriverError("screenshot needs --render");
        }
        if (!r.contains("file") || !r["file"].is_string() || r["file"].get<std::string>().empty()) {
            return DriverError("screenshot needs \"file\": a path for the PNG");
        }
        const std::string file = r["file"].get<std::string>();
        int width = 0;
        int height = 0;
        std::string error;
        if (!face->SaveScreenshot(file, &width, &height, &error)) {
            return DriverError(error);
        }
        return Json{{"ok", true}, {"file", file}, {"width", width}, {"height", height}};
    });
}

}  // namespace qs
