#include "gameplay/hud_notices.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace qs {

void JobNotice::Describe(ClassBuilder<JobNotice>& c) {
    c.Field("Passengers", &JobNotice::Passengers);
}

void JobNotice::Join(HudState& hud) {
    hud.JobChosen.Connect(*this, [this](bool passengers) {
        if (passengers == Passengers) {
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
    hud.EngineFailed.Connect(*this, [this] {
        const bool shown = gameObject().activeSelf();
        Show(true);
        if (!shown) {
            StartPanelRoutine(Pulse());
        }
    });
    hud.ShipRescued.Connect(*this, [this] { Show(false); });
}

Routine SosNotice::Pulse() {
    const double start = engine().clock().realTime;
    while (gameObject().activeSelf()) {
        const double phase = (engine().clock().realTime - start) / std::max(PulseSeconds, 0.1f);
        const float swell = static_cast<float>(0.5 - 0.5 * std::cos(6.283185307179586 * phase));
        gameObject().SetLocalScale(glm::vec3(1.0f + PulseScale * swell));
        co_await NextFrame();
    }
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

}  // namespace qs
