// The shapes the game's scenes name (registered beside the engine's own), made from their few parameters:
// sound triangles facing out, the same every time, painted where their parameters say.

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <tuple>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "ambience/game_shapes.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/shapes.h"
#include "platform/scene/component_registry.h"

namespace qs::test {
namespace {

const char* const kEveryShape[] = {"box",    "plane",      "cylinder", "hull", "superstructure", "bridge",
                                   "funnel", "containers", "crane",    "shed", "warehouse",      "pier",
                                   "quay",   "shore",      "hill",     "tree", "buoy",           "lamp",
                                   "sign",   "pump",       "crowd"};

// The shapes as the game's scenes find them: the engine's and the game's.
const ComponentRegistry& Shapes() {
    static const ComponentRegistry registry = [] {
        ComponentRegistry r;
        RegisterPlatformComponents(r);
        RegisterGameShapes(r);
        return r;
    }();
    return registry;
}

ShapeParams Params(const std::string& name, glm::vec3 size) {
    ShapeParams p;
    const ShapeClass* shape = Shapes().FindShape(name);
    EXPECT_NE(shape, nullptr) << name;
    p.shape = shape != nullptr ? shape : &BoxShape();
    p.size = size;
    p.color = {0.6f, 0.7f, 0.8f};
    p.seed = 7;
    return p;
}

// Six times the volume a closed mesh encloses, positive when its faces are wound outward.
double SignedVolume6(const MeshData& m) {
    double v = 0.0;
    for (std::size_t i = 0; i + 2 < m.vertices.size(); i += 3) {
        const glm::dvec3 a(m.vertices[i].position);
        const glm::dvec3 b(m.vertices[i + 1].position);
        const glm::dvec3 c(m.vertices[i + 2].position);
        v += glm::dot(a, glm::cross(b, c));
    }
    return v;
}

TEST(ShapesTest, EveryShapeIsMadeOfSoundTrianglesTheSameEveryTime) {
    for (const char* name : kEveryShape) {
        SCOPED_TRACE(name);
        ShapeParams p = Params(name, {12.0f, 9.0f, 30.0f});
        const MeshData mesh = BuildShape(p);
        ASSERT_FALSE(mesh.empty());
        ASSERT_EQ(mesh.vertices.size() % 3, 0u);
        for (std::size_t i = 0; i < mesh.vertices.size(); i += 3) {
            const Vertex& a = mesh.vertices[i];
            const glm::vec3 wound = glm::cross(mesh.vertices[i + 1].position - a.position,
                                               mesh.vertices[i + 2].position - a.position);
            ASSERT_TRUE(std::isfinite(a.position.x) && std::isfinite(a.position.y) &&
                        std::isfinite(a.position.z));
            ASSERT_GT(glm::length(wound), 0.0f) << "no degenerate triangle at " << i;
            // The face's normal is the way its corners turn: a face is lit on the side it is seen from.
            EXPECT_GT(glm::dot(glm::normalize(wound), a.normal), 0.99f) << "triangle " << i;
        }
        EXPECT_EQ(BuildShape(p).vertices.size(), mesh.vertices.size());
        // "center" moves the whole shape.
        p.center = {1.0f, 2.0f, 3.0f};
        const MeshData moved = BuildShape(p);
        ASSERT_EQ(moved.vertices.size(), mesh.vertices.size());
        EXPECT_NEAR(glm::length(moved.vertices[5].position - mesh.vertices[5].position - p.center), 0.0f,
                    1e-4f);
    }
}

// The GPU draws a shape's corners shared: the shared list must give back every triangle exactly, and a
// corner may be shared only by faces that agree on all it carries (its normal and paint are flat per face).
TEST(ShapesTest, SharedCornersGiveBackEveryTriangleOfEveryShape) {
    std::size_t corners = 0;
    std::size_t shared = 0;
    for (const char* name : kEveryShape) {
        SCOPED_TRACE(name);
        const MeshData mesh = BuildShape(Params(name, {12.0f, 9.0f, 30.0f}));
        std::vector<Vertex> unique;
        std::vector<uint32_t> indices;
        ShareCorners(mesh.vertices, &unique, &indices);
        ASSERT_EQ(indices.size(), mesh.vertices.size());
        for (std::size_t i = 0; i < indices.size(); ++i) {
            ASSERT_LT(indices[i], unique.size());
            ASSERT_EQ(std::memcmp(&unique[indices[i]], &mesh.vertices[i], sizeof(Vertex)), 0)
                << "corner " << i;
        }
        for (std::size_t i = 1; i < unique.size(); ++i) {
            ASSERT_NE(std::memcmp(&unique[i - 1], &unique[i], sizeof(Vertex)), 0);
        }
        corners += mesh.vertices.size();
        shared += unique.size();
    }
    // The two triangles of a flat quad share two corners: over all the shapes, the corners stored shrink
    // by more than a quarter (by a third where a shape is only quads).
    EXPECT_LT(shared * 4, corners * 3);
}

TEST(ShapesTest, SolidShapesFaceOutward) {
    const std::tuple<const char*, double> kSolids[] = {
        {"box", 12.0 * 9.0 * 30.0}, {"cylinder", 0.0}, {"hull", 0.0}, {"funnel", 0.0}, {"hill", 0.0}};
    for (const auto& [name, volume] : kSolids) {
        SCOPED_TRACE(name);
        const double v6 = SignedVolume6(BuildShape(Params(name, {12.0f, 9.0f, 30.0f})));
        EXPECT_GT(v6, 0.0) << "faces wound inward would vanish when back faces are culled";
        if (volume > 0.0) {
            EXPECT_NEAR(v6 / 6.0, volume, 1e-3 * volume);
        }
    }
}

TEST(ShapesTest, AHullIsAntifoulingRedUnderItsWaterlineAndItsOwnColourAbove) {
    for (float waterline : {0.25f, 0.5f}) {
        SCOPED_TRACE(waterline);
        ShapeParams p = Params("hull", {8.0f, 6.0f, 40.0f});
        p.color = {0.1f, 0.3f, 0.8f};
        p.waterline = waterline;
        const float waterY = -3.0f + 6.0f * waterline;
        int below = 0;
        int above = 0;
        const MeshData mesh = BuildShape(p);
        for (std::size_t i = 0; i < mesh.vertices.size(); i += 3) {
            const Vertex& v = mesh.vertices[i];
            const float top =
                std::max({v.position.y, mesh.vertices[i + 1].position.y, mesh.vertices[i + 2].position.y});
            const float bottom =
                std::min({v.position.y, mesh.vertices[i + 1].position.y, mesh.vertices[i + 2].position.y});
            const bool red = v.color[0] > 120 && v.color[2] < 60;
            if (top <= waterY + 1e-3f) {
                ++below;
                EXPECT_TRUE(red) << "a face under the waterline at y " << top;
            } else if (bottom >= waterY + 0.05f * 6.0f - 1e-3f && v.normal.y < 0.9f) {
                ++above;
                EXPECT_FALSE(red) << "a side face above the boot top at y " << bottom;
            }
        }
        EXPECT_GT(below, 10);
        EXPECT_GT(above, 10);
    }
}

TEST(ShapesTest, ContainerStacksComeInSeveralColoursWithinTheirSpace) {
    ShapeParams p = Params("containers", {10.0f, 5.2f, 26.0f});
    p.seed = 3;
    const MeshData mesh = BuildShape(p);
    std::set<std::tuple<int, int, int>> colours;
    const Bounds b = BoundsOf(mesh);
    for (const Vertex& v : mesh.vertices) {
        colours.insert({v.color[0], v.color[1], v.color[2]});
    }
    EXPECT_GE(colours.size(), 6u) << "containers of several colours, each with its darker doors";
    EXPECT_GE(b.min.x, -5.0f - 1e-3f);
    EXPECT_LE(b.max.x, 5.0f + 1e-3f);
    EXPECT_LE(b.max.y, 2.6f + 1e-3f);
    EXPECT_GE(b.min.z, -13.0f - 0.1f);
    EXPECT_LE(b.max.z, 13.0f + 1e-3f);
    p.seed = 4;
    EXPECT_NE(SignedVolume6(BuildShape(p)), SignedVolume6(mesh)) << "another seed stacks them otherwise";
}

TEST(ShapesTest, TheGameTellsTheViewWhatItsShapesAreBesidesTheirTriangles) {
    // Every name the game's scenes use is a shape, the engine's ones included.
    EXPECT_EQ(Shapes().Shapes().size(), std::size(kEveryShape) + 1) << "and the engine's water";
    struct Expect {
        const char* name;
        ShoreKind shore;
        bool floats;
    };
    const Expect kExpect[] = {{"box", ShoreKind::Land, false},
                              {"quay", ShoreKind::Land, false},
                              {"shore", ShoreKind::Land, false},
                              {"hill", ShoreKind::Land, false},
                              {"pier", ShoreKind::Structure, false},
                              {"shed", ShoreKind::Structure, false},
                              {"warehouse", ShoreKind::Structure, false},
                              {"hull", ShoreKind::None, true},
                              {"buoy", ShoreKind::None, false},
                              {"crane", ShoreKind::None, false},
                              {"tree", ShoreKind::None, false}};
    for (const Expect& e : kExpect) {
        SCOPED_TRACE(e.name);
        const ShapeClass* shape = Shapes().FindShape(e.name);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->shore, e.shore);
        EXPECT_EQ(shape->floats, e.floats);
    }
    // A lamp shines from its head, out on its arm over the deck, in warm white.
    const ShapeClass* lamp = Shapes().FindShape("lamp");
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(lamp->lightAt, nullptr);
    const ShapeParams p = Params("lamp", {0.6f, 8.0f, 0.6f});
    EXPECT_EQ(lamp->lightAt(p), glm::vec3(0.0f, 3.5f, 0.6f));
    EXPECT_GT(lamp->haloScale, 1.0f);
    EXPECT_GE(lamp->lightColor.r, 0.0f);
    EXPECT_EQ(Shapes().FindShape("buoy")->lightAt, nullptr) << "a buoy's light is its middle";
}

}  // namespace
}  // namespace qs::test
