// Paths to objects: World::FindByPath's one rule (the current scene's roots first, then the persistent
// ones; the first root of a name below which the rest names an object; the first child of a name;
// destroyed objects skipped), answered alike with and without the index a scene load looks through.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scene/world.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

TEST(FindByPathTest, AnIndexGivesTheSameAnswersAsTheWorld) {
    auto engine = MakeEngine();
    World& world = engine->world();
    // Two roots called "Port": only the second has a "Pier". A persistent "Port" comes after both.
    GameObject* first = world.CreateObject("Port");
    GameObject* second = world.CreateObject("Port");
    GameObject* pier = world.CreateObject("Pier", second);
    GameObject* kept = world.CreateObject("Port");
    world.DontDestroyOnLoad(kept);
    GameObject* keptCrane = world.CreateObject("Crane", kept);
    // Many children (the index's kind of list), two of them of one name: the first counts.
    GameObject* yard = world.CreateObject("Yard");
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 40; ++i) {
        boxes.push_back(world.CreateObject("Box" + std::to_string(i % 30), yard));
    }
    GameObject* lid = world.CreateObject("Lid", boxes[25]);
    GameObject* hidden = world.CreateObject("Lid", boxes[35]);  // below the second "Box5"
    GameObject* gone = world.CreateObject("Gone", yard);
    world.Destroy(gone);

    struct Case {
        const char* path;
        GameObject* expected;
    };
    const Case kCases[] = {
        {"/Port", first},
        {"/Port/Pier", pier},
        {"/Port/Crane", keptCrane},
        {"/Port/Nothing", nullptr},
        {"/Yard/Box5", boxes[5]},
        {"/Yard/Box29", boxes[29]},
        {"/Yard/Box25/Lid", lid},
        {"/Yard/Box5/Lid", nullptr},
        {"/Yard/Gone", nullptr},
        {"/Yard/", yard},
        {"Yard", nullptr},
        {"", nullptr},
        {"/", nullptr},
        {"/Nowhere/Box5", nullptr},
        {"/Yard//Box5", nullptr},
    };
    PathIndex index(world);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(world.FindByPath(c.path), c.expected);
        EXPECT_EQ(world.FindByPath(c.path, &index), c.expected) << "through the index";
    }

    // A grown list is indexed again; a renamed child is found by its new name once forgotten.
    GameObject* late = world.CreateObject("Late", yard);
    EXPECT_EQ(world.FindByPath("/Yard/Late", &index), late);
    boxes[5]->name = "Five";
    index.Forget(*yard);
    EXPECT_EQ(world.FindByPath("/Yard/Five", &index), boxes[5]);
    EXPECT_EQ(world.FindByPath("/Yard/Five"), boxes[5]);
    EXPECT_EQ(world.FindByPath("/Yard/Box5", &index), boxes[35]) << "the other of that name is first now";
    EXPECT_EQ(world.FindByPath("/Yard/Box5"), boxes[35]);
    EXPECT_EQ(world.FindByPath("/Yard/Box5/Lid", &index), hidden);
}

}  // namespace
}  // namespace qs::test
