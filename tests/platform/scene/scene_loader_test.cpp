// Scene files: field wiring through the field tables, prefabs and their overrides, references relative
// to their holder, the nesting limits, and clear errors for bad files.

#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "platform/scene/probe_component.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_text.h"
#include "platform/ui/widgets.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Every test gets its own asset directory, engine and journal. A test writes its prefab and scene
// files first and then loads a scene by name, because the loader reads the files from that
// directory.
class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal is static and outlives a test, so it is replaced here. Otherwise entries
        // from an earlier test would break the checks that nothing woke.
        Probe::Sink() = std::make_shared<Journal>();
        engine = MakeEngine({.assetsDir = assets.path()});
        // Must come before any load: a scene that names the type "Probe" is refused as an unknown
        // component type until the class is registered.
        engine->registry().Register<Probe>();
    }

    void WritePrefab(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(assets.path() / "prefabs");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and a load right after it sees the whole text. Writing the same name again
        // replaces the file.
        std::ofstream(assets.path() / "prefabs" / (name + ".json"), std::ios::binary) << text;
    }
    // A scene written as text, for files no Json value should hold (deep ones).
    void WriteSceneText(const std::string& name, const std::string& objects) {
        // The objects text must bring its own square brackets. The name goes into both the file
        // name and the "scene" key, since a file whose key names another scene is refused.
        std::filesystem::create_directories(assets.path() / "scenes");
        std::ofstream(assets.path() / "scenes" / (name + ".json"), std::ios::binary)
            << R"({"scene": ")" << name << R"(", "objects": )" << objects << "}";
    }
    GameObject* At(const std::string& path) { return engine->world().FindByPath(path); }
    Probe* ProbeAt(const std::string& path, int index = 0) {
        GameObject* o = At(path);
        // The index counts only Probes on that object, in component order. The cast relies on the
        // class name: a component found as "Probe" is a Probe. A missing object gives null, so a
        // test that dereferences the result directly depends on the path being right.
        return o != nullptr ? static_cast<Probe*>(o->GetComponent("Probe", index)) : nullptr;
    }
    // Loads a scene that must fail; gives its error text, and checks that nothing of it stayed or woke.
    std::string Refused(const std::string& name) {
        // Needs an empty world and an empty journal at the call. A failed load leaves the earlier
        // scene in place, so a test that loaded something must unload it first, and once a Probe
        // has woken in a test this helper can no longer pass there.
        std::string error;
        EXPECT_FALSE(engine->LoadSceneNow(name, &error)) << name;
        EXPECT_NE(error.find(name + ".json"), std::string::npos) << "names the file: " << error;
        EXPECT_TRUE(engine->world().SceneRoots().empty()) << name;
        EXPECT_TRUE(Probe::Sink()->empty()) << "nothing of a bad scene wakes";
        return error;
    }

    // Declared before the engine, so it is destroyed after it: members go in reverse order, and
    // the engine never outlives the directory object it was given.
    TempDir assets;
    std::unique_ptr<Engine> engine;
};

// A chain of objects `levels` deep through "children", as text: {"name": "L0", "children": [{...}]}.
std::string Chain(int levels, const std::string& innermost = "") {
    // Chain(2) gives {"name": "L0", "children": [{"name": "L1", "children": []}]}. The innermost
    // text lands in the last object's children, one level below it. The result is one object
    // without outer brackets: a prefab takes it as it is, a scene needs it wrapped in a list.
    std::string text;
    for (int i = 0; i < levels; ++i) {
        text += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    }
    text += innermost;
    for (int i = 0; i < levels; ++i) {
        text += "]}";
    }
    return text;
}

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
    // The child's local (0, 0, 10) turns into (10, 0, 0) under the parent's yaw, and adding the
    // parent's (1, 2, 3) gives (11, 2, 3).
    EXPECT_NEAR(kid->Position().x, 11.0f, 1e-4);
    EXPECT_NEAR(kid->Position().z, 3.0f, 1e-4);
    EXPECT_NEAR(kid->Yaw(), 90.0f, 1e-3);
    // The object was written inactive and must stay so, even though a reference from /Root reached
    // its Probe.
    EXPECT_FALSE(engine->world().FindByPath("/Other")->activeSelf());
}

