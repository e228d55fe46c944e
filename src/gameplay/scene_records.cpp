/*
 * Registers the fields of the job, level and port records by name, and tracks which level record
 * is in use. Enabling a LevelData makes it the one Instance() returns and wakes the scene objects
 * its route needs. The record enabled last therefore wins, and Instance() has nothing to give
 * until a first one has been enabled.
 */
#include "gameplay/job_data.h"
#include "gameplay/level_data.h"
#include "gameplay/port_levels.h"

#include <vector>

#include "game-state/scene_tags.h"

namespace qs {

namespace {
Handle<LevelData> s_levelData;
}

void JobData::Describe(ClassBuilder<JobData>& c) {
    c.Field("PlaceText", &JobData::PlaceText);
    c.Field("CoinsText", &JobData::CoinsText);
    c.Field("DistanceText", &JobData::DistanceText);
    c.Field("WeightText", &JobData::WeightText);
    c.Field("JobStatusText", &JobData::JobStatusText);
    c.Field("JobButton", &JobData::JobButton);
    c.Field("JobCompletedImage", &JobData::JobCompletedImage);
    c.Field("JobLockImage", &JobData::JobLockImage);
    c.Field("PortAccent", &JobData::PortAccent);
}

void LevelData::Describe(ClassBuilder<LevelData>& c) {
    c.Field("IsPassengerJob", &LevelData::IsPassengerJob);
    c.Field("IsCargoJob", &LevelData::IsCargoJob);
    c.Field("JobStartPosition", &LevelData::JobStartPosition);
    c.Field("JobEndPosition", &LevelData::JobEndPosition);
    c.Field("MapLine", &LevelData::MapLine);
    c.Static("Instance", [] { return LevelData::Instance(); });
}

LevelData* LevelData::Instance() {
    return s_levelData.Get();
}

void LevelData::OnEnable() {
    s_levelData = this;
    // A route sailed before in this visit of the scene had its berth, its approach zone and its line
    // switched off when it ended; switching the route on again makes all of them live again.
    for (const Handle<GameObject>& part : {JobEndPosition, MapLine}) {
        // Either handle may be empty, as on a level with no map line, and is then passed over.
        if (GameObject* o = part.Get()) {
            o->SetActive(true);
        }
    }
    // The walk keeps its own list of objects still to visit, so the hierarchy's child lists are
    // only read. It starts from the children, so this object's own tag is not tested.
    std::vector<GameObject*> open(gameObject().children().begin(), gameObject().children().end());
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        if (o->tag == tags::kAutoParking || o->tag == tags::kParking) {
            o->SetActive(true);
        }
        // Children are queued whatever their parent's tag or active state, so a berth nested under
        // a plain or switched-off object is still reached.
        open.insert(open.end(), o->children().begin(), o->children().end());
    }
}

void PortLevels::Describe(ClassBuilder<PortLevels>& c) {
    c.Field("JobsPoint", &PortLevels::JobsPoint);
    c.Field("DummyShipWithPassengers", &PortLevels::DummyShipWithPassengers);
    c.Field("ShipPositionOnGameStart", &PortLevels::ShipPositionOnGameStart);
    c.Field("Levels", &PortLevels::Levels);
}

}  // namespace qs
