// Trigger and contact pairs from Bullet's contact manifolds, and the callbacks they make.
//
// After each step every manifold of Bullet's dispatcher is read point by point; a point names the two
// collision objects and, for a body's compound, the child (our collider) it lies on. A trigger pair counts
// when a point shows the shapes overlapping (distance below 0: a bounding-box overlap alone makes a
// manifold with no such point). A solid pair starts touching when a point overlaps or took an impulse, and
// stays known while its manifold keeps any point, so a resting body does not "enter" again and again.
// Both kinds of pair count their first step as a step spent together: it brings the enter and the stay.

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_internal.h"
#include "platform/scene/game_object.h"

namespace qs {

using detail::ColliderRecord;

namespace {

using Event = PhysicsWorld::Impl::Event;

// Within one list a pair's key comes once, so no two events compare equal: a plain sort, which needs no
// buffer of its own, gives the one order.
void SortByOrder(std::vector<Event>& events) {
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.firstOrder != b.firstOrder) {
            return a.firstOrder < b.firstOrder;
        }
        if (a.secondOrder != b.secondOrder) {
            return a.secondOrder < b.secondOrder;
        }
        return a.key < b.key;
    });
}

// Of two colliders in a trigger pair, the one the pair is filed under: the trigger, or the older trigger.
bool ComesFirst(const ColliderRecord& a, const ColliderRecord& b) {
    if (a.IsTrigger() != b.IsTrigger()) {
        return a.IsTrigger();
    }
    return a.order != b.order ? a.order < b.order : a.id < b.id;
}

}  // namespace

bool PhysicsWorld::Impl::Has(const PairList& list, const PairKey& key) {
    const auto it = std::lower_bound(list.begin(), list.end(), key,
                                     [](const auto& entry, const PairKey& k) { return entry.first < k; });
    return it != list.end() && it->first == key;
}

void PhysicsWorld::Impl::CollectAndDeliver() {
    PairList& overlapping = overlappingScratch;
    std::vector<ContactPoint>& points = pointScratch;
    overlapping.clear();
    points.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& point = m->getContactPoint(p);
            ColliderRecord* a = Resolve(m->getBody0(), point.m_index0);
            ColliderRecord* b = Resolve(m->getBody1(), point.m_index1);
            if (a == nullptr || b == nullptr || a == b || !a->Live() || !b->Live() ||
                (a->body != nullptr && a->body == b->body)) {
                continue;
            }
            if (a->IsTrigger() || b->IsTrigger()) {
                if (point.getDistance() < 0.0f) {
                    if (!ComesFirst(*a, *b)) {
                        std::swap(a, b);
                    }
                    overlapping.emplace_back(PairKey{a->id, b->id}, Pair{a, b});
                }
                continue;
            }
            // The impulse Bullet applied along the normal pushes body0 (a) away from body1 (b).
            const bool aFirst = a->id < b->id;
            ContactPoint c;
            c.key = aFirst ? PairKey{a->id, b->id} : PairKey{b->id, a->id};
            c.pair = aFirst ? Pair{a, b} : Pair{b, a};
            const glm::vec3 onA = detail::ToGlm(point.m_normalWorldOnB) * point.getAppliedImpulse();
            c.impulse = aFirst ? onA : -onA;
            c.point = 0.5f * (detail::ToGlm(point.getPositionWorldOnA()) +
                              detail::ToGlm(point.getPositionWorldOnB()));
            c.touching = point.getDistance() < 0.0f || point.getAppliedImpulse() > 0.0f;
            c.index = points.size();
            points.push_back(c);
        }
    }
    // By key; a pair seen at several points counts once (its entries are all alike).
    std::sort(overlapping.begin(), overlapping.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    overlapping.erase(std::unique(overlapping.begin(), overlapping.end(),
                                  [](const auto& x, const auto& y) { return x.first == y.first; }),
                      overlapping.end());
    // A pair's points are summed in the order Bullet gave them.
    std::sort(points.begin(), points.end(), [](const ContactPoint& x, const ContactPoint& y) {
        return x.key != y.key ? x.key < y.key : x.index < y.index;
    });

    std::vector<Event>& exits = exitScratch;
    std::vector<Event>& enters = enterScratch;
    std::vector<Event>& stays = stayScratch;
    exits.clear();
    enters.clear();
    stays.clear();
    for (const auto& [key, pair] : triggerPairs) {
        if (!Has(overlapping, key)) {
            exits.push_back(MakeEvent(Event::Kind::TriggerExit, key, pair));
        }
    }
    // The step a pair begins to overlap is its first step inside: it hears enter, then stay with the rest.
    for (const auto& [key, pair] : overlapping) {
        if (!Has(triggerPairs, key)) {
            enters.push_back(MakeEvent(Event::Kind::TriggerEnter, key, pair));
        }
        stays.push_back(MakeEvent(Event::Kind::TriggerStay, key, pair));
    }
    triggerPairs.swap(overlapping);

    PairList& tracked = trackedScratch;
    std::vector<Event>& touches = touchScratch;
    std::vector<Event>& touchStays = touchStayScratch;
    tracked.clear();
    touches.clear();
    touchStays.clear();
    for (std::size_t i = 0; i < points.size();) {
        const PairKey key = points[i].key;
        const Pair pair = points[i].pair;
        glm::vec3 impulse(0.0f);
        glm::vec3 pointSum(0.0f);
        int count = 0;
        bool touching = false;
        for (; i < points.size() && points[i].key == key; ++i) {
            impulse += points[i].impulse;
            pointSum += points[i].point;
            ++count;
            touching = touching || points[i].touching;
        }
        const bool known = Has(contactPairs, key);
        if (!known && !touching) {
            continue;
        }
        tracked.emplace_back(key, pair);
        // A contact goes on in every step its pair is tracked, the step it began included.
        Event e = MakeEvent(known ? Event::Kind::CollisionStay : Event::Kind::CollisionEnter, key, pair);
        e.impulse = impulse;
        e.point = pointSum / static_cast<float>(count);
        if (!known) {
            touches.push_back(e);
            e.kind = Event::Kind::CollisionStay;
        }
        touchStays.push_back(e);
    }
    contactPairs.swap(tracked);

    std::vector<Event>& all = eventScratch;
    all.clear();
    for (auto* list : {&exits, &enters, &stays, &touches, &touchStays}) {
        SortByOrder(*list);
        all.insert(all.end(), list->begin(), list->end());
    }
    Deliver(all);
}

