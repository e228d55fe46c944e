// PlayUI's job panels: the selection lists, the job timer with its time-up panel, the job-complete panel
// with the doubled reward, the delayed job notification and the interstitial step.

#include <cstdio>

#include "ads/ads_manager.h"
#include "front-end/sound_manager.h"
#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "gameplay/gameplay.h"
#include "gameplay/level_data.h"
#include "gameplay/level_manager.h"
#include "gameplay/play_ui.h"

namespace qs {

namespace {

void SetText(const Handle<Text>& text, std::string value) {
    if (Text* t = text.Get()) {
        t->text = std::move(value);
    }
}

// Decides which selected job the timer and the reward read. Without a ship the answer is false, so
// the cargo job is used.
bool PassengerShip() {
    Gameplay* ship = Gameplay::Instance();
    return ship != nullptr && ship->IsPassengerShip;
}

// "05:49": minutes and seconds, each at least two digits.
std::string TimerText(int minutes, int seconds) {
    // Two ints of at most 11 characters each, the colon and the terminator need 24 bytes, so 32
    // hold any value.
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%02d:%02d", minutes, seconds);
    return buffer;
}

// The two overloads let FillJobRows read the load of either job type: weight for cargo, head count
// for passengers.
int LoadOf(const CargoJobItem& job) {
    return job.CargoWeight;
}
int LoadOf(const PassengerJobItem& job) {
    return job.TotalPassengers;
}
}  // namespace

// Row i shows job i, and filling stops at the shorter of the two: 7 jobs and 5 rows fill 5 rows,
// while surplus rows keep their old content. Every job reached must be non-null, as it is
// dereferenced unchecked. A load of 40 reads "40T" for cargo and "40" for passengers.
template <class List>
void PlayUI::FillJobRows(const List& jobs, const std::vector<Handle<JobData>>& rows, bool passengers) {
    for (std::size_t i = 0; i < rows.size() && i < jobs.size(); ++i) {
        JobData* row = rows[i].Get();
        if (row == nullptr) {
            // The index still moves on, so a missing row does not shift later jobs into the wrong
            // rows.
            continue;
        }
        const auto& job = *jobs[i];
        SetText(row->PlaceText, job.DestinationName);
        SetText(row->CoinsText, std::to_string(job.JobReward));
        SetText(row->DistanceText, std::to_string(job.TotalDistance) + "NM");
        SetText(row->WeightText, std::to_string(LoadOf(job)) + (passengers ? "" : "T"));
        Button* button = row->gameObject().GetComponent<Button>();
        // The lock is tested first: a locked job reads "Locked" and hides its completed mark even
        // if it is also completed. Both branches set every element, so nothing stale remains from
        // an earlier filling.
        if (job.IsLocked) {
            SetActive(row->JobLockImage, true);
            if (button != nullptr) {
                button->interactable = false;
            }
            SetText(row->JobStatusText, "Locked");
            SetActive(row->JobCompletedImage, false);
        } else {
            SetActive(row->JobLockImage, false);
            if (button != nullptr) {
                button->interactable = true;
            }
            SetText(row->JobStatusText, job.IsCompleted ? "Completed" : "Select");
            SetActive(row->JobCompletedImage, job.IsCompleted);
        }
    }
}

// The rows are filled again at each opening, before the panel shows, so they carry the current
// locks and completions. Without a job list the panel stays closed.
void PlayUI::ShowCargoJobsPanel() {
    LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr || levels->CargoJobs() == nullptr) {
        return;
    }
    FillJobRows(*levels->CargoJobs(), CargoJobTextDatas, false);
    SetActive(CargoJobSelectionPanel, true);
}

void PlayUI::ShowPassengerJobsPanel() {
    LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr || levels->PassengerJobs() == nullptr) {
        return;
    }
    FillJobRows(*levels->PassengerJobs(), PassengerJobTextDatas, true);
    SetActive(PassengersJobSelectionPanel, true);
}

