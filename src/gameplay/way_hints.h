#pragma once
// WayHints: the first harbour run's two hints of where to go, each shown once in the game's life
// (/Canvas/PlayUI/PlayPanel/WayHints, two notices below it). `JobPointHint` says that the green point is
// where jobs are taken: it shows `Delay` seconds of play after the tutorial is out of the way, in the
// harbour with no job running. `RouteHint` says that the gold line leads to the berth: it shows
// `RouteDelay` seconds after the first job is under way, once the job's own notice is done. Each stays
// `ShowFor` seconds of play, and is marked in the preference store as it shows (GameUtils::TAG_JOB_POINT_HINT
// and TAG_ROUTE_HINT, first-run markers like the tutorial's: written without a save of their own, kept by the
// next one).

#include "gameplay/hud_panel.h"

namespace qs {

class WayHints : public HudPanelOf<WayHints> {
public:
    static constexpr const char* kClassName = "WayHints";
    static void Describe(ClassBuilder<WayHints>& c);

    Handle<GameObject> JobPointHint;
    Handle<GameObject> RouteHint;
    Handle<GameObject> Tutorial;  // the tutorial panel, which the first hint waits for
    float Delay = 1.5f;           // seconds of play before the first hint
    float RouteDelay = 5.0f;      // seconds of the first job under way before the second
    float ShowFor = 7.0f;

    void Join(HudState& hud) override;
    void HudStart() override;

private:
    Routine ShowJobPointHint();
    Routine ShowRouteHint();
    Routine ShowOnce(Handle<GameObject> hint, const char* key);
    bool Shown(const char* key) const;

    bool m_routeWaiting = false;
};

}  // namespace qs