TEST_F(SceneLoaderTest, EveryMistakeInAFileIsReportedAndNothingOfItStays) {
    struct Case {
        const char* objects;
        const char* mentions;
    };
    // Each entry holds a single mistake, so the text it must mention can come from that mistake
    // alone. A missing object and an object that lacks the wanted component are separate errors:
    // /B exists in its case but has no Probe.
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
    // The same engine and file name serve all cases, so anything left behind by one bad load would
    // show up in the root and journal checks.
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
    // The names fail in different ways: no such file, text that is not JSON, a "scene" key that
    // disagrees with the file name, and names that are not plain file names. "../scenes/Good" is
    // refused although the path would lead to a real file.
    for (const std::string name : {"Missing", "Broken", "Other", "../scenes/Good", "", "a/b"}) {
        std::string error;
        EXPECT_FALSE(engine->LoadSceneNow(name, &error)) << name;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(engine->SceneName(), "Good") << name;
        EXPECT_NE(engine->world().FindByPath("/Here"), nullptr) << name;
    }
    const auto lines = engine->log().Take();
    // One line for each of the six failed loads, in the order tried. The successful load of Good
    // adds none, so the first line belongs to Missing.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[0].find("Scene Missing could not be loaded"), std::string::npos) << lines[0];
}

// ---------------------------------------------------------------- prefabs

TEST_F(SceneLoaderTest, AnInstanceBuildsItsPrefabWithItsOwnChanges) {
    WritePrefab("Card", R"({"name": "Card", "tag": "Deck", "position": [1, 0, 0],
      "components": [{"type": "Probe", "label": "card", "count": 1, "speed": 0.5},
                     {"type": "Probe", "label": "second", "count": 2}],
      "children": [{"name": "Title", "components": [{"type": "Probe", "label": "title", "flag": true}]},
                   {"name": "Badge", "active": false, "children": [{"name": "Star"}]}]})");
    // The part paths use the names the prefab gives: "Title" is still addressed that way while the
    // same entry renames it to Heading. "Badge/Star" comes before "Badge", so a change to a part
    // must not depend on its parent being listed first.
    WriteScene(assets.path(), "S", Json::parse(R"([
      {"prefab": "Card", "name": "First", "position": [0, 0, 5], "active": false,
       "fields": {"Probe": {"count": 5, "enabled": false}, "Probe[1]": {"label": "other"}},
       "parts": {"Title": {"name": "Heading", "fields": {"Probe": {"label": "one"}}},
                 "Badge/Star": {"tag": "Gold", "position": [0, 2, 0]},
                 "Badge": {"active": true}},
       "components": [{"type": "Probe", "label": "added"}],
       "children": [{"name": "Extra"}]},
      {"prefab": "Card"}
    ])"));
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("S", &error)) << error;

    GameObject* first = At("/First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tag, "Deck") << "what the instance leaves alone stays the prefab's";
    EXPECT_FALSE(first->activeSelf());
    // The instance's position replaces the prefab's (1, 0, 0). The two are not added.
    EXPECT_EQ(first->LocalPosition(), glm::vec3(0, 0, 5));
    ASSERT_EQ(first->components().size(), 3u) << "the prefab's components, then the added one";
    EXPECT_EQ(ProbeAt("/First")->count, 5);
    EXPECT_EQ(ProbeAt("/First")->label, "card") << "a field the instance does not name keeps its value";
    EXPECT_FLOAT_EQ(ProbeAt("/First")->speed, 0.5f);
    EXPECT_FALSE(ProbeAt("/First")->enabled());
    EXPECT_EQ(ProbeAt("/First", 1)->label, "other");
    EXPECT_EQ(ProbeAt("/First", 1)->count, 2);
    EXPECT_EQ(ProbeAt("/First", 2)->label, "added");
    ASSERT_EQ(first->children().size(), 3u);
    EXPECT_EQ(first->children()[0]->name, "Heading");
    EXPECT_EQ(first->children()[1]->name, "Badge");
    EXPECT_EQ(first->children()[2]->name, "Extra") << "added children come after the prefab's";
    EXPECT_EQ(ProbeAt("/First/Heading")->label, "one");
    EXPECT_TRUE(ProbeAt("/First/Heading")->flag);
    // activeSelf is the object's own flag. The part override sets it to true although the root
    // above it is inactive.
    EXPECT_TRUE(At("/First/Badge")->activeSelf());
    EXPECT_EQ(At("/First/Badge/Star")->tag, "Gold");
    EXPECT_EQ(At("/First/Badge/Star")->LocalPosition(), glm::vec3(0, 2, 0));

    // The second instance is the prefab as written: the first one's changes are its own.
    GameObject* plain = At("/Card");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->LocalPosition(), glm::vec3(1, 0, 0));
    EXPECT_TRUE(plain->activeSelf());
    EXPECT_EQ(ProbeAt("/Card")->count, 1);
    EXPECT_TRUE(ProbeAt("/Card")->enabled());
    EXPECT_EQ(ProbeAt("/Card/Title")->label, "title");
    EXPECT_FALSE(At("/Card/Badge")->activeSelf());
    // Neither the prefab nor this instance gives Star a tag, so the default shows. "Gold" here
    // would mean that the first instance had changed shared prefab data.
    EXPECT_EQ(At("/Card/Badge/Star")->tag, "Untagged");
    EXPECT_EQ(plain->children().size(), 2u);
}

