#include "platform/ui/widget_painter.h"

#include <SDL.h>

#include "platform/engine.h"

namespace qs {

struct WidgetPainter::Impl {};

WidgetPainter::WidgetPainter() : m_impl(std::make_unique<Impl>()) {}
WidgetPainter::~WidgetPainter() = default;

bool WidgetPainter::Init(const std::filesystem::path& /*assetsDir*/, std::string* /*error*/) {
    return true;
}

bool WidgetPainter::HandleEvent(Engine& /*engine*/, const SDL_Event& /*event*/, int /*width*/,
                                int /*height*/) {
    return false;
}

void WidgetPainter::Draw(Engine& /*engine*/, int /*width*/, int /*height*/) {}

}  // namespace qs
