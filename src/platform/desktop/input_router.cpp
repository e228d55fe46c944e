#include "platform/desktop/input_router.h"

#include <SDL.h>

#include "platform/engine.h"

namespace qs {

struct InputRouter::Impl {};

InputRouter::InputRouter() : m_impl(std::make_unique<Impl>()) {}
InputRouter::~InputRouter() = default;

void InputRouter::HandleEvent(Engine& /*engine*/, const SDL_Event& /*event*/) {}

void InputRouter::Update(Engine& /*engine*/) {}

}  // namespace qs
