#pragma once
// JobListPanel: one of the two job selection lists (/Canvas/PlayUI/CargoJobSelectionPanel and
// PassengersJobSelectionPanel, `Passengers` telling which). Showing it fills its seven rows from the
// port's list as the level manager holds it; choosing a row sets the job up with the level manager,
// notes it and the one after it in HudState and raises JobChosen; closing either list closes both
// (JobSelectionClosed), each scrolled back to where the scene lays it out, and releases the ship. A
// locked row answers a press all the same (its button's refusal): the job whose completion opens it, on
// the list's LockedNotice.

#include <vector>

#include <string>

#include "gameplay/hud_notices.h"
#include "gameplay/hud_panel.h"
#include "gameplay/job_data.h"

namespace qs {

class JobListPanel : public HudPanelOf<JobListPanel> {
public:
    static constexpr const char* kClassName = "JobListPanel";
    static void Describe(ClassBuilder<JobListPanel>& c);

    bool Passengers = false;                    // the passenger list, else the cargo list
    Handle<GameObject> JobsRect;                // the list's content, scrolled
    std::vector<Handle<JobData>> JobTextDatas;  // its seven rows
    Handle<HudAnswer> LockedNotice;             // where a locked row says what opens it
    std::string LockedJobFormat;                // "Complete the job to {0} to open this"

    void ShowJobs();
    void SelectJob(int jobNumber);
    // A locked row pressed (0 to 6): the click, and the job before it, whose completion opens it.
    void OnLockedJobClick(int jobNumber);
    void OnJobSelectionCloseClick();

    void Join(HudState& hud) override;

private:
    template <class List>
    void FillRows(const List& jobs);
    void Close();

    glm::vec3 m_rectRest{0.0f};  // where the scene lays the content out
};

}  // namespace qs
