/*
 * Passes a component's requests on to its world and to the engine's scheduler, both reached
 * through the object it sits on. That link is set by GameObject::AddComponent, so nothing here may
 * be called earlier, from a constructor for instance.
 */
#include "platform/scene/component.h"

#include "platform/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace qs {

void Component::SetEnabled(bool value) {
    if (m_enabled == value) {
        return;
    }
    // Set before the world is told, so that IsActiveAndEnabled already gives the new answer while
    // the world reacts.
    m_enabled = value;
    m_gameObject->world().OnComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && m_gameObject->activeInHierarchy();
}

bool Component::IsDestroyQueued() const {
    return m_destroyQueued || m_gameObject->IsDestroyQueued();
}

Engine& Component::engine() const {
    return m_gameObject->world().engine();
}
World& Component::world() const {
    return m_gameObject->world();
}

void Component::Invoke(std::function<void()> fn, double seconds) {
    engine().scheduler().Invoke(*this, std::move(fn), seconds);
}

RoutineHandle Component::StartRoutine(Routine routine, RoutineLife life) {
    return engine().scheduler().Start(*this, std::move(routine), life);
}

void Component::StopRoutine(const RoutineHandle& handle) {
    engine().scheduler().Stop(handle);
}

void Component::StopAllRoutines() {
    engine().scheduler().StopAll(*this);
}

}  // namespace qs
