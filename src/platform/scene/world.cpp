/*
 * Owns the game's objects in one flat list and runs their components through waking, starting,
 * per-frame passes and destruction. RefreshComponent is the one place that compares a component's
 * state with what it should be and calls Awake, OnEnable or OnDisable; RunPendingStarts and
 * RunPass then walk lists that RegisterComponent filled. Destroy only marks and queues, and
 * FlushDestroyed later runs the last hooks and deletes. Objects and components remember their
 * slots in these lists, so removal leaves a null gap that is closed once nobody is walking.
 */
#include "platform/scene/world.h"

#include <algorithm>

#include "platform/engine.h"

namespace qs {

World::World(Engine& engine) : m_engine(engine) {}

World::~World() {
    // Deletes children before parents is not needed: ownership is flat, and no hook runs here.
    m_objects.clear();
}

GameObject* World::CreateObject(std::string objectName, GameObject* parent, bool loading) {
    m_objects.push_back(std::make_unique<GameObject>(*this, std::move(objectName)));
    GameObject* o = m_objects.back().get();
    // The slot is the object's index in m_objects, which lets DestroyNow delete it without a
    // search. Gaps keep their places until CloseObjectGaps, so size minus one is right even while
    // some exist.
    o->m_slot = m_objects.size() - 1;
    o->m_loading = loading;
    if (parent != nullptr) {
        o->SetParent(parent);
    }
    return o;
}

void World::RegisterComponent(Component& component) {
    const ComponentClass& cls = component.GetClass();
    // The order here must match PassList and the values of Hook: 0 is the list of all components,
    // then fixed, normal and late update. A class with just Update gets places in lists 0 and 2,
    // and kNoSlot in 1 and 3.
    const bool in[kPassLists] = {true, cls.hasFixedUpdate, cls.hasUpdate, cls.hasLateUpdate};
    for (int k = 0; k < kPassLists; ++k) {
        Pass& pass = PassList(k);
        // The size is read before the push, so it is the index the component is about to take.
        component.m_passSlots[k] = in[k] ? pass.components.size() : Component::kNoSlot;
        if (in[k]) {
            pass.components.push_back(&component);
        }
    }
}

World::Pass& World::PassList(int k) {
    return k == 0 ? m_all : m_passes[k - 1];
}

void World::Forget(Component& gone) {
    // The component leaves a gap in its place in each list, closed when no pass is walking the list: so
    // that forgetting many components costs each its own places, not a pass over every list.
    for (int k = 0; k < kPassLists; ++k) {
        if (gone.m_passSlots[k] != Component::kNoSlot) {
            Pass& pass = PassList(k);
            pass.components[gone.m_passSlots[k]] = nullptr;
            pass.dirty = true;
            // Clearing the slot makes a second Forget of the same component do nothing, instead of
            // blanking a place that may belong to another by then.
            gone.m_passSlots[k] = Component::kNoSlot;
        }
    }
}

// Closing gaps moves later entries down, so it must wait until no walk by index is under way;
// otherwise the walk would skip components. [A, null, C] becomes [A, C] and C's slot goes from 2
// to 1. If a walk is running, the list stays dirty for a later call.
void World::Compact(Pass& pass) {
    if (pass.dirty && m_walking == 0) {
        std::erase(pass.components, nullptr);
        // The list's number is worked out from its address, so `pass` must be m_all or an element
        // of m_passes.
        const int k = &pass == &m_all ? 0 : static_cast<int>(&pass - m_passes) + 1;
        for (std::size_t i = 0; i < pass.components.size(); ++i) {
            pass.components[i]->m_passSlots[k] = i;
        }
        pass.dirty = false;
    }
}

void World::Destroy(GameObject* object) {
    if (object == nullptr || object->m_destroyQueued) {
        return;
    }
    // The whole subtree is marked at once, so searches and passes skip it from now on, but only
    // its top is queued, because DestroyNow collects the descendants again. Destroying a child of
    // a marked object is then a no-op.
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        o->m_destroyQueued = true;
    }
    m_destroyObjects.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (component == nullptr || component->m_destroyQueued) {
        return;
    }
    component->m_destroyQueued = true;
    m_destroyComponents.emplace_back(component);
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (object != nullptr) {
        // The flag lives on the root alone, so asking for a child keeps its entire tree, and
        // SceneRoots and PersistentRoots need to look no further than roots.
        object->root()->m_persistent = true;
    }
}

std::vector<GameObject*> World::SceneRoots() const {
    std::vector<GameObject*> roots;
    for (const auto& o : m_objects) {
        // Null entries are objects deleted since the gaps were last closed. The result is a
        // separate list in creation order, so a caller may destroy roots while walking it.
        if (o != nullptr && o->m_parent == nullptr && !o->m_persistent) {
            roots.push_back(o.get());
        }
    }
    return roots;
}

