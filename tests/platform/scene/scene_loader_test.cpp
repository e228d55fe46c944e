// Scene files: field wiring through the field tables, and clear errors for bad files.

#include <fstream>

#include <gtest/gtest.h>

#include "platform/scene/probe_component.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::Sink() = std::make_shared<Journal>();
        engine = MakeEngine({.assetsDir = assets.path()});
        engine->registry().Register<Probe>();
    }
    TempDir assets;
    std::unique_ptr<Engine> engine;
};

TEST_F(SceneLoaderTest, WiresValuesReferencesAndListsByName) {
    const Json objects = Json::parse(R"([
      {"name": "Root", "tag": "Port", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Probe", "label": "r", "count": 7, "speed": 0.25, "flag": true, "offset": [4, 5, 6],
                       "other": "/Root/Kid", "peer": "/Other", "peers": ["/Other", {"path": "/Root/Kid", "index": 1}]}],
       "children": [{"name": "Kid", "position": [0, 0, 10],
                     "components": [{"type": "Probe", "label": "k0"}, {"type": "Probe", "label": "k1"}]}]},
      {"name": "Other", "active": false, "components": [{"type": "Probe", "label": "o"}]}
    ])");
    WriteScene(assets.path(), "S", objects);
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("S", &error)) << error;
    GameObject* root = engine->world().FindByPath("/Root");
    ASSERT_NE(root, nullptr);
    auto* p = root->GetComponent<Probe>();
    EXPECT_EQ(p->label, "r");
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 0.25f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->offset, glm::vec3(4, 5, 6));
    EXPECT_EQ(root->tag, "Port");
    EXPECT_EQ(p->other.Get(), engine->world().FindByPath("/Root/Kid"));
    EXPECT_EQ(p->peer->label, "o") << "references reach inactive objects";
    ASSERT_EQ(p->peers.size(), 2u);
    EXPECT_EQ(p->peers[1]->label, "k1") << "index picks the second component of the class";
    // Child transform combines with the parent's: yawed 90 degrees, +z of the child becomes +x.
    GameObject* kid = engine->world().FindByPath("/Root/Kid");
    EXPECT_NEAR(kid->Position().x, 11.0f, 1e-4);
    EXPECT_NEAR(kid->Position().z, 3.0f, 1e-4);
    EXPECT_NEAR(kid->Yaw(), 90.0f, 1e-3);
    EXPECT_FALSE(engine->world().FindByPath("/Other")->activeSelf());
}

TEST_F(SceneLoaderTest, EveryMistakeInAFileIsReportedAndNothingOfItStays) {
    struct Case {
        const char* objects;
        const char* mentions;
    };
    const Case cases[] = {
        {R"([{"name": "A", "components": [{"type": "Nope"}]}])", "unknown component type \"Nope\""},
        {R"([{"name": "A", "components": [{"type": "Probe", "colour": 1}]}])", "no field \"colour\""},
        {R"([{"name": "A", "components": [{"type": "Probe", "count": "seven"}]}])", "Probe.count"},
        {R"([{"name": "A", "components": [{"type": "Probe", "count": 1.5}]}])", "expected an integer"},
        {R"([{"name": "A", "components": [{"type": "Probe", "other": "/Missing"}]}])",
         "no object at /Missing"},
        {R"([{"name": "A", "components": [{"type": "Probe", "peer": "/B"}]}, {"name": "B"}])",
         "no Probe on /B"},
        {R"([{"name": "A", "position": [1, 2]}])", "\"position\" must be [x, y, z]"},
        {R"([{"nom": "A"}])", "without a \"name\""},
        {R"([{"name": "A", "colour": "red"}])", "unknown key \"colour\""},
    };
    for (const Case& c : cases) {
        WriteScene(assets.path(), "Bad", Json::parse(c.objects));
        std::string error;
        EXPECT_FALSE(engine->LoadSceneNow("Bad", &error)) << c.objects;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_NE(error.find("Bad.json"), std::string::npos) << "names the file: " << error;
        EXPECT_TRUE(engine->world().SceneRoots().empty()) << c.objects;
        EXPECT_TRUE(Probe::Sink()->empty()) << "nothing of a bad scene wakes";
    }
}

TEST_F(SceneLoaderTest, BadFilesAndNamesLeaveTheCurrentSceneInPlace) {
    WriteScene(assets.path(), "Good", Json::parse(R"([{"name": "Here"}])"));
    ASSERT_TRUE(engine->LoadSceneNow("Good"));
    std::ofstream(assets.path() / "scenes" / "Broken.json") << "{ not json";
    std::ofstream(assets.path() / "scenes" / "Other.json") << R"({"scene": "Elsewhere", "objects": []})";
    for (const std::string name : {"Missing", "Broken", "Other", "../scenes/Good", "", "a/b"}) {
        std::string error;
        EXPECT_FALSE(engine->LoadSceneNow(name, &error)) << name;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(engine->SceneName(), "Good") << name;
        EXPECT_NE(engine->world().FindByPath("/Here"), nullptr) << name;
    }
    const auto lines = engine->log().Take();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[0].find("Scene Missing could not be loaded"), std::string::npos) << lines[0];
}

TEST_F(SceneLoaderTest, EveryGameSceneLoadsCleanly) {
    auto game = MakeEngine();
    for (const auto& entry : std::filesystem::directory_iterator(GameAssetsDir() / "scenes")) {
        const std::string name = entry.path().stem().string();
        std::string error;
        EXPECT_TRUE(game->LoadSceneNow(name, &error)) << name << ": " << error;
    }
}

}  // namespace
}  // namespace qs::test
