#pragma once
// GameObject: a node of the scene tree with a name, a tag, an active flag, a transform and components.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

namespace qs {

class World;

class GameObject : public Object {
public:
    GameObject(World& world, std::string objectName);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    // Active flags
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    // Switching an object runs OnEnable/OnDisable (and first Awake) down its subtree, at once.
    void SetActive(bool value);
    // For loaders: the flag before the object has woken; runs no hooks.
    void InitActive(bool value) { m_activeSelf = value; }

    // Transform. Local values are relative to the parent; world values combine the chain of parents by
    // Transform::Then, the one rule every reader of a world pose uses.
    const glm::vec3& LocalPosition() const { return m_localPosition; }
    const glm::quat& LocalRotation() const { return m_localRotation; }
    const glm::vec3& LocalScale() const { return m_localScale; }
    void SetLocalPosition(const glm::vec3& value);
    void SetLocalRotation(const glm::quat& value);
    void SetLocalScale(const glm::vec3& value);
    // A number that changes whenever the transform of this object, or of any object above it, changes, or
    // the object moves to another parent: what caches of world poses (the physics sync) check.
    uint64_t TransformStamp() const { return m_transformStamp; }
    // The world transform, worked out once per transform stamp: a chain of parents costs its length only
    // once per change, however often it is read.
    const Transform& WorldTransform() const;
    glm::vec3 Position() const { return WorldTransform().position; }
    glm::quat Rotation() const { return WorldTransform().rotation; }
    // The scale in world terms: the local scales of the chain multiplied together.
    glm::vec3 WorldScale() const { return WorldTransform().scale; }
    glm::mat4 WorldMatrix() const { return WorldTransform().Matrix(); }
    // The transform in the frame of `ancestor` (this object itself, or one above it; else the world):
    // composed by the same rule from the ancestor's own scale down through the local values below it.
    // A body's parts are placed in its frame by it, and it does not drift as the ancestor moves.
    Transform TransformIn(const GameObject& ancestor) const;
    void SetPosition(const glm::vec3& worldPosition);
    void SetRotation(const glm::quat& worldRotation);
    // Heading about the vertical axis in degrees, 0 facing +z, growing clockwise seen from above (toward +x).
    float Yaw() const;
    glm::vec3 Forward() const;

    // Hierarchy
    GameObject* parent() const { return m_parent; }
    const std::vector<GameObject*>& children() const { return m_children; }
    GameObject* root();
    // Reparents at once, keeping the local transform. nullptr makes it a root of its scene.
    void SetParent(GameObject* newParent);
    // Child lookup by name, or by a "A/B/C" path of names below this object; inactive children included.
    GameObject* FindChild(std::string_view path) const;
    // "/Root/Child/..." from the scene root.
    std::string Path() const;

    // Components
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    Component* GetComponent(std::string_view className, int index = 0) const;
    // The first live component that is a C (of C's class or one derived from it). A described class is
    // found by its class description (a pointer compare per component); any other type, such as an
    // abstract base, by dynamic_cast.
    template <class C>
    C* GetComponent() const {
        if constexpr (DescribedClass<C>) {
            const ComponentClass& wanted = ClassOf<C>();
            for (const auto& c : m_components) {
                if (!c->m_destroyQueued && c->m_class->IsA(wanted)) {
                    return static_cast<C*>(c.get());
                }
            }
        } else {
            for (const auto& c : m_components) {
                if (auto* typed = dynamic_cast<C*>(c.get()); typed != nullptr && !c->m_destroyQueued) {
                    return typed;
                }
            }
        }
        return nullptr;
    }
    // GetComponent<C>() remembered in `cache`: looked up again only once the remembered one has gone
    // (destroyed or queued for it). For lookups made every frame.
    template <class C>
    C* GetComponentCached(Handle<C>& cache) const {
        C* c = cache.Get();
        if (c == nullptr || static_cast<const Component*>(c)->m_destroyQueued) {
            c = GetComponent<C>();
            cache = c;
        }
        return c;
    }
    template <class C>
    C* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* c = GetComponent<C>(); c != nullptr && (includeInactive || activeInHierarchy())) {
            return c;
        }
        for (auto* child : m_children) {
            if (auto* c = child->GetComponentInChildren<C>(includeInactive)) {
                return c;
            }
        }
        return nullptr;
    }
    // Adds a component; it wakes at once if the object is active (as a component added at run time does).
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class C>
    C* AddComponent() {
        return static_cast<C*>(AddComponent(std::unique_ptr<Component>(new C())));
    }

    World& world() const { return m_world; }
    // Whether this object lives at the persistent root (survives scene loads).
    bool IsPersistent() const;
    bool IsDestroyQueued() const override { return m_destroyQueued; }

private:
    friend class World;
    friend class Component;
    // Gives this object and everything below it a new transform stamp.
    void TransformChanged();

    World& m_world;
    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
    uint64_t m_transformStamp = 0;
    // The world transform as of m_poseStamp (0: never worked out).
    mutable Transform m_worldTransform;
    mutable uint64_t m_poseStamp = 0;
    GameObject* m_parent = nullptr;
    std::vector<GameObject*> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    bool m_persistent = false;  // meaningful on roots
    bool m_destroyQueued = false;
    bool m_loading = false;  // created by a scene load that has not woken yet
    std::size_t m_slot = 0;  // its place in the world's list of objects
};

// Switches the object a handle names, if it is still there.
inline void SetActive(const Handle<GameObject>& object, bool value) {
    if (GameObject* o = object.Get()) {
        o->SetActive(value);
    }
}

// The object itself, or the object a component sits on; nullptr for nullptr.
inline GameObject* ObjectOf(Object* objectOrComponent) {
    if (objectOrComponent == nullptr) {
        return nullptr;
    }
    if (auto* o = dynamic_cast<GameObject*>(objectOrComponent)) {
        return o;
    }
    auto* c = dynamic_cast<Component*>(objectOrComponent);
    return c != nullptr ? &c->gameObject() : nullptr;
}

}  // namespace qs