TEST_F(SceneLoaderTest, PrefabsUsePrefabsAndTheOutermostChangeWins) {
    WritePrefab("Base", R"({"name": "Base", "components": [{"type": "Probe", "label": "base", "count": 1}],
      "children": [{"name": "Kid", "components": [{"type": "Probe", "label": "kid"}]}]})");
    // A variant: a prefab whose root is an instance of another.
    WritePrefab("Variant", R"({"prefab": "Base", "name": "Variant", "fields": {"Probe": {"count": 2}},
      "parts": {"Kid": {"fields": {"Probe": {"count": 20}}}}})");
    // Holder uses Base twice, once through Variant and once directly, so a change made by Variant
    // must not leak into the plain copy beside it.
    WritePrefab("Holder", R"({"name": "Holder", "children": [
      {"prefab": "Variant", "name": "Inner", "fields": {"Probe": {"label": "inner"}}},
      {"prefab": "Base"}]})");
    // "Inner/Kid" reaches through two prefabs: Inner is the name Holder gives its Variant
    // instance, and Kid comes from Base.
    WriteScene(assets.path(), "S", Json::parse(R"([
      {"prefab": "Holder", "parts": {"Inner": {"fields": {"Probe": {"count": 3}}},
                                     "Inner/Kid": {"fields": {"Probe": {"label": "outer"}}}}},
      {"prefab": "Variant"}
    ])"));
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("S", &error)) << error;
    EXPECT_EQ(ProbeAt("/Holder/Inner")->label, "inner");
    // The count goes from 1 in Base to 2 in Variant to 3 in the scene. The label goes from "base"
    // to "inner" in Holder, and the scene leaves it alone.
    EXPECT_EQ(ProbeAt("/Holder/Inner")->count, 3);
    EXPECT_EQ(ProbeAt("/Holder/Inner/Kid")->label, "outer");
    // The layers merge field by field: the scene changes only Kid's label, so the count of 20 from
    // Variant stays.
    EXPECT_EQ(ProbeAt("/Holder/Inner/Kid")->count, 20);
    EXPECT_EQ(ProbeAt("/Holder/Base")->count, 1);
    // Base gives Kid no count, so this is the Probe's own default. A 20 would be Variant's change
    // showing up in the wrong instance.
    EXPECT_EQ(ProbeAt("/Holder/Base/Kid")->count, 0);
    EXPECT_EQ(ProbeAt("/Variant")->count, 2);
    EXPECT_EQ(ProbeAt("/Variant")->label, "base");
}

