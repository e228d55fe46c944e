/*
 * Draws the widgets into an ImGui draw list: pictures, panels, fill bars, text, sliders and the
 * minimap. Shapes are laid out in the widget's own rectangle, with the origin at the lower left
 * and y up, and box.toWindow carries their points to window pixels, where y runs down. Radii, line
 * widths and font sizes do not pass through it, so they are scaled by box.PixelScale() or m_scale.
 * Later shapes cover earlier ones, so the order of calls within a method is its layering.
 * DrawImage picks between a textured quad, Fill, Panel and Quad.
 */
#include "platform/ui/widget_draw.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/image_store.h"
#include "platform/render/renderers.h"
#include "platform/scene/world.h"
#include "platform/ui/font_bank.h"
#include "platform/ui/minimap.h"
#include "platform/ui/text_fit.h"
#include "platform/ui/texture_cache.h"
#include "platform/ui/widgets.h"

namespace qs {

namespace {

constexpr float kPi = 3.14159265358979f;

// 0 to 1; not a number counts as 0.
float Unit(float v) {
    // std::clamp would hand a NaN straight back, so it is tested for first.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

ImU32 Colour(const glm::vec4& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(Unit(c.r), Unit(c.g), Unit(c.b), Unit(c.a)));
}

ImVec2 V(glm::vec2 p) {
    return ImVec2(p.x, p.y);
}

// Tints a colour for the widget's state. A channel of 0.5 becomes 0.58 when hovered and 0.39 when
// pressed; a disabled widget moves 60% of the way to the style's grey and loses 30% of its alpha.
glm::vec4 WithState(glm::vec3 rgb, float alpha, WidgetState state, const WidgetStyle& style) {
    switch (state) {
        case WidgetState::Hovered:
            rgb = glm::mix(rgb, glm::vec3(1.0f), 0.16f);
            break;
        case WidgetState::Pressed:
            rgb *= 0.78f;
            break;
        case WidgetState::Disabled:
            rgb = glm::mix(rgb, style.disabledGrey, 0.6f);
            alpha *= 0.7f;
            break;
        case WidgetState::Normal:
            break;
    }
    return {rgb, alpha};
}

// The part of segment a-b inside the disc (centre c, radius r); false when none of it is.
bool ClipToDisc(glm::vec2& a, glm::vec2& b, glm::vec2 c, float r) {
    // Solves |f + t * d| = r for t, the share of the way from a to b. From (-10, 0) to (10, 0)
    // with a disc of radius 5 at the origin, qa is 400, qb -400 and qc 75, so t runs from 0.25 to
    // 0.75 and the ends become (-5, 0) and (5, 0).
    const glm::vec2 d = b - a;
    const glm::vec2 f = a - c;
    const float qa = glm::dot(d, d);
    const float qb = 2.0f * glm::dot(f, d);
    const float qc = glm::dot(f, f) - r * r;
    // A segment with next to no length would divide by zero below; it counts as inside when its
    // point is, and its ends are left alone.
    if (qa < 1e-9f) {
        return qc <= 0.0f;
    }
    const float disc = qb * qb - 4.0f * qa * qc;
    if (disc < 0.0f) {
        return false;
    }
    const float root = std::sqrt(disc);
    const float t0 = std::max(0.0f, (-qb - root) / (2.0f * qa));
    const float t1 = std::min(1.0f, (-qb + root) / (2.0f * qa));
    // The endless line crosses the disc, but outside the stretch between a and b.
    if (t0 > t1) {
        return false;
    }
    // Kept because a is overwritten before b is worked out from it.
    const glm::vec2 start = a;
    a = start + d * t0;
    b = start + d * t1;
    return true;
}

}  // namespace

void WidgetDrawer::Panel(glm::vec2 min, glm::vec2 max, const glm::vec4& rgba, float radius, bool shadow) {
    if (shadow) {
        // A soft shadow a little below: three layers, each a little larger and fainter, drawn without
        // antialiased edges (they blend into each other anyway, and the software renderer pays for
        // every triangle).
        const float offset = m_style.shadowOffset * m_scale;
        const float band = m_style.shadowSpread * m_scale / 3.0f;
        const float a = m_style.shadowAlpha * rgba.a;
        const float alphas[3] = {0.45f, 0.3f, 0.18f};
        // The list is shared with whatever is drawn next, so its flags are put back after the
        // shadow.
        const ImDrawListFlags flags = m_list.Flags;
        m_list.Flags &= ~ImDrawListFlags_AntiAliasedFill;
        // Goes from the largest and faintest layer inwards; where they overlap the dark adds up,
        // deepest near the panel.
        for (int i = 2; i >= 0; --i) {
            // With a band of 4 and an offset of 6 the layers grow by 9, 5 and 1, so they reach 15,
            // 11 and 7 pixels below the panel but at most 3 above it. A large offset can make grow
            // negative, hence the floor on the corner radius.
            const float grow = band * static_cast<float>(i + 1) - offset * 0.5f;
            m_list.AddRectFilled(ImVec2(min.x - grow, min.y - grow + offset),
                                 ImVec2(max.x + grow, max.y + grow + offset),
                                 Colour({0.0f, 0.0f, 0.02f, a * alphas[i]}), std::max(radius + grow, 0.0f));
        }
        m_list.Flags = flags;
    }
    m_list.AddRectFilled(V(min), V(max), Colour(rgba), radius);
}

void WidgetDrawer::Quad(const WidgetBox& box, glm::vec2 localMin, glm::vec2 localMax, const glm::vec4& rgba,
                        float radius) {
    // Two opposite corners in local units. The y axis flips on the way to the window, so the
    // upright case sorts them again with min and max.
    const glm::vec2 a = box.toWindow.Apply(localMin);
    const glm::vec2 b = box.toWindow.Apply(localMax);
    if (box.Upright()) {
        m_list.AddRectFilled(ImVec2(std::min(a.x, b.x), std::min(a.y, b.y)),
                             ImVec2(std::max(a.x, b.x), std::max(a.y, b.y)), Colour(rgba), radius);
        return;
    }
    // A rectangle call cannot be turned, so a tilted box is drawn from its four corners, in order
    // round the edge, and its corners stay square whatever the radius.
    m_list.AddQuadFilled(V(a), V(box.toWindow.Apply({localMax.x, localMin.y})), V(b),
                         V(box.toWindow.Apply({localMin.x, localMax.y})), Colour(rgba));
}

void WidgetDrawer::DrawImage(const WidgetBox& box, const Image& image, WidgetState state) {
    if (image.alpha <= 0.0f || box.size.x <= 0.0f || box.size.y <= 0.0f) {
        return;
    }
    const glm::vec4 rgba = WithState(image.color, image.alpha, state, m_style);
    const glm::vec2 px = box.PixelScale();
    // At most half the shorter side, beyond which the rounded corners would meet.
    const float radius =
        std::min(m_style.panelRadius * m_scale, 0.5f * std::min(box.size.x * px.x, box.size.y * px.y));
    if (!image.sprite.empty()) {
        const TextureCache::Texture& texture = m_textures.Get(image.sprite, m_runtimeSprites);
        if (texture.id == 0 && image.sprite.rfind(kRuntimeSpritePrefix, 0) == 0) {
            return;  // a picture the game has not made yet (or has let go of): nothing to show
        }
        if (texture.id != 0) {
            const auto id = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture.id));
            const float f = image.filled ? std::clamp(image.fillAmount, 0.0f, 1.0f) : 1.0f;
            // Written this way round so that a fill amount that is not a number, which the clamp
            // lets through, also draws nothing.
            if (!(f > 0.0f)) {
                return;
            }
            // Local (0,0) is the lower left; the picture's first row is its top.
            const glm::vec2 ll = box.toWindow.Apply({0.0f, 0.0f});
            const glm::vec2 lr = box.toWindow.Apply({box.size.x * f, 0.0f});
            const glm::vec2 ur = box.toWindow.Apply({box.size.x * f, box.size.y});
            const glm::vec2 ul = box.toWindow.Apply({0.0f, box.size.y});
            // The fill cuts the picture off instead of squeezing it: the width and the texture
            // range shrink by the same share. At f 0.5, a sprite from u 0.25 to 0.75 is shown up
            // to 0.5.
            const float u = texture.u0 + (texture.u1 - texture.u0) * f;
            // The corners and their texture coordinates run in the same order, from the upper left
            // clockwise; changing one list alone would twist the picture.
            m_list.AddImageQuad(id, V(ul), V(ur), V(lr), V(ll), ImVec2(texture.u0, texture.v0),
                                ImVec2(u, texture.v0), ImVec2(u, texture.v1), ImVec2(texture.u0, texture.v1),
                                Colour(rgba));
            return;
        }
        // A picture that could not be read: a plain panel in its colour stands in.
    }
    if (image.filled) {
        Fill(box, image, rgba);
        return;
    }
    if (box.Upright()) {
        const glm::vec2 a = glm::min(box.Corner(3), box.Corner(1));
        const glm::vec2 b = glm::max(box.Corner(3), box.Corner(1));
        // A panel over the whole window (a fade, a backdrop) has square corners and casts nothing.
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        // Half a pixel of slack, so that rounding in the layout does not leave a backdrop with
        // round corners.
        const bool whole = a.x <= 0.5f && a.y <= 0.5f && b.x >= display.x - 0.5f && b.y >= display.y - 0.5f;
        // Faint panels cast none, as the shadow is also drawn beneath them and would show through;
        // panels under 40 units either way go without as well.
        const bool shadow = !whole && rgba.a >= 0.5f && box.size.x >= 40.0f && box.size.y >= 40.0f;
        Panel(a, b, rgba, whole ? 0.0f : radius, shadow);
    } else {
        Quad(box, {0.0f, 0.0f}, box.size, rgba, 0.0f);
    }
}

