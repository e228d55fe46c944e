#pragma once
// The game with a face: in its window until the player quits, and the driver's offscreen rendering with
// its screenshot command.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/game_app.h"

namespace qs {

class Driver;

// Opens the window and runs real-time frames until the player quits (or a signal, or --run-seconds), with
// the desktop's sound and link opener. A scene that cannot be loaded shows the window's error screen,
// whose button quits; the run then says which file on stderr and exits with 1. While the app is in the
// background (the window minimised or without the focus) the frames pass no time and come at a resting pace.
// Returns the exit code; a window the system refuses (no display, no OpenGL 3.3), and one SDL could only
// open on its offscreen driver (no display found), is a line on stderr and kNoWindowExitCode at once,
// which tools/play.sh takes as the sign to play the demo offscreen instead.
inline constexpr int kNoWindowExitCode = 3;
inline constexpr const char* kNoDisplayLine =
    "quayside: no display to show a window on; run ./tools/play.sh (or quayside --demo) to watch the demo "
    "offscreen, or quayside --tour DIR or --driver --render to draw offscreen";
int RunDesktop(GameApp& app, const CommandLine& cl, const std::atomic<bool>& stop);

// The two halves of RunDesktop. AttachWindowFace opens the window as the engine's face, with the desktop's
// sound unless `withSound` is false; false with *error when the system refuses it (the app is left as it
// was). RunWindow runs the
// real-time frames on it as RunDesktop does, calling `afterFrame` (when given) after each frame with the
// seconds that frame passed; its false ends the run. It shuts the app down and returns the exit code (1
// when a scene load has failed, which the caller reports).
bool AttachWindowFace(GameApp& app, const CommandLine& cl, std::string* error, bool withSound = true);
int RunWindow(GameApp& app, const CommandLine& cl, const std::atomic<bool>& stop,
              const std::function<bool(double)>& afterFrame);

// For `--driver --render`: an offscreen face for the engine, with the desktop's sound unless `withSound`
// is false (links stay unopened). False with *error.
bool AttachOffscreenFace(GameApp& app, const CommandLine& cl, std::string* error, bool withSound = true);

// The SDL2_mixer backend for the engine's sound. With no audio device the engine keeps its silent
// backend and the log says so in one line.
void InstallDesktopSound(Engine& engine);

// {"cmd":"screenshot","file":F} -> {"ok":true,"file":F,"width":W,"height":H}: the last frame drawn as a
// PNG; without --render {"ok":false,"error":"screenshot needs --render"}.
void AddScreenshotCommand(Driver& driver, Engine& engine);

}  // namespace qs
