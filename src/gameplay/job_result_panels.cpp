/*
 * Pays and reports the outcome of a job and runs its countdown. The classes meet through HudState,
 * whose selected job supplies reward and time and whose signals say how the job ended. At zero
 * JobTimer closes the job in the level manager, stops the ship and raises JobFailed, which
 * TimeUpPanel answers; a worn-out hull comes by the same signal, opening JobFailedPanel and hiding
 * the clock. The reward is paid in ShowLevelComplete and once more after a watched video.
 */
#include "gameplay/job_result_panels.h"

#include <cstdio>

#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "gameplay/gameplay.h"
#include "gameplay/level_data.h"
#include "gameplay/level_manager.h"

namespace qs {

namespace {

// "05:49": minutes and seconds, each at least two digits.
std::string TimerText(int minutes, int seconds) {
    // Two 32-bit ints at their longest need 24 bytes with colon and terminator. The width pads but
    // does not limit: 125 minutes print as "125:00".
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%02d:%02d", minutes, seconds);
    return buffer;
}
}  // namespace

// ---------------------------------------------------------------- job complete

void JobRewardPanel::Describe(ClassBuilder<JobRewardPanel>& c) {
    c.Field("CoinsRewardTextOnJobComplete", &JobRewardPanel::CoinsRewardTextOnJobComplete);
    c.Field("DoubleRewardButton", &JobRewardPanel::DoubleRewardButton);
    c.Op("ShowLevelComplete", &JobRewardPanel::ShowLevelComplete);
    c.Op("OnDoubleRewardButtonClick", &JobRewardPanel::OnDoubleRewardButtonClick);
    c.Op("GoforDoubleReward", &JobRewardPanel::GoforDoubleReward);
    c.Op("OnJobCompleteCloseClick", &JobRewardPanel::OnJobCompleteCloseClick);
}

void JobRewardPanel::Join(HudState& hud) {
    hud.VideoWatched.Connect(*this, [this](RewardedService service) {
        if (service == RewardedService::DoubleReward) {
            GoforDoubleReward();
        }
    });
}

// Gives 0 when no job of the ship's kind is noted. The noted job is held by shared pointer, so its
// reward can still be read after UnlockNextJob has cleared the port's list.
int JobRewardPanel::SelectedJobReward() const {
    const HudState& state = hud();
    if (PassengerShip()) {
        return state.SelectedPassengerJob ? state.SelectedPassengerJob->JobReward : 0;
    }
    return state.SelectedCargoJob ? state.SelectedCargoJob->JobReward : 0;
}

// Each call pays, so it must come once per completed job. Clearing m_doublePaid here is what lets
// that job's reward be doubled in turn.
void JobRewardPanel::ShowLevelComplete() {
    const int reward = SelectedJobReward();
    SetText(CoinsRewardTextOnJobComplete, std::to_string(reward));
    if (GameManager* gm = GameManager::Instance()) {
        gm->UpdateCurrencyStatus(reward);
    }
    m_doublePaid = false;
    SetActive(DoubleRewardButton, true);
    ShowBigBanner();
    Show(true);
    WaitForAd();
}

void JobRewardPanel::OnDoubleRewardButtonClick() {
    RequestVideoFor(RewardedService::DoubleReward);
}

void JobRewardPanel::GoforDoubleReward() {
    // A job's reward is doubled once: a second video (or a late payout) pays nothing more than the panel
    // shows, and the button that asks for it goes.
    SetActive(DoubleRewardButton, false);
    if (m_doublePaid) {
        return;
    }
    m_doublePaid = true;
    const int reward = SelectedJobReward();
    // The text shows the total while the payment adds just the second half: for a reward of 500,
    // 500 was paid on showing, the text becomes 1000 and another 500 is paid.
    SetText(CoinsRewardTextOnJobComplete, std::to_string(2 * reward));
    if (GameManager* gm = GameManager::Instance()) {
        gm->UpdateCurrencyStatus(reward);
    }
}

void JobRewardPanel::OnJobCompleteCloseClick() {
    Show(false);
    PlayClick();
}

// ---------------------------------------------------------------- the failures

void JobFailedPanel::Describe(ClassBuilder<JobFailedPanel>& c) {
    c.Op("OnJobPanelFailCloseClick", &JobFailedPanel::OnJobPanelFailCloseClick);
}

void JobFailedPanel::Join(HudState& hud) {
    hud.JobFailed.Connect(*this, [this](JobFailure why) {
        if (why == JobFailure::HullWornOut) {
            ShowBigBanner();
            Show(true);
            WaitForAd();
        }
    });
}

void JobFailedPanel::OnJobPanelFailCloseClick() {
    Show(false);
    PlayClick();
}

void TimeUpPanel::Describe(ClassBuilder<TimeUpPanel>& c) {
    c.Op("CloseTimeUpPanel", &TimeUpPanel::CloseTimeUpPanel);
}

void TimeUpPanel::Join(HudState& hud) {
    hud.JobFailed.Connect(*this, [this](JobFailure why) {
        if (why == JobFailure::TimeUp) {
            Show(true);
            ShowBigBanner();
            WaitForAd();
        }
    });
}

void TimeUpPanel::CloseTimeUpPanel() {
    HideBigBanner();
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->ResumeShipSpeed();
    }
    Show(false);
}