void WidgetDrawer::Fill(const WidgetBox& box, const Image& image, const glm::vec4& rgba) {
    const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
    const glm::vec2 px = box.PixelScale();
    const float w = box.size.x;
    const float h = box.size.y;
    // The floor on the height avoids a division by zero. A box of 100 x 90 has an aspect of 1.11
    // and gets the ring; one of 100 x 80 is exactly 1.25 and gets a bar.
    const float aspect = w / std::max(h, 1e-3f);
    if (aspect > 0.8f && aspect < 1.25f) {
        // Square: a ring that fills clockwise from the top, over a faint full ring.
        const glm::vec2 centre = box.CentreInWindow();
        const float side = std::min(w * px.x, h * px.y);
        const float thickness = side * 0.16f;
        // The radius runs to the middle of the stroke, so the outer edge just touches the box: for
        // a side of 100 the stroke is 16 and the radius 42, and 42 + 8 = 50.
        const float radius = side * 0.5f - thickness * 0.5f;
        m_list.AddCircle(V(centre), radius, Colour({glm::vec3(rgba) * 0.35f, rgba.a * 0.45f}), 64, thickness);
        if (f > 0.0f) {
            // Angles grow clockwise because window y runs down, and a quarter turn back from the
            // right is the top. At f 0.25 the arc ends on the right, drawn with 16 segments.
            const float start = -0.5f * kPi;
            m_list.PathArcTo(V(centre), radius, start, start + 2.0f * kPi * f,
                             std::max(8, static_cast<int>(64 * f)));
            m_list.PathStroke(Colour(rgba), 0, thickness);
        }
        return;
    }
    // An empty bar draws nothing, while an empty ring has already shown its faint circle.
    if (f <= 0.0f) {
        return;
    }
    const float radius = std::min(m_style.panelRadius * m_scale, 0.5f * std::min(w * px.x, h * px.y));
    if (h > w) {
        Quad(box, {0.0f, 0.0f}, {w, h * f}, rgba, radius);  // tall: from the bottom
    } else {
        Quad(box, {0.0f, 0.0f}, {w * f, h}, rgba, radius);  // wide: from the left
    }
}

