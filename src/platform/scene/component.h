#pragma once
// Component: behaviour attached to a scene object. The hooks run in this order over a component's life:
//   Awake        once, when its object is first active in the hierarchy (before any Start in the scene)
//   OnEnable     each time it becomes active and enabled
//   Start        once, before its first frame (at the start of the next frame after it was enabled)
//   FixedUpdate  every fixed step of 0.02 s of game time (none while the time scale is 0)
//   Update       every frame
//   LateUpdate   every frame, after updates, delayed calls and routines
//   OnDisable    each time it stops being active and enabled
//   OnDestroy    once, when it is destroyed (only if it had woken)
// Trigger and contact hooks are called from the fixed step by the physics layer.

#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "platform/reflect/component_class.h"
#include "platform/scene/object.h"
#include "platform/time/routine.h"

namespace qs {

class Engine;
class GameObject;
class World;

// A contact reported by the physics layer for a solid collision.
struct Contact {
    GameObject* other = nullptr;
    glm::vec3 impulse{0.0f};  // impulse of the contact, N*s
    glm::vec3 point{0.0f};
};

class Component : public Object {
public:
    ~Component() override = default;

    virtual const ComponentClass& GetClass() const = 0;
    // GetClass(), remembered when the component joins its object (null before): the typed lookups read it.
    const ComponentClass* KnownClass() const { return m_class; }

    GameObject& gameObject() const { return *m_gameObject; }
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    // For loaders: the flag before the component has woken; runs no hooks.
    void InitEnabled(bool value) { m_enabled = value; }
    // Enabled and its object is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // It, or its object, goes at the end of the frame.
    bool IsDestroyQueued() const override;

    // Hooks
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    // Every fixed step spent overlapping a trigger, the step of entering included (after its enter).
    virtual void OnTriggerStay(GameObject& /*other*/) {}
    virtual void OnTriggerExit(GameObject& /*other*/) {}
    virtual void OnCollisionEnter(const Contact& /*contact*/) {}
    // Every fixed step in which a solid contact goes on, the step it began included.
    virtual void OnCollisionStay(const Contact& /*contact*/) {}

    // Runs fn once after `seconds` of game time. Owned by this component: dropped if it is destroyed first.
    void Invoke(std::function<void()> fn, double seconds);
    // Starts a routine owned by this component; it runs at once up to its first wait. It ends when the
    // object is switched off, unless started with RoutineLife::UntilDestroyed.
    RoutineHandle StartRoutine(Routine routine, RoutineLife life = RoutineLife::UntilSwitchedOff);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    Engine& engine() const;
    World& world() const;

    // Lifecycle bookkeeping, driven by the world.
    bool HasWoken() const { return m_woken; }
    bool HasStarted() const { return m_started; }
    bool IsEnabledState() const { return m_enabledState; }

private:
    friend class GameObject;
    friend class World;
    GameObject* m_gameObject = nullptr;
    const ComponentClass* m_class = nullptr;
    bool m_enabled = true;
    bool m_woken = false;
    bool m_started = false;
    bool m_enabledState = false;  // OnEnable has run and OnDisable has not since
    bool m_destroyQueued = false;
    // Its place in each of the world's component lists (every component, then the fixed-update, update and
    // late-update passes), kNoSlot where it is not listed.
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    std::size_t m_passSlots[4] = {kNoSlot, kNoSlot, kNoSlot, kNoSlot};
};

// CRTP helper: gives a component type its GetClass() from its Describe(). A described component class
// that extends another derives from ComponentOf<C, Other>: lookups of Other then find C's components too.
template <class C, class Base = Component>
class ComponentOf : public Base {
public:
    using DescribedSelf = C;
    using DescribedBase = Base;
    const ComponentClass& GetClass() const override { return ClassOf<C>(); }
};

}  // namespace qs