// Job numbers count from zero: a list of 7 accepts 0 to 6, and other numbers change nothing.
void PlayUI::SelectCargoJob(int jobNumber) {
    LevelManager* levels = LevelManager::Instance();
    CargoJobList* jobs = levels != nullptr ? levels->CargoJobs() : nullptr;
    if (jobs == nullptr || jobNumber < 0 || jobNumber >= static_cast<int>(jobs->size())) {
        return;
    }
    const auto index = static_cast<std::size_t>(jobNumber);
    // Taken before the set-up: the list belongs to the level manager.
    auto selected = (*jobs)[index];
    // The last job has no successor: for index 6 of 7 the test 7 < 7 fails and the next job is
    // null.
    auto next = index + 1 < jobs->size() ? (*jobs)[index + 1] : nullptr;
    levels->SetCargoJob(jobNumber);
    NextCargoJob = next;
    SelectedCargoJob = selected;
    SetActive(CargoJobSelectionPanel, false);
    ShowNotification(CargoJobNotification.Get());
}

// Follows the same steps as SelectCargoJob, on the passenger list and fields. Keep the two alike
// when changing either.
void PlayUI::SelectPassengerJob(int jobNumber) {
    LevelManager* levels = LevelManager::Instance();
    PassengerJobList* jobs = levels != nullptr ? levels->PassengerJobs() : nullptr;
    if (jobs == nullptr || jobNumber < 0 || jobNumber >= static_cast<int>(jobs->size())) {
        return;
    }
    const auto index = static_cast<std::size_t>(jobNumber);
    auto selected = (*jobs)[index];
    auto next = index + 1 < jobs->size() ? (*jobs)[index + 1] : nullptr;
    levels->SetPassengerJob(jobNumber);
    NextPassengerJob = next;
    SelectedPassengerJob = selected;
    SetActive(PassengersJobSelectionPanel, false);
    ShowNotification(PassengerJobNotification.Get());
}

void PlayUI::OnJobSelectionCloseClick() {
    // Both lists scroll back to where the scene lays them out.
    if (GameObject* rect = CargoJobsRect.Get()) {
        rect->SetLocalPosition(m_cargoRectRest);
    }
    if (GameObject* rect = PassengerJobsRect.Get()) {
        rect->SetLocalPosition(m_passengerRectRest);
    }
    SetActive(CargoJobSelectionPanel, false);
    SetActive(PassengersJobSelectionPanel, false);
    // Closing the lists without a choice gives the ship its speed back; the two select methods do
    // not make this call.
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->ResumeShipSpeed();
    }
}

void PlayUI::ShowNotification(GameObject* notification) {
    StartRoutine(ShowNotificationRoutine(Handle<GameObject>(notification)));
}

// The notice appears 4 seconds after the call and goes 3 seconds later. Both waits run in real
// time, so a stopped clock does not hold it up. The object is kept as a handle because it is used
// long after the caller has returned.
Routine PlayUI::ShowNotificationRoutine(Handle<GameObject> notification) {
    co_await WaitForRealSeconds(4.0);
    SetActive(notification, true);
    co_await WaitForRealSeconds(3.0);
    SetActive(notification, false);
}

// Any countdown still running is stopped first, since two of them would both take seconds off the
// same time field.
void PlayUI::ShowJobTime() {
    StopRoutine(m_timeStart);
    m_timeStart = StartRoutine(TimeStart());
}

// Counts the selected job down in game time, starting two seconds after the call. A JobTime of 350
// first shows as 349, or "05:49": 349 / 60 gives 5 minutes, and 349 - 300 leaves 49 seconds. With
// no job selected the time starts at 0 and is up on the first tick.
Routine PlayUI::TimeStart() {
    co_await WaitForSeconds(1.0);
    SetActive(TimeObject, true);
    if (PassengerShip()) {
        time = SelectedPassengerJob ? SelectedPassengerJob->JobTime : 0;
    } else {
        time = SelectedCargoJob ? SelectedCargoJob->JobTime : 0;
    }
    co_await WaitForSeconds(1.0);
    for (;;) {
        time = AddClamped(time, -1);
        Min = time / 60;
        Sec = time - 60 * Min;
        SetText(TimeLeft, TimerText(Min, Sec));
        LevelManager* levels = LevelManager::Instance();
        // Tested before the engine and job checks below, so a countdown that reaches zero ends
        // here as time up, whatever those would say.
        if (time <= 0) {
            // Time is up: the job fails here.
            HideParkingOptions();
            if (LevelData* route = LevelData::Instance()) {
                route->gameObject().SetActive(false);
            }
            SetActive(TimeObject, false);
            SetActive(JobTimeUpPanel, true);
            if (AdsManager* ads = AdsManager::Instance()) {
                ads->ShowBigBanner();
            }
            if (levels != nullptr) {
                levels->EnableAllJobPoints();
                // Clearing this also makes GoforAutoParkingAfterAd refuse to dock the job if its
                // video ends after the time is up.
                levels->IsInJob = false;
            }
            if (Gameplay* ship = Gameplay::Instance()) {
                // The ship is held while the time-up panel is open; CloseTimeUpPanel releases it.
                ship->StopShipSpeed();
            }
            WaitForAd();
            co_return;
        }
        Gameplay* ship = Gameplay::Instance();
        // A failed engine or a job already over ends the countdown quietly, with no time-up panel.
        if ((ship != nullptr && ship->IsEngineFailed) || levels == nullptr || !levels->IsInJob) {
            SetActive(TimeObject, false);
            co_return;
        }
        co_await WaitForSeconds(1.0);
    }
}