// Draws one line centred on a window point and returns its width in pixels, or 0 when there is no
// font.
float WidgetDrawer::TextAt(glm::vec2 centre, float pixels, bool bold, const glm::vec4& rgba, const char* text,
                           bool shadow) {
    ImFont* font = m_fonts.Get(bold, pixels, m_frame);
    if (font == nullptr) {
        return 0.0f;
    }
    const ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, text);
    // Whole pixels keep the glyphs sharp.
    const ImVec2 at(std::round(centre.x - size.x * 0.5f), std::round(centre.y - size.y * 0.5f));
    if (shadow) {
        // The shadow moves with the text size: 1 pixel below size 24, 2 from 24 up to 40.
        const float d = std::max(1.0f, std::round(pixels / 16.0f));
        m_list.AddText(font, pixels, ImVec2(at.x + d, at.y + d), Colour({0.0f, 0.02f, 0.06f, 0.6f * rgba.a}),
                       text);
    }
    m_list.AddText(font, pixels, at, Colour(rgba), text);
    return size.x;
}

void WidgetDrawer::DrawText(const WidgetBox& box, const Text& text, bool bold, WidgetState state) {
    if (text.text.empty() || text.alpha <= 0.0f) {
        return;
    }
    const glm::vec2 px = box.PixelScale();
    float pixels = text.fontSize * px.y;
    // Also turns away a size that is not a number.
    if (!(pixels >= 1.0f)) {
        return;
    }
    ImFont* measure = m_fonts.Get(bold, pixels, m_frame);
    if (measure == nullptr) {
        return;
    }
    // The box goes in as window pixels, like the font size. The lines that come back point into
    // text.text, which has to stay unchanged until the loop below has drawn them.
    const FittedText fitted =
        FitText(*measure, pixels, text.text, box.size.x * px.x, box.size.y * px.y, m_style.minTextShrink);
    pixels = fitted.pixels;
    const std::vector<TextLine>& lines = fitted.lines;
    ImFont* font = m_fonts.Get(bold, pixels, m_frame);
    // Perceived brightness, with green weighing most: white gives 1 and pure blue 0.11. Only light
    // text gets the dark shadow and edge.
    const float luminance = 0.3f * text.color.r + 0.59f * text.color.g + 0.11f * text.color.b;
    const bool disabled = state == WidgetState::Disabled;
    const bool shadow = luminance > 0.55f && !disabled;
    // Hovering and pressing leave the text's colour alone; only the disabled state changes it.
    const glm::vec4 rgba =
        disabled ? WithState(text.color, text.alpha, state, m_style) : glm::vec4(text.color, text.alpha);
    const glm::vec2 centre = box.CentreInWindow();
    const float lineHeight = pixels;
    // Centres the whole block on the box: three lines of 20 pixels round a centre at 100 start at
    // 70.
    float y = centre.y - lineHeight * static_cast<float>(lines.size()) * 0.5f;
    // The style's shadow offset, reduced by as much as the text itself was shrunk, but not below
    // one pixel.
    const float d = std::max(
        1.0f, std::round(m_style.textShadow * m_scale * pixels / std::max(text.fontSize * m_scale, 1.0f)));
    for (const TextLine& line : lines) {
        // Measured afresh with the font that draws, which may be another baked size than the one
        // the lines were fitted with.
        const float w = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, line.begin, line.end).x;
        const ImVec2 at(std::round(centre.x - w * 0.5f), std::round(y));
        if (shadow && pixels >= 30.0f) {
            // Titles also get a thin dark edge all round, so they read over a bright sky or a crane.
            const float e = std::max(1.0f, std::round(pixels / 30.0f));
            const ImU32 edge = Colour({0.0f, 0.04f, 0.1f, 0.8f * rgba.a});
            // Four copies shifted along the diagonals make the edge; they come before the shadow
            // and the face, so that the face stays on top.
            for (const ImVec2 off : {ImVec2(-e, -e), ImVec2(e, -e), ImVec2(-e, e), ImVec2(e, e)}) {
                m_list.AddText(font, pixels, ImVec2(at.x + off.x, at.y + off.y), edge, line.begin, line.end);
            }
        }
        if (shadow) {
            m_list.AddText(font, pixels, ImVec2(at.x + d * 0.5f, at.y + d),
                           Colour({0.0f, 0.02f, 0.08f, 0.55f * rgba.a}), line.begin, line.end);
        }
        m_list.AddText(font, pixels, at, Colour(rgba), line.begin, line.end);
        y += lineHeight;
    }
}

