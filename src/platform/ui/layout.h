#pragma once
// Screen layout of the widgets: where each widget object's rectangle is in window pixels.
//
// The rule: the widgets are laid out in reference pixels, scaled uniformly to the window by the smaller
// of the two ratios, window width / 1280 and window height / 720. So the window measures at least
// 1280 x 720 reference pixels, and more along its longer side when its shape is not 16:9. Root widgets
// anchor to the whole window; a 1280 x 720 canvas anchored at the centre is therefore centred, and a
// widget anchored to a corner of the window stays in that corner at any shape.
//
// A widget's rectangle (RectTransform, widgets.h) is `size` reference pixels, with its `pivot` point at
// `anchor` of the parent's rectangle plus the object's local position (x right, y up). The local scale
// (x, y) scales the rectangle about its pivot, and the local rotation turns it in the screen plane: a
// turn about the screen's normal (z) turns it counter-clockwise, and a heading (a turn about the vertical
// axis, as a map view that follows a ship has) turns it counter-clockwise by that heading, so that the
// picture keeps facing the way the world is seen. Children live in their parent's turned and scaled
// rectangle. An object without a RectTransform fills its parent's rectangle (a root one, the window).

#include <glm/vec2.hpp>

namespace qs {

class GameObject;

// A 2D affine map: p -> origin + x * p.x + y * p.y.
struct Affine2 {
    glm::vec2 x{1.0f, 0.0f};
    glm::vec2 y{0.0f, 1.0f};
    glm::vec2 origin{0.0f, 0.0f};

    glm::vec2 Apply(glm::vec2 p) const { return origin + x * p.x + y * p.y; }
    // This map after `inner`: p -> this(inner(p)).
    Affine2 Then(const Affine2& inner) const;
    // The inverse map; false when the map is degenerate (a scale of 0).
    bool Inverse(Affine2* out) const;
    static Affine2 Translate(glm::vec2 by);
    static Affine2 Scale(glm::vec2 by);
    static Affine2 Rotate(float radiansCounterClockwise);
};

// A widget's rectangle: `size` reference pixels, its local coordinates from (0, 0) at the lower left
// corner to `size` at the upper right (y up), and the map from them to window pixels (y down).
struct WidgetBox {
    glm::vec2 size{0.0f};
    Affine2 toWindow;

    // Corners in window pixels: lower left, lower right, upper right, upper left.
    glm::vec2 Corner(int i) const;
    glm::vec2 CentreInWindow() const { return toWindow.Apply(size * 0.5f); }
    // The window point in local coordinates; false when the box is degenerate.
    bool ToLocal(glm::vec2 windowPoint, glm::vec2* local) const;
    bool Contains(glm::vec2 windowPoint) const;
    // Whether it is an upright rectangle (no turn), as most widgets are.
    bool Upright() const;
    // Window pixels per local unit along x and y.
    glm::vec2 PixelScale() const;
};

// The window the widgets are laid out in, in pixels (engine.Shared<ScreenSize>()), for game code that
// places widgets by what the 3D view shows: the desktop face writes its picture's size as each frame
// starts, the driver its --size; a run with neither lays the widgets out in 1280 x 720.
struct ScreenSize {
    int width = 1280;
    int height = 720;
};

class ScreenLayout {
public:
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    // A window of width x height pixels (sizes under 1 count as 1).
    ScreenLayout(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Window pixels per reference pixel.
    float scale() const { return m_scale; }
    // The window, as the box that root widgets anchor to.
    const WidgetBox& Window() const { return m_window; }
    // The box of `child` inside its parent's box.
    WidgetBox Child(const WidgetBox& parent, const GameObject& child) const;
    // The box of any object, its parents' boxes worked out from the root.
    WidgetBox BoxOf(const GameObject& object) const;

private:
    int m_width;
    int m_height;
    float m_scale;
    WidgetBox m_window;
};

}  // namespace qs
