#pragma once
// ParkingLevelInfo: what a parking level tells the player and how its wins are rated, scene data on the
// level's object (/ParkingArea/ParkingLevelN), written by the harbour tool:
//   "Title"              [""] a short title, shown as the level starts
//   "Advice"             [""] one line of advice, shown under it
//   "ThreeStarSeconds"   [60] game seconds from the start: a win this fast (and clean enough) earns 3 stars
//   "TwoStarSeconds"     [120] ...and this fast, 2 stars; any other win earns 1
//   "ThreeStarHullLoss"  [0] the most hull (a share of a whole hull, 0 to 1) lost on the way for 3 stars
//   "TwoStarHullLoss"    [0.05] ...and for 2 stars
//
// ParkingIntro, a HUD notice (/Canvas/PlayUI/LevelIntro): shows the level's title and advice as a
// parking level starts, for IntroSeconds of game time.

#include <string>

#include "gameplay/hud_panel.h"
#include "platform/scene/component.h"

namespace qs {

class ParkingLevelInfo : public ComponentOf<ParkingLevelInfo> {
public:
    static constexpr const char* kClassName = "ParkingLevelInfo";
    static void Describe(ClassBuilder<ParkingLevelInfo>& c);

    std::string Title;
    std::string Advice;
    float ThreeStarSeconds = 60.0f;
    float TwoStarSeconds = 120.0f;
    float ThreeStarHullLoss = 0.0f;
    float TwoStarHullLoss = 0.05f;

    // The stars of a win in `seconds` of game time that cost `hullLost` of the hull: 1 to 3.
    int StarsFor(double seconds, float hullLost) const;
};

// "42.3 s" under a minute, "1:05.2" from a minute on: a run's time on the result panel.
std::string RunTimeText(double seconds);

class ParkingIntro : public HudPanelOf<ParkingIntro> {
public:
    static constexpr const char* kClassName = "ParkingIntro";
    static void Describe(ClassBuilder<ParkingIntro>& c);

    Handle<Text> TitleText;
    Handle<Text> AdviceText;
    float IntroSeconds = 7.0f;

    void HudStart() override;
    void Hide();
};

}  // namespace qs
