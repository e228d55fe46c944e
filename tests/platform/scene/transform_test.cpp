// World poses of objects in a chain of parents: read between every change, they always equal the chain
// of local transforms composed afresh, whichever link of the chain changed and however.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/world.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Applies a list of changes to four objects and, after each one, compares the world pose every
// object reports with the pose Reference works out from the local transforms alone. The changes
// are not undone, so each starts from the tree the previous one left, and their order is part of
// the test. A world pose kept from before a change, when it should have been worked out again,
// shows up as a difference from Reference.
glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// The world pose composed from the locals, root first, without any cache.
void Reference(const GameObject& o, glm::vec3& position, glm::quat& rotation) {
    // Walks up from the object and inserts at the front, which puts the root at index 0: for the
    // leaf the chain is root, mid, leaf. The object itself is always in it, so front() is valid.
    std::vector<const GameObject*> chain;
    for (const GameObject* p = &o; p != nullptr; p = p->parent()) {
        chain.insert(chain.begin(), p);
    }
    position = chain.front()->LocalPosition();
    rotation = chain.front()->LocalRotation();
    for (std::size_t i = 1; i < chain.size(); ++i) {
        // The offset is turned by the rotation gathered from the ancestors, so this must come
        // before the link's own rotation is added. Only the direct parent's scale stretches the
        // offset: with mid scaled by {2, 2, 3}, a leaf at {2, 0, 0} lies 4 along mid's x axis.
        position += rotation * (chain[i - 1]->LocalScale() * chain[i]->LocalPosition());
        rotation = rotation * chain[i]->LocalRotation();
    }
}

TEST(TransformTest, WorldPosesFollowEveryChangeAnywhereUpTheChain) {
    auto engine = MakeEngine();
    World& world = engine->world();
    GameObject* root = world.CreateObject("Root");
    GameObject* mid = world.CreateObject("Mid", root);
    GameObject* leaf = world.CreateObject("Leaf", mid);
    GameObject* other = world.CreateObject("Other");
    // The offsets matter: a child sitting on its parent's origin would not move when the parent
    // turns or is scaled.
    mid->SetLocalPosition({0, 0, 10});
    leaf->SetLocalPosition({2, 0, 0});
    other->SetLocalPosition({100, 0, 0});
    other->SetLocalRotation(Yaw(180));

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // Nothing here fixes what a change should do to the local values, for example whether
    // SetParent keeps the local or the world pose. The test only asks that the world pose agrees
    // with whatever locals result.
    const std::vector<Change> changes = {
        {"the root moves",
         [&] {
             root->SetLocalPosition({5, 1, -3});
         }},
        {"the root turns", [&] { root->SetLocalRotation(Yaw(90)); }},
        {"the middle is scaled",
         [&] {
             mid->SetLocalScale({2, 2, 3});
         }},
        {"the leaf moves itself",
         [&] {
             leaf->SetLocalPosition({1, 2, 3});
         }},
        {"the leaf is placed in world terms",
         [&] {
             leaf->SetPosition({-4, 0, 7});
         }},
        {"the middle turns", [&] { mid->SetLocalRotation(Yaw(-30)); }},
        {"the middle moves under another parent", [&] { mid->SetParent(other); }},
        {"the new parent moves",
         [&] {
             other->SetLocalPosition({0, 0, -50});
         }},
        {"the middle becomes a root", [&] { mid->SetParent(nullptr); }},
        {"the leaf is turned in world terms", [&] { leaf->SetRotation(Yaw(45)); }},
        {"the old root moves again, no longer above",
         [&] {
             root->SetLocalPosition({999, 0, 0});
         }},
    };
    // Objects that a change should leave alone are compared as well, not just those below the
    // changed link.
    const GameObject* all[] = {root, mid, leaf, other};
    for (const Change& change : changes) {
        // Read before the change too, so that every pose has been worked out once already.
        for (const GameObject* o : all) {
            (void)o->Position();
            (void)o->Rotation();
        }
        change.apply();
        for (const GameObject* o : all) {
            glm::vec3 position;
            glm::quat rotation;
            Reference(*o, position, rotation);
            EXPECT_LT(glm::distance(o->Position(), position), 1e-4f) << o->name << " after " << change.what;
            // A quaternion and its negative are the same rotation, hence the absolute value. The
            // dot product is the cosine of half the angle between the two, so this bound allows
            // about 0.16 degrees.
            EXPECT_GT(std::abs(glm::dot(o->Rotation(), rotation)), 1.0f - 1e-6f)
                << o->name << " after " << change.what;
        }
    }
}

}  // namespace
}  // namespace qs::test
