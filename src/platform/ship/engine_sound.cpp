/*
 * Each frame, turns a ship's engine state and forward speed into the playing state, volume and
 * pitch of one audio source. LateUpdate does the work, using SpeedShare to blend between the idle
 * and full settings. Source and Ship may both return null, which their callers check.
 */
#include "platform/ship/engine_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/ship/ship_physics.h"

namespace qs {

void EngineSound::Describe(ClassBuilder<EngineSound>& c) {
    c.Field("source", &EngineSound::source);
    c.Field("idleVolume", &EngineSound::idleVolume);
    c.Field("fullVolume", &EngineSound::fullVolume);
    c.Field("idlePitch", &EngineSound::idlePitch);
    c.Field("fullPitch", &EngineSound::fullPitch);
    c.Op("SpeedShare", &EngineSound::SpeedShare);
}

AudioSource* EngineSound::Source() const {
    AudioSource* s = source.Get();
    return s != nullptr ? s : gameObject().GetComponentCached(m_ownSource);
}

const ShipPhysics* EngineSound::Ship() const {
    return gameObject().GetComponentCached(m_ship);
}

// Negating the test also turns away a NaN maxSpeed; the finite check is there because clamp lets
// NaN through. At 4 m/s astern with maxSpeed 10 the share is 0.4.
float EngineSound::SpeedShare() const {
    const ShipPhysics* ship = Ship();
    if (ship == nullptr || !(ship->maxSpeed > 0.0f)) {
        return 0.0f;
    }
    const float share = std::fabs(ship->ForwardSpeed()) / ship->maxSpeed;
    return std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.0f;
}

void EngineSound::LateUpdate() {
    const ShipPhysics* ship = Ship();
    AudioSource* hum = Source();
    if (hum == nullptr) {
        return;
    }
    if (ship == nullptr || !ship->IsEngineRunning()) {
        if (hum->IsPlaying()) {
            hum->Stop();
        }
        return;
    }
    const float share = SpeedShare();
    // Set before Play, so a starting hum begins at the right level. A share of 0.4 gives, by
    // default, volume 0.36 and pitch 1.08.
    hum->SetVolume(idleVolume + (fullVolume - idleVolume) * share);
    hum->SetPitch(idlePitch + (fullPitch - idlePitch) * share);
    if (!hum->IsPlaying()) {
        hum->Play();
    }
}

// A disabled component gets no LateUpdate, so nothing else here would silence the hum.
void EngineSound::OnDisable() {
    if (AudioSource* hum = Source()) {
        hum->Stop();
    }
}

}  // namespace qs
