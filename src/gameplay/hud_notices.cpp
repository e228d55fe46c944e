/*
 * Short-lived HUD notices that show and hide their own objects in answer to HUD signals or direct
 * calls. Join makes the connections, and the timed notices then run as panel routines, which go on
 * while the panel is hidden. The SOS call also depends on the refill offer and on the ship's own
 * failure flag.
 */
#include "gameplay/hud_notices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game-state/game_texts.h"
#include "gameplay/gameplay.h"
#include "platform/engine.h"

namespace qs {

void JobNotice::Describe(ClassBuilder<JobNotice>& c) {
    c.Field("Passengers", &JobNotice::Passengers);
}

void JobNotice::Join(HudState& hud) {
    hud.JobChosen.Connect(*this, [this](bool passengers) {
        if (passengers == Passengers) {
            // The notice is still hidden during its first wait, so it needs a routine that
            // outlives hiding.
            StartPanelRoutine(ShowLater());
        }
    });
}

Routine JobNotice::ShowLater() {
    co_await WaitForRealSeconds(4.0);
    Show(true);
    co_await WaitForRealSeconds(3.0);
    Show(false);
}

void ShallowWaterNotice::Describe(ClassBuilder<ShallowWaterNotice>& c) {
    c.Op("ShowShallowWaterWarning", &ShallowWaterNotice::ShowShallowWaterWarning);
    c.Op("HideShallowWaterWarning", &ShallowWaterNotice::HideShallowWaterWarning);
}

void ShallowWaterNotice::Join(HudState& hud) {
    hud.EngineFailed.Connect(*this, &ShallowWaterNotice::HideShallowWaterWarning);
}

void SosNotice::Describe(ClassBuilder<SosNotice>& c) {
    c.Field("PulseSeconds", &SosNotice::PulseSeconds);
    c.Field("PulseScale", &SosNotice::PulseScale);
}

void SosNotice::Join(HudState& hud) {
    // The call for help shows while the engine has failed, except behind the refill offer.
    hud.EngineFailed.Connect(*this, [this] { ShowCall(!this->hud().RefillOpen); });
    hud.ShipRescued.Connect(*this, [this] { Show(false); });
    hud.RefillOffered.Connect(*this, [this](bool open) {
        const Gameplay* ship = Gameplay::Instance();
        // Closing the offer brings the call back only if the engine is still failed; opening it
        // always hides the call.
        ShowCall(!open && ship != nullptr && ship->IsEngineFailed);
    });
}

void SosNotice::ShowCall(bool show) {
    const bool shown = gameObject().activeSelf();
    Show(show);
    // Only a change from hidden to shown starts a pulse; a repeated call while it is up would set
    // a second routine writing the same scale.
    if (show && !shown) {
        StartPanelRoutine(Pulse());
    }
}

Routine SosNotice::Pulse() {
    const double start = engine().clock().realTime;
    while (gameObject().activeSelf()) {
        const double phase = (engine().clock().realTime - start) / std::max(PulseSeconds, 0.1f);
        // The cosine starts and ends each swell at 0 without a jump. With 1.2 s and 0.08, the
        // scale is 1 at the start, 1.08 at 0.6 s and 1 again at 1.2 s.
        const float swell = static_cast<float>(0.5 - 0.5 * std::cos(6.283185307179586 * phase));
        gameObject().SetLocalScale(glm::vec3(1.0f + PulseScale * swell));
        co_await NextFrame();
    }
    // Reached once the notice is hidden, so the next call starts from normal size.
    gameObject().SetLocalScale(glm::vec3(1.0f));
}

void NoAdPanel::Describe(ClassBuilder<NoAdPanel>& c) {
    c.Op("NoAdAvailable", &NoAdPanel::NoAdAvailable);
    c.Op("DeactiveNoAdPanel", &NoAdPanel::DeactiveNoAdPanel);
}

void NoAdPanel::Join(HudState& hud) {
    hud.NoVideo.Connect(*this, &NoAdPanel::NoAdAvailable);
}

void NoAdPanel::NoAdAvailable() {
    Show(true);
    Invoke([this] { DeactiveNoAdPanel(); }, 3.0);
}

void HudAnswer::Describe(ClassBuilder<HudAnswer>& c) {
    c.Field("Message", &HudAnswer::Message);
    c.Field("Seconds", &HudAnswer::Seconds);
    c.Field("Format", &HudAnswer::Format);
    c.Op("TellMissingCoins", &HudAnswer::TellMissingCoins);
}

void HudAnswer::TellMissingCoins(int price) {
    PlayClick();
    // Widened to 64 bits because a negative balance could overflow the subtraction; the result is
    // capped before it goes back to int. A price of 500 with 350 coins tells of 150, and with
    // enough coins only the click is heard.
    const int64_t missing = static_cast<int64_t>(price) - Coins();
    if (missing > 0) {
        Tell(FillIn(Format, GroupedNumber(static_cast<int>(std::min<int64_t>(missing, INT32_MAX)))));
    }
}

void HudAnswer::Tell(const std::string& text) {
    SetText(Message, text);
    Show(true);
    // Without this, the earlier answer's timer would hide the new one before its time.
    StopRoutine(m_hide);
    m_hide = StartPanelRoutine(HideLater());
}

Routine HudAnswer::HideLater() {
    co_await WaitForRealSeconds(Seconds);
    Show(false);
}

}  // namespace qs
