#include "platform/scene/component_registry.h"

#include "platform/audio/audio.h"
#include "platform/tween/tween.h"
#include "platform/ui/widgets.h"

namespace qs {

void RegisterPlatformComponents(ComponentRegistry& registry) {
    registry.Register<AudioSource>();
    registry.Register<Text>();
    registry.Register<Image>();
    registry.Register<Button>();
    registry.Register<Slider>();
    registry.Register<TweenRunner>();
}

}  // namespace qs
