#pragma once
// InputRouter: the keyboard, the mouse over the 3D view and game controllers into the engine's virtual
// input, the same providers and axes that the on-screen controls and the driver's `input` command feed.

#include <memory>

union SDL_Event;

namespace qs {

class Engine;

class InputRouter {
public:
    InputRouter();
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // One window event that the widgets did not take.
    void HandleEvent(Engine& engine, const SDL_Event& event);
    // Once a frame, after the events: held keys and sticks into the providers.
    void Update(Engine& engine);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qs
