// The sound setting as it is really heard: the game's own sound manager and clips (as the loading scene
// holds them) on the SDL2_mixer backend, the mix written by SDL's disk audio driver. Turning the sound
// off silences the music and every effect together, the click of that same moment included; turning it
// on again brings the music back.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "front-end/sound_manager.h"
#include "game-state/game_manager.h"
#include "platform/audio/mixer_backend.h"
#include "support/disk_mix.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The game manager and the sound manager of the loading scene, as they are there.
Json LoadingSceneSoundObjects() {
    std::ifstream in(GameAssetsDir() / "scenes" / "Loading.json");
    std::stringstream text;
    text << in.rdbuf();
    const Json scene = Json::parse(text.str());
    Json objects = Json::array();
    for (const Json& o : scene["objects"]) {
        const std::string name = o.value("name", "");
        if (name == "GameManager" || name == "SoundManager") {
            objects.push_back(o);
        }
    }
    return objects;
}

TEST(SoundOnDisk, TheSoundSettingSilencesMusicAndEffectsTogether) {
    TempDir dir;
    DiskMix mix(dir.path());
    WriteScene(dir.path(), "Sounds", LoadingSceneSoundObjects());
    auto engine = MakeEngine({.assetsDir = dir.path()});
    std::string error;
    auto mixer = MixerBackend::Open(GameAssetsDir() / "audio", &error);
    ASSERT_NE(mixer, nullptr) << error;
    engine->audio().SetBackend(std::move(mixer));
    ASSERT_TRUE(engine->LoadSceneNow("Sounds", &error)) << error;
    GameManager* game = GameManager::Instance();
    SoundManager* sound = SoundManager::instance();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(sound, nullptr);

    engine->Frame(kFrame);  // the music starts
    const std::size_t music = mix.Mark();
    ASSERT_TRUE(mix.WaitPast(music, DiskMix::Seconds(0.4)));

    // Sound off, as the settings' control does it, and a click in the same frame.
    const std::size_t off = mix.Mark();
    game->UpdateSoundSettings(0);
    sound->PlayButtonClickSound();
    sound->PlayShipHornSound();
    engine->Frame(kFrame);
    ASSERT_TRUE(mix.WaitPast(off, DiskMix::Seconds(0.5)));

    const std::size_t on = mix.Mark();
    game->UpdateSoundSettings(1);
    engine->Frame(kFrame);
    ASSERT_TRUE(mix.WaitPast(on, DiskMix::Seconds(0.4)));
    engine->audio().SetBackend(nullptr);  // closes the device: the file is complete
    const std::vector<int16_t> heard = mix.Read();

    EXPECT_GT(PeakOf(heard, music + DiskMix::kSettle, off), 1000) << "the music plays";
    EXPECT_EQ(PeakOf(heard, off + DiskMix::kSettle, on), 0) << "nothing at all is heard with the sound off";
    EXPECT_GT(PeakOf(heard, on + DiskMix::kSettle, heard.size() / 2), 1000) << "the music is back";
}

}  // namespace
}  // namespace qs::test
