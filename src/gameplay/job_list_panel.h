#pragma once
// JobListPanel: one of the two job selection lists (/Canvas/PlayUI/CargoJobSelectionPanel and
// PassengersJobSelectionPanel, `Passengers` telling which). Showing it fills its seven rows from the
// port's list as the level manager holds it; choosing a row sets the job up with the level manager,
// notes it and the one after it in HudState and raises JobChosen; closing either list closes both
// (JobSelectionClosed), each scrolled back to where the scene lays it out, and releases the ship.

#include <vector>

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

    void ShowJobs();
    void SelectJob(int jobNumber);
    void OnJobSelectionCloseClick();

    void Join(HudState& hud) override;

private:
    template <class List>
    void FillRows(const List& jobs);
    void Close();

    glm::vec3 m_rectRest{0.0f};  // where the scene lays the content out
};

}  // namespace qs
