#pragma once
// The painter's two overlays: the help card listing the keys (drawn like the widgets, over them) and the
// developer overlay (F3), an ImGui window with the frame's figures and a scene-tree inspector.

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "platform/ui/widget_painter.h"

namespace qs {

class Engine;
class ScreenLayout;
class WidgetDrawer;

void DrawHelpOverlay(WidgetDrawer& drawer, const ScreenLayout& layout, const std::vector<HelpLine>& lines);

// The error screen over the whole window: its colour, its words and its button (at `button`, in window
// pixels: min x, min y, max x, max y).
inline constexpr float kErrorScreenColour[3] = {0.10f, 0.11f, 0.13f};
void DrawErrorScreen(WidgetDrawer& drawer, const ScreenLayout& layout, const ErrorScreen& screen,
                     const std::array<float, 4>& button);

struct DeveloperOverlayInputs {
    DeveloperStats stats;
    std::size_t texturesLoaded = 0;
    std::vector<int> bakedBody;  // font sizes in the atlas, pixels
    std::vector<int> bakedBold;
    float scale = 1.0f;  // window pixels per reference pixel
};

// The last frames' times, for the overlay's graph.
struct FrameHistory {
    std::array<float, 120> ms{};
    int next = 0;
    int filled = 0;
    void Add(float v) {
        ms[static_cast<std::size_t>(next)] = v;
        next = (next + 1) % static_cast<int>(ms.size());
        filled = std::min(filled + 1, static_cast<int>(ms.size()));
    }
};

void DrawDeveloperOverlay(Engine& engine, const DeveloperOverlayInputs& inputs, FrameHistory& history);

}  // namespace qs