std::vector<GameObject*> World::PersistentRoots() const {
    std::vector<GameObject*> roots;
    for (const auto& o : m_objects) {
        if (o != nullptr && o->m_parent == nullptr && o->m_persistent) {
            roots.push_back(o.get());
        }
    }
    return roots;
}

// Finds an object by a path from the top, "/Root/Child" splitting into first "Root" and rest
// "Child". Scene roots are tried before persistent ones, and when several roots share the name,
// the next is tried if the rest is not found below the first. A null index means a plain search;
// an index speeds up many lookups in a row.
GameObject* World::FindByPath(std::string_view path, PathIndex* index) const {
    if (path.empty() || path.front() != '/') {
        return nullptr;
    }
    path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Below a root by the rest of the path, a name at a time.
    auto below = [&](GameObject* at) {
        if (index == nullptr) {
            return at->FindChild(rest);
        }
        std::string_view left = rest;
        while (at != nullptr && !left.empty()) {
            const auto next = left.find('/');
            // The first child of a name is taken for good: with two children "B", a "C" below the
            // second is not found through "B/C".
            at = index->Child(*at, left.substr(0, next));
            left = next == std::string_view::npos ? std::string_view() : left.substr(next + 1);
        }
        return at;
    };
    if (index != nullptr) {
        for (GameObject* r : index->RootsNamed(first)) {
            if (GameObject* found = below(r)) {
                return found;
            }
        }
        return nullptr;
    }
    for (const auto& roots : {SceneRoots(), PersistentRoots()}) {
        for (GameObject* r : roots) {
            if (r->name == first && !r->m_destroyQueued) {
                if (GameObject* found = below(r)) {
                    return found;
                }
            }
        }
    }
    return nullptr;
}

// Short child lists are scanned directly; longer ones get a name map per parent, built on first
// use. Both ways give the first child of that name that is not queued for destruction.
GameObject* PathIndex::Child(const GameObject& parent, std::string_view childName) {
    const auto& kids = parent.children();
    if (kids.size() <= kIndexFrom) {
        for (GameObject* c : kids) {
            if (c->name == childName && !c->IsDestroyQueued()) {
                return c;
            }
        }
        return nullptr;
    }
    Children& index = m_children[&parent];
    // The child count is the only sign of change looked at, so names must stay put while an index
    // is in use. It counts queued children too, though they are left out of the map, so that it
    // can be compared with kids.size().
    if (index.count != kids.size()) {
        index.byName.clear();
        for (GameObject* c : kids) {
            if (!c->IsDestroyQueued()) {
                index.byName.emplace(c->name, c);  // the first of a name stays
            }
        }
        index.count = kids.size();
    }
    auto it = index.byName.find(childName);
    return it == index.byName.end() ? nullptr : it->second;
}

// Roots are gathered once, at the first call; roots made or renamed later are not seen by this
// index. Scene roots are entered first, which keeps the search order of FindByPath.
const std::vector<GameObject*>& PathIndex::RootsNamed(std::string_view rootName) {
    if (!m_rootsIndexed) {
        m_rootsIndexed = true;
        for (const auto& roots : {m_world.SceneRoots(), m_world.PersistentRoots()}) {
            for (GameObject* r : roots) {
                if (!r->IsDestroyQueued()) {
                    m_roots[r->name].push_back(r);
                }
            }
        }
    }
    static const std::vector<GameObject*> kNone;
    auto it = m_roots.find(rootName);
    return it == m_roots.end() ? kNone : it->second;
}

void World::CollectSubtree(GameObject* object, std::vector<GameObject*>& out) const {
    // Depth first, parents before children, without recursing: trees may be deep.
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        // Children are pushed in reverse so that the first is popped first: for children A and B
        // the output is A, everything below A, then B.
        stack.insert(stack.end(), o->m_children.rbegin(), o->m_children.rend());
    }
}

void World::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    // The objects are collected before the first call, so what `fn` creates is not visited. `fn`
    // must not delete objects outright; queueing them with Destroy is fine.
    std::vector<GameObject*> all;
    for (const auto& roots : {SceneRoots(), PersistentRoots()}) {
        for (GameObject* r : roots) {
            CollectSubtree(r, all);
        }
    }
    for (GameObject* o : all) {
        fn(*o);
    }
}

std::vector<GameObject*> World::FindByName(std::string_view objectName) const {
    std::vector<GameObject*> found;
    ForEachObject([&](GameObject& o) {
        if (o.name == objectName && !o.m_destroyQueued) {
            found.push_back(&o);
        }
    });
    return found;
}