void WidgetDrawer::DrawSlider(const WidgetBox& box, const Slider& slider, WidgetState state) {
    const float w = box.size.x;
    const float h = box.size.y;
    if (w <= 0.0f || h <= 0.0f) {
        return;
    }
    // A slider higher than it is wide runs upwards. From here on lengths are given along and
    // across the track, so one set of sums serves both directions.
    const bool tall = h > w;
    const float along = tall ? h : w;
    const float across = tall ? w : h;
    const float range = slider.maxValue - slider.minValue;
    // Where a value lies on the track, 0 to 1. An empty range gives 0 instead of a division by
    // zero.
    auto at = [&](float value) {
        return range != 0.0f ? std::clamp((value - slider.minValue) / range, 0.0f, 1.0f) : 0.0f;
    };
    const float t = at(slider.ShownValue());
    // A range across 0 (a rudder) fills from 0; others from their least value.
    const float t0 = (slider.minValue < 0.0f && slider.maxValue > 0.0f) ? at(0.0f) : 0.0f;
    // Room at both ends for the knob: even pressed, it reaches only 0.27 of the width across from
    // its centre, so it stays inside the box.
    const float pad = across * 0.3f;
    const float thickness = across * 0.34f;
    // Turns a place on the track and an offset to its side into local coordinates. On a slider of
    // 200 x 40 the pad is 12, so 0 lies at 12, 0.5 at 100 and 1 at 188.
    auto point = [&](float tt, float side) -> glm::vec2 {
        const float a = pad + tt * (along - 2.0f * pad);
        return tall ? glm::vec2(w * 0.5f + side, a) : glm::vec2(a, h * 0.5f + side);
    };
    const glm::vec2 px = box.PixelScale();
    const float pixelsAcross = thickness * (tall ? px.x : px.y);
    const float trackRadius = pixelsAcross * 0.5f;
    // The track reaches half a pad past the knob's outermost centres, so it still shows a little
    // beyond them.
    const glm::vec2 trackMin =
        point(0.0f, -thickness * 0.5f) - (tall ? glm::vec2(0, pad * 0.5f) : glm::vec2(pad * 0.5f, 0));
    const glm::vec2 trackMax =
        point(1.0f, thickness * 0.5f) + (tall ? glm::vec2(0, pad * 0.5f) : glm::vec2(pad * 0.5f, 0));
    const bool disabled = state == WidgetState::Disabled;
    Quad(box, trackMin, trackMax, {m_style.trackColor, m_style.trackAlpha}, trackRadius);
    const glm::vec3 fill = disabled ? m_style.disabledGrey : m_style.sliderFill;
    // The filled part may lie on either side of its origin: a rudder from -1 to 1 standing at -0.5
    // has t0 0.5 and t 0.25, so it fills from 0.25 to 0.5.
    const float lo = std::min(t0, t);
    const float hi = std::max(t0, t);
    if (hi > lo) {
        // Leaves a rim of the track visible on both sides of the fill.
        const float inset = thickness * 0.18f;
        Quad(box, point(lo, -thickness * 0.5f + inset), point(hi, thickness * 0.5f - inset), {fill, 1.0f},
             trackRadius);
    }
    // The knob: a rounded block across the track, larger while held.
    const float grow = state == WidgetState::Pressed ? 1.08f : (state == WidgetState::Hovered ? 1.04f : 1.0f);
    const float knobAcross = across * 0.92f * grow;
    const float knobAlong = across * 0.5f * grow;
    const glm::vec2 c = point(t, 0.0f);
    const glm::vec2 half =
        tall ? glm::vec2(knobAcross, knobAlong) * 0.5f : glm::vec2(knobAlong, knobAcross) * 0.5f;
    const float knobRadius = 0.3f * knobAlong * (tall ? px.y : px.x);
    // The knob's shadow: the same block moved down, which is a negative y in local units, and
    // drawn first so that the knob covers most of it.
    Quad(box, c - half + glm::vec2(0.0f, -across * 0.05f), c + half + glm::vec2(0.0f, -across * 0.05f),
         {0.0f, 0.0f, 0.04f, 0.35f}, knobRadius);
    Quad(box, c - half, c + half, {disabled ? m_style.disabledGrey : m_style.knobColor, 1.0f}, knobRadius);
    // A thin line across the knob's middle in the colour of the fill, so it turns grey together
    // with it.
    const glm::vec2 grip =
        tall ? glm::vec2(half.x * 0.6f, across * 0.035f) : glm::vec2(across * 0.035f, half.y * 0.6f);
    Quad(box, c - grip, c + grip, {fill, 1.0f}, 0.0f);
}

