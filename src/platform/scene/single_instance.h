#pragma once
// The single-instance rule of the game's persistent managers: the first to wake registers itself and is
// kept across scene loads; a later copy (in a scene loaded again) destroys its own object when it wakes.

#include "platform/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"

namespace qs {

// The registered instance; else the first active one in the loaded scenes, which is then registered and
// kept across loads; nullptr when there is none.
template <class C>
C* LiveInstance(Handle<C>& slot) {
    if (C* live = slot.Get()) {
        return live;
    }
    Engine* engine = Engine::Current();
    C* found = engine != nullptr ? engine->world().template FindObjectOfType<C>() : nullptr;
    if (found != nullptr) {
        slot = found;
        engine->world().DontDestroyOnLoad(&found->gameObject());
    }
    return found;
}

// For Awake: registers `self` when nothing is registered (and keeps its object across loads), or destroys
// its object when another instance already is. Returns whether `self` is the instance.
template <class C>
bool ClaimInstance(Handle<C>& slot, C& self) {
    C* live = slot.Get();
    if (live == nullptr) {
        slot = &self;
        self.world().DontDestroyOnLoad(&self.gameObject());
        return true;
    }
    if (live != &self) {
        self.world().Destroy(&self.gameObject());
        return false;
    }
    return true;
}

}  // namespace qs
