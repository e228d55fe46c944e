/*
 * Draws three layers over the game: the controls card, the full-window error screen and the
 * developer window. The first two go through the widget drawer in window pixels, with reference
 * sizes multiplied by the layout's scale, and rely on call order, since later panels and text
 * cover earlier ones. The developer window is built from ImGui calls instead, so it must be called
 * inside an ImGui frame; it adds the frame's time to the caller's history before reading it, then
 * walks the live object tree.
 */
#include "platform/ui/painter_overlays.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect/type_info.h"
#include "platform/ui/developer_readouts.h"
#include "platform/ui/layout.h"
#include "platform/ui/widget_draw.h"

namespace qs {

void DrawHelpOverlay(WidgetDrawer& drawer, const ScreenLayout& layout, const std::vector<HelpLine>& lines) {
    // Three columns in reference pixels from the centre: the keys, the gamepad, what they do.
    const float s = layout.scale();
    const float rowHeight = 36.0f;
    const float width = 1080.0f;
    const float keysX = -350.0f;
    const float padX = -40.0f;
    const float actionX = 300.0f;
    // The card grows with the list: 10 lines make it 156 + 360 = 516 high. The first row sits 130
    // below the top (44 + 50 + 36) and the last one 62 above the bottom, whatever the count, so a
    // change to one of these steps needs the 156 changed with it.
    const float height = 156.0f + rowHeight * static_cast<float>(lines.size());
    const glm::vec2 centre(static_cast<float>(layout.width()) * 0.5f,
                           static_cast<float>(layout.height()) * 0.5f);
    const glm::vec2 half = glm::vec2(width, height) * 0.5f * s;
    // In front of everything: what is behind is dimmed, and none of it shows through the card.
    drawer.Panel({0.0f, 0.0f}, {static_cast<float>(layout.width()), static_cast<float>(layout.height())},
                 {0.0f, 0.02f, 0.06f, 0.55f}, 0.0f, false);
    drawer.Panel(centre - half, centre + half, {0.05f, 0.09f, 0.19f, 0.98f}, 16.0f * s, true);
    float y = centre.y - half.y + 44.0f * s;
    drawer.TextAt({centre.x, y}, 36.0f * s, true, {1.0f, 1.0f, 1.0f, 1.0f}, "Controls", true);
    y += 50.0f * s;
    const glm::vec4 heading{0.62f, 0.72f, 0.85f, 1.0f};
    drawer.TextAt({centre.x + keysX * s, y}, 20.0f * s, true, heading, "Keyboard", true);
    drawer.TextAt({centre.x + padX * s, y}, 20.0f * s, true, heading, "Gamepad", true);
    y += rowHeight * s;
    const glm::vec4 gold{1.0f, 0.78f, 0.35f, 1.0f};
    for (const HelpLine& line : lines) {
        drawer.TextAt({centre.x + keysX * s, y}, 22.0f * s, true, gold, line.keys.c_str(), true);
        drawer.TextAt({centre.x + padX * s, y}, 22.0f * s, true, gold, line.pad.c_str(), true);
        drawer.TextAt({centre.x + actionX * s, y}, 22.0f * s, false, {1.0f, 1.0f, 1.0f, 1.0f},
                      line.action.c_str(), true);
        y += rowHeight * s;
    }
}

namespace {

// `text` cut into lines of at most `most` characters, at spaces where it has them.
std::vector<std::string> Wrapped(const std::string& text, std::size_t most) {
    // `most` must be at least 1, or a cut would take nothing and the loop would not advance; the
    // caller passes 10 or more.
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = std::min(text.size(), at + most);
        if (end < text.size()) {
            // The search includes the character at `end` itself, so a line that exactly fills the
            // limit stays whole: "aaa bbb ccc" at 7 gives "aaa bbb" and "ccc". A space at `at` is
            // not accepted, as it would make an empty piece; a word longer than the limit is cut
            // at the limit.
            const std::size_t space = text.rfind(' ', end);
            if (space != std::string::npos && space > at) {
                end = space;
            }
        }
        out.push_back(text.substr(at, end - at));
        at = end;
        // The spaces at the break are dropped, so the next line does not start indented.
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
    }
    // Empty text still yields one empty line, which keeps a blank line in the message as a gap on
    // screen.
    if (out.empty()) {
        out.emplace_back();
    }
    return out;
}

}  // namespace

