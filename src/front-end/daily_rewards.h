#pragma once
// DailyRewards: the logic of the main menu's daily-reward calendar. A fixed sequence of rewards, one per
// day: the next one can be claimed once 24 hours have passed since the last claim; 48 hours or more
// start the sequence again at day 1, and so does the day after the last one. A claim pays the reward's
// coins through GameManager::UpdateCurrencyStatus. One per run: its object survives scene loads and a
// later copy destroys its object when it wakes.
//
// Time is the device's local clock (CurrentDeviceClock, daily_rewards_clock.h), advanced by unscaled
// frame time (TickTime) and read again when the game comes back from the background
// (OnApplicationPause(false)). Stored: "LastReward" (int), "LastRewardTime" (the claim's local time in
// the round-trip text, e.g. 2026-12-22T10:00:00.0000000+01:00), "DebugTime" (int, whole hours). A stored
// "LastRewardTime" that does not read back counts as no claim at all (logged once per check).
//
// The stored numbers are checked before any sum: a "DebugTime" beyond kMaxDebugHours either way counts as
// 0, a "LastReward" outside 0 to the number of days as 0 (no day claimed), each with one log line. The
// calendar's time (`now` + `debugTime`) is kept within the years the round-trip text can hold (0001 to
// 9999, daily_rewards_clock.h), so a claim always writes a time that reads back.
//
// Scene wiring (on a root object, with DailyRewardsInterface on the same object):
//   {"type": "DailyRewards", "keepOpen": true,
//    "rewards": [{"unit": "Coins", "reward": 100, "sprite": "coins"}, ...]}

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "front-end/daily_rewards_clock.h"
#include "platform/scene/component.h"
#include "platform/signal.h"

namespace qs {

// One entry of the sequence, set in the scene.
struct Reward {
    static constexpr const char* kTypeName = "Reward";
    static void Describe(RecordBuilder<Reward>& r);

    std::string unit;    // name of the reward, shown with or instead of the amount
    int reward = 0;      // amount of coins paid when claimed
    std::string sprite;  // picture shown in the day's view (a texture under assets/textures/)
};

class DailyRewards : public ComponentOf<DailyRewards> {
public:
    static constexpr const char* kClassName = "DailyRewards";
    static void Describe(ClassBuilder<DailyRewards>& c);

    static constexpr const char* kLastRewardKey = "LastReward";
    static constexpr const char* kLastRewardTimeKey = "LastRewardTime";
    static constexpr const char* kDebugTimeKey = "DebugTime";
    // The largest stored "DebugTime", either way: about ten thousand years, the span the calendar's clock
    // can hold, and far from overflowing once counted in ticks.
    static constexpr int kMaxDebugHours = 24 * 366 * 10000;

    // The live calendar: the registered one, else the first found in the loaded scenes (then registered
    // and kept across loads); nullptr when there is none.
    static DailyRewards* Instance();

    std::vector<Reward> rewards;      // the sequence; day n (from 1) is entry n - 1
    LocalTime lastRewardTime;         // local time of the last claim, as read back from the store
    int availableReward = 0;          // the day that can be claimed now; 0 when none
    int lastReward = 0;               // the day claimed last; 0 when none or the sequence restarted
    bool keepOpen = true;             // the panel shows even with no reward available
    std::chrono::hours debugTime{0};  // offset added to the clock in every comparison
    LocalTime now;                    // the calendar's clock
    bool isInitialized = false;       // true once `now` has been set at start
    Signal<int> onClaimPrize;         // raised by a claim, with the day, before anything is stored
    Signal<bool, const std::string&> onInitialize;  // raised at the end of the start-up: error flag, message

    // Advances `now` by the last frame's unscaled duration, once initialized.
    void TickTime();
    // Works out availableReward (and lastReward) from the store and the clock.
    void CheckRewards();
    // Claims availableReward: raises onClaimPrize, stores the claim and pays the coins; with nothing
    // available it logs an error and changes nothing. Then CheckRewards().
    void ClaimPrize();
    // The time still to wait: lastRewardTime + 24 h - (now + debugTime).
    Ticks GetTimeDifference() const;
    // The time every comparison and claim uses: now + debugTime, within the years the round-trip text
    // can hold.
    LocalTime CalendarNow() const;
    // Entry day - 1 of rewards; nullptr when there is no such day.
    const Reward* GetReward(int day) const;
    // The game goes to the background (true): CheckRewards(). It comes back (false): `now` is read from
    // the device clock again, then CheckRewards().
    void OnApplicationPause(bool pause);

    // For the driver: `now` as round-trip text.
    std::string NowText() const { return FormatRoundTrip(now); }

    void Awake() override;
    void Start() override;

private:
    int m_reportedLastReward = 0;  // the out-of-range "LastReward" last logged, so that it is logged once
};

}  // namespace qs