TEST_F(SceneLoaderTest, RelativeReferencesWireEachInstanceToItsOwnParts) {
    // Each reference starts at the object that holds the component. From /Table/Row1/Cell, "../.."
    // climbs to Row1 and then to Table, and "../../Row2" goes on down to the other row. From the
    // row itself, "./Cell/Dot" goes down and ".." is Table.
    WritePrefab("Row", R"({"name": "Row",
      "components": [{"type": "Probe", "label": "row", "other": "./Cell/Dot", "peer": "./Cell",
                      "peers": [".", {"path": "./Cell", "index": 1}, "../Row2"]},
                     {"type": "Button", "onClick": [{"target": "..", "component": "Probe", "op": "Add", "args": [1]}]}],
      "children": [{"name": "Cell", "components": [{"type": "Probe", "label": "c0", "other": "../..", "peer": ".."},
                                                   {"type": "Probe", "label": "c1", "peer": "../../Row2"}],
                    "children": [{"name": "Dot"}]}]})");
    WriteScene(assets.path(), "S", Json::parse(R"([
      {"name": "Table", "components": [{"type": "Probe", "label": "table", "peer": "./Row1/Cell",
                                        "other": "/Table/Row2/Cell/Dot"}],
       "children": [{"prefab": "Row", "name": "Row1"},
                    {"prefab": "Row", "name": "Row2", "parts": {"Cell": {"fields": {"Probe": {"other": "./Dot"}}}}}]}
    ])"));
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("S", &error)) << error;
    // The same expected values hold for both rows. For Row2 the path "../Row2" climbs to Table and
    // comes back to Row2 itself.
    for (const std::string row : {"/Table/Row1", "/Table/Row2"}) {
        Probe* p = ProbeAt(row);
        ASSERT_NE(p, nullptr) << row;
        EXPECT_EQ(p->other.Get(), At(row + "/Cell/Dot")) << row;
        EXPECT_EQ(p->peer.Get(), ProbeAt(row + "/Cell")) << row;
        ASSERT_EQ(p->peers.size(), 3u);
        EXPECT_EQ(p->peers[0].Get(), p) << "\".\" is the holder";
        EXPECT_EQ(p->peers[1].Get(), ProbeAt(row + "/Cell", 1)) << "an index picks the second Probe";
        EXPECT_EQ(p->peers[2].Get(), ProbeAt("/Table/Row2")) << "\"../Row2\" is a sibling";
        EXPECT_EQ(ProbeAt(row + "/Cell")->peer.Get(), p) << "\"..\" is the holder's parent";
        EXPECT_EQ(ProbeAt(row + "/Cell", 1)->peer.Get(), ProbeAt("/Table/Row2")) << "\"../..\" chains";
        auto* button = At(row)->GetComponent<Button>();
        ASSERT_EQ(button->onClick.size(), 1u);
        EXPECT_EQ(button->onClick[0].target.Get(), At("/Table"))
            << "records inside lists resolve from the holder";
    }
    EXPECT_EQ(ProbeAt("/Table/Row1/Cell")->other.Get(), At("/Table"));
    // The override is written on the Row2 instance but changes Cell, so "./Dot" means Cell's
    // child. Read from Row2 it would name /Table/Row2/Dot, which does not exist.
    EXPECT_EQ(ProbeAt("/Table/Row2/Cell")->other.Get(), At("/Table/Row2/Cell/Dot"))
        << "a reference an instance writes resolves from the object it lands on";
    EXPECT_EQ(ProbeAt("/Table")->peer.Get(), ProbeAt("/Table/Row1/Cell"));
    EXPECT_EQ(ProbeAt("/Table")->other.Get(), At("/Table/Row2/Cell/Dot")) << "absolute paths still work";

    // Through the layer a player's tap goes through: the relative click target is the row's parent.
    ASSERT_TRUE(At("/Table/Row1")->GetComponent<Button>()->Click());
    // The table's count starts at 0, and Row1's single click entry adds 1. Row2's button has the
    // same target but is not clicked.
    EXPECT_EQ(ProbeAt("/Table")->count, 1);
}

TEST_F(SceneLoaderTest, AnInstanceMayChangePartOfAValueThePrefabGives) {
    // Both click entries target the button's own object and add to its Probe, so the count after
    // one click is the sum of the two arguments.
    WritePrefab("Clicker", R"({"name": "Clicker",
      "components": [{"type": "Probe", "peers": ["./A", "./B"]},
                     {"type": "Button", "onClick": [{"target": ".", "component": "Probe", "op": "Add", "args": [1]},
                                                    {"target": ".", "component": "Probe", "op": "Add", "args": [10]}]}],
      "children": [{"name": "A", "components": [{"type": "Probe"}]}, {"name": "B", "components": [{"type": "Probe"}]}]})");
    // A key such as "onClick[1].args" is a path into the prefab's value. It replaces the arguments
    // of the second entry only and leaves that entry's target and op in place.
    WriteScene(assets.path(), "S", Json::parse(R"([
      {"prefab": "Clicker", "name": "Changed",
       "fields": {"Button": {"onClick[1].args": [100], "onClick[0].op": "Add"}, "Probe": {"peers[0]": "./B"}}},
      {"prefab": "Clicker", "name": "Plain"}
    ])"));
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("S", &error)) << error;
    ASSERT_TRUE(At("/Changed")->GetComponent<Button>()->Click());
    // The first entry still adds 1 and the second now adds 100. The prefab as written would give 1
    // + 10 = 11, which the plain instance shows below.
    EXPECT_EQ(ProbeAt("/Changed")->count, 101) << "the second click's arguments changed, the rest kept";
    ASSERT_EQ(ProbeAt("/Changed")->peers.size(), 2u);
    // Only element 0 was changed, from A to B, and element 1 was B already, so both now point to
    // the same Probe.
    EXPECT_EQ(ProbeAt("/Changed")->peers[0].Get(), ProbeAt("/Changed/B"));
    EXPECT_EQ(ProbeAt("/Changed")->peers[1].Get(), ProbeAt("/Changed/B"));
    ASSERT_TRUE(At("/Plain")->GetComponent<Button>()->Click());
    EXPECT_EQ(ProbeAt("/Plain")->count, 11);
    EXPECT_EQ(ProbeAt("/Plain")->peers[0].Get(), ProbeAt("/Plain/A"));
}