// `button` holds left, top, right and bottom in window pixels, already scaled, so it is used as it
// comes while the other sizes here are multiplied by s.
void DrawErrorScreen(WidgetDrawer& drawer, const ScreenLayout& layout, const ErrorScreen& screen,
                     const std::array<float, 4>& button) {
    const float s = layout.scale();
    const float w = static_cast<float>(layout.width());
    const float h = static_cast<float>(layout.height());
    const glm::vec4 plain{kErrorScreenColour[0], kErrorScreenColour[1], kErrorScreenColour[2], 1.0f};
    drawer.Panel({0.0f, 0.0f}, {w, h}, plain, 0.0f, false);
    const glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
    const float textPixels = 22.0f * s;
    // About as many characters as fit in nine tenths of the window (the face's glyphs average near 0.55
    // of their size across); at most twelve lines, so the button stays clear.
    const auto most = static_cast<std::size_t>(std::max(10.0f, 0.9f * w / (0.55f * textPixels)));
    std::vector<std::string> lines;
    for (const std::string& line : screen.lines) {
        for (std::string& part : Wrapped(line, most)) {
            lines.push_back(std::move(part));
        }
    }
    // The limit counts lines after wrapping, so one long message can use it up alone. With 13
    // lines the last is dropped and the twelfth ends in " ..." to show that text is missing.
    if (lines.size() > 12) {
        lines.resize(12);
        lines.back() += " ...";
    }
    float y = 0.16f * h;
    drawer.TextAt({0.5f * w, y}, 34.0f * s, true, white, screen.title.c_str(), false);
    y += 56.0f * s;
    for (const std::string& line : lines) {
        drawer.TextAt({0.5f * w, y}, textPixels, false, white, line.c_str(), false);
        y += 30.0f * s;
    }
    drawer.Panel({button[0], button[1]}, {button[2], button[3]}, {0.72f, 0.2f, 0.18f, 1.0f}, 12.0f * s,
                 false);
    drawer.TextAt({0.5f * (button[0] + button[2]), 0.5f * (button[1] + button[3])}, 30.0f * s, true, white,
                  screen.button.c_str(), false);
}

namespace {

// Adds `o` and everything below it, inactive objects included, to the running totals. It does not
// reset them, so the caller starts both at 0 and can sum several roots.
void Counts(const GameObject& o, int* objects, int* components) {
    ++*objects;
    *components += static_cast<int>(o.components().size());
    for (const GameObject* c : o.children()) {
        Counts(*c, objects, components);
    }
}

std::string Describe(Object* o) {
    if (GameObject* object = ObjectOf(o)) {
        return object->Path();
    }
    return "null";
}

// Draws one object as a tree node, its components and their fields first, then its children by
// recursion. A closed node returns early, so fields are read and turned into text only for what is
// unfolded.
void Inspect(GameObject& object) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
    if (object.children().empty() && object.components().empty()) {
        flags |= ImGuiTreeNodeFlags_Leaf;
    }
    if (!object.activeInHierarchy()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.6f, 1.0f));
    }
    // The object's address serves as the node's ID, so siblings with the same name open and close
    // separately. The name is passed as an argument, not as the format, so a % in it is harmless.
    const bool open = ImGui::TreeNodeEx(static_cast<void*>(&object), flags, "%s%s", object.name.c_str(),
                                        object.activeSelf() ? "" : "  (off)");
    // The colour is popped before the early return below, and under the same condition as the
    // push, because ImGui needs every push matched.
    if (!object.activeInHierarchy()) {
        ImGui::PopStyleColor();
    }
    if (!open) {
        return;
    }
    for (const auto& component : object.components()) {
        const ComponentClass& cls = component->GetClass();
        if (ImGui::TreeNodeEx(static_cast<void*>(component.get()), ImGuiTreeNodeFlags_None, "[%s]%s",
                              cls.name.c_str(), component->enabled() ? "" : " (disabled)")) {
            for (const FieldInfo& f : cls.fields.fields) {
                // References to other objects are written as scene paths through Describe, so
                // showing a field does not descend into the object it points at.
                const Json value = ReadJson(FieldRef{f.type, f.address(component.get())},
                                            [](Object* o) { return Json(Describe(o)); });
                std::string text = value.dump();
                // Long values are cut to 157 characters plus the dots, 160 in all, so that a big
                // list does not flood the window.
                if (text.size() > 160) {
                    text = text.substr(0, 157) + "...";
                }
                ImGui::TextWrapped("%s = %s", f.name.c_str(), text.c_str());
            }
            ImGui::TreePop();
        }
    }
    for (GameObject* child : object.children()) {
        Inspect(*child);
    }
    // Only an open node has pushed a level, so this pop belongs after the early return.
    ImGui::TreePop();
}

}  // namespace

