#pragma once
// The panels that end a job, each on its own panel under /Canvas/PlayUI, and the job's clock:
//   JobRewardPanel   JobCompletePanel: the reward paid and shown, doubled once for a watched video (its
//                    button goes once the double is paid, and comes back with the next job's panel)
//   JobFailedPanel   JobFailPanel: the hull gave out during the job (JobFailed, HullWornOut)
//   TimeUpPanel      JobTimeUpPanel: the job's time ran out (JobFailed, TimeUp)
//   JobTimer         PlayPanel/TimeObject: the countdown, from 1 s after it is asked for; at 0 it ends
//                    the job and raises JobFailed(TimeUp). It keeps counting while a pause hides it.
// Each result panel comes with the big banner and an interstitial turn.

#include "gameplay/hud_panel.h"

namespace qs {

class JobRewardPanel : public HudPanelOf<JobRewardPanel> {
public:
    static constexpr const char* kClassName = "JobRewardPanel";
    static void Describe(ClassBuilder<JobRewardPanel>& c);

    Handle<Text> CoinsRewardTextOnJobComplete;
    Handle<GameObject> DoubleRewardButton;  // shown with each completed job until its double is paid

    void ShowLevelComplete();
    void OnDoubleRewardButtonClick();
    void GoforDoubleReward();
    void OnJobCompleteCloseClick();

    void Join(HudState& hud) override;

private:
    int SelectedJobReward() const;

    bool m_doublePaid = false;  // the completed job's reward has been paid a second time
};

class JobFailedPanel : public HudPanelOf<JobFailedPanel> {
public:
    static constexpr const char* kClassName = "JobFailedPanel";
    static void Describe(ClassBuilder<JobFailedPanel>& c);

    void OnJobPanelFailCloseClick();

    void Join(HudState& hud) override;
};

class TimeUpPanel : public HudPanelOf<TimeUpPanel> {
public:
    static constexpr const char* kClassName = "TimeUpPanel";
    static void Describe(ClassBuilder<TimeUpPanel>& c);

    void CloseTimeUpPanel();

    void Join(HudState& hud) override;
};

class JobTimer : public HudPanelOf<JobTimer> {
public:
    static constexpr const char* kClassName = "JobTimer";
    static void Describe(ClassBuilder<JobTimer>& c);

    Handle<Text> TimeLeft;
    int Min = 0;   // minutes as last shown
    int Sec = 0;   // seconds as last shown
    int time = 0;  // seconds left

    void ShowJobTime();
    void HideJobTime();

    void Join(HudState& hud) override;

private:
    Routine TimeStart();

    RoutineHandle m_timeStart;
};

}  // namespace qs
