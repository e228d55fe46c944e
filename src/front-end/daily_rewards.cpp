/*
 * Works out which day of the reward sequence can be claimed and records each claim. The preference
 * store holds the lasting state: CheckRewards rebuilds availableReward and lastReward from it, and
 * ClaimPrize writes a claim and then runs the same check again. Both take the time from
 * CalendarNow, so Start has to set the clock and the debug offset before its first check. The
 * panel's code drives TickTime and ClaimPrize and listens to the two signals.
 */
#include "front-end/daily_rewards.h"

#include <cstdlib>

#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/single_instance.h"

namespace qs {

namespace {

// Awake claims this handle and Instance() looks it up, so both agree on which calendar is the live
// one.
Handle<DailyRewards> s_instance;

constexpr Ticks kDay = std::chrono::hours{24};

}  // namespace

// These names are the keys of an entry in the scene's "rewards" list; renaming one breaks the
// match with existing scene data.
void Reward::Describe(RecordBuilder<Reward>& r) {
    r.Field("unit", &Reward::unit);
    r.Field("reward", &Reward::reward);
    r.Field("sprite", &Reward::sprite);
}

void DailyRewards::Describe(ClassBuilder<DailyRewards>& c) {
    c.Field("rewards", &DailyRewards::rewards);
    c.Field("availableReward", &DailyRewards::availableReward);
    c.Field("lastReward", &DailyRewards::lastReward);
    c.Field("keepOpen", &DailyRewards::keepOpen);
    c.Field("isInitialized", &DailyRewards::isInitialized);
    c.Op("CheckRewards", &DailyRewards::CheckRewards);
    c.Op("ClaimPrize", &DailyRewards::ClaimPrize);
    c.Op("OnApplicationPause", &DailyRewards::OnApplicationPause);
    c.Op("NowText", &DailyRewards::NowText);
    c.Static("Instance", [] { return DailyRewards::Instance(); });
}

DailyRewards* DailyRewards::Instance() {
    return LiveInstance(s_instance);
}

void DailyRewards::Awake() {
    // A copy that loses the claim leaves before connecting, so it does not react to pause
    // notifications.
    if (!ClaimInstance(s_instance, *this)) {
        return;
    }
    // The app's background notification; a calendar that has not started yet reads the clock when it
    // starts anyway.
    engine().app().ApplicationPause.Connect(*this, [this](bool pause) {
        if (isInitialized) {
            OnApplicationPause(pause);
        }
    });
}

void DailyRewards::Start() {
    now = CurrentDeviceClock().Now();
    isInitialized = true;
    const int storedHours = engine().prefs().GetInt(kDebugTimeKey, 0);
    if (storedHours < -kMaxDebugHours || storedHours > kMaxDebugHours) {
        DebugLog("DailyRewards: stored DebugTime " + std::to_string(storedHours) +
                 " hours is beyond what the calendar's clock can hold; counted as 0");
        debugTime = std::chrono::hours{0};
    } else {
        debugTime = std::chrono::hours{storedHours};
    }
    // Runs after `now` and debugTime are set, because CalendarNow adds the two. The signal comes
    // last, so its listeners find the result ready.
    CheckRewards();
    onInitialize.Emit(false, "");
}

void DailyRewards::TickTime() {
    if (!isInitialized) {
        return;
    }
    // A frame of 0.016 s adds 160,000 ticks.
    now = ClampToRoundTripRange(
        now + std::chrono::round<Ticks>(std::chrono::duration<double>(engine().clock().unscaledDeltaTime)));
}

LocalTime DailyRewards::CalendarNow() const {
    // `now` is clamped before the sum so that the sum cannot overflow: at most about 2.5e18 ticks
    // plus 3.2e18 for kMaxDebugHours, below the 9.2e18 limit. The second clamp brings the result
    // back to years the text can hold.
    return ClampToRoundTripRange(ClampToRoundTripRange(now) + debugTime);
}

void DailyRewards::OnApplicationPause(bool pause) {
    if (!pause) {
        now = CurrentDeviceClock().Now();
    }
    CheckRewards();
}

void DailyRewards::CheckRewards() {
    PreferenceStore& prefs = engine().prefs();
    const std::string stored = prefs.GetString(kLastRewardTimeKey, "");
    lastReward = prefs.GetInt(kLastRewardKey, 0);
    // A value equal to rewards.size() is valid: it means the last day has been claimed.
    if (lastReward < 0 || static_cast<std::size_t>(lastReward) > rewards.size()) {
        // This check runs on every UI refresh, so a bad value is logged again only when it differs
        // from the one last reported.
        if (lastReward != m_reportedLastReward) {
            m_reportedLastReward = lastReward;
            DebugLog("DailyRewards: stored LastReward " + std::to_string(lastReward) +
                     " is not a day of the sequence (1 to " + std::to_string(rewards.size()) +
                     "); counted as no day claimed");
        }
        lastReward = 0;
    }
    if (stored.empty()) {
        availableReward = 1;
        return;
    }
    const std::optional<LocalTime> parsed = ParseRoundTrip(stored);
    if (!parsed) {
        // The game only writes the round-trip text; anything else counts as no claim at all.
        DebugLog("DailyRewards: stored LastRewardTime \"" + stored +
                 "\" is not a round-trip local time; counted as no claim");
        availableReward = 1;
        return;
    }
    lastRewardTime = *parsed;
    const Ticks elapsed = CalendarNow() - lastRewardTime;
    DebugLog(" Last claim was " +
             std::to_string(std::chrono::duration_cast<std::chrono::hours>(elapsed).count()) + " hours ago.");
    // Whole days, cut down: 23 h gives 0, 24 h to just under 48 h gives 1, and 48 h gives 2.
    const int64_t days = std::llabs(elapsed.count()) / kDay.count();
    if (days == 0) {
        availableReward = 0;
    } else if (days == 1) {
        // With seven rewards, day 7 claimed 30 hours ago offers day 1 again. Clearing lastReward
        // makes the views show the later days as unclaimed; the stored value stays 7 until the
        // next claim.
        if (lastReward == static_cast<int>(rewards.size())) {
            availableReward = 1;
            lastReward = 0;
        } else {
            availableReward = AddClamped(lastReward, 1);
            DebugLog(" Player can claim prize " + std::to_string(availableReward));
        }
    } else {
        availableReward = 1;
        lastReward = 0;
        DebugLog(" Prize reset ");
    }
}

void DailyRewards::ClaimPrize() {
    if (availableReward > 0) {
        // Copied first, so the listeners, the stored day and the payment agree even if a listener
        // causes availableReward to change.
        const int day = availableReward;
        onClaimPrize.Emit(day);
        PreferenceStore& prefs = engine().prefs();
        // The day, its time, the clock's offset and the coins are saved together or not at all.
        PreferenceStore::Batch claim(prefs);
        prefs.SetInt(kLastRewardKey, day);
        prefs.SetString(kLastRewardTimeKey, FormatRoundTrip(CalendarNow()));
        prefs.SetInt(kDebugTimeKey, static_cast<int>(debugTime.count()));
        const Reward* entry = GetReward(day);
        GameManager* game = GameManager::Instance();
        if (entry != nullptr && game != nullptr) {
            game->UpdateCurrencyStatus(entry->reward);
        }
    } else {
        DebugLog("Error! The player is trying to claim the same reward twice.");
    }
    // Reads back what was just stored: no time has passed since the claim, so availableReward
    // becomes 0 and a second call ends in the error branch.
    CheckRewards();
}

Ticks DailyRewards::GetTimeDifference() const {
    // Five hours after a claim this gives 19 hours; from 24 hours on it is zero or negative, which
    // the countdown takes as due.
    return (lastRewardTime + kDay) - CalendarNow();
}

const Reward* DailyRewards::GetReward(int day) const {
    // With seven entries, day 1 is entry 0, day 7 is entry 6, and days 0 and 8 give nullptr. The
    // pointer refers into the vector, so it must not be kept across a change to rewards.
    if (day < 1 || static_cast<std::size_t>(day) > rewards.size()) {
        return nullptr;
    }
    return &rewards[static_cast<std::size_t>(day - 1)];
}

}  // namespace qs
