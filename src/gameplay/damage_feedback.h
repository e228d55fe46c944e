#pragma once
// DamageFeedback (on /Canvas/PlayUI/DamageFeedback): what the player feels of a hard contact and of the
// engine's failure.
//
// A hit is a damaging physics step (HullDamaged) after at least HitGap seconds of game time without one,
// so one contact is one hit however many steps it lasts: it flashes the screen's edge and the hull bar
// (both fading over FlashSeconds, held while the contact goes on), shakes the main camera (ShakeSeconds,
// ShakeDegrees) and plays HitClip once. When the worn-out hull fails the engine (EngineFailed), FailClip
// plays and the edge pulses red until the rescue (ShipRescued). Times are game time: a paused game
// stands still.

#include <string>

#include "gameplay/hud_panel.h"

namespace qs {

class AudioSource;

class DamageFeedback : public HudPanelOf<DamageFeedback> {
public:
    static constexpr const char* kClassName = "DamageFeedback";
    static void Describe(ClassBuilder<DamageFeedback>& c);

    Handle<Image> EdgeFlash;    // a full-window picture of a red edge, switched on while it shows
    Handle<Image> HullFlash;    // over the hull bar
    Handle<AudioSource> Sound;  // the source the clips play through (its volume is theirs)
    std::string HitClip = "hit";
    std::string FailClip = "enginefail";
    float HitGap = 0.3f;
    float FlashSeconds = 0.5f;
    float EdgeAlpha = 0.8f;
    float ShakeSeconds = 0.35f;
    float ShakeDegrees = 0.8f;
    float FailurePulseSeconds = 1.2f;  // one swell of the edge while the engine has failed
    float FailureAlpha = 0.55f;

    // Hits felt since the scene started.
    int Hits() const { return m_hits; }

    void Join(HudState& hud) override;
    void LateUpdate() override;

private:
    void Hit();
    void SetAlpha(const Handle<Image>& image, float alpha);

    int m_hits = 0;
    double m_lastDamage = -1.0e9;  // game time of the last damaging step
    double m_flashFrom = -1.0e9;   // game time the flash's fade starts from
    bool m_engineFailed = false;
    double m_failedAt = 0.0;
};

}  // namespace qs
