/*
 * Presents a port's jobs as rows and turns a press on one into the job to be run. ShowJobs copies
 * the level manager's current list into the rows; SelectJob later takes a row number back to that
 * list, so the number means the right job only while the list stays as shown. Cargo and passengers
 * share the code through templates, with `Passengers` picking the list. Results travel through
 * HudState: the noted jobs first, then a signal.
 */
#include "gameplay/job_list_panel.h"

#include "game-state/data_provider.h"
#include "game-state/game_texts.h"
#include "gameplay/gameplay.h"
#include "gameplay/level_manager.h"

namespace qs {

namespace {

// One overload per job kind, so FillRows can print the load without knowing which list it was
// given.
int LoadOf(const CargoJobItem& job) {
    return job.CargoWeight;
}
int LoadOf(const PassengerJobItem& job) {
    return job.TotalPassengers;
}

// Sets job `jobNumber` of `jobs` up and notes it, and the one after it, as the HUD's.
template <class Item>
bool Choose(std::vector<std::shared_ptr<Item>>* jobs, int jobNumber, LevelManager& levels,
            std::shared_ptr<Item>& selected, std::shared_ptr<Item>& next) {
    // The list is null when the level manager holds jobs of the other kind. A refusal here leaves
    // the noted jobs and the scene as they were.
    if (jobs == nullptr || jobNumber < 0 || jobNumber >= static_cast<int>(jobs->size())) {
        return false;
    }
    const auto index = static_cast<std::size_t>(jobNumber);
    // Taken before the set-up: the list belongs to the level manager.
    auto chosen = (*jobs)[index];
    // The last job has none after it: in a list of seven, number 6 gives null, and finishing it
    // then unlocks nothing further.
    auto after = index + 1 < jobs->size() ? (*jobs)[index + 1] : nullptr;
    if constexpr (std::is_same_v<Item, PassengerJobItem>) {
        levels.SetPassengerJob(jobNumber);
    } else {
        levels.SetCargoJob(jobNumber);
    }
    next = after;
    selected = chosen;
    return true;
}
}  // namespace

void JobListPanel::Describe(ClassBuilder<JobListPanel>& c) {
    c.Field("Passengers", &JobListPanel::Passengers);
    c.Field("JobsRect", &JobListPanel::JobsRect);
    c.Field("JobTextDatas", &JobListPanel::JobTextDatas);
    c.Field("LockedNotice", &JobListPanel::LockedNotice);
    c.Field("LockedJobFormat", &JobListPanel::LockedJobFormat);
    c.Op("OnLockedJobClick", &JobListPanel::OnLockedJobClick);
    c.Op("ShowJobs", &JobListPanel::ShowJobs);
    c.Op("SelectJob", &JobListPanel::SelectJob);
    c.Op("OnJobSelectionCloseClick", &JobListPanel::OnJobSelectionCloseClick);
}

void JobListPanel::Join(HudState& hud) {
    if (GameObject* rect = JobsRect.Get()) {
        m_rectRest = rect->LocalPosition();
    }
    hud.JobSelectionClosed.Connect(*this, &JobListPanel::Close);
}

template <class List>
void JobListPanel::FillRows(const List& jobs) {
    for (std::size_t i = 0; i < JobTextDatas.size() && i < jobs.size(); ++i) {
        // An empty handle skips its row without shifting the others, so row i still stands for job
        // i.
        JobData* row = JobTextDatas[i].Get();
        if (row == nullptr) {
            continue;
        }
        const auto& job = *jobs[i];
        SetText(row->PlaceText, job.DestinationName);
        SetText(row->CoinsText, std::to_string(job.JobReward));
        SetText(row->DistanceText, std::to_string(job.TotalDistance) + "NM");
        SetText(row->WeightText, std::to_string(LoadOf(job)) + (Passengers ? "" : "T"));
        if (Image* accent = row->PortAccent.Get()) {
            accent->color = DataProvider::GetPortAccent(DataProvider::GetPortNumber(job.DestinationName));
        }
        Button* button = row->gameObject().GetComponent<Button>();
        // Both branches write the same lock, button, status and completion items, because a row is
        // reused and would otherwise keep the look of the job it showed before.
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

void JobListPanel::ShowJobs() {
    LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr) {
        return;
    }
    if (Passengers) {
        // A list of the other kind gives null here, and the panel stays as it was rather than
        // opening on old rows.
        if (levels->PassengerJobs() == nullptr) {
            return;
        }
        FillRows(*levels->PassengerJobs());
    } else {
        if (levels->CargoJobs() == nullptr) {
            return;
        }
        FillRows(*levels->CargoJobs());
    }
    Show(true);
}

void JobListPanel::SelectJob(int jobNumber) {
    LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr) {
        return;
    }
    HudState& state = hud();
    const bool chosen = Passengers ? Choose(levels->PassengerJobs(), jobNumber, *levels,
                                            state.SelectedPassengerJob, state.NextPassengerJob)
                                   : Choose(levels->CargoJobs(), jobNumber, *levels, state.SelectedCargoJob,
                                            state.NextCargoJob);
    if (!chosen) {
        return;
    }
    // Reached once the chosen job is stored in HudState, so a JobChosen listener can already read
    // it.
    Show(false);
    state.JobChosen.Emit(Passengers);
}

void JobListPanel::OnLockedJobClick(int jobNumber) {
    PlayClick();
    LevelManager* levels = LevelManager::Instance();
    HudAnswer* notice = LockedNotice.Get();
    if (levels == nullptr || notice == nullptr || jobNumber < 1) {
        return;
    }
    // Each completed job opens the one after it, for this ship.
    std::string before;
    // The job that opens this one sits one place earlier: a press on row 3 names the destination
    // at index 2. Row 0 was turned away above, having no predecessor.
    const auto index = static_cast<std::size_t>(jobNumber - 1);
    if (Passengers) {
        if (const auto* jobs = levels->PassengerJobs(); jobs != nullptr && index < jobs->size()) {
            before = (*jobs)[index]->DestinationName;
        }
    } else if (const auto* jobs = levels->CargoJobs(); jobs != nullptr && index < jobs->size()) {
        before = (*jobs)[index]->DestinationName;
    }
    if (!before.empty()) {
        notice->Tell(FillIn(LockedJobFormat, before));
    }
}

void JobListPanel::OnJobSelectionCloseClick() {
    hud().JobSelectionClosed.Emit();
    if (Gameplay* ship = Gameplay::Instance()) {
        ship->ResumeShipSpeed();
    }
}

void JobListPanel::Close() {
    // Scrolled back to where the scene lays it out.
    if (GameObject* rect = JobsRect.Get()) {
        rect->SetLocalPosition(m_rectRest);
    }
    Show(false);
}

}  // namespace qs