void WidgetDrawer::DrawMiniMap(const WidgetBox& box, const MiniMap& map, const World& world, bool hasImage) {
    const glm::vec2 px = box.PixelScale();
    const glm::vec2 centreLocal = box.size * 0.5f;
    const float radius = MiniMap::DiscRadius(box.size);
    const float pixels = px.x;  // the layout scales uniformly
    const glm::vec2 centre = box.toWindow.Apply(centreLocal);
    // Without a picture behind the map, a plain disc gives the marks a ground to stand on.
    if (!hasImage) {
        m_list.AddCircleFilled(V(centre), radius * pixels / MiniMap::kDiscShare,
                               Colour({0.08f, 0.33f, 0.45f, 0.9f}), 64);
    }
    GameObject* ship = map.Centre();
    // Gives local coordinates in the box, not yet limited to the disc: lines are clipped and
    // markers pulled in afterwards.
    auto toLocal = [&](const glm::vec3& world3) { return centreLocal + map.MapOffset(world3, box.size); };
    // Lines on the water (the running job's route), up to the rim where they lead beyond it.
    world.ForEachObject([&](GameObject& o) {
        // Each draw looks at the objects of the whole world, so those without an active line of at
        // least two points are dropped at once.
        const auto* line = o.GetComponent<LineRenderer>();
        if (line == nullptr || !line->IsActiveAndEnabled() || line->points.size() < 2) {
            return;
        }
        const ImU32 col = Colour({line->color, 1.0f});
        for (std::size_t i = 1; i < line->points.size(); ++i) {
            // Fresh copies for each piece, because ClipToDisc moves the ends it is given. Clipping
            // piece by piece also keeps a route that leaves the disc and comes back.
            glm::vec2 a = toLocal(line->points[i - 1]);
            glm::vec2 b = toLocal(line->points[i]);
            if (ClipToDisc(a, b, centreLocal, radius)) {
                m_list.AddLine(V(box.toWindow.Apply(a)), V(box.toWindow.Apply(b)), col, 3.0f * pixels);
            }
        }
    });
    // Places: a dot inside the disc, a smaller one on the rim for those beyond it.
    for (const MiniMapMarker& marker : map.markers) {
        // The target may be gone while its marker is still listed; it is then passed over.
        const GameObject* target = marker.target.Get();
        if (target == nullptr) {
            continue;
        }
        glm::vec2 p = toLocal(target->Position());
        const glm::vec2 off = p - centreLocal;
        const float distance = glm::length(off);
        const bool beyond = distance > radius * MiniMap::kRimShare;
        if (beyond) {
            // Scaled along its own direction, so the dot on the rim still shows the bearing: with
            // the rim at 25, a place at (30, 40), 50 away, lands at (15, 20).
            p = centreLocal + off * (radius * MiniMap::kRimShare / distance);
        }
        const float r = (beyond ? 5.0f : 8.0f) * pixels;
        const glm::vec2 w = box.toWindow.Apply(p);
        // A slightly larger white disc beneath makes the dot's border.
        m_list.AddCircleFilled(V(w), r + 1.5f * pixels, Colour({1.0f, 1.0f, 1.0f, 0.95f}), 20);
        m_list.AddCircleFilled(V(w), r, Colour({marker.color, 1.0f}), 20);
    }
    // North, on the rim.
    m_fonts.Get(true, 14.0f * pixels, m_frame);
    // Stays at the top whatever the ship's heading; only the arrowhead below turns.
    TextAt(box.toWindow.Apply(centreLocal + glm::vec2(0.0f, radius * 0.8f)), 14.0f * pixels, true,
           {1.0f, 1.0f, 1.0f, 0.9f}, "N", true);
    // The ship: a bold arrowhead along its heading (clockwise from north), a long point ahead and a
    // straight back, so that it cannot be read the wrong way round; dark edged, on a light halo.
    const float heading = ship != nullptr ? glm::radians(ship->Yaw()) : 0.0f;
    // Sine for x and cosine for y make heading 0 point up and 90 point right. The side vector is
    // this one turned a quarter clockwise, so at heading 0 it is (1, 0), to the right.
    const glm::vec2 ahead(std::sin(heading), std::cos(heading));
    const glm::vec2 side(ahead.y, -ahead.x);
    // The point lies 19 units ahead of the centre and the back 11 behind it, 20 wide. These are
    // local units, so the arrow keeps its size when the map's box grows.
    const glm::vec2 tip = centreLocal + ahead * 19.0f;
    const glm::vec2 left = centreLocal - ahead * 11.0f - side * 10.0f;
    const glm::vec2 right = centreLocal - ahead * 11.0f + side * 10.0f;
    const ImVec2 outline[] = {V(box.toWindow.Apply(tip)), V(box.toWindow.Apply(right)),
                              V(box.toWindow.Apply(left))};
    // The order matters: the light line, 5 wide, reaches 2.5 outside the shape, the triangle
    // covers its inner half, and the dark line, 2 wide, takes 1 of what is left, leaving a halo of
    // 1.5.
    m_list.AddPolyline(outline, 3, Colour({1.0f, 1.0f, 1.0f, 0.9f}), ImDrawFlags_Closed, 5.0f * pixels);
    m_list.AddTriangleFilled(outline[0], outline[1], outline[2], Colour({map.shipColor, 1.0f}));
    m_list.AddPolyline(outline, 3, Colour({0.0f, 0.05f, 0.1f, 0.95f}), ImDrawFlags_Closed, 2.0f * pixels);
}

}  // namespace qs
