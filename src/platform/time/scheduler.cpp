#include "platform/time/scheduler.h"

#include <algorithm>

#include "platform/scene/component.h"

namespace qs {

namespace {
constexpr double kTimeEpsilon = 1e-9;
}

Scheduler::~Scheduler() {
    for (auto& e : m_routines) {
        DestroyEntry(*e);
    }
}

void Scheduler::Invoke(Component& owner, std::function<void()> fn, double gameSeconds) {
    m_calls.push_back(Call{Handle<Component>(&owner), m_clock.gameTime + gameSeconds, std::move(fn)});
}

RoutineHandle Scheduler::Start(Component& owner, Routine routine, RoutineLife life) {
    if (!routine.Valid()) {
        return {};
    }
    auto entry = std::make_unique<Entry>();
    entry->owner = Handle<Component>(&owner);
    entry->root = routine.Release();
    entry->token = std::make_shared<char>(0);
    entry->life = life;
    entry->startedFrame = m_clock.frameCount;
    RoutineHandle handle(entry->token);
    Entry& e = *entry;
    m_routines.push_back(std::move(entry));
    // Runs synchronously up to its first wait, as the caller expects.
    e.running = true;
    e.root.resume();
    e.running = false;
    FixDue(e.root);
    if (e.root.done() && !e.stopped) {
        e.stopped = true;
        e.token.reset();
    }
    return handle;
}

void Scheduler::Stop(const RoutineHandle& handle) {
    auto token = handle.Token().lock();
    if (!token) {
        return;
    }
    for (auto& e : m_routines) {
        if (e->token == token) {
            e->stopped = true;
            e->token.reset();  // the handle reads as finished at once; the frame goes at the next sweep
        }
    }
}

void Scheduler::StopAll(const Component& owner) {
    for (auto& e : m_routines) {
        if (e->owner.Get() == &owner) {
            e->stopped = true;
            e->token.reset();
        }
    }
}

void Scheduler::StopSwitchedOff(const Component& owner) {
    for (auto& e : m_routines) {
        if (e->owner.Get() == &owner && e->life == RoutineLife::UntilSwitchedOff) {
            e->stopped = true;
            e->token.reset();
        }
    }
}

void Scheduler::FixDue(Routine::Handle root) const {
    if (!root || root.done()) {
        return;
    }
    Routine::Handle h = root;
    while (h.promise().wait.kind == WaitKind::Child && h.promise().child && !h.promise().child.done()) {
        h = h.promise().child;
    }
    // A wait is measured from the moment it was entered, not from the next check.
    WaitState& w = h.promise().wait;
    if (!w.dueSet && (w.kind == WaitKind::GameSeconds || w.kind == WaitKind::RealSeconds)) {
        w.due = (w.kind == WaitKind::GameSeconds ? m_clock.gameTime : m_clock.realTime) + w.seconds;
        w.dueSet = true;
    }
}

bool Scheduler::WaitOver(WaitState& w) const {
    switch (w.kind) {
        case WaitKind::None:
            return true;
        case WaitKind::GameSeconds:
            if (!w.dueSet) {
                w.due = m_clock.gameTime + w.seconds;
                w.dueSet = true;
            }
            return m_clock.gameTime + kTimeEpsilon >= w.due;
        case WaitKind::RealSeconds:
            if (!w.dueSet) {
                w.due = m_clock.realTime + w.seconds;
                w.dueSet = true;
            }
            return m_clock.realTime + kTimeEpsilon >= w.due;
        case WaitKind::Condition:
            return !w.condition || w.condition();
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Child:
            return true;  // only reached once the sub-routine is done
        case WaitKind::Awaited:
            return w.awaited == nullptr || w.awaited->IsDone();
    }
    return true;
}

bool Scheduler::Advance(Entry& e) {
    Routine::Handle h = e.root;
    while (h.promise().wait.kind == WaitKind::Child && h.promise().child && !h.promise().child.done()) {
        h = h.promise().child;
    }
    if (!WaitOver(h.promise().wait)) {
        return false;
    }
    e.running = true;
    h.promise().wait = WaitState{};
    h.resume();  // a sub-routine that ends resumes its parent from its final suspend
    e.running = false;
    FixDue(e.root);
    return e.root.done();
}

void Scheduler::Tick() {
    // Delayed calls: those due now, in the order they were made. A call made while running these waits
    // for the next frame.
    if (!m_calls.empty()) {
        std::vector<Call> due;
        auto it = std::stable_partition(m_calls.begin(), m_calls.end(), [&](const Call& c) {
            return !(m_clock.gameTime + kTimeEpsilon >= c.due);
        });
        due.assign(std::make_move_iterator(it), std::make_move_iterator(m_calls.end()));
        m_calls.erase(it, m_calls.end());
        for (auto& c : due) {
            if (c.owner) {
                c.fn();
            }
        }
    }
    // Routines: each resumed at most once a frame; one started during this tick waits for the next.
    const std::size_t count = m_routines.size();
    for (std::size_t i = 0; i < count && i < m_routines.size(); ++i) {
        Entry& e = *m_routines[i];
        if (e.stopped || !e.owner) {
            continue;
        }
        if (e.startedFrame == m_clock.frameCount && e.root.promise().wait.kind == WaitKind::NextFrame) {
            continue;
        }
        if (Advance(e)) {
            e.stopped = true;
            e.token.reset();
        }
    }
    Sweep();
}

void Scheduler::DestroyEntry(Entry& e) {
    if (e.root) {
        e.root.destroy();  // destroys awaited sub-routines too: they live in its frame
        e.root = {};
    }
}

void Scheduler::Sweep() {
    auto dead = std::remove_if(m_routines.begin(), m_routines.end(), [&](std::unique_ptr<Entry>& e) {
        if (e->running) {
            return false;
        }
        if (e->stopped || !e->owner) {
            DestroyEntry(*e);
            return true;
        }
        return false;
    });
    m_routines.erase(dead, m_routines.end());
    std::erase_if(m_calls, [](const Call& c) { return !c.owner; });
}

}  // namespace qs