// The routine must be stopped as well as the display hidden: during its first second TimeStart has
// yet to show the timer, and would bring it back.
void PlayUI::HideJobTime() {
    StopRoutine(m_timeStart);
    SetActive(TimeObject, false);
}

void PlayUI::CloseTimeUpPanel() {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->HideBigBanner();
    }
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->ResumeShipSpeed();
    }
    SetActive(JobTimeUpPanel, false);
}

int PlayUI::SelectedJobReward() const {
    if (PassengerShip()) {
        return SelectedPassengerJob ? SelectedPassengerJob->JobReward : 0;
    }
    return SelectedCargoJob ? SelectedCargoJob->JobReward : 0;
}

// The reward is paid as soon as the panel opens, not when it is closed.
void PlayUI::ShowLevelComplete() {
    const int reward = SelectedJobReward();
    SetText(CoinsRewardTextOnJobComplete, std::to_string(reward));
    if (GameManager* gm = GameManager::Instance()) {
        gm->UpdateCurrencyStatus(reward);
    }
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowBigBanner();
    }
    SetActive(JobCompletePanel, true);
    WaitForAd();
}

// Nothing is paid on the click; the extra reward is added in GoforDoubleReward.
void PlayUI::OnDoubleRewardButtonClick() {
    RequestVideoFor(IsVideoAdCallForDoubleReward);
}

// ShowLevelComplete has already paid the reward once, so only one more is added while the text
// shows the total. For a reward of 500 the text reads 1000 and 500 is paid now.
void PlayUI::GoforDoubleReward() {
    const int reward = SelectedJobReward();
    SetText(CoinsRewardTextOnJobComplete, std::to_string(2 * reward));
    if (GameManager* gm = GameManager::Instance()) {
        gm->UpdateCurrencyStatus(reward);
    }
}

void PlayUI::OnJobCompleteCloseClick() {
    SetActive(JobCompletePanel, false);
    if (SoundManager* sound = SoundManager::instance()) {
        sound->PlayButtonClickSound();
    }
}

void PlayUI::OnJobPanelFailCloseClick() {
    SetActive(JobFailPanel, false);
    if (SoundManager* sound = SoundManager::instance()) {
        sound->PlayButtonClickSound();
    }
}

// Returns without waiting for the ad, so callers can go on to stop the clock or finish their own
// routine.
void PlayUI::WaitForAd() {
    StartRoutine(WaitForAdRoutine());
}

Routine PlayUI::WaitForAdRoutine() {
    AdsManager* ads = AdsManager::Instance();
    if (ads == nullptr) {
        co_return;
    }
    // The condition checks this handle before using the manager, so the wait also ends if the
    // manager goes away meanwhile.
    Handle<AdsManager> manager(ads);
    ads->ShowInterstitial();
    // The wait is built before the co_await, not inside it: GCC 12 destroys a capturing lambda written
    // inside a co_await expression twice, which here released the ad manager's life token once too often
    // and freed it while other handles still watched it.
    auto adOver = WaitUntil([manager] { return !manager || manager->MoveOnAfterAd(); });
    co_await adOver;
    co_await WaitForRealSeconds(1.0);
}

}  // namespace qs
