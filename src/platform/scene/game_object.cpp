/*
 * Implements the scene tree: active flags, transforms, parent links and component lookup. Changes
 * of activity and new components are reported to the world, which reacts to them. World poses are
 * computed lazily: a change of a local value or of the parent gives the whole subtree new stamps,
 * and WorldTransform recomputes only where the stamp differs from that of its stored pose.
 */
#include "platform/scene/game_object.h"

#include <cmath>
#include <cstring>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/world.h"

namespace qs {

// The stored pose starts at stamp 0, so the world must never hand out 0, or the first
// WorldTransform would return a pose that was never computed.
GameObject::GameObject(World& world, std::string objectName)
    : name(std::move(objectName)), m_world(world), m_transformStamp(world.NextTransformStamp()) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o != nullptr; o = o->m_parent) {
        if (!o->m_activeSelf) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool value) {
    if (m_activeSelf == value) {
        return;
    }
    m_activeSelf = value;
    m_world.OnActiveChanged(*this);
}

namespace {
// Bit for bit: a value written again unchanged changes no stamp, and -0 after 0 still does.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void GameObject::SetLocalPosition(const glm::vec3& value) {
    const bool same = SameBits(value, m_localPosition);
    m_localPosition = value;
    if (!same) {
        TransformChanged();
    }
}

void GameObject::SetLocalRotation(const glm::quat& value) {
    const bool same = SameBits(value, m_localRotation);
    m_localRotation = value;
    if (!same) {
        TransformChanged();
    }
}

void GameObject::SetLocalScale(const glm::vec3& value) {
    const bool same = SameBits(value, m_localScale);
    m_localScale = value;
    if (!same) {
        TransformChanged();
    }
}

void GameObject::TransformChanged() {
    // Every object below needs its own new stamp as well, because WorldTransform compares only the
    // object's own stamp and does not look at its parents.
    m_transformStamp = m_world.NextTransformStamp();
    for (GameObject* c : m_children) {
        c->TransformChanged();
    }
}

const Transform& GameObject::WorldTransform() const {
    if (m_poseStamp != m_transformStamp) {
        // The parent is asked through WorldTransform too, so stale poses further up are refreshed
        // first, and the recursion stops at the first one that is current.
        m_worldTransform = m_parent == nullptr ? Transform{m_localPosition, m_localRotation, m_localScale}
                                               : m_parent->WorldTransform().Then(
                                                     m_localPosition, m_localRotation, m_localScale);
        m_poseStamp = m_transformStamp;
    }
    return m_worldTransform;
}

Transform GameObject::TransformIn(const GameObject& ancestor) const {
    if (this == &ancestor) {
        // Position and rotation start from nothing but the scale is the ancestor's world scale, so
        // the offsets below come out in world lengths along the ancestor's axes.
        return Transform{glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), ancestor.WorldScale()};
    }
    if (m_parent == nullptr) {
        return WorldTransform();  // the ancestor is not above it
    }
    return m_parent->TransformIn(ancestor).Then(m_localPosition, m_localRotation, m_localScale);
}

void GameObject::SetPosition(const glm::vec3& worldPosition) {
    if (m_parent == nullptr) {
        SetLocalPosition(worldPosition);
        return;
    }
    const Transform& above = m_parent->WorldTransform();
    const glm::vec3 rel = glm::inverse(above.rotation) * (worldPosition - above.position);
    // Undoes the parent's pose in reverse order: offset, rotation, then scale. With an unrotated
    // parent at x 10 and scale 2, world x 14 gives an offset of 4 and a local x of 2. No part of
    // the parent's scale may be zero.
    SetLocalPosition(rel / above.scale);
}

void GameObject::SetRotation(const glm::quat& worldRotation) {
    if (m_parent == nullptr) {
        SetLocalRotation(worldRotation);
        return;
    }
    SetLocalRotation(glm::inverse(m_parent->Rotation()) * worldRotation);
}

glm::vec3 GameObject::Forward() const {
    return Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
}

float GameObject::Yaw() const {
    const glm::vec3 f = Forward();
    float deg = glm::degrees(std::atan2(f.x, f.z));
    // atan2 gives -180 to 180, so facing -x comes out as -90 and becomes 270.
    if (deg < 0.0f) {
        deg += 360.0f;
    }
    return deg;
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->m_parent != nullptr) {
        o = o->m_parent;
    }
    return o;
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == m_parent || newParent == this) {
        return;
    }
    for (GameObject* p = newParent; p != nullptr; p = p->m_parent) {
        if (p == this) {
            return;  // would make a cycle
        }
    }
    // Read before the links change, since the answer depends on the parents; the world is told
    // only if the move switches the object on or off.
    const bool wasActive = activeInHierarchy();
    if (m_parent != nullptr) {
        std::erase(m_parent->m_children, this);
    }
    m_parent = newParent;
    if (newParent != nullptr) {
        newParent->m_children.push_back(this);
        // Only a root's flag counts, so it is cleared here; an object detached again later does
        // not become persistent by itself.
        m_persistent = false;
    }
    // The local values stay the same, but they now hang from another chain, so the stored world
    // poses of the subtree no longer hold.
    TransformChanged();
    if (wasActive != activeInHierarchy()) {
        m_world.OnActiveChanged(*this);
    }
}

// An empty path gives this object. Among children of the same name the first live one is taken,
// with no going back: if the first A has no B, "A/B" fails even when a second A has one.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const GameObject* c : at->m_children) {
            if (c->name == part && !c->m_destroyQueued) {
                next = c;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::Path() const {
    std::string path;
    for (const GameObject* o = this; o != nullptr; o = o->m_parent) {
        path.insert(0, "/" + o->name);
    }
    return path;
}

Component* GameObject::GetComponent(std::string_view className, int index) const {
    for (const auto& c : m_components) {
        if (!c->m_destroyQueued && c->m_class->name == className) {
            // The index counts only live components of this class, so 1 means the second of them;
            // a negative index finds nothing.
            if (index-- == 0) {
                return c.get();
            }
        }
    }
    return nullptr;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner and class are filled in before the world sees the component, since its own methods
    // and the lookups here go through them.
    c->m_gameObject = this;
    c->m_class = &c->GetClass();
    m_components.push_back(std::move(component));
    m_world.RegisterComponent(*c);
    // On an object still being loaded the world is not told yet, so adding a component there does
    // not set off its enabling.
    if (!m_loading) {
        m_world.OnComponentEnabledChanged(*c);
    }
    return c;
}

bool GameObject::IsPersistent() const {
    const GameObject* o = this;
    while (o->m_parent != nullptr) {
        o = o->m_parent;
    }
    // The flag is taken from the root, so a whole tree is persistent or none of it is.
    return o->m_persistent;
}

}  // namespace qs
