// The game's scene files build exactly the object trees recorded in tests/fixtures/scene-dumps: names,
// tags, active flags, transforms, components and every field value, as built before anything wakes.
// A dump changes only on purpose: run this test with QS_UPDATE_SCENE_DUMPS=1 to write the dumps anew,
// then read the diff.

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/scene/component_registry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/world.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// One dump per scene, named after it: "GamePlay" is kept in scene-dumps/GamePlay.json. Both the
// update run and the comparison take their path from here.
std::filesystem::path DumpFile(const std::string& scene) {
    return std::filesystem::path(QS_TEST_FIXTURES) / "scene-dumps" / (scene + ".json");
}

// "/Root/Child", and for a component "/Root/Child#Class[n]" (n counts components of that class on it).
Json DescribeRef(Object* o) {
    // A null reference fails both casts, since dynamic_cast of null gives null, and so comes out
    // as "?", like an object of neither kind.
    if (auto* object = dynamic_cast<GameObject*>(o)) {
        return object->Path();
    }
    auto* c = dynamic_cast<Component*>(o);
    if (c == nullptr) {
        return "?";
    }
    int index = 0;
    // Stops at the component itself before counting it, so the first of its class gets 0. With
    // components A, B, A, the last one is "A[1]": B has another class name and is passed over.
    for (const auto& other : c->gameObject().components()) {
        if (other.get() == c) {
            break;
        }
        if (other->GetClass().name == c->GetClass().name) {
            ++index;
        }
    }
    return c->gameObject().Path() + "#" + c->GetClass().name + "[" + std::to_string(index) + "]";
}

Json Vec(float x, float y, float z) {
    return Json::array({FloatToJson(x), FloatToJson(y), FloatToJson(z)});
}

// Appends to one flat array, parent before children, depth first. The nesting survives only in
// each "path", and sibling order decides the order of entries, so reordering children changes the
// dump.
void DumpObject(const GameObject& o, Json& out) {
    Json j = Json::object();
    j["path"] = o.Path();
    j["tag"] = o.tag;
    j["active"] = o.activeSelf();
    j["position"] = Vec(o.LocalPosition().x, o.LocalPosition().y, o.LocalPosition().z);
    // The quaternion is written w first, then x, y, z.
    j["rotation"] = Json::array({FloatToJson(o.LocalRotation().w), FloatToJson(o.LocalRotation().x),
                                 FloatToJson(o.LocalRotation().y), FloatToJson(o.LocalRotation().z)});
    j["scale"] = Vec(o.LocalScale().x, o.LocalScale().y, o.LocalScale().z);
    Json comps = Json::array();
    for (const auto& c : o.components()) {
        const ComponentClass& cls = c->GetClass();
        Json cj = Json::object();
        cj["type"] = cls.name;
        cj["enabled"] = c->enabled();
        // DescribeRef is passed along so that references to other objects are recorded as scene
        // paths, which stay the same from run to run.
        cj["fields"] = ReadJson(FieldRef{&cls.fields, c.get()}, DescribeRef);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    out.push_back(std::move(j));
    for (const GameObject* child : o.children()) {
        DumpObject(*child, out);
    }
}

// One object a line: diffs of a dump read object by object.
std::string Format(const Json& objects) {
    std::string text = "[\n";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        text += objects[i].dump();
        // The last object gets no comma, which keeps the text valid JSON for the parse in the
        // test. No objects at all gives "[", then "]" on the next line.
        text += i + 1 < objects.size() ? ",\n" : "\n";
    }
    text += "]\n";
    return text;
}

class SceneDumpTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneDumpTest, BuildsTheRecordedObjectTree) {
    const std::string scene = GetParam();
    auto engine = MakeEngine();
    std::filesystem::path file;
    std::string error;
    Json sceneJson;
    ASSERT_TRUE(SceneFileFor(GameAssetsDir(), scene, &file, &error)) << error;
    ASSERT_TRUE(ReadSceneFile(file, scene, &sceneJson, &error)) << error;
    // No frame is run after this, so the dump shows the tree as the build left it.
    SceneLoadResult built =
        BuildScene(engine->world(), engine->registry(), sceneJson, file.filename().string(), GameAssetsDir());
    ASSERT_TRUE(built.ok) << (built.errors.empty() ? "" : built.errors.front());
    Json objects = Json::array();
    for (const GameObject* root : built.roots) {
        DumpObject(*root, objects);
    }
    const std::string text = Format(objects);

    // Only the first character is looked at: unset, empty or "0" compares as usual. This comes
    // before the dump is opened, so a new scene can write its first one.
    if (const char* update = std::getenv("QS_UPDATE_SCENE_DUMPS"); update != nullptr && *update == '1') {
        std::filesystem::create_directories(DumpFile(scene).parent_path());
        std::ofstream(DumpFile(scene), std::ios::binary) << text;
        GTEST_SKIP() << "wrote " << DumpFile(scene);
    }
    std::ifstream in(DumpFile(scene), std::ios::binary);
    ASSERT_TRUE(in) << "no dump at " << DumpFile(scene) << " (QS_UPDATE_SCENE_DUMPS=1 writes one)";
    std::stringstream recorded;
    recorded << in.rdbuf();
    // Binary mode on writing and reading keeps the bytes exact for this comparison.
    if (recorded.str() == text) {
        return;
    }
    // Name the first object that differs rather than printing megabytes.
    const Json expected = Json::parse(recorded.str());
    const std::size_t n = std::min(expected.size(), objects.size());
    // Covers only the shared length. With 5 recorded and 6 built, a sixth object added at the end
    // passes this loop and is caught by the size check after it.
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(expected[i].dump(), objects[i].dump()) << "object " << i << " of " << scene;
    }
    ASSERT_EQ(expected.size(), objects.size()) << "objects in " << scene;
}

// A scene added here needs its dump written first, or its test fails on the missing file.
INSTANTIATE_TEST_SUITE_P(GameScenes, SceneDumpTest, ::testing::Values("Loading", "MainMenu", "GamePlay"));

}  // namespace
}  // namespace qs::test
