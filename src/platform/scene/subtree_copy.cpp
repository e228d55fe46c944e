/*
 * Duplicates a live object tree in two passes. Build walks the source depth first, makes the
 * objects and components of the copy and notes which copy belongs to which source; Copy then goes
 * through the component pairs and copies their fields by their type tables. The order matters,
 * because a reference can only be turned towards a copy that already exists. One SubtreeCopier
 * serves one call, so its maps start out empty and hold just the pairs of that tree.
 */
#include "platform/scene/subtree_copy.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace qs {

namespace {

// One copy: the objects and components made so far, so that references inside the subtree can be
// pointed at their copies once everything exists.
class SubtreeCopier {
public:
    explicit SubtreeCopier(World& world) : m_world(world) {}

    GameObject* Copy(GameObject& source, GameObject* parent) {
        GameObject* copy = m_world.CreateObject(source.name, parent);
        copy->SetActive(false);  // nothing wakes until every field is in place
        Build(source, *copy);
        // Fields wait until the whole tree is built: when a component on the root refers to one on
        // its last child, m_objects already holds that child's component copy.
        for (const auto& [from, to] : m_components) {
            CopyRecord(from->GetClass().fields, from, to);
        }
        return copy;
    }

private:
    void Build(GameObject& source, GameObject& copy) {
        m_objects[&source] = &copy;
        copy.tag = source.tag;
        copy.SetLocalPosition(source.LocalPosition());
        copy.SetLocalRotation(source.LocalRotation());
        copy.SetLocalScale(source.LocalScale());
        for (const auto& component : source.components()) {
            if (component->IsDestroyQueued()) {
                continue;
            }
            // The enabled flag goes in while the component still stands alone, before AddComponent
            // takes ownership. After the move `made` is empty, so the pointer AddComponent returns
            // is the one to record.
            std::unique_ptr<Component> made = component->GetClass().make();
            made->InitEnabled(component->enabled());
            Component* added = copy.AddComponent(std::move(made));
            m_components.emplace_back(component.get(), added);
            // Components share the map with objects, so one lookup in CopyValue serves both kinds
            // of reference.
            m_objects[component.get()] = added;
        }
        for (GameObject* child : source.children()) {
            GameObject* childCopy = m_world.CreateObject(child->name, &copy);
            childCopy->SetActive(child->activeSelf());  // under an inactive parent: no hooks run
            Build(*child, *childCopy);
        }
    }

    void CopyRecord(const TypeInfo& type, const void* from, void* to) {
        for (const FieldInfo& field : type.fields) {
            // The const_cast only satisfies the signature of address; the source record is read,
            // not written.
            CopyValue(*field.type, field.address(const_cast<void*>(from)), field.address(to));
        }
    }

    void CopyValue(const TypeInfo& type, void* from, void* to) {
        switch (type.kind) {
            case Kind::Int:
                WriteIntField(to, ReadIntField(from));
                break;
            case Kind::Float:
                *static_cast<float*>(to) = *static_cast<const float*>(from);
                break;
            case Kind::Bool:
                *static_cast<bool*>(to) = *static_cast<const bool*>(from);
                break;
            case Kind::String:
                *static_cast<std::string*>(to) = *static_cast<const std::string*>(from);
                break;
            case Kind::Vec3:
                *static_cast<glm::vec3*>(to) = *static_cast<const glm::vec3*>(from);
                break;
            case Kind::Raw:
                *static_cast<Json*>(to) = *static_cast<const Json*>(from);
                break;
            case Kind::Enum:
                type.enumSet(to, type.enumGet(from));
                break;
            case Kind::Record:
                CopyRecord(type, from, to);
                break;
            case Kind::RecordPtr:
                if (type.deref(from) == nullptr) {
                    type.reset(to);
                } else {
                    // The copy gets a record of its own, so a later change through one side does
                    // not show on the other. Two fields that shared one source record end up with
                    // a record each.
                    type.makeNew(to);
                    CopyRecord(*type.element, type.deref(from), type.deref(to));
                }
                break;
            case Kind::List: {
                const std::size_t n = type.size(from);
                // The list is sized before its elements are filled, since at(to, i) needs element
                // i to exist. A source of 3 over a default of 1 gives 3 slots, each then
                // overwritten.
                type.resize(to, n);
                for (std::size_t i = 0; i < n; ++i) {
                    CopyValue(*type.element, type.at(from, i), type.at(to, i));
                }
                break;
            }
            case Kind::ObjectRef:
            case Kind::ComponentRef: {
                Object* target = type.getRef(from);
                // A null reference or one to something outside the subtree is not in the map and
                // is written unchanged.
                if (auto found = m_objects.find(target); found != m_objects.end()) {
                    target = found->second;
                }
                type.setRef(to, target);
                break;
            }
            case Kind::Variant:
                DebugLog("CopySubtree: a variant field of " + type.name + " is not copied");
                break;
        }
    }

    World& m_world;                                               // where the copies are made
    std::map<const Object*, Object*> m_objects;                   // source object or component -> its copy
    std::vector<std::pair<Component*, Component*>> m_components;  // source component and its copy
};

}  // namespace

GameObject* CopySubtree(World& world, GameObject& source, GameObject* parent) {
    return SubtreeCopier(world).Copy(source, parent);
}

}  // namespace qs
