#pragma once
// The single-instance rule of the game's persistent managers (game manager, sound manager, ad manager,
// cross-promotion manager, daily rewards), one rule for all of them:
//   - the first to wake registers itself and is kept across scene loads;
//   - a later copy (in a scene loaded again) destroys its own object when it wakes and never starts;
//   - a registered instance queued for destruction no longer counts: it reads as absent, and a copy that
//     wakes meanwhile takes over.

#include "platform/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"

namespace qs {

// The registered instance, unless it is gone or going.
template <class C>
C* RegisteredInstance(const Handle<C>& slot) {
    C* live = slot.Get();
    return live != nullptr && !live->IsDestroyQueued() ? live : nullptr;
}

// The registered instance; else the first active one in the loaded scenes, which is then registered and
// kept across loads; nullptr when there is none.
template <class C>
C* LiveInstance(Handle<C>& slot) {
    if (C* live = RegisteredInstance(slot)) {
        return live;
    }
    Engine* engine = Engine::Current();
    C* found = engine != nullptr ? engine->world().template FindObjectOfType<C>() : nullptr;
    if (found != nullptr && !found->IsDestroyQueued()) {
        slot = found;
        engine->world().DontDestroyOnLoad(&found->gameObject());
        return found;
    }
    return nullptr;
}

// For Awake: registers `self` when no instance counts (and keeps its object across loads), or destroys
// its object when another instance does. Returns whether `self` is the instance.
template <class C>
bool ClaimInstance(Handle<C>& slot, C& self) {
    C* live = RegisteredInstance(slot);
    if (live != nullptr && live != &self) {
        self.world().Destroy(&self.gameObject());
        return false;
    }
    slot = &self;
    self.world().DontDestroyOnLoad(&self.gameObject());
    return true;
}

}  // namespace qs
