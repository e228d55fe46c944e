#pragma once
// The drawing of each kind of widget into an ImGui draw list, in window pixels (inside the painter).

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/layout.h"

struct ImDrawList;

namespace qs {

class FontBank;
class ImageStore;
class TextureCache;
class Image;
class Text;
class Slider;
class MiniMap;
class World;

// The look that is the painter's own (the scene data gives each widget's colours).
struct WidgetStyle {
    float panelRadius = 16.0f;                  // reference pixels
    float shadowOffset = 4.0f;                  // reference pixels down
    float shadowSpread = 10.0f;                 // reference pixels of soft edge
    float shadowAlpha = 0.28f;                  // at its darkest
    float textShadow = 2.0f;                    // reference pixels down and right
    float minTextShrink = 0.6f;                 // text is made at most this much smaller to fit
    float pressScale = 0.94f;                   // a pressed button's size
    glm::vec3 trackColor{0.04f, 0.08f, 0.16f};  // slider tracks
    float trackAlpha = 0.78f;
    glm::vec3 sliderFill{1.0f, 0.62f, 0.16f};  // the filled part of a slider (the accent)
    glm::vec3 knobColor{0.98f, 0.98f, 1.0f};
    glm::vec3 disabledGrey{0.55f, 0.57f, 0.6f};
};

// How a button or slider is drawn this frame.
enum class WidgetState { Normal, Hovered, Pressed, Disabled };

class WidgetDrawer {
public:
    WidgetDrawer(ImDrawList& list, FontBank& fonts, TextureCache& textures, const ImageStore& runtimeSprites,
                 const WidgetStyle& style, float scale, long frame)
        : m_list(list),
          m_fonts(fonts),
          m_textures(textures),
          m_runtimeSprites(runtimeSprites),
          m_style(style),
          m_scale(scale),
          m_frame(frame) {}

    void DrawImage(const WidgetBox& box, const Image& image, WidgetState state);
    // Disabled: the text of a button that cannot be pressed, greyed as its box is.
    void DrawText(const WidgetBox& box, const Text& text, bool bold, WidgetState state = WidgetState::Normal);
    void DrawSlider(const WidgetBox& box, const Slider& slider, WidgetState state);
    void DrawMiniMap(const WidgetBox& box, const MiniMap& map, const World& world, bool hasImage);

    // A rounded panel in window pixels (the help overlay uses it too).
    void Panel(glm::vec2 min, glm::vec2 max, const glm::vec4& rgba, float radius, bool shadow);
    // Centred text in window pixels; returns its width.
    float TextAt(glm::vec2 centre, float pixels, bool bold, const glm::vec4& rgba, const char* text,
                 bool shadow);

private:
    void Fill(const WidgetBox& box, const Image& image, const glm::vec4& rgba);
    void Quad(const WidgetBox& box, glm::vec2 localMin, glm::vec2 localMax, const glm::vec4& rgba,
              float radius);

    ImDrawList& m_list;
    FontBank& m_fonts;
    TextureCache& m_textures;
    const ImageStore& m_runtimeSprites;
    const WidgetStyle& m_style;
    float m_scale;  // window pixels per reference pixel
    long m_frame;
};

}  // namespace qs
