// World poses of objects in a chain of parents: read between every change, they always equal the chain
// of local transforms composed afresh, whichever link of the chain changed and however; and a scaled
// chain is drawn by the 3D view where the physics finds its colliders.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderers.h"
#include "platform/render/scene_gather.h"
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

// The world pose composed from the locals, root first, without any cache: the position as the product of
// the local matrices places the object's origin, the rotation as the product of the local rotations.
void Reference(const GameObject& o, glm::vec3& position, glm::quat& rotation) {
    std::vector<const GameObject*> chain;
    for (const GameObject* p = &o; p != nullptr; p = p->parent()) {
        chain.insert(chain.begin(), p);
    }
    glm::dmat4 matrix(1.0);
    rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    for (const GameObject* link : chain) {
        matrix = matrix * glm::translate(glm::dmat4(1.0), glm::dvec3(link->LocalPosition())) *
                 glm::dmat4(glm::mat4_cast(link->LocalRotation())) *
                 glm::scale(glm::dmat4(1.0), glm::dvec3(link->LocalScale()));
        rotation = rotation * link->LocalRotation();
    }
    position = glm::vec3(matrix[3]);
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

// A block two levels below a scaled and turned root, its parent scaled and turned again: the game reads
// its pose, the 3D view draws it and the physics finds its collider at one place, whether the chain is
// static or the root is a body carrying it.
TEST(TransformTest, AScaledChainIsDrawnWhereItCollides) {
    for (const bool body : {false, true}) {
        SCOPED_TRACE(body ? "carried by a body" : "static");
        auto engine = MakeEngine();
        World& world = engine->world();
        GameObject* root = world.CreateObject("Root");
        root->SetLocalPosition({10, 0, 5});
        root->SetLocalRotation(Yaw(30));
        root->SetLocalScale({2, 3, 2});
        if (body) {
            auto* rb = root->AddComponent<Rigidbody>();
            rb->isKinematic = true;
            rb->useGravity = false;
        }
        GameObject* child = world.CreateObject("Child", root);
        child->SetLocalPosition({4, 1, 0});
        child->SetLocalRotation(Yaw(45));
        child->SetLocalScale(glm::vec3(1.5f));
        GameObject* block = world.CreateObject("Block", child);
        block->SetLocalPosition({2, 0.5f, -3});
        auto* box = block->AddComponent<BoxCollider>();
        box->size = {2, 2, 2};
        auto* look = block->AddComponent<MeshRenderer>();
        look->mesh = "box";
        look->size = {2, 2, 2};
        for (int i = 0; i < 2; ++i) {
            engine->Frame(1.0 / 60.0);  // a fixed step: the colliders join the simulation
        }

        // Where the chain of local matrices puts it: the world scale is (3, 4.5, 3), the heading 75.
        glm::vec3 expected;
        glm::quat turn;
        Reference(*block, expected, turn);
        EXPECT_LT(glm::distance(block->Position(), expected), 1e-4f) << "the game's pose";
        EXPECT_LT(glm::distance(block->WorldScale(), glm::vec3(3.0f, 4.5f, 3.0f)), 1e-6f);

        // Drawn: its box's corners, wherever the view put them, surround the same centre.
        SceneGather gather;
        gather.Update(*engine, 16);
        ASSERT_EQ(gather.Batches().size(), 1u);
        const RenderBatch& batch = *gather.Batches()[0];
        EXPECT_EQ(batch.moving, body);
        const glm::vec3 drawn(batch.model * glm::vec4(batch.bounds.Center(), 1.0f));
        EXPECT_LT(glm::distance(drawn, expected), 1e-3f) << "the view's pose";
        float drawnTop = -1e9f;
        for (const Vertex& v : batch.opaque.vertices) {
            drawnTop = std::max(drawnTop, glm::vec3(batch.model * glm::vec4(v.position, 1.0f)).y);
        }

        // Collided: a ray straight down onto its middle stops on its top; just inside its side along its
        // own x axis it still hits, just outside it misses.
        PhysicsWorld& physics = engine->physics();
        const glm::vec3 across = turn * glm::vec3(1, 0, 0);
        auto down = [&](const glm::vec3& at) {
            return physics.Raycast(at + glm::vec3(0, 100, 0), {0, -1, 0}, 200.0f);
        };
        const auto middle = down(expected);
        ASSERT_TRUE(middle.has_value());
        EXPECT_EQ(middle->object, block);
        EXPECT_NEAR(middle->point.y, expected.y + 4.5f, 1e-3f) << "the physics' pose and scale";
        EXPECT_NEAR(middle->point.y, drawnTop, 1e-3f) << "its top is where it is drawn";
        EXPECT_TRUE(down(expected + across * 2.9f).has_value());
        EXPECT_FALSE(down(expected + across * 3.1f).has_value());
    }
}

}  // namespace
}  // namespace qs::test
