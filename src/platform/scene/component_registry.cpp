/*
 * Fills the tables by which names in scene files become component classes and shapes. The tables
 * hold pointers to descriptions that live elsewhere and copy only the names used as keys.
 * Registering a name again replaces the earlier entry, so a game that registers after the engine
 * can put its own class or shape in place of an engine one.
 */
#include "platform/scene/component_registry.h"

#include "platform/ads/ad_overlay.h"
#include "platform/audio/audio.h"
#include "platform/camera/camera.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "platform/render/shapes.h"
#include "platform/ship/engine_sound.h"
#include "platform/ship/ship_physics.h"
#include "platform/tween/tween.h"
#include "platform/ui/minimap.h"
#include "platform/ui/save_notice.h"
#include "platform/ui/touch_controls.h"
#include "platform/ui/widgets.h"

namespace qs {

void ComponentRegistry::RegisterShape(const ShapeClass& shape) {
    m_shapes[shape.name] = &shape;
}

std::vector<const ShapeClass*> ComponentRegistry::Shapes() const {
    std::vector<const ShapeClass*> shapes;
    // The map is ordered by name, so the list comes out sorted whatever the order of registration.
    for (const auto& [name, shape] : m_shapes) {
        shapes.push_back(shape);
    }
    return shapes;
}

// The order of these calls does not matter while the class names differ, since each entry is keyed
// by its name. A component type left out here is not found by name unless someone else registers
// it.
void RegisterPlatformComponents(ComponentRegistry& registry) {
    registry.Register<AdOverlay>();
    registry.Register<AudioSource>();
    registry.Register<Text>();
    registry.Register<Image>();
    registry.Register<Button>();
    registry.Register<Slider>();
    registry.Register<Rigidbody>();
    registry.Register<BoxCollider>();
    registry.Register<SphereCollider>();
    registry.Register<CapsuleCollider>();
    registry.Register<RectTransform>();
    registry.Register<RowLayout>();
    registry.Register<PointerPassThrough>();
    registry.Register<ModalPanel>();
    registry.Register<TweenRunner>();
    registry.Register<ShipPhysics>();
    registry.Register<EngineSound>();
    registry.Register<Camera>();
    registry.Register<OrbitCamera>();
    registry.Register<MeshRenderer>();
    registry.Register<LineRenderer>();
    registry.Register<WaterMarker>();
    registry.Register<LightColumn>();
    registry.Register<ShallowBand>();
    registry.Register<ParticleSystem>();
    registry.Register<SteeringWheel>();
    registry.Register<AxisButton>();
    registry.Register<InputSlider>();
    registry.Register<MiniMap>();
    registry.Register<SaveNotice>();
    RegisterPlatformShapes(registry);
}

}  // namespace qs