TEST_F(SceneLoaderTest, MistakesInPrefabsAndOverridesNameThePrefabFile) {
    WritePrefab("Card", R"({"name": "Card", "components": [{"type": "Probe", "other": "./Face"}],
      "children": [{"name": "Face", "components": [{"type": "Probe"}]}]})");
    WritePrefab(
        "BadField",
        R"({"name": "BadField", "children": [{"name": "Kid", "components": [{"type": "Probe", "count": "seven"}]}]})");
    WritePrefab("BadRef", R"({"name": "BadRef", "components": [{"type": "Probe", "other": "Face"}]})");
    WritePrefab("Above", R"({"name": "Above", "components": [{"type": "Probe", "other": "../../.."}]})");
    WritePrefab("Lost", R"({"name": "Lost", "components": [{"type": "Probe", "other": "./Nope/Deeper"}]})");
    WritePrefab("Nested", R"({"name": "Nested", "children": [{"prefab": "BadField", "name": "Inside"}]})");
    // A and B hold each other and Self is its own root, which covers a cycle through children and
    // one through the root instance.
    WritePrefab("A", R"({"name": "A", "children": [{"prefab": "B"}]})");
    WritePrefab("B", R"({"name": "B", "children": [{"prefab": "A"}]})");
    WritePrefab("Self", R"({"prefab": "Self"})");
    WritePrefab("Broken", R"({"name": "Broken", )");
    WritePrefab("List", R"([{"name": "List"}])");
    WritePrefab("Clicker",
                R"({"name": "Clicker", "components": [{"type": "Button", "onClick": [{"op": "Add"}]}]})");
    // Several fragments are listed where the prefab, the place and the reason are checked as
    // separate pieces of one error text.
    struct Case {
        const char* objects;
        std::vector<std::string> mentions;
    };
    // Some refusals set rules for whoever writes overrides. A reference is looked up after parts
    // are renamed, so "./Face" fails once Face is called Back. A step into a value needs a value
    // in the prefab: Card writes no "peers", so "peers[0]" has nothing to change. Clicker has one
    // click entry, so index 5 is out of range, and "onClick.op" fails because onClick is a list.
    // With nested prefabs the message names the files from the outermost inwards and gives the
    // path as built in the scene.
    const Case cases[] = {
        {R"([{"prefab": "Nope"}])", {"/Nope: ", "no prefab Nope.json"}},
        {R"([{"prefab": "../scenes/S"}])", {"\"prefab\" must be the name of a prefab"}},
        {R"([{"prefab": "BadField"}])",
         {"prefab BadField.json: /BadField/Kid Probe.count: expected an integer"}},
        {R"([{"prefab": "Nested"}])",
         {"prefab Nested.json: prefab BadField.json: /Nested/Inside/Kid Probe.count: expected an integer"}},
        {R"([{"prefab": "BadRef"}])", {"prefab BadRef.json: /BadRef Probe.other", "\"Face\" is not a path"}},
        {R"([{"prefab": "Above"}])",
         {"/Above Probe.other: the path ../../.. goes above the top of the scene"}},
        {R"([{"prefab": "Lost"}])", {"/Lost Probe.other: the path ./Nope/Deeper names no object"}},
        {R"([{"prefab": "Card", "name": "C", "fields": {"Probe": {"colour": 1}}}])",
         {"override of prefab Card.json: /C Probe: no field \"colour\""}},
        {R"([{"prefab": "Card", "name": "C", "fields": {"Probe": {"count": 1.5}}}])",
         {"override of prefab Card.json: /C Probe.count: expected an integer"}},
        {R"([{"prefab": "Card", "name": "C", "fields": {"Probe[1]": {"count": 1}}}])",
         {"override of prefab Card.json: /C: no Probe[1] here to change"}},
        {R"([{"prefab": "Card", "fields": {"Probe[x]": {}}}])", {"\"Probe[x]\" is not a component"}},
        {R"([{"prefab": "Card", "fields": {"Probe": {"type": "Other"}}}])", {"\"type\" cannot be changed"}},
        {R"([{"prefab": "Card", "parts": {"Back": {"active": false}}}])",
         {"override of prefab Card.json: /Card: the prefab builds no part \"Back\""}},
        {R"([{"prefab": "Card", "parts": {"Face": {"position": [1, 2]}}}])",
         {"override of prefab Card.json: /Card/Face: \"position\" must be [x, y, z]"}},
        {R"([{"prefab": "Card", "parts": {"Face": {"prefab": "Card"}}}])",
         {"unknown key \"prefab\" in a part"}},
        {R"([{"prefab": "Card", "colour": "red"}])",
         {"override of prefab Card.json: /Card: unknown key \"colour\""}},
        {R"([{"prefab": "Card", "parts": {"Face": {"name": "Back"}}, "fields": {"Probe": {"other": "./Face"}}}])",
         {"/Card Probe.other: the path ./Face names no object"}},
        {R"([{"prefab": "Card", "name": "C", "fields": {"Probe": {"peers[0]": "./Face"}}}])",
         {"override of prefab Card.json: /C Probe.peers[0]: nothing below gives this field a value"}},
        {R"([{"prefab": "Clicker", "fields": {"Button": {"onClick[5].args": [1]}}}])",
         {"/Clicker Button.onClick[5].args: there is no element 5 to change"}},
        {R"([{"prefab": "Clicker", "fields": {"Button": {"onClick.op": "Add"}}}])",
         {"/Clicker Button.onClick.op: there is no record to change"}},
        {R"([{"prefab": "Clicker", "fields": {"Button": {"onClick[0]op": "Add"}}}])",
         {"/Clicker Button.onClick[0]op: a step must be [index] or .name"}},
        {R"([{"prefab": "A"}])", {"prefab A.json contains itself: A.json -> B.json -> A.json"}},
        {R"([{"prefab": "Self"}])", {"prefab Self.json contains itself: Self.json -> Self.json"}},
        {R"([{"prefab": "Broken"}])", {"prefab Broken.json is not valid JSON"}},
        {R"([{"prefab": "List"}])", {"prefab List.json must hold one object"}},
    };
    for (const Case& c : cases) {
        WriteScene(assets.path(), "Bad", Json::parse(c.objects));
        // Also checks that no object of the bad scene stays, that no Probe wakes and that the
        // scene file is named next to the prefab.
        const std::string error = Refused("Bad");
        for (const std::string& m : c.mentions) {
            EXPECT_NE(error.find(m), std::string::npos) << c.objects << "\n  " << error << "\n  lacks: " << m;
        }
    }
}

