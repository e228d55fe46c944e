// The engine's own shapes and the registry of shapes: a name finds its class (the game's as well as the
// engine's), a name that is no shape is told apart and drawn as a box, sizes that make no sense make
// nothing, and corners are shared only where every byte agrees. The game's shapes have their own tests
// (tests/ambience/game_shapes_test.cpp).

#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/render/mesh_builder.h"
#include "platform/render/renderers.h"
#include "platform/render/shapes.h"
#include "platform/scene/component_registry.h"

namespace qs::test {
namespace {

// Each call builds a new registry with the platform's registrations alone, returned by value, so a
// shape one test registers on top cannot reach another test.
ComponentRegistry EngineShapes() {
    ComponentRegistry registry;
    RegisterPlatformComponents(registry);
    return registry;
}

// Goes from a renderer to its ShapeParams through ShapeParamsOf, so the name lookup is tested
// along with the build. Colour and seed are fixed; only name and size vary between callers.
// `known` may be left null by callers that only want the parameters.
ShapeParams Params(const ComponentRegistry& shapes, const std::string& name, glm::vec3 size,
                   bool* known = nullptr) {
    MeshRenderer r;
    r.mesh = name;
    r.size = size;
    r.color = {0.6f, 0.7f, 0.8f};
    r.seed = 7;
    return ShapeParamsOf(r, shapes, known);
}

TEST(ShapesTest, TheEnginesShapesAreSoundBlocksPlanesAndCylinders) {
    const ComponentRegistry shapes = EngineShapes();
    for (const char* name : {"box", "plane", "cylinder"}) {
        SCOPED_TRACE(name);
        bool known = false;
        ShapeParams p = Params(shapes, name, {12.0f, 9.0f, 30.0f}, &known);
        EXPECT_TRUE(known);
        EXPECT_EQ(p.shape->name, name);
        const MeshData mesh = BuildShape(p);
        ASSERT_FALSE(mesh.empty());
        ASSERT_EQ(mesh.vertices.size() % 3, 0u);
        // The vertices are a plain triangle list without indices: corners i, i + 1 and i + 2 make
        // one triangle, hence the check above that the count divides by three.
        for (std::size_t i = 0; i < mesh.vertices.size(); i += 3) {
            const Vertex& a = mesh.vertices[i];
            // The cross product of two edges points to the side the triangle is wound towards, and
            // its length is twice the area.
            const glm::vec3 wound = glm::cross(mesh.vertices[i + 1].position - a.position,
                                               mesh.vertices[i + 2].position - a.position);
            // This has to stop the test before the next line, since normalizing a zero vector
            // would give NaN.
            ASSERT_GT(glm::length(wound), 0.0f) << "no degenerate triangle at " << i;
            // A dot product above 0.99 allows about 8 degrees between the winding and the stored
            // normal; a triangle wound backwards would give a negative value.
            EXPECT_GT(glm::dot(glm::normalize(wound), a.normal), 0.99f) << "triangle " << i;
        }
        const Bounds b = BoundsOf(mesh);
        EXPECT_NEAR(b.max.x - b.min.x, 12.0f, 1e-4f) << "it fills its envelope across";
        // The first mesh was built before the centre was set, so the two bounds must differ by
        // exactly this offset.
        p.center = {1.0f, 2.0f, 3.0f};
        EXPECT_NEAR(glm::length(BoundsOf(BuildShape(p)).Center() - b.Center() - p.center), 0.0f, 1e-4f);
    }
    EXPECT_EQ(shapes.FindShape("box")->shore, ShoreKind::Land) << "a plain block crossing the water is land";
    EXPECT_TRUE(shapes.FindShape("water")->water);
}

TEST(ShapesTest, NamesThatAreNoShapeAreToldApartAndDrawnAsABox) {
    const ComponentRegistry shapes = EngineShapes();
    // Starts as true, so the check below passes only if the lookup itself writes false.
    bool known = true;
    ShapeParams teapot = Params(shapes, "teapot", {2.0f, 2.0f, 2.0f}, &known);
    EXPECT_FALSE(known);
    EXPECT_EQ(teapot.shape, &BoxShape());
    EXPECT_EQ(BuildShape(teapot).vertices.size(), 36u) << "a box's six faces";
    Params(shapes, "Box", {1.0f, 1.0f, 1.0f}, &known);
    EXPECT_FALSE(known) << "names are exact";
    Params(shapes, "hull", {1.0f, 1.0f, 1.0f}, &known);
    EXPECT_FALSE(known) << "the engine alone knows no ship";
    // Unlike the names above, "water" is a registered shape; its mesh is empty all the same.
    EXPECT_TRUE(BuildShape(Params(shapes, "water", {100.0f, 1.0f, 100.0f})).empty())
        << "the sea is drawn by its own pass";
    EXPECT_TRUE(BuildShape(Params(shapes, "box", {1.0e9f, 1.0f, 1.0f})).empty())
        << "an absurd size makes nothing rather than a broken batch";
    // NaN compares false with every number, so a test such as "size > limit" alone would let it
    // through.
    EXPECT_TRUE(BuildShape(Params(shapes, "box", {std::nanf(""), 1.0f, 1.0f})).empty());
}

// Ignores size and centre and adds a single triangle, so three vertices instead of a box's 36 show
// that this builder ran.
void BuildMarker(MeshBuilder& b, const ShapeParams& p) {
    b.Paint(p.color);
    b.Tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
}

TEST(ShapesTest, ARegisteredShapeIsBuiltByItsClassAndALaterOneOfItsNameTakesItsPlace) {
    // The parameters and the registry hand back the address of the very object registered, not of
    // a copy, so the class is static and outlives both.
    static const ShapeClass kFlag{.name = "flag", .build = BuildMarker, .shore = ShoreKind::Structure};
    static const ShapeClass kBigBox{.name = "box", .build = BuildMarker};
    ComponentRegistry shapes = EngineShapes();
    shapes.RegisterShape(kFlag);
    bool known = false;
    const ShapeParams flag = Params(shapes, "flag", {1.0f, 1.0f, 1.0f}, &known);
    EXPECT_TRUE(known);
    EXPECT_EQ(flag.shape, &kFlag);
    const MeshData mesh = BuildShape(flag);
    ASSERT_EQ(mesh.vertices.size(), 3u);
    // The renderer's red is 0.6, and 0.6 * 255 = 153.
    EXPECT_EQ(mesh.vertices[0].color[0], 153) << "painted by its own builder, in the renderer's colour";
    shapes.RegisterShape(kBigBox);
    EXPECT_EQ(shapes.FindShape("box"), &kBigBox);
    // Four engine shapes and the flag make five; the second "box" replaced the first instead of
    // adding a sixth.
    EXPECT_EQ(shapes.Shapes().size(), 5u) << "box, plane, cylinder, water and the flag";
}

// Corners at one place that differ in normal, paint or glow stay apart (the game's shapes are checked
// for their whole lists in tests/ambience).
TEST(ShapesTest, SharedCornersMergeOnlyEqualCorners) {
    MeshData two;
    MeshBuilder b(&two);
    b.Paint({1.0f, 0.0f, 0.0f});
    b.Tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    b.Paint({0.0f, 1.0f, 0.0f});
    b.Tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    // The same green as before, so only the two further arguments keep these corners apart from
    // the second triangle's.
    b.Paint({0.0f, 1.0f, 0.0f}, 1.0f, 1.0f);
    b.Tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    b.Tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    b.Tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});  // the third again: shares all its corners
    std::vector<Vertex> unique;
    std::vector<uint32_t> indices;
    ShareCorners(two.vertices, &unique, &indices);
    // Five triangles have 15 corners. Four of them differ in paint, glow or normal, giving 4 * 3 =
    // 12 distinct corners, and the fifth adds none.
    EXPECT_EQ(unique.size(), 12u);
    // Indices 12 to 14, the last triangle, must equal 6 to 8, the third.
    EXPECT_EQ(std::vector<uint32_t>(indices.end() - 3, indices.end()),
              std::vector<uint32_t>(indices.begin() + 6, indices.begin() + 9));
    // Both outputs still hold the previous result here, so an empty input must clear them, not
    // just append nothing.
    ShareCorners({}, &unique, &indices);
    EXPECT_TRUE(unique.empty() && indices.empty());
}

}  // namespace
}  // namespace qs::test
