/*
 * Shows two harbour hints, one for the job point and one for the route, each remembered in the
 * preference store once shown. The first is started with the HUD, the second by a job being
 * chosen; both wait in a routine for their moment and finish in ShowOnce.
 */
#include "gameplay/way_hints.h"

#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "gameplay/level_manager.h"
#include "platform/engine.h"
#include "platform/prefs/preference_store.h"

namespace qs {

namespace {

bool InHarbour() {
    const GameManager* gm = GameManager::Instance();
    return gm != nullptr && !gm->IsParkingMode;
}

bool InJob() {
    const LevelManager* levels = LevelManager::Instance();
    return levels != nullptr && levels->IsInJob;
}

}  // namespace

void WayHints::Describe(ClassBuilder<WayHints>& c) {
    c.Field("JobPointHint", &WayHints::JobPointHint);
    c.Field("RouteHint", &WayHints::RouteHint);
    c.Field("Tutorial", &WayHints::Tutorial);
    c.Field("Delay", &WayHints::Delay);
    c.Field("RouteDelay", &WayHints::RouteDelay);
    c.Field("ShowFor", &WayHints::ShowFor);
}

// A key never stored reads as 0, which means not shown yet.
bool WayHints::Shown(const char* key) const {
    return engine().prefs().GetInt(key, 0) != 0;
}

void WayHints::Join(HudState& hud) {
    hud.JobChosen.Connect(*this, [this](bool) {
        // The waiting flag keeps a second choice of job from starting another routine while one is
        // pending.
        if (!m_routeWaiting && InHarbour() && !Shown(GameUtils::TAG_ROUTE_HINT)) {
            m_routeWaiting = true;
            StartPanelRoutine(ShowRouteHint());
        }
    });
}

void WayHints::HudStart() {
    if (InHarbour() && !Shown(GameUtils::TAG_JOB_POINT_HINT)) {
        StartPanelRoutine(ShowJobPointHint());
    }
}

Routine WayHints::ShowJobPointHint() {
    Handle<GameObject> tutorial = Tutorial;
    // A missing tutorial counts as finished, so the hint does not wait forever.
    auto tutorialDone = WaitUntil([tutorial] { return !tutorial || !tutorial->activeInHierarchy(); });
    co_await tutorialDone;
    co_await WaitForSeconds(Delay);
    if (InJob()) {
        co_return;  // already on a job: the job point has been found
    }
    co_await ShowOnce(JobPointHint, GameUtils::TAG_JOB_POINT_HINT);
}

Routine WayHints::ShowRouteHint() {
    // Under way (the ship is placed at the job's start), after the job's own notice.
    auto underWay = WaitUntil([] { return InJob(); });
    co_await underWay;
    co_await WaitForSeconds(RouteDelay);
    if (!InJob()) {
        // The job ended during the delay. Nothing has been stored, so clearing the flag lets the
        // next chosen job try again.
        m_routeWaiting = false;
        co_return;
    }
    // Hides the job point hint if it is still up, so the two do not show together.
    if (GameObject* other = JobPointHint.Get()) {
        other->SetActive(false);
    }
    co_await ShowOnce(RouteHint, GameUtils::TAG_ROUTE_HINT);
}

Routine WayHints::ShowOnce(Handle<GameObject> hint, const char* key) {
    if (!hint) {
        co_return;
    }
    // Stored before the wait, so a hint cut short by leaving the scene still counts as shown.
    engine().prefs().SetInt(key, 1);
    hint->SetActive(true);
    co_await WaitForSeconds(ShowFor);
    // Tested again because the object may have gone during the wait.
    if (hint) {
        hint->SetActive(false);
    }
}

}  // namespace qs
