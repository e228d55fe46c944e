#pragma once
// WidgetPainter: draws the retained widget model (Text, Image, Button, Slider under RectTransform, and
// the minimap) over the 3D view with Dear ImGui's draw lists and font atlas, laid out at the 1280 x 720
// reference and scaled to the window (layout.h), and turns pointer presses on the widgets' rectangles
// into the same Button clicks and slider moves that the driver makes (widget_pointer.h). On top of the
// widgets it draws the help overlay (the keys) and, on F3, the developer overlay (an ImGui window).
//
// Drawing, in the widgets' order (widget_tree.h), per object: its Image (a rounded panel with a soft
// shadow, a sprite, or a fill bar: wide ones fill from the left, tall ones from the bottom, square ones
// round like a clock), its Slider (a track, the filled part and a knob), its MiniMap, then its Text
// (DejaVu Sans; Bold for titles and buttons; centred and wrapped in its rectangle, made smaller when it
// would not fit; light text gets a dark shadow so it reads over the 3D view). A button shows hover and
// press: lighter under the mouse, darker and a little smaller (with all it holds) while pressed, and
// greyed when not interactable.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;

namespace qs {

class Engine;

// What the developer overlay shows besides what it reads from the engine.
struct DeveloperStats {
    double frameMs = 0.0;    // the last frame, start to present
    double physicsMs = 0.0;  // the fixed steps of the last frame
    int drawCalls = 0;       // the 3D view's, last frame
    int objectsDrawn = 0;    // renderers the 3D view drew, last frame
};

// A plain screen drawn in place of the game when it cannot go on (a scene that could not be loaded): a
// title, lines of text and one button, on one dark colour. Nothing of the scene is drawn under it.
struct ErrorScreen {
    std::string title;
    std::vector<std::string> lines;  // long lines are wrapped to the window
    std::string button;              // the caption of its one button
};

// One line of the help overlay: the keys, and what they do.
struct HelpLine {
    std::string keys;    // on the keyboard (and mouse)
    std::string action;  // what they do
    std::string pad;     // on a gamepad; empty when it has none
};

class WidgetPainter {
public:
    WidgetPainter();
    ~WidgetPainter();
    WidgetPainter(const WidgetPainter&) = delete;
    WidgetPainter& operator=(const WidgetPainter&) = delete;

    // Makes the ImGui context, the font atlas and the GL resources; needs the current context.
    bool Init(const std::filesystem::path& assetsDir, std::string* error);
    // A window event; true when a widget took it (a press on a button, a drag of a slider), so that the
    // 3D view's camera drag does not also see it. Needs no GL context.
    bool HandleEvent(Engine& engine, const SDL_Event& event, int width, int height);
    // Draws the widgets over the current framebuffer of width x height pixels.
    void Draw(Engine& engine, int width, int height);

    // The help overlay: shown or not, and its lines.
    void SetHelp(bool shown, std::vector<HelpLine> lines);
    // The developer overlay (F3).
    void SetDeveloperOverlay(bool shown, const DeveloperStats& stats);
    // The error screen, drawn by Draw instead of the widgets while it is set (nullptr: none).
    void SetErrorScreen(const ErrorScreen* screen);
    // Where the error screen's button is in a window of width x height pixels: min x, min y, max x, max y.
    static std::array<float, 4> ErrorScreenButton(int width, int height);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qs