TEST_F(SceneLoaderTest, AFileFullOfMistakesListsTheFirstHundredAndCountsTheRest) {
    Json objects = Json::array();
    for (int i = 0; i < 150; ++i) {
        // Each object has one unknown key, so 150 objects make exactly 150 mistakes.
        objects.push_back({{"name", "O" + std::to_string(i)}, {"colour", i}});
    }
    WriteScene(assets.path(), "Bad", objects);
    std::string error;
    ASSERT_FALSE(engine->LoadSceneNow("Bad", &error));
    const auto lines = engine->log().Take();
    // The extra line is the closing count: 100 mistakes are listed and 150 - 100 = 50 are only
    // counted.
    ASSERT_EQ(lines.size(), kMaxListedSceneErrors + 1);
    EXPECT_NE(lines.front().find("/O0: unknown key \"colour\""), std::string::npos) << lines.front();
    EXPECT_NE(lines.back().find("Bad.json: and 50 more mistakes"), std::string::npos) << lines.back();
}

// ---------------------------------------------------------------- limits

TEST_F(SceneLoaderTest, ObjectsNestedTooDeepAreReportedWithTheirPathNotACrash) {
    // Up to the limit, a scene loads; one level more is a mistake named by the object under which it lies.
    WriteSceneText("Deepest", "[" + Chain(kMaxObjectDepth) + "]");
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Deepest", &error)) << error.substr(0, 300);
    // A refused load keeps the scene that was there, so without this unload the check for an empty
    // world would fail on Deepest's objects. Those have no Probes, so the journal is still empty.
    engine->world().UnloadSceneObjects();

    WriteSceneText("Deep", "[" + Chain(kMaxObjectDepth + 1) + "]");
    std::string text = Refused("Deep");
    // The chain has 129 objects, L0 to L128. L127 is the 128th and still allowed, so the error
    // names it as the object that holds the one too many.
    EXPECT_NE(text.find("/L126/L127: objects nest deeper than 128 levels"), std::string::npos) << text;
    EXPECT_NE(text.find("Deep.json: /L0/L1/L2/"), std::string::npos) << text;

    // Far deeper than anything recursive could survive, also under the sanitizers.
    WriteSceneText("Abyss", "[" + Chain(30000) + "]");
    text = Refused("Abyss");
    EXPECT_NE(text.find("/L127: objects nest deeper than 128 levels"), std::string::npos) << text;

    // A prefab's objects count with the scene's: the same limit, with the prefab named.
    WritePrefab("Tower", Chain(100));
    // The scene gives 40 levels and Tower's root, renamed Top, is the 41st. Its 100 levels would
    // end at 140, past the limit of 128, although the scene and the prefab each stay within it
    // alone.
    WriteSceneText("Stacked", "[" + Chain(40, R"({"prefab": "Tower", "name": "Top"})") + "]");
    text = Refused("Stacked");
    EXPECT_NE(text.find("prefab Tower.json: "), std::string::npos) << text;
    EXPECT_NE(text.find("objects nest deeper than 128 levels"), std::string::npos) << text;
}

