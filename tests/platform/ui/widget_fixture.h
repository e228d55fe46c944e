#pragma once
// Widgets made in code for the tests: rectangles, panels, buttons that add to a Probe, sliders and the
// touch controls, and synthetic SDL pointer events in window pixels.

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/scene/probe_component.h"
#include "platform/ui/widgets.h"
#include "support/test_engine.h"

namespace qs::test {

inline GameObject* MakeWidget(Engine& engine, GameObject* parent, const std::string& name, glm::vec2 anchor,
                              glm::vec2 size, glm::vec2 position = {0.0f, 0.0f},
                              glm::vec2 pivot = {-1.0f, -1.0f}) {
    GameObject* o = engine.world().CreateObject(name, parent);
    auto* rect = o->AddComponent<RectTransform>();
    rect->anchor = glm::vec3(anchor, 0.0f);
    rect->pivot = pivot.x < 0.0f ? glm::vec3(anchor, 0.0f) : glm::vec3(pivot, 0.0f);
    rect->size = glm::vec3(size, 0.0f);
    o->SetLocalPosition(glm::vec3(position, 0.0f));
    return o;
}

inline Image* AddPanel(GameObject* o, glm::vec3 colour = glm::vec3(0.1f, 0.15f, 0.3f), float alpha = 1.0f) {
    auto* image = o->AddComponent<Image>();
    image->color = colour;
    image->alpha = alpha;
    return image;
}

// A button whose click adds 1 to `counter`.
inline Button* AddCountingButton(GameObject* o, Probe* counter) {
    AddPanel(o, glm::vec3(1.0f, 0.55f, 0.15f));
    auto* button = o->AddComponent<Button>();
    UiAction click;
    click.target = &counter->gameObject();
    click.component = "Probe";
    click.op = "Add";
    click.args = Json::array({1});
    button->onClick.push_back(click);
    return button;
}

inline SDL_Event MouseButton(bool down, float x, float y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
    e.button.which = 0;
    return e;
}

inline SDL_Event MouseMotion(float x, float y, int dx = 0, int dy = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(x);
    e.motion.y = static_cast<Sint32>(y);
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// A finger at (x, y) window pixels of a window width x height.
inline SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, int width, int height) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / static_cast<float>(width);
    e.tfinger.y = y / static_cast<float>(height);
    return e;
}

}  // namespace qs::test