void DrawDeveloperOverlay(Engine& engine, const DeveloperOverlayInputs& inputs, FrameHistory& history) {
    history.Add(static_cast<float>(inputs.stats.frameMs));
    float worst = 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < history.filled; ++i) {
        worst = std::max(worst, history.ms[static_cast<std::size_t>(i)]);
        sum += history.ms[static_cast<std::size_t>(i)];
    }
    const float mean = history.filled > 0 ? sum / static_cast<float>(history.filled) : 0.0f;
    // Position and size apply only the first time the window is seen; after that the user's own
    // placement holds.
    ImGui::SetNextWindowPos(ImVec2(12.0f, 12.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420.0f, 560.0f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Developer (F3)")) {
        ImGui::Text("frame %.2f ms (mean %.2f, worst %.2f of the last %d)", inputs.stats.frameMs, mean, worst,
                    history.filled);
        // Until 120 samples are in, the plot starts at index 0; from then on it starts at `next`,
        // so the ring reads as one run in time. The scale's top is at least 20 ms: a worst of 8
        // still plots against 20, a worst of 35 against 35.
        ImGui::PlotLines("##frames", history.ms.data(), history.filled,
                         history.filled < 120 ? 0 : history.next, nullptr, 0.0f, std::max(20.0f, worst),
                         ImVec2(0, 40));
        ImGui::Text("physics %.3f ms, %lld steps", inputs.stats.physicsMs,
                    static_cast<long long>(engine.clock().physicsSteps));
        if (PhysicsWorld* physics = engine.FindPhysics()) {
            ImGui::Text("bodies %d, colliders %d", physics->BodyCount(), physics->ColliderCount());
        }
        ImGui::Text("3D view: %d draw calls, %d renderers", inputs.stats.drawCalls,
                    inputs.stats.objectsDrawn);
        int objects = 0;
        int components = 0;
        World& world = engine.world();
        // Scene objects and persistent ones hang from separate root lists, so both are walked to
        // get the full totals. This happens on each frame the window is unfolded.
        for (const auto& roots : {world.SceneRoots(), world.PersistentRoots()}) {
            for (GameObject* root : roots) {
                Counts(*root, &objects, &components);
            }
        }
        ImGui::Text("scene %s: %d objects, %d components", engine.SceneName().c_str(), objects, components);
        ImGui::Text("time scale %.2f, game time %.2f s", engine.clock().timeScale, engine.clock().gameTime);
        ImGui::Text("widgets x%.3f, %zu sprites, fonts %zu + %zu sizes", inputs.scale, inputs.texturesLoaded,
                    inputs.bakedBody.size(), inputs.bakedBold.size());
        for (const std::string& line : engine.Shared<DeveloperReadouts>().Lines()) {
            ImGui::TextUnformatted(line.c_str());
        }
        ImGui::Separator();
        if (ImGui::CollapsingHeader("Scene tree", ImGuiTreeNodeFlags_DefaultOpen)) {
            for (const auto& roots : {world.SceneRoots(), world.PersistentRoots()}) {
                for (GameObject* root : roots) {
                    Inspect(*root);
                }
            }
        }
    }
    // ImGui wants End after every Begin, even when Begin returns false for a collapsed window, so
    // this stays outside the if.
    ImGui::End();
}

}  // namespace qs