TEST_F(SceneLoaderTest, ValuesNestedTooDeepAreReportedWithTheirField) {
    // Brackets only, so the text is valid JSON and its depth is the only thing wrong with it as a
    // free-form value.
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    WriteSceneText("DeepValue",
                   R"([{"name": "Holder", "components": [{"type": "Probe", "data": )" + deep + "}]}]");
    std::string text = Refused("DeepValue");
    // "data" is a Json field that takes any shape, so here the depth itself is the mistake
    // reported.
    EXPECT_NE(text.find("/Holder Probe.data: values nest deeper than 512 levels"), std::string::npos) << text;

    WriteSceneText("DeepKey", R"([{"name": "Holder", "position": )" + deep + "}]");
    text = Refused("DeepKey");
    // A position has a fixed shape, so the same text gets the ordinary message about its form and
    // not one about depth.
    EXPECT_NE(text.find("/Holder: \"position\" must be [x, y, z]"), std::string::npos) << text;

    WriteSceneText("DeepList",
                   R"([{"name": "Holder", "components": [{"type": "Probe", "peers": )" + deep + "}]}]");
    text = Refused("DeepList");
    // The outer bracket is a valid list of references. Its first element is another list and not a
    // reference, so the error points at element 0.
    EXPECT_NE(text.find("/Holder Probe.peers[0]: "), std::string::npos) << text;

    // Nested as deep as the limit allows, a value is kept whole.
    const int fits =
        kMaxSceneTextDepth - 3;  // the file's object, "objects", the object, "components", the component
    // Five levels enclose the value: the file's object, the "objects" list, the holder, the
    // "components" list and the component. The fits - 2 brackets equal kMaxSceneTextDepth - 5, so
    // the whole file reaches exactly kMaxSceneTextDepth. This load comes last because it wakes a
    // Probe, and Refused needs an empty journal.
    WriteSceneText("Fits", R"([{"name": "Holder", "components": [{"type": "Probe", "data": )" +
                               std::string(fits - 2, '[') + std::string(fits - 2, ']') + "}]}]");
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Fits", &error)) << error.substr(0, 300);
    const Json* v = &ProbeAt("/Holder")->data;
    int levels = 0;
    // Stops at the innermost list, which is empty and not counted. With fits - 2 lists the count
    // is therefore fits - 3, and a smaller number would mean that the value was cut short.
    while (v->is_array() && !v->empty()) {
        v = &(*v)[0];
        ++levels;
    }
    EXPECT_EQ(levels, fits - 3);
}