std::vector<GameObject*> World::FindByTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    ForEachObject([&](GameObject& o) {
        if (o.tag == tag && !o.m_destroyQueued) {
            found.push_back(&o);
        }
    });
    return found;
}

Component* World::FindComponent(std::string_view className, bool includeInactive) const {
    Component* found = nullptr;
    ForEachObject([&](GameObject& o) {
        // The walk does not stop at a match; the null test on `found` keeps the first one in
        // visiting order.
        if (found == nullptr && !o.m_destroyQueued && (includeInactive || o.activeInHierarchy())) {
            found = o.GetComponent(className);
        }
    });
    return found;
}

// Brings one component in line with its flags and its object's, and does nothing when they already
// agree. Each state flag is set before its hook runs, so a hook that leads back here does not get
// called twice. Objects still loading are held back until WakeLoaded.
void World::RefreshComponent(Component& c) {
    GameObject& o = *c.m_gameObject;
    if (o.m_loading) {
        return;
    }
    Handle<Component> alive(&c);
    const bool active = o.activeInHierarchy() && !o.m_destroyQueued;
    // Awake depends on the object being active, not on the component's own enabled flag, and runs
    // once.
    if (active && !c.m_woken) {
        c.m_woken = true;
        c.Awake();
        if (!alive) {
            return;
        }
    }
    // Activity is read again here because Awake may have switched the object or the component off.
    const bool shouldEnable =
        o.activeInHierarchy() && c.m_enabled && !c.m_destroyQueued && !o.m_destroyQueued;
    if (shouldEnable && !c.m_enabledState) {
        c.m_enabledState = true;
        // A component enabled again after its Start does not ask for another one.
        if (!c.m_started) {
            m_startsPending = true;
        }
        c.OnEnable();
    } else if (!shouldEnable && c.m_enabledState) {
        c.m_enabledState = false;
        c.OnDisable();
        // A routine does not outlive its object being switched off, unless it was started to (a component
        // merely disabled keeps them all).
        if (!o.activeInHierarchy()) {
            m_engine.scheduler().StopSwitchedOff(c);
        }
    }
}

void World::Refresh(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(&object, subtree);
    // Handles rather than pointers, since a hook of one component may remove another that is still
    // to come in this list.
    std::vector<Handle<Component>> comps;
    for (GameObject* o : subtree) {
        for (const auto& c : o->m_components) {
            comps.emplace_back(c.get());
        }
    }
    for (auto& h : comps) {
        if (Component* c = h.Get()) {
            RefreshComponent(*c);
        }
    }
}

void World::OnActiveChanged(GameObject& object) {
    Refresh(object);
}

void World::OnComponentEnabledChanged(Component& component) {
    RefreshComponent(component);
}

void World::WakeLoaded(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    for (GameObject* r : roots) {
        CollectSubtree(r, all);
    }
    // The loading flag is cleared on all objects before the first hook, so an Awake that switches
    // on another object of the same scene wakes it right away. The loop below then finds it woken
    // and does not repeat the hook.
    for (GameObject* o : all) {
        o->m_loading = false;
    }
    // Handles: a component's Awake may destroy or switch off other objects of the scene.
    std::vector<Handle<Component>> comps;
    for (GameObject* o : all) {
        for (const auto& c : o->m_components) {
            comps.emplace_back(c.get());
        }
    }
    for (auto& h : comps) {
        if (Component* c = h.Get()) {
            RefreshComponent(*c);
        }
    }
}

void World::RunPendingStarts() {
    if (!m_startsPending) {
        return;
    }
    // Cleared before the walk, so that a Start which enables a component earlier in the list,
    // already passed by, sets it again and that component starts on the next call.
    m_startsPending = false;
    ++m_walking;
    // Components made or enabled by a Start in this pass are started in it too (the list may grow).
    for (std::size_t i = 0; i < m_all.components.size(); ++i) {
        Component* c = m_all.components[i];
        // A component switched off before its turn is skipped without being marked started;
        // enabling it later raises m_startsPending again.
        if (c != nullptr && c->m_enabledState && !c->m_started && !c->m_destroyQueued &&
            !c->m_gameObject->m_destroyQueued) {
            c->m_started = true;
            c->Start();
        }
    }
    --m_walking;
    Compact(m_all);
}

