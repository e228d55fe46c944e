// The desktop's sound as the app installs it: with no audio device the game runs on, silent, and the log
// says so in one line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/desktop_run.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

TEST(DesktopSound, WithNoAudioDeviceTheGameRunsSilentAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    const std::string objects = R"([{"name": "Music", "components": [
        {"type": "AudioSource", "clip": "music", "loop": true, "playOnAwake": true}]}])";
    TempDir assets;
    WriteScene(assets.path(), "Quiet", Json::parse(objects));
    auto engine = MakeEngine({.assetsDir = assets.path()});
    engine->log().Take();
    InstallDesktopSound(*engine);
    unsetenv("SDL_AUDIODRIVER");

    const auto lines = engine->log().Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Sound: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("the game runs silent"), std::string::npos) << lines[0];
    EXPECT_NE(dynamic_cast<SilentAudioBackend*>(&engine->audio().backend()), nullptr);

    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Quiet", &error)) << error;
    engine->Frame(1.0 / 60.0);
    const auto played = engine->audio().TakePlayed();
    ASSERT_EQ(played.size(), 1u) << "the game goes on asking for its sounds";
    EXPECT_EQ(played[0].clip, "music");
    EXPECT_TRUE(engine->log().Take().empty());
}

}  // namespace
}  // namespace qs::test
