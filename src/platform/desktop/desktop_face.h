#pragma once
// DesktopFace: the game in a window (or offscreen, with a real GL context and no window on screen). It
// is the engine's face (EngineFace): in the input phase it takes the window's events (quitting, resizing,
// minimising and focus, keyboard, mouse, touch and gamepad) and feeds them to the input providers and
// the widgets, reports the window minimised or without the focus as the app's background
// (Engine::SetInBackground) and keeps the screen saver away while AppServices::ScreenNeverSleeps() is
// true; in the render phase it draws the 3D scene from the main camera, then the widgets, then
// the developer overlay, and presents the frame; while a scene load has failed, a plain error screen
// instead (below).
//
// Only the .cpp files of src/platform/ include SDL and OpenGL; the game never sees them.
//
// Parts, each in a file of its own and owned by the face:
//   render/scene_renderer    the 3D view: sky, water, land, meshes, lines, particles, lights, cameras
//   ui/widget_painter        the retained widgets drawn with Dear ImGui's draw lists; hit testing
//   desktop/input_router     keyboard, mouse, touch and gamepad into the engine's virtual input
//   audio/mixer_backend      SDL2_mixer behind AudioSystem::SetBackend (installed by the app)

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/render/scene_renderer.h"

union SDL_Event;

namespace qs {

struct DesktopOptions {
    bool offscreen = false;  // SDL's offscreen video driver: a real GL context, nothing on screen
    int width = 1280;        // pixels
    int height = 720;        // pixels
    bool vsync = true;       // wait for the display between frames (ignored offscreen)
    bool fullscreen = false;
    std::filesystem::path assetsDir;  // textures/, audio/, fonts
    // OpenGL ES 3.0 instead of 3.3 core: the browser's WebGL2 (a desktop can give one too).
    bool gles = false;
    // A window that keeps its last frame until the next (a browser's canvas made to, for the page's
    // driver run with --render): screenshot reads it as it reads the offscreen surface. Such a window is
    // exactly width x height pixels, whatever the display's pixel density, and is not resized.
    bool framesKept = false;
};

class DesktopFace : public EngineFace {
public:
    // Opens the window and its OpenGL 3.3 core context (OpenGL ES 3.0 with `gles`). Null with a message
    // naming what is missing (no display, no OpenGL 3.3) in *error.
    static std::unique_ptr<DesktopFace> Create(const DesktopOptions& options, std::string* error);
    ~DesktopFace() override;
    DesktopFace(const DesktopFace&) = delete;
    DesktopFace& operator=(const DesktopFace&) = delete;

    void Input(Engine& engine) override;
    void Render(Engine& engine) override;

    // The last frame drawn, as a PNG file, read back from the offscreen surface when asked (a window keeps
    // no copy of its frames, unless made to: framesKept). False with *error on a window, when nothing has
    // been drawn yet or when the file cannot be written.
    bool SaveScreenshot(const std::filesystem::path& file, int* width, int* height, std::string* error);

    // The drawable size in pixels now.
    int Width() const;
    int Height() const;
    // Minimised (or 0 x 0): the frame is not drawn and the main loop should wait for events.
    bool Minimised() const;
    // Frames drawn so far.
    long FramesDrawn() const;
    // Waits up to `seconds` for a window event (the main loop's rest while minimised: no busy loop).
    void WaitForEvents(double seconds);
    // Whether presenting waits for the display (vsync), so the main loop need not pace itself.
    bool PacedByDisplay() const;
    // Whether its pictures reach a screen: false offscreen, and for a window on SDL's offscreen or dummy
    // video driver (where SDL falls back to when it finds no display).
    bool OnScreen() const;
    // Whether the render phase draws (true unless told otherwise). Off, frames run without drawing (the
    // tour between its pictures) and the last frame drawn stays the one a screenshot saves.
    void SetDrawing(bool drawing);
    // Shows or hides the help overlay, as its key does (the tour's picture of it).
    void ShowHelp(bool shown);
    // The 3D view's counters for the last frame drawn (draw calls, triangles, batches).
    const SceneRenderer::Stats& SceneStats() const;
    // While a scene load has failed (Engine::LoadFailure) the face draws a plain error screen naming the
    // file instead of the game, and its one button (a click or tap on it, Escape, Enter or Space) quits;
    // the game's widgets and helm hear no event meanwhile. Whether the last frame drawn was that screen,
    // and where its button is, in drawable pixels (min x, min y, max x, max y).
    bool ShowsErrorScreen() const;
    std::array<float, 4> ErrorScreenButton() const;

    struct Impl;

private:
    explicit DesktopFace(std::unique_ptr<Impl> impl);
    void ReportBackground(Engine& engine);
    void HandleErrorScreenEvent(Engine& engine, const SDL_Event& event);
    void KeepScreenAwake(Engine& engine);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qs
