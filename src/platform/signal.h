#pragma once
// Signal: how a lower part of the game tells a higher one that something happened, without knowing who
// listens. A listener connects a handler together with the object that owns the connection (usually the
// listening component itself); the connection drops by itself when that owner is destroyed, so nothing
// is ever called on a component that has gone.
//
//     Signal<bool> SoundSetting;                                  // in the part that raises it
//     signals.SoundSetting.Connect(*this, &SoundManager::OnSoundSetting);   // in the listener's Awake
//     signals.SoundSetting.Emit(true);                            // handlers run at once, in order
//
// Rules a listener can rely on:
//   - Handlers run synchronously inside Emit, in the order they were connected.
//   - An owner that is queued for destruction (it goes at the end of the frame) hears nothing more, as it
//     gets no more updates either.
//   - A handler may connect or disconnect anything, the signal it is called from included: connections
//     made during an Emit are heard from the next Emit on; a connection dropped during an Emit is not
//     called after that.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/scene/object.h"

namespace qs {

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Calls `handler` on every Emit for as long as `owner` lives.
    void Connect(const Object& owner, Handler handler) {
        m_slots->push_back(Slot{&owner, owner.LifeToken(), std::move(handler), false});
    }

    // Calls a member of the owner itself.
    template <class C, class... Params>
    void Connect(C& owner, void (C::*member)(Params...)) {
        C* self = &owner;
        Connect(owner, [self, member](Args... args) { (self->*member)(std::forward<Args>(args)...); });
    }

    // Drops every connection that `owner` holds here.
    void Disconnect(const Object& owner) {
        for (Slot& s : *m_slots) {
            if (s.owner == &owner) {
                s.dropped = true;
            }
        }
        Compact();
    }

    // Whether anyone would hear an Emit now.
    bool HasListeners() const {
        for (const Slot& s : *m_slots) {
            if (s.Hears()) {
                return true;
            }
        }
        return false;
    }

    // Connections whose owner still lives.
    std::size_t Count() const {
        std::size_t n = 0;
        for (const Slot& s : *m_slots) {
            n += !s.dropped && !s.life.expired() ? 1 : 0;
        }
        return n;
    }

    void Emit(Args... args) const {
        // The list may change under a handler: keep it alive and walk only what was there when it began.
        const std::shared_ptr<std::vector<Slot>> slots = m_slots;
        const std::size_t count = slots->size();
        for (std::size_t i = 0; i < count && i < slots->size(); ++i) {
            if (!(*slots)[i].Hears()) {
                continue;
            }
            // A copy: the handler may disconnect itself, which may free the stored one.
            const Handler handler = (*slots)[i].handler;
            handler(args...);
        }
        Compact();
    }

private:
    struct Slot {
        const Object* owner = nullptr;
        std::weak_ptr<char> life;  // expires when the owner is deleted
        Handler handler;
        bool dropped = false;

        bool Hears() const { return !dropped && !life.expired() && !owner->IsDestroyQueued(); }
    };

    void Compact() const {
        if (m_slots.use_count() > 1) {
            return;  // an Emit is walking the list: compact when it is done
        }
        std::erase_if(*m_slots, [](const Slot& s) { return s.dropped || s.life.expired(); });
    }

    std::shared_ptr<std::vector<Slot>> m_slots = std::make_shared<std::vector<Slot>>();
};

}  // namespace qs