void World::RunPass(Hook hook) {
    Pass& pass = m_passes[static_cast<int>(hook)];
    ++m_walking;
    // The count is fixed up front: with 5 components at the start and 2 added by hooks, the pass
    // ends after 5 and the new ones wait for the next pass. Going by index also survives the
    // vector growing.
    const std::size_t count = pass.components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = pass.components[i];
        // Null is a component forgotten during the walk. One that is enabled but not yet started
        // is passed over, so Start comes before its first update.
        if (c == nullptr || !c->m_enabledState || !c->m_started || c->m_destroyQueued ||
            c->m_gameObject->m_destroyQueued) {
            continue;
        }
        switch (hook) {
            case Hook::FixedUpdate:
                c->FixedUpdate();
                break;
            case Hook::Update:
                c->Update();
                break;
            case Hook::LateUpdate:
                c->LateUpdate();
                break;
        }
    }
    --m_walking;
    Compact(pass);
}

void World::DestroyNow(GameObject* object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    // UnloadSceneObjects comes here without going through Destroy, so the marks are set here as
    // well, before any hook can look at the other objects.
    for (GameObject* o : subtree) {
        o->m_destroyQueued = true;
    }
    // Hooks first, children after parents as they were made; then the objects go together.
    for (GameObject* o : subtree) {
        // The size is read each time round and the reference is to the component itself, not to
        // its place in the vector, so a hook may add components to this object.
        for (std::size_t i = 0; i < o->m_components.size(); ++i) {
            Component& c = *o->m_components[i];
            if (c.m_enabledState) {
                c.m_enabledState = false;
                c.OnDisable();
            }
            // A component that was never woken gets no OnDestroy.
            if (c.m_woken) {
                c.m_woken = false;
                c.OnDestroy();
            }
        }
    }
    // Only the top needs detaching from its parent; links inside the subtree go away with its
    // objects.
    if (object->m_parent != nullptr) {
        std::erase(object->m_parent->m_children, object);
        object->m_parent = nullptr;
        object->TransformChanged();  // a root now: its world pose is its local one
    }
    for (GameObject* o : subtree) {
        // The pass lists hold plain pointers, so each component must leave them before its object
        // is deleted.
        for (const auto& c : o->m_components) {
            Forget(*c);
        }
    }
    // Deleted in creation order, each from its own slot; the gaps close at the end of the flush, so that
    // destroying many roots costs each its own subtree and not a pass over every object.
    std::vector<std::size_t> slots;
    slots.reserve(subtree.size());
    for (GameObject* o : subtree) {
        slots.push_back(o->m_slot);
    }
    // Slots rise in creation order, because closing gaps keeps the order of what remains.
    std::sort(slots.begin(), slots.end());
    for (std::size_t slot : slots) {
        m_objects[slot].reset();
    }
    m_objectGaps = true;
}

void World::CloseObjectGaps() {
    if (!m_objectGaps) {
        return;
    }
    std::erase(m_objects, nullptr);
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        // After the erase the later objects sit at lower indexes, and DestroyNow would delete the
        // wrong ones if their slots were not renumbered.
        m_objects[i]->m_slot = i;
    }
    m_objectGaps = false;
}

void World::FlushDestroyed() {
    // Destroying may queue more destruction (an OnDestroy that destroys another object): loop until calm.
    while (!m_destroyObjects.empty() || !m_destroyComponents.empty()) {
        // The queue is moved to a local list first, so a hook that queues more adds to the member
        // for the next round and does not disturb this walk.
        auto comps = std::move(m_destroyComponents);
        m_destroyComponents.clear();
        for (auto& h : comps) {
            Component* c = h.Get();
            // The handle is empty when the component has already gone, for instance along with its
            // object.
            if (c == nullptr) {
                continue;
            }
            if (c->m_enabledState) {
                c->m_enabledState = false;
                c->OnDisable();
            }
            if (c->m_woken) {
                c->m_woken = false;
                c->OnDestroy();
            }
            // Forgetting comes before the erase, which deletes the component.
            Forget(*c);
            auto& list = c->m_gameObject->m_components;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        auto objs = std::move(m_destroyObjects);
        m_destroyObjects.clear();
        for (auto& h : objs) {
            if (GameObject* o = h.Get()) {
                DestroyNow(o);
            }
        }
    }
    // Gaps are closed once, after the last round, since DestroyNow relies on slots staying fixed
    // in between.
    CloseObjectGaps();
    for (int k = 0; k < kPassLists; ++k) {
        Compact(PassList(k));
    }
    m_engine.scheduler().Sweep();
}

void World::UnloadSceneObjects() {
    // Persistent roots are not in this list and survive. The flush afterwards deals with whatever
    // the hooks queued and closes the gaps.
    for (GameObject* r : SceneRoots()) {
        DestroyNow(r);
    }
    FlushDestroyed();
}

}  // namespace qs