TEST_F(SceneLoaderTest, PrefabsNestedTooDeepOrBuildingTooMuchAreRefused) {
    // A chain of prefabs each holding the next: P1 to P16 is as deep as prefabs go, P0 one more.
    for (int i = 0; i < kMaxPrefabDepth; ++i) {
        WritePrefab("P" + std::to_string(i), R"({"name": "P)" + std::to_string(i) +
                                                 R"(", "children": [{"prefab": "P)" + std::to_string(i + 1) +
                                                 R"("}]})");
    }
    // The loop writes P0 to P15, each holding the next one. This is P16, the last in the chain,
    // which holds no prefab.
    WritePrefab("P" + std::to_string(kMaxPrefabDepth), R"({"name": "End"})");
    WriteScene(assets.path(), "Chain", Json::parse(R"([{"prefab": "P1"}])"));
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Chain", &error)) << error.substr(0, 300);
    // Clears the loaded chain so that Refused starts from an empty world.
    engine->world().UnloadSceneObjects();
    // Starting at P1 uses 16 prefabs, and starting at P0 uses 17, one past the limit. The scene
    // file is overwritten under the same name.
    WriteScene(assets.path(), "Chain", Json::parse(R"([{"prefab": "P0"}])"));
    std::string text = Refused("Chain");
    EXPECT_NE(text.find("prefabs nest deeper than 16 levels: P0.json -> P1.json"), std::string::npos) << text;

    // Ten of ten of ten... of a fat prefab: a few kilobytes of files that would build gigabytes.
    WritePrefab("Fat", R"({"name": "Fat", "components": [{"type": "Probe", "label": ")" +
                           std::string(100000, 'x') + R"("}]})");
    std::string next = "Fat";
    // Each round writes a prefab holding ten of the previous one: Ten0 holds ten Fats, and Ten3
    // stands for 10,000 of them. At 100,000 characters a label that is about 1 GB of text, while
    // the files on disk stay small.
    for (int level = 0; level < 4; ++level) {
        std::string text10 = R"({"name": "Ten", "children": [)";
        for (int i = 0; i < 10; ++i) {
            // The std::string is needed because the separator is a plain character pointer, and
            // two of those cannot be added.
            text10 += (i ? ", " : "") + std::string(R"({"prefab": ")") + next + R"(", "name": "N)" +
                      std::to_string(i) + R"("})";
        }
        next = "Ten" + std::to_string(level);
        WritePrefab(next, text10 + "]}");
    }
    // After the loop, next is "Ten3", the outermost prefab. The total passes 16 MiB while Ten2 is
    // being built, since a single Ten1 already holds about 10 MB.
    WriteScene(assets.path(), "Bomb", Json::array({Json{{"prefab", next}}}));
    text = Refused("Bomb");
    EXPECT_NE(text.find("prefabs build more than 16 MiB of text"), std::string::npos) << text;
}

TEST_F(SceneLoaderTest, AFileOfMoreObjectsThanALoadBuildsIsRefused) {
    std::string objects = "[";
    // The bound is inclusive, so the list has one object more than the limit. Numbering starts at
    // 0, so the first 250000 are O0 to O249999 and the error names O250000.
    for (std::size_t i = 0; i <= kMaxSceneObjects; ++i) {
        objects += (i ? ",{\"name\":\"O" : "{\"name\":\"O") + std::to_string(i) + "\"}";
    }
    WriteSceneText("Crowd", objects + "]");
    const std::string text = Refused("Crowd");
    EXPECT_NE(text.find("Crowd.json: /O250000: more than 250000 objects"), std::string::npos) << text;
}

TEST_F(SceneLoaderTest, EveryGameSceneLoadsCleanly) {
    // Uses an engine made with default options and not the fixture's, which reads from the
    // temporary directory. Probe is not registered in it here.
    auto game = MakeEngine();
    for (const auto& entry : std::filesystem::directory_iterator(GameAssetsDir() / "scenes")) {
        // The scene's name is the file name without its extension, the same form that LoadSceneNow
        // takes.
        const std::string name = entry.path().stem().string();
        std::string error;
        // EXPECT and not ASSERT, so one bad scene does not hide errors in the others. The scenes
        // load one after another into the same engine.
        EXPECT_TRUE(game->LoadSceneNow(name, &error)) << name << ": " << error;
    }
}

}  // namespace
}  // namespace qs::test
