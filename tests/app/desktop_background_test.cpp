// The desktop face's window events as the game hears them (offscreen, with a real GL context): losing the
// focus or being minimised sends the app to the background, which pauses the sound and reaches the
// daily-reward calendar; coming back reads the calendar's clock again. And the screen saver stays away
// exactly while the game asks for the screen never to sleep.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <string>

#include "front-end/daily_rewards.h"
#include "front-end/daily_rewards_clock.h"
#include "platform/desktop/desktop_face.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

void PushWindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST(DesktopBackground, WindowEventsSendTheAppAwayAndBackAndReachTheCalendar) {
    auto clock = std::make_shared<SettableDeviceClock>(*ParseRoundTrip("2026-12-22T10:00:00.0000000+01:00"));
    InstallDeviceClock(clock);
    TempDir assets;
    WriteScene(assets.path(), "Menu",
               Json::parse(R"([{"name": "GameManager", "components": [{"type": "GameManager"}]},
                               {"name": "DailyRewards", "components": [
                                 {"type": "DailyRewards", "rewards": [{"unit": "Coins", "reward": 100},
                                                                      {"unit": "Coins", "reward": 150}]}]}])"));
    auto engine = MakeEngine({.assetsDir = assets.path()});
    DesktopOptions options;
    options.offscreen = true;
    options.width = 64;
    options.height = 36;
    options.assetsDir = GameAssetsDir();
    std::string error;
    auto face = DesktopFace::Create(options, &error);
    ASSERT_NE(face, nullptr) << error;
    engine->SetFace(std::move(face));
    ASSERT_TRUE(engine->LoadSceneNow("Menu", &error)) << error;
    engine->Frame(1.0 / 60.0);
    DailyRewards* calendar = DailyRewards::Instance();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(calendar->isInitialized);
    // Day 1 claimed an hour ago.
    engine->prefs().SetInt(DailyRewards::kLastRewardKey, 1);
    engine->prefs().SetString(DailyRewards::kLastRewardTimeKey,
                              FormatRoundTrip(clock->Now() + std::chrono::hours(-1)));
    calendar->CheckRewards();
    ASSERT_EQ(calendar->availableReward, 0);

    struct Case {
        Uint8 away;
        Uint8 back;
        const char* what;
    };
    for (const Case c : {Case{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, "focus"},
                         Case{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, "minimised"}}) {
        SCOPED_TRACE(c.what);
        PushWindowEvent(c.away);
        engine->Frame(1.0 / 60.0);
        EXPECT_TRUE(engine->app().InBackground());
        EXPECT_TRUE(engine->audio().Paused());
        EXPECT_EQ(calendar->availableReward, 0);

        clock->Advance(std::chrono::hours(24));  // a day goes by while the game is away
        engine->Frame(1.0 / 60.0);
        EXPECT_TRUE(engine->app().InBackground()) << "still away without a new event";
        PushWindowEvent(c.back);
        engine->Frame(1.0 / 60.0);
        EXPECT_FALSE(engine->app().InBackground());
        EXPECT_FALSE(engine->audio().Paused());
        EXPECT_EQ(calendar->now.utc, clock->Now().utc) << "the calendar read the device clock again";
        EXPECT_EQ(calendar->availableReward, 2);
        // The next round starts from day 2 claimed now.
        engine->prefs().SetInt(DailyRewards::kLastRewardKey, 1);
        engine->prefs().SetString(DailyRewards::kLastRewardTimeKey, FormatRoundTrip(clock->Now()));
        calendar->CheckRewards();
    }

    // Keep-awake follows the game's wish from frame to frame.
    for (const bool neverSleep : {true, false, true}) {
        engine->app().SetScreenNeverSleeps(neverSleep);
        engine->Frame(1.0 / 60.0);
        EXPECT_EQ(SDL_IsScreenSaverEnabled() == SDL_FALSE, neverSleep);
    }
    engine.reset();
    InstallDeviceClock(nullptr);
}

}  // namespace
}  // namespace qs::test