// ---------------------------------------------------------------- the job's clock

void JobTimer::Describe(ClassBuilder<JobTimer>& c) {
    c.Field("TimeLeft", &JobTimer::TimeLeft);
    c.Field("Min", &JobTimer::Min);
    c.Field("Sec", &JobTimer::Sec);
    c.Field("time", &JobTimer::time);
    c.Op("ShowJobTime", &JobTimer::ShowJobTime);
    c.Op("HideJobTime", &JobTimer::HideJobTime);
}

void JobTimer::Join(HudState& hud) {
    hud.JobFailed.Connect(*this, [this](JobFailure why) {
        // Time-up needs no handling here: TimeStart raises it itself, after hiding the clock, and
        // then returns.
        if (why == JobFailure::HullWornOut) {
            HideJobTime();
        }
    });
}

void JobTimer::ShowJobTime() {
    // A countdown still running is ended first; two at once would both take seconds off `time`.
    StopRoutine(m_timeStart);
    m_timeStart = StartPanelRoutine(TimeStart());
}

void JobTimer::HideJobTime() {
    StopRoutine(m_timeStart);
    Show(false);
}

// IsInJob is first checked after both one-second waits, so a caller may set it just after asking
// for the clock, as SetShipForCargoJob does. A job time of 350 first shows as 349, 5 minutes and
// 49 seconds: "05:49". With no job noted the time is 0 and the first step counts as time up.
Routine JobTimer::TimeStart() {
    co_await WaitForSeconds(1.0);
    Show(true);
    if (PassengerShip()) {
        time = hud().SelectedPassengerJob ? hud().SelectedPassengerJob->JobTime : 0;
    } else {
        time = hud().SelectedCargoJob ? hud().SelectedCargoJob->JobTime : 0;
    }
    co_await WaitForSeconds(1.0);
    for (;;) {
        time = AddClamped(time, -1);
        Min = time / 60;
        Sec = time - 60 * Min;
        SetText(TimeLeft, TimerText(Min, Sec));
        LevelManager* levels = LevelManager::Instance();
        if (time <= 0) {
            // Time is up: the job fails here.
            if (LevelData* route = LevelData::Instance()) {
                route->gameObject().SetActive(false);
            }
            Show(false);
            // The job is closed and the ship stopped before the signal goes out, so listeners act
            // on a job that is already over.
            if (levels != nullptr) {
                levels->EnableAllJobPoints();
                levels->IsInJob = false;
            }
            if (Gameplay* ship = Gameplay::Instance()) {
                ship->StopShipSpeed();
            }
            hud().JobFailed.Emit(JobFailure::TimeUp);
            co_return;
        }
        Gameplay* ship = Gameplay::Instance();
        // The job ended some other way, so the clock goes without raising JobFailed. Time-up is
        // tested first and wins if both fall on the same step.
        if ((ship != nullptr && ship->IsEngineFailed) || levels == nullptr || !levels->IsInJob) {
            Show(false);
            co_return;
        }
        co_await WaitForSeconds(1.0);
    }
}

}  // namespace qs