std::vector<PhysicsWorld::Impl::Event> PhysicsWorld::Impl::EndPairsOf(const ColliderRecord& record,
                                                                      bool makeEvents) {
    std::vector<Event> exits;
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
        if (it->first.first == record.id || it->first.second == record.id) {
            if (makeEvents) {
                exits.push_back(MakeEvent(Event::Kind::TriggerExit, it->first, it->second));
            }
            it = triggerPairs.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(contactPairs, [&](const auto& entry) {
        return entry.first.first == record.id || entry.first.second == record.id;
    });
    SortByOrder(exits);
    return exits;
}

PhysicsWorld::Impl::Event PhysicsWorld::Impl::MakeEvent(Event::Kind kind, const PairKey& key,
                                                        const Pair& pair) const {
    Event e;
    e.kind = kind;
    e.key = key;
    e.firstOrder = pair.first->order;
    e.secondOrder = pair.second->order;
    const auto side = [](const ColliderRecord& c, Handle<GameObject>& carrier,
                         Handle<GameObject>& bodyObject) {
        GameObject* object = c.owner != nullptr ? &c.owner->gameObject() : nullptr;
        carrier = object;
        if (c.body != nullptr && c.body->owner != nullptr && &c.body->owner->gameObject() != object) {
            bodyObject = &c.body->owner->gameObject();
        }
    };
    side(*pair.first, e.firstObject, e.firstBodyObject);
    side(*pair.second, e.secondObject, e.secondBodyObject);
    return e;
}

void PhysicsWorld::Impl::Deliver(const std::vector<Event>& events) {
    // Whether the callback is still due: an enter, stay or contact whose pair ended in an earlier callback
    // of this list (one side switched off) is dropped; its exit has been delivered already.
    const auto due = [this](const Event& e) {
        switch (e.kind) {
            case Event::Kind::TriggerEnter:
            case Event::Kind::TriggerStay:
                return Has(triggerPairs, e.key);
            case Event::Kind::CollisionEnter:
            case Event::Kind::CollisionStay:
                return Has(contactPairs, e.key);
            case Event::Kind::TriggerExit:
                return true;
        }
        return false;
    };
    if (static_cast<int>(componentScratch.size()) <= deliverDepth) {
        componentScratch.resize(static_cast<std::size_t>(deliverDepth) + 1);
    }
    const int depth = deliverDepth++;
    for (const Event& e : events) {
        const bool trigger = e.kind == Event::Kind::TriggerEnter || e.kind == Event::Kind::TriggerStay ||
                             e.kind == Event::Kind::TriggerExit;
        for (int side = 0; side < 2; ++side) {
            const Handle<GameObject>& otherHandle = side == 0 ? e.secondObject : e.firstObject;
            const Handle<GameObject> recipients[] = {side == 0 ? e.firstObject : e.secondObject,
                                                     side == 0 ? e.firstBodyObject : e.secondBodyObject};
            for (const Handle<GameObject>& recipient : recipients) {
                GameObject* object = recipient.Get();
                if (object == nullptr) {
                    continue;
                }
                // Components as they are now (a callback may add or destroy some), of the classes that
                // take this kind of callback: for the others it would do nothing.
                std::vector<Handle<Component>>& components =
                    componentScratch[static_cast<std::size_t>(depth)];
                components.clear();
                for (const auto& c : object->components()) {
                    const ComponentClass* cls = c->KnownClass();
                    if (cls == nullptr || (trigger ? cls->hasTriggerHooks : cls->hasCollisionHooks)) {
                        components.emplace_back(c.get());
                    }
                }
                for (const Handle<Component>& handle : components) {
                    Component* c = handle.Get();
                    GameObject* other = otherHandle.Get();
                    if (!due(e) || other == nullptr || recipient.Get() == nullptr) {
                        break;
                    }
                    if (c == nullptr || !c->IsEnabledState() || !c->IsActiveAndEnabled() ||
                        object->IsDestroyQueued()) {
                        continue;
                    }
                    switch (e.kind) {
                        case Event::Kind::TriggerEnter:
                            c->OnTriggerEnter(*other);
                            break;
                        case Event::Kind::TriggerStay:
                            c->OnTriggerStay(*other);
                            break;
                        case Event::Kind::TriggerExit:
                            c->OnTriggerExit(*other);
                            break;
                        case Event::Kind::CollisionEnter: {
                            Contact contact;
                            contact.other = other;
                            contact.impulse = side == 0 ? e.impulse : -e.impulse;
                            contact.point = e.point;
                            c->OnCollisionEnter(contact);
                            break;
                        }
                        case Event::Kind::CollisionStay: {
                            Contact contact;
                            contact.other = other;
                            contact.impulse = side == 0 ? e.impulse : -e.impulse;
                            contact.point = e.point;
                            c->OnCollisionStay(contact);
                            break;
                        }
                    }
                }
            }
        }
    }
    --deliverDepth;
}

}  // namespace qs
