#pragma once
// EngineSound: the hum of a ship's engine, louder and higher the faster the ship goes. On the ship's
// object, beside its ShipPhysics, with the looping source that plays the hum (by default the AudioSource
// on the same object). While the engine runs the source plays, its volume and pitch following the ship's
// speed through the water as a share of its top speed (astern as much as ahead); when the engine stops,
// so does the hum.
//
// Scene wiring (on a player ship):
//   {"type": "AudioSource", "clip": "engine", "loop": true, "volume": 0.2},
//   {"type": "EngineSound", "idleVolume": 0.2, "fullVolume": 0.6, "idlePitch": 0.8, "fullPitch": 1.5}

#include "platform/audio/audio.h"
#include "platform/scene/component.h"

namespace qs {

class ShipPhysics;

class EngineSound : public ComponentOf<EngineSound> {
public:
    static constexpr const char* kClassName = "EngineSound";
    static void Describe(ClassBuilder<EngineSound>& c);

    Handle<AudioSource> source;  // the looping hum; empty: the AudioSource on this object
    float idleVolume = 0.2f;     // at rest with the engine running
    float fullVolume = 0.6f;     // at top speed
    float idlePitch = 0.8f;
    float fullPitch = 1.5f;

    // The ship's speed through the water as a share of its top speed, 0 to 1.
    float SpeedShare() const;

    void LateUpdate() override;
    void OnDisable() override;

private:
    AudioSource* Source() const;
    const ShipPhysics* Ship() const;

    // The lookups of every frame, remembered until what they found goes.
    mutable Handle<ShipPhysics> m_ship;
    mutable Handle<AudioSource> m_ownSource;
};

}  // namespace qs
