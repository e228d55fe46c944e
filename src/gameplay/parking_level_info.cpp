/*
 * Rates a parking win, formats a run's time, and shows a level's title and advice for a few
 * seconds at its start. The notice takes its words from the ParkingLevelInfo that LevelManager
 * hands out, and stays hidden outside parking mode.
 */
#include "gameplay/parking_level_info.h"

#include <cmath>
#include <cstdio>

#include "game-state/game_manager.h"
#include "gameplay/level_manager.h"

namespace qs {

void ParkingLevelInfo::Describe(ClassBuilder<ParkingLevelInfo>& c) {
    c.Field("Title", &ParkingLevelInfo::Title);
    c.Field("Advice", &ParkingLevelInfo::Advice);
    c.Field("ThreeStarSeconds", &ParkingLevelInfo::ThreeStarSeconds);
    c.Field("TwoStarSeconds", &ParkingLevelInfo::TwoStarSeconds);
    c.Field("ThreeStarHullLoss", &ParkingLevelInfo::ThreeStarHullLoss);
    c.Field("TwoStarHullLoss", &ParkingLevelInfo::TwoStarHullLoss);
}

int ParkingLevelInfo::StarsFor(double seconds, float hullLost) const {
    // A hull loss within a hair of the threshold (float sums of small hits) still counts as within it.
    constexpr float kSlack = 1e-4f;
    // Both limits must hold. With the default limits, a win in 50 s that lost 0.03 of the hull
    // misses three stars on the hull and falls through to two; one in 130 s gets one star however
    // clean it was.
    if (seconds <= ThreeStarSeconds && hullLost <= ThreeStarHullLoss + kSlack) {
        return 3;
    }
    if (seconds <= TwoStarSeconds && hullLost <= TwoStarHullLoss + kSlack) {
        return 2;
    }
    return 1;
}

std::string RunTimeText(double seconds) {
    // NaN compares false with 0.0, so it needs its own test ahead of lround, whose result for it
    // is unspecified.
    if (!std::isfinite(seconds) || seconds < 0.0) {
        seconds = 0.0;
    }
    // Rounding before the split carries into the minute: 59.96 becomes 600 tenths and reads
    // 1:00.0, not 60.0 s.
    const long tenths = std::lround(seconds * 10.0);
    char text[32];
    if (tenths < 600) {
        std::snprintf(text, sizeof text, "%ld.%ld s", tenths / 10, tenths % 10);
    } else {
        // For 652 tenths: 652 / 600 is 1, 65 % 60 is 5 and 652 % 10 is 2, which reads 1:05.2.
        std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, (tenths / 10) % 60, tenths % 10);
    }
    return text;
}

void ParkingIntro::Describe(ClassBuilder<ParkingIntro>& c) {
    c.Field("TitleText", &ParkingIntro::TitleText);
    c.Field("AdviceText", &ParkingIntro::AdviceText);
    c.Field("IntroSeconds", &ParkingIntro::IntroSeconds);
    c.Op("Hide", &ParkingIntro::Hide);
}

void ParkingIntro::HudStart() {
    GameManager* gm = GameManager::Instance();
    LevelManager* levels = LevelManager::Instance();
    const ParkingLevelInfo* info = levels != nullptr ? levels->LevelInfo() : nullptr;
    if (gm == nullptr || !gm->IsParkingMode || info == nullptr) {
        Show(false);
        return;
    }
    const int id = gm->SelectedLevel ? gm->SelectedLevel->Id : 0;
    SetText(TitleText, "Level " + std::to_string(id) + ": " + info->Title);
    SetText(AdviceText, info->Advice);
    Show(true);
    Invoke([this] { Hide(); }, IntroSeconds);
}

void ParkingIntro::Hide() {
    Show(false);
}

}  // namespace qs
