#include "platform/desktop/desktop_face.h"

#include <SDL.h>
#include <cstdint>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/desktop/gl.h"
#include "platform/desktop/input_router.h"
#include "platform/library_chatter.h"
#include "platform/log.h"
#include "platform/render/png_writer.h"
#include "platform/render/scene_renderer.h"
#include "platform/ui/layout.h"
#include "platform/ui/widget_painter.h"

namespace qs {

// The window and its GL context, which outlive the parts that hold GL objects (declared after it).
struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    GlWindow() = default;
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;
    ~GlWindow() {
        if (context != nullptr) {
            SDL_GL_DeleteContext(context);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        // SDL's video stays up for the life of the process: shutting it down unloads the GL driver, whose
        // few start-up allocations leak checkers could then no longer trace to it.
    }
};

struct DesktopFace::Impl {
    DesktopOptions options;
    GlWindow gl;
    SDL_Window*& window = gl.window;
    SDL_GLContext& context = gl.context;
    SceneRenderer scene;
    WidgetPainter widgets;
    InputRouter input;
    int lastWidth = 0;  // of the last frame drawn; 0 before the first
    int lastHeight = 0;
    long frames = 0;
    bool minimised = false;
    bool focused = true;
    bool drawing = true;
    bool reportedBackground = false;  // what the face last told the engine
    bool errorShown = false;          // the last frame drawn was the error screen
    int screenSaverAllowed = -1;      // what the face last told SDL: 1 allowed, 0 kept away, -1 not yet
    std::chrono::steady_clock::time_point frameStart;  // when this frame's input began
    double lastFrameMs = 0.0;                          // input to present, the frame before

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    // The parts let go of their GL objects in this face's context (another face's may be current), then
    // the context goes.
    ~Impl() {
        if (context != nullptr) {
            SDL_GL_MakeCurrent(window, context);
        }
    }
};

namespace {

// SDL's video, the window (or the offscreen surface) and its GL context: the driver's start-up, kept from
// the leak checker.
bool StartGl(DesktopFace::Impl& impl, const DesktopOptions& options, std::string* error) {
    // The driver keeps a few allocations of its start-up for the life of the process.
    const DriverAllocationsIgnored quietLeakChecker;
    int videoStarted = 0;
    {
        // A display server that is not there is reported below, in one line of the game's own.
        const LibraryChatterHidden probe;
        videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (videoStarted != 0) {
        *error = std::string("no display to open a window on (") + SDL_GetError() +
                 "); run with --tour DIR or --driver --render to draw offscreen";
        return false;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no controller support is not fatal
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.offscreen) {
        flags |= SDL_WINDOW_RESIZABLE;
        if (options.fullscreen) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
    }
    const int width = std::clamp(options.width, 1, 7680);
    const int height = std::clamp(options.height, 1, 4320);
    impl.window =
        SDL_CreateWindow("Quayside", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (impl.window == nullptr) {
        *error = std::string("the window could not be opened: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(impl.window, 320, 180);
    impl.context = SDL_GL_CreateContext(impl.window);
    if (impl.context == nullptr) {
        *error = std::string("OpenGL 3.3 core is needed and the system refused it: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(impl.window, impl.context);
    std::string why;
    if (!LoadGl(&why)) {
        *error = "OpenGL 3.3 core is needed: " + why;
        return false;
    }
    if (!options.offscreen) {
        SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    }
    return true;
}

// What the error screen says about a scene that could not be loaded.
ErrorScreen ScreenFor(const Engine::SceneLoadFailure& failure) {
    ErrorScreen screen;
    screen.title = "The game cannot go on";
    if (failure.file.empty()) {
        screen.lines.emplace_back("The scene " + failure.scene + " could not be loaded:");
    } else {
        screen.lines.emplace_back("The scene file");
        screen.lines.emplace_back(failure.file.string());
        screen.lines.emplace_back("could not be loaded:");
    }
    screen.lines.emplace_back(failure.reason.size() > 600 ? failure.reason.substr(0, 600) + " ..."
                                                          : failure.reason);
    screen.lines.emplace_back("");
    screen.lines.emplace_back("Reinstalling the game brings its files back.");
    screen.button = "Quit";
    return screen;
}

}  // namespace

std::unique_ptr<DesktopFace> DesktopFace::Create(const DesktopOptions& options, std::string* error) {
    if (options.offscreen) {
        // A real GL context through EGL with nothing on screen; set before SDL starts its video.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    if (!StartGl(*impl, options, error)) {
        return nullptr;
    }
    std::string why;
    if (!impl->scene.Init(options.assetsDir, &why)) {
        *error = "the 3D view could not start: " + why;
        return nullptr;
    }
    if (!impl->widgets.Init(options.assetsDir, &why)) {
        *error = "the widgets could not start: " + why;
        return nullptr;
    }
    impl->input.Init(options.assetsDir);
    return std::unique_ptr<DesktopFace>(new DesktopFace(std::move(impl)));
}

DesktopFace::DesktopFace(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

DesktopFace::~DesktopFace() = default;

int DesktopFace::Width() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(m_impl->window, &w, &h);
    return w;
}

int DesktopFace::Height() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(m_impl->window, &w, &h);
    return h;
}

bool DesktopFace::Minimised() const {
    return m_impl->minimised || Width() <= 0 || Height() <= 0;
}

long DesktopFace::FramesDrawn() const {
    return m_impl->frames;
}

void DesktopFace::WaitForEvents(double seconds) {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp(seconds, 0.0, 1.0) * 1000.0));
}

bool DesktopFace::PacedByDisplay() const {
    return !m_impl->options.offscreen && SDL_GL_GetSwapInterval() != 0;
}

bool DesktopFace::OnScreen() const {
    if (m_impl->options.offscreen) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr ||
           (std::string_view(driver) != "offscreen" && std::string_view(driver) != "dummy");
}

void DesktopFace::Input(Engine& engine) {
    m_impl->frameStart = std::chrono::steady_clock::now();
    if (Width() > 0 && Height() > 0) {
        engine.Shared<ScreenSize>() = ScreenSize{Width(), Height()};
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                engine.app().Quit();
                continue;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        m_impl->minimised = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        m_impl->minimised = false;
                        break;
                    case SDL_WINDOWEVENT_HIDDEN:
                        m_impl->minimised = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        m_impl->focused = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        m_impl->focused = true;
                        break;
                    default:
                        break;
                }
                break;  // the widgets and the input let go of what is held when focus goes
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
                    const bool full =
                        (SDL_GetWindowFlags(m_impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                    SDL_SetWindowFullscreen(m_impl->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    continue;
                }
                break;
            default:
                break;
        }
        if (engine.LoadFailure() != nullptr) {
            HandleErrorScreenEvent(engine, event);  // the game's widgets and helm hear nothing more
            continue;
        }
        if (!m_impl->widgets.HandleEvent(engine, event, Width(), Height())) {
            m_impl->input.HandleEvent(engine, event);
        }
    }
    m_impl->input.Update(engine);
    ReportBackground(engine);
    KeepScreenAwake(engine);
}

void DesktopFace::HandleErrorScreenEvent(Engine& engine, const SDL_Event& event) {
    // Its one button quits, by a click or a tap on it or by Escape, Enter or Space.
    const auto onButton = [this](float x, float y) {
        const std::array<float, 4> b = ErrorScreenButton();
        return x >= b[0] && x <= b[2] && y >= b[1] && y <= b[3];
    };
    switch (event.type) {
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) {
                return;
            }
            // Window coordinates to drawable pixels (they differ on high-density displays).
            int w = 0;
            int h = 0;
            SDL_GetWindowSize(m_impl->window, &w, &h);
            const float sx = w > 0 ? static_cast<float>(Width()) / static_cast<float>(w) : 1.0f;
            const float sy = h > 0 ? static_cast<float>(Height()) / static_cast<float>(h) : 1.0f;
            if (onButton(static_cast<float>(event.button.x) * sx, static_cast<float>(event.button.y) * sy)) {
                engine.app().Quit();
            }
            return;
        }
        case SDL_FINGERUP:
            if (onButton(event.tfinger.x * static_cast<float>(Width()),
                         event.tfinger.y * static_cast<float>(Height()))) {
                engine.app().Quit();
            }
            return;
        case SDL_KEYDOWN:
            switch (event.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                case SDLK_SPACE:
                    engine.app().Quit();
                    return;
                default:
                    return;
            }
        default:
            return;
    }
}

std::array<float, 4> DesktopFace::ErrorScreenButton() const {
    return WidgetPainter::ErrorScreenButton(Width(), Height());
}

bool DesktopFace::ShowsErrorScreen() const {
    return m_impl->errorShown;
}

void DesktopFace::ReportBackground(Engine& engine) {
    // Minimised or without the focus is the background; the engine hears each change once.
    const bool background = m_impl->minimised || !m_impl->focused;
    if (background != m_impl->reportedBackground) {
        m_impl->reportedBackground = background;
        engine.SetInBackground(background);
    }
}

void DesktopFace::KeepScreenAwake(Engine& engine) {
    const int allowed = engine.app().ScreenNeverSleeps() ? 0 : 1;
    if (allowed != m_impl->screenSaverAllowed) {
        m_impl->screenSaverAllowed = allowed;
        allowed != 0 ? SDL_EnableScreenSaver() : SDL_DisableScreenSaver();
    }
}

void DesktopFace::SetDrawing(bool drawing) {
    m_impl->drawing = drawing;
}

void DesktopFace::ShowHelp(bool shown) {
    m_impl->input.SetHelpShown(shown);
}

const SceneRenderer::Stats& DesktopFace::SceneStats() const {
    return m_impl->scene.LastStats();
}

void DesktopFace::Render(Engine& engine) {
    const int width = Width();
    const int height = Height();
    if (Minimised()) {
        return;
    }
    if (!m_impl->drawing) {
        SDL_GL_MakeCurrent(m_impl->window, m_impl->context);
        m_impl->scene.Observe(engine);
        return;
    }
    SDL_GL_MakeCurrent(m_impl->window, m_impl->context);
    glViewport(0, 0, width, height);
    // A scene that could not be loaded: the plain error screen in place of the game.
    const Engine::SceneLoadFailure* failure = engine.LoadFailure();
    m_impl->errorShown = failure != nullptr;
    if (failure != nullptr) {
        const ErrorScreen screen = ScreenFor(*failure);
        m_impl->widgets.SetErrorScreen(&screen);
    } else {
        m_impl->widgets.SetErrorScreen(nullptr);
        m_impl->scene.Draw(engine, width, height);
    }
    // The software renderers shade the 3D view on their own threads while the widgets are laid out.
    glFlush();
    DeveloperStats stats;
    stats.frameMs = m_impl->lastFrameMs;
    stats.physicsMs = engine.PhysicsSeconds() * 1000.0;
    stats.drawCalls = m_impl->scene.LastStats().drawCalls;
    stats.objectsDrawn = m_impl->scene.LastStats().objects;
    m_impl->widgets.SetHelp(m_impl->input.HelpShown(), m_impl->input.HelpLines());
    m_impl->widgets.SetDeveloperOverlay(m_impl->input.DeveloperShown(), stats);
    m_impl->widgets.Draw(engine, width, height);
    m_impl->lastWidth = width;
    m_impl->lastHeight = height;
    SDL_GL_SwapWindow(m_impl->window);
    if (!OnScreen()) {
        // Nothing shows an offscreen surface, so its swap waits for nothing: the frame is finished here,
        // as a window's is when it is shown. The picture stays in the surface for a screenshot.
        glFinish();
    }
    ++m_impl->frames;
    m_impl->lastFrameMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_impl->frameStart)
            .count();
}

bool DesktopFace::SaveScreenshot(const std::filesystem::path& file, int* width, int* height,
                                 std::string* error) {
    if (m_impl->lastWidth <= 0 || m_impl->lastHeight <= 0) {
        *error = "no frame has been drawn yet";
        return false;
    }
    if (OnScreen()) {
        // A window's picture is gone once shown; keeping a copy of every frame would cost each one. A
        // window SDL opened on its offscreen driver (no display found) is a surface like --render's.
        *error = "screenshots are taken offscreen (--driver --render, --tour)";
        return false;
    }
    // The offscreen surface still holds the last frame drawn: nothing draws between frames.
    const int w = m_impl->lastWidth;
    const int h = m_impl->lastHeight;
    // Read a band of rows at a time, as RGB (a screenshot is opaque whatever the framebuffer's alpha
    // holds), each band turned top row first as a PNG has it: the frame is never copied whole.
    SDL_GL_MakeCurrent(m_impl->window, m_impl->context);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const std::size_t stride = static_cast<std::size_t>(w) * 3;
    auto rows = [&](int first, int count, uint8_t* rgb) {
        glReadPixels(0, h - first - count, w, count, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        for (int top = 0, bottom = count - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(rgb + static_cast<std::size_t>(top) * stride,
                             rgb + static_cast<std::size_t>(top + 1) * stride,
                             rgb + static_cast<std::size_t>(bottom) * stride);
        }
    };
    if (!WritePngRows(file, w, h, rows, error)) {
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

}  // namespace qs
