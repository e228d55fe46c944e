#pragma once
// LevelData: a job route of a port (start pose, destination berth, map line). The route switched on
// last is the current one: each registers itself as Instance whenever it is switched on, and makes its
// berth, approach zone and line live again (a route run before in the same visit had them switched off).

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class LevelData : public ComponentOf<LevelData> {
public:
    static constexpr const char* kClassName = "LevelData";
    static void Describe(ClassBuilder<LevelData>& c);
    static LevelData* Instance();

    bool IsPassengerJob = false;          // set in the scene; carried only
    bool IsCargoJob = false;              // set in the scene; carried only
    Handle<GameObject> JobStartPosition;  // the ship's start pose for this job
    Handle<GameObject> JobEndPosition;    // the destination berth pose
    Handle<GameObject> MapLine;           // the route line shown for this job

    void OnEnable() override;
};

}  // namespace qs
