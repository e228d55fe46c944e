#pragma once
// Scheduler: delayed calls and routines, each owned by a component and dropped with it.

#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/object.h"
#include "platform/time/clock.h"
#include "platform/time/routine.h"

namespace qs {

class Component;

class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : m_clock(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void Invoke(Component& owner, std::function<void()> fn, double gameSeconds);
    RoutineHandle Start(Component& owner, Routine routine, RoutineLife life = RoutineLife::UntilSwitchedOff);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component& owner);
    // The owner's object has been switched off: stops its routines that end with that.
    void StopSwitchedOff(const Component& owner);

    // Runs the delayed calls that are due and resumes the routines whose wait is over.
    void Tick();
    // Drops whatever belongs to destroyed owners.
    void Sweep();

    std::size_t PendingCalls() const { return m_calls.size(); }
    std::size_t RunningRoutines() const { return m_routines.size(); }

private:
    struct Call {
        Handle<Component> owner;
        double due = 0.0;
        std::function<void()> fn;
    };
    struct Entry {
        Handle<Component> owner;
        Routine::Handle root;
        std::shared_ptr<char> token;  // RoutineHandle watches it
        RoutineLife life = RoutineLife::UntilSwitchedOff;
        bool stopped = false;
        bool running = false;
        int64_t startedFrame = 0;
    };
    // Resumes the entry if its innermost wait is over; returns true when the routine has finished.
    bool Advance(Entry& e);
    bool WaitOver(WaitState& w) const;
    void FixDue(Routine::Handle root) const;
    void DestroyEntry(Entry& e);

    const Clock& m_clock;
    std::vector<Call> m_calls;
    std::vector<std::unique_ptr<Entry>> m_routines;
};

}  // namespace qs
