#pragma once
// World: every live scene object, those of the current scene and those kept across scene loads at the
// persistent root. It drives the lifecycle hooks and carries out deferred destruction.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/game_object.h"

namespace qs {

class Engine;
class World;

// For a run of many lookups by path (a scene load wiring its references): the roots by name and big
// child lists indexed, so that each lookup costs the same however many objects there are, with the same
// answers as World::FindByPath and GameObject::FindChild. It holds while no root is added and no object
// is renamed, moved to another parent or destroyed; a child list that grows is indexed again, and
// Forget drops what it knew of one object's children (after renaming one of them).
class PathIndex {
public:
    explicit PathIndex(const World& world) : m_world(world) {}
    // The first child of that name (FindChild's rule for one name).
    GameObject* Child(const GameObject& parent, std::string_view childName);
    void Forget(const GameObject& parent) { m_children.erase(&parent); }

private:
    friend class World;
    const std::vector<GameObject*>& RootsNamed(std::string_view rootName);

    struct Children {
        std::size_t count = 0;
        std::unordered_map<std::string_view, GameObject*> byName;
    };
    static constexpr std::size_t kIndexFrom = 16;  // shorter child lists are looked through
    const World& m_world;
    std::unordered_map<const GameObject*, Children> m_children;
    std::unordered_map<std::string_view, std::vector<GameObject*>> m_roots;
    bool m_rootsIndexed = false;
};

class World {
public:
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() const { return m_engine; }

    // Makes an object (a root of the current scene when parent is null). Components added to it wake at
    // once, unless it is `loading`: a scene load wakes its whole scene together (WakeLoaded).
    GameObject* CreateObject(std::string objectName, GameObject* parent = nullptr, bool loading = false);

    // Destruction happens at the end of the frame; until then the object keeps working but gets no more
    // Start, Update or fixed steps.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Keeps a root object (and its subtree) across scene loads.
    void DontDestroyOnLoad(GameObject* object);

    // Roots of the current scene, then the persistent roots, in creation order.
    std::vector<GameObject*> SceneRoots() const;
    std::vector<GameObject*> PersistentRoots() const;
    // "/Root/Child" in the current scene, then among the persistent roots: the first root of that name
    // below which the rest of the path names an object (GameObject::FindChild). Through `index` when
    // given, with the same answer.
    GameObject* FindByPath(std::string_view path, PathIndex* index = nullptr) const;
    // Every object of the current scene and persistent root, depth first; inactive ones included.
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;
    std::vector<GameObject*> FindByName(std::string_view objectName) const;
    std::vector<GameObject*> FindByTag(std::string_view tag) const;
    // The first live component of a class, active ones only unless asked.
    Component* FindComponent(std::string_view className, bool includeInactive = false) const;
    template <class C>
    C* FindObjectOfType(bool includeInactive = false) const {
        C* found = nullptr;
        ForEachObject([&](GameObject& o) {
            if (found == nullptr && !o.IsDestroyQueued() && (includeInactive || o.activeInHierarchy())) {
                found = o.GetComponent<C>();
            }
        });
        return found;
    }

    // Lifecycle, driven by the engine each frame. Start for every component enabled and not yet started
    // (skipped at once when nothing has been enabled since the last pass).
    void RunPendingStarts();
    // The per-frame hooks of the active, enabled, started components, in creation order. Each pass visits
    // only the components whose class overrides that hook; one made during a pass waits for the next.
    void RunFixedUpdates() { RunPass(Hook::FixedUpdate); }
    void RunUpdates() { RunPass(Hook::Update); }
    void RunLateUpdates() { RunPass(Hook::LateUpdate); }
    void FlushDestroyed();
    // Destroys every non-persistent object at once (scene unload).
    void UnloadSceneObjects();
    // Wakes (Awake, OnEnable) every object that a scene load created, in scene order.
    void WakeLoaded(const std::vector<GameObject*>& roots);

    // A fresh transform stamp (GameObject::TransformStamp): never 0, never given twice in this world.
    uint64_t NextTransformStamp() { return ++m_lastTransformStamp; }

    // Called by GameObject and Component when flags change.
    void OnActiveChanged(GameObject& object);
    void OnComponentEnabledChanged(Component& component);
    void RegisterComponent(Component& component);

private:
    friend class GameObject;
    enum class Hook { FixedUpdate, Update, LateUpdate };
    // Components in creation order. An entry is null once its component has been deleted during a pass;
    // the list is compacted after it.
    struct Pass {
        std::vector<Component*> components;
        bool dirty = false;
    };

    void RunPass(Hook hook);
    // Takes a component that is going out of every list: its places turn null; Compact closes the gaps.
    void Forget(Component& gone);
    void Compact(Pass& pass);
    // The lists by number: 0 every component, then the passes in Hook order (Component::m_passSlots).
    static constexpr int kPassLists = 4;
    Pass& PassList(int k);
    // Brings a subtree's (or one component's) hooks in line with its flags: first Awake, OnEnable, OnDisable.
    void Refresh(GameObject& object);
    void RefreshComponent(Component& component);
    void DestroyNow(GameObject* object);
    void CloseObjectGaps();
    void CollectSubtree(GameObject* object, std::vector<GameObject*>& out) const;

    Engine& m_engine;
    std::vector<std::unique_ptr<GameObject>> m_objects;  // owns every object; gaps only during a flush
    bool m_objectGaps = false;
    Pass m_all;                         // every component, for the start pass
    Pass m_passes[3];                   // by Hook: those whose class overrides it
    int m_walking = 0;                  // passes being walked now (they nest through Start)
    bool m_startsPending = false;       // a component was enabled since the start pass
    uint64_t m_lastTransformStamp = 0;  // the stamp given last
    std::vector<Handle<GameObject>> m_destroyObjects;
    std::vector<Handle<Component>> m_destroyComponents;
};

}  // namespace qs
