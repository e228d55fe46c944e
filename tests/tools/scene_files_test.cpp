// The committed scene and prefab files are in the one layout scene files use, so that a file edited by
// hand and one written by a tool differ only where the scene does (scene_fmt lays a file out).

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/scene/scene_text.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

TEST(SceneFilesTest, EveryCommittedSceneAndPrefabIsLaidOut) {
    int files = 0;
    for (const char* folder : {"scenes", "prefabs"}) {
        for (const auto& entry : std::filesystem::directory_iterator(GameAssetsDir() / folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            Json value;
            std::string error;
            ASSERT_TRUE(ParseSceneText(text.str(), &value, &error)) << entry.path() << ": " << error;
            EXPECT_EQ(FormatSceneText(value), text.str())
                << entry.path() << " is not laid out: run scene_fmt on it (or harbour_gen for GamePlay.json)";
            ++files;
        }
    }
    EXPECT_GT(files, 3);
}

}  // namespace
}  // namespace qs::test
