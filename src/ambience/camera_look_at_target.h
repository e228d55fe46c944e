#pragma once
// CameraLookAtTarget: glides its object (the menu camera) towards a target transform, taking over both
// position and orientation. Every physics step it closes the share t = Speed x step length (clamped to
// 0..1) of the remaining gap, so the camera eases in, never overshoots, and turns towards a new target
// from wherever it is without a jump.
//
// Scene wiring: {"type": "CameraLookAtTarget", "Target": "/Path/To/Viewpoint", "Speed": 0.2}

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace qs {

class CameraLookAtTarget : public ComponentOf<CameraLookAtTarget> {
public:
    static constexpr const char* kClassName = "CameraLookAtTarget";
    static void Describe(ClassBuilder<CameraLookAtTarget>& c);

    Handle<GameObject> Target;  // where the camera is going; empty: the camera stays put
    float Speed = 0.2f;         // glide rate per second

    void FixedUpdate() override;
};

}  // namespace qs
