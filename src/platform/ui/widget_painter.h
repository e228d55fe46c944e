#pragma once
// WidgetPainter: draws the retained widget model (Text, Image, Button, Slider under RectTransform) over the
// 3D view with Dear ImGui's draw lists and font atlas, laid out at the 1280 x 720 reference and scaled to
// the window, and turns pointer presses on the widgets' rectangles into the same Button clicks and slider
// moves that the driver makes.

#include <filesystem>
#include <memory>
#include <string>

union SDL_Event;

namespace qs {

class Engine;

class WidgetPainter {
public:
    WidgetPainter();
    ~WidgetPainter();
    WidgetPainter(const WidgetPainter&) = delete;
    WidgetPainter& operator=(const WidgetPainter&) = delete;

    // Makes the ImGui context, the font atlas and the GL resources; needs the current context.
    bool Init(const std::filesystem::path& assetsDir, std::string* error);
    // A window event; true when a widget took it (a press on a button, a drag of a slider), so that the
    // 3D view's camera drag does not also see it.
    bool HandleEvent(Engine& engine, const SDL_Event& event, int width, int height);
    // Draws the widgets over the current framebuffer of width x height pixels.
    void Draw(Engine& engine, int width, int height);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qs
