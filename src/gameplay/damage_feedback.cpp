/*
 * Turns hull damage and engine failure reported by the HudState into sound, camera shake and
 * screen flashes. The handlers connected in Join play the one-off effects and record game times,
 * and LateUpdate works out both image alphas afresh from those times each frame. Join has to run
 * before anything but the idle state can show.
 */
#include "gameplay/damage_feedback.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"

namespace qs {

void DamageFeedback::Describe(ClassBuilder<DamageFeedback>& c) {
    c.Field("EdgeFlash", &DamageFeedback::EdgeFlash);
    c.Field("HullFlash", &DamageFeedback::HullFlash);
    c.Field("Sound", &DamageFeedback::Sound);
    c.Field("HitClip", &DamageFeedback::HitClip);
    c.Field("FailClip", &DamageFeedback::FailClip);
    c.Field("HitGap", &DamageFeedback::HitGap);
    c.Field("FlashSeconds", &DamageFeedback::FlashSeconds);
    c.Field("EdgeAlpha", &DamageFeedback::EdgeAlpha);
    c.Field("ShakeSeconds", &DamageFeedback::ShakeSeconds);
    c.Field("ShakeDegrees", &DamageFeedback::ShakeDegrees);
    c.Field("FailurePulseSeconds", &DamageFeedback::FailurePulseSeconds);
    c.Field("FailureAlpha", &DamageFeedback::FailureAlpha);
    c.View<int>("Hits", [](const DamageFeedback& d) { return d.Hits(); });
}

void DamageFeedback::Join(HudState& hud) {
    hud.HullDamaged.Connect(*this, [this](float /*level*/) {
        const double now = engine().clock().gameTime;
        // Measured from the last damage event, not the last counted hit, so steady scraping counts
        // once. With HitGap 0.5, events at 10.0, 10.3 and 10.6 make one hit; the next needs a
        // pause longer than 0.5.
        if (now - m_lastDamage > static_cast<double>(HitGap)) {
            Hit();
        }
        m_lastDamage = now;
        m_flashFrom = now;  // a contact that goes on holds the flash
    });
    hud.EngineFailed.Connect(*this, [this] {
        m_engineFailed = true;
        m_failedAt = engine().clock().gameTime;
        if (AudioSource* sound = Sound.Get()) {
            sound->PlayOneShot(FailClip);
        }
        if (Camera* camera = Camera::Main()) {
            camera->Shake(ShakeSeconds * 2.0f, ShakeDegrees * 1.5f);
        }
    });
    // Ends only the pulse; a hull flash still fading runs its course.
    hud.ShipRescued.Connect(*this, [this] { m_engineFailed = false; });
}

void DamageFeedback::Hit() {
    ++m_hits;
    if (AudioSource* sound = Sound.Get()) {
        sound->PlayOneShot(HitClip);
    }
    if (Camera* camera = Camera::Main()) {
        camera->Shake(ShakeSeconds, ShakeDegrees);
    }
}

void DamageFeedback::SetAlpha(const Handle<Image>& image, float alpha) {
    Image* i = image.Get();
    if (i == nullptr) {
        return;
    }
    i->alpha = alpha;
    // Off while it shows nothing: nothing to draw, and it reads as not visible.
    i->gameObject().SetActive(alpha > 0.004f);
}

void DamageFeedback::LateUpdate() {
    const double now = engine().clock().gameTime;
    const float since = static_cast<float>(now - m_flashFrom);
    const float left = std::clamp(1.0f - since / std::max(FlashSeconds, 0.01f), 0.0f, 1.0f);
    // Halfway through the fade, left is 0.5 and flash is still 0.75.
    const float flash = left * (2.0f - left);  // eases out: bright at once, fading gently
    float edge = EdgeAlpha * flash;
    if (m_engineFailed) {
        // The alarm: the edge swells and fades while the engine is dead.
        const float phase = static_cast<float>(now - m_failedAt) / std::max(FailurePulseSeconds, 0.1f);
        // Starts at 0 when the engine fails and peaks at 1 half a pulse later, so the edge moves
        // between 40% and 100% of FailureAlpha.
        const float swell = 0.5f - 0.5f * std::cos(6.2831853f * phase);
        // The larger value wins, so a hit during the alarm can brighten the edge but never dim it.
        edge = std::max(edge, FailureAlpha * (0.4f + 0.6f * swell));
    }
    SetAlpha(EdgeFlash, edge);
    SetAlpha(HullFlash, 0.9f * flash);
}

}  // namespace qs
