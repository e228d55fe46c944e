#include "gameplay/job_data.h"
#include "gameplay/level_data.h"
#include "gameplay/port_levels.h"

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
}

void LevelData::Describe(ClassBuilder<LevelData>& c) {
    c.Field("IsPassengerJob", &LevelData::IsPassengerJob);
    c.Field("IsCargoJob", &LevelData::IsCargoJob);
    c.Field("JobStartPosition", &LevelData::JobStartPosition);
    c.Field("JobEndPosition", &LevelData::JobEndPosition);
    c.Field("MapLine", &LevelData::MapLine);
    c.Static("Instance", [] { return LevelData::Instance(); });
}

LevelData* LevelData::Instance() { return s_levelData.Get(); }

void LevelData::OnEnable() { s_levelData = this; }

void PortLevels::Describe(ClassBuilder<PortLevels>& c) {
    c.Field("JobsPoint", &PortLevels::JobsPoint);
    c.Field("DummyShipWithPassengers", &PortLevels::DummyShipWithPassengers);
    c.Field("ShipPositionOnGameStart", &PortLevels::ShipPositionOnGameStart);
    c.Field("Levels", &PortLevels::Levels);
}

}  // namespace qs
