#pragma once
// DestinationPointer: the way to the running job's berth, from anywhere (/Canvas/PlayUI/PlayPanel/
// DestinationPointer, prefab DestinationPointer). While a harbour job runs it switches on the column of
// light over the berth (the LightColumn on the route's end), pins the berth on the minimap, and keeps the
// distance to it on a tag: beside an arrow at the screen's edge that points the way while the berth is off
// screen, over the berth itself while it is on screen. Nothing shows while no job runs.
//
// The arrow runs round an ellipse `EdgeInset` reference pixels in from the window's edges (x from the
// sides, y from the top and bottom), clear of the HUD's corners; the tag sits inward of it with
// `TagSpacing` pixels between them, or `TagOffset` pixels (x right, y up) from the berth, beside its
// column. Within `NearDistance` metres the
// berth's own marks say enough, and the tag goes.

#include <string>

#include <glm/vec3.hpp>

#include "gameplay/hud_panel.h"
#include "platform/ui/minimap.h"

namespace qs {

class LightColumn;

class DestinationPointer : public HudPanelOf<DestinationPointer> {
public:
    static constexpr const char* kClassName = "DestinationPointer";
    static void Describe(ClassBuilder<DestinationPointer>& c);

    Handle<GameObject> Arrow;   // turned to point its right side (+x) at the berth
    Handle<GameObject> Tag;     // the distance's card
    Handle<Text> DistanceText;  // on it: whole metres followed by `Unit`
    Handle<MiniMap> Map;        // where the berth is pinned
    std::string Unit = " m";
    glm::vec3 EdgeInset{200.0f, 170.0f, 0.0f};
    float TagSpacing = 8.0f;
    glm::vec3 TagOffset{120.0f, 30.0f, 0.0f};
    float NearDistance = 60.0f;

    // The running job's berth, or null.
    static GameObject* Destination();
    // Metres from the ship to the berth across the water (0 with either missing).
    float Distance() const;

    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Light(GameObject* berth);

    Handle<GameObject> m_lit;  // the berth whose column is on
    long m_shownMetres = -1;   // what the tag reads now
};

}  // namespace qs
