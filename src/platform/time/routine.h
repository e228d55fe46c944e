#pragma once
// Routines: cooperative timed routines written as C++20 coroutines. A routine is owned by the
// component that starts it, runs at once up to its first wait, and is resumed by the scheduler once a
// frame when what it waits for has come:
//     co_await WaitForSeconds(2);          // game time: stops while the time scale is 0
//     co_await WaitForRealSeconds(1);      // real time: runs on through pauses
//     co_await WaitUntil([&] { return done; });   // polled once a frame
//     co_await NextFrame();
//     co_await WaitForRequest(*request);   // a web request (or any Awaitable), until it is done
//     co_await OtherRoutine();             // runs a sub-routine to its end
// Waits are measured against the engine's clocks, which headless runs simulate.
//
// Build a condition wait as a named local when its lambda captures anything with a destructor (a Handle,
// a string, a shared pointer):
//     auto adOver = WaitUntil([ads] { return !ads || ads->MoveOnAfterAd(); });
//     co_await adOver;
// GCC 12 destroys a temporary written inside a co_await expression twice; a capture such as a Handle then
// releases its life token once too often.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace qs {

// How long a routine may run: until its owner's object is switched off (the default), or for as long as
// its owner exists, switched on or off (a countdown that goes on while its display is hidden).
enum class RoutineLife { UntilSwitchedOff, UntilDestroyed };

enum class WaitKind { None, GameSeconds, RealSeconds, Condition, NextFrame, Child, Awaited };

// Something that completes on its own, outside the routine (a web request whose answer the frame applies).
// The scheduler asks IsDone() once a frame; the awaiting routine keeps the object alive while it waits.
class Awaitable {
public:
    virtual bool IsDone() const = 0;

protected:
    ~Awaitable() = default;
};

struct WaitState {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;  // GameSeconds / RealSeconds: how long (the scheduler fixes the due time)
    double due = 0.0;      // filled in by the scheduler
    bool dueSet = false;
    std::function<bool()> condition;
    const Awaitable* awaited = nullptr;  // Awaited: what is waited for
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::coroutine_handle<promise_type> child;   // a sub-routine being awaited
        std::coroutine_handle<promise_type> parent;  // who awaits this one
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // A finished sub-routine hands control straight back to the routine awaiting it.
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> done) noexcept {
                if (auto awaiting = done.promise().parent) {
                    awaiting.promise().child = {};
                    awaiting.promise().wait = WaitState{};
                    return awaiting;
                }
                return std::noop_coroutine();
            }
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(m_handle, {}); }
    bool Valid() const { return static_cast<bool>(m_handle); }

    // Awaiting a routine runs it as a sub-routine of the awaiting one.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept {
        awaiting.promise().wait = WaitState{WaitKind::Child, 0, 0, false, {}};
        awaiting.promise().child = m_handle;
        m_handle.promise().parent = awaiting;
        return m_handle;  // the sub-routine starts at once, up to its first wait
    }
    void await_resume() noexcept {}

private:
    void Reset() {
        if (m_handle) {
            m_handle.destroy();
            m_handle = {};
        }
    }
    // Owns the coroutine until the scheduler takes it; a sub-routine stays owned by the awaiting routine's
    // frame.
    Handle m_handle;
};

namespace detail {
// Time and frame waits carry nothing with a destructor, so a temporary in a co_await expression is safe.
struct TimedAwaiter {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = WaitState{kind, seconds, 0, false, {}};
    }
    void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<TimedAwaiter>);

struct ConditionAwaiter {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = WaitState{WaitKind::Condition, 0, 0, false, condition};
    }
    void await_resume() const noexcept {}
};
// Holds only a pointer, so a temporary in a co_await expression is safe.
struct AwaitedAwaiter {
    const Awaitable* awaited = nullptr;
    bool await_ready() const noexcept { return awaited == nullptr || awaited->IsDone(); }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = WaitState{WaitKind::Awaited, 0, 0, false, {}, awaited};
    }
    void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<AwaitedAwaiter>);
}  // namespace detail

inline detail::TimedAwaiter WaitForSeconds(double seconds) {
    return detail::TimedAwaiter{WaitKind::GameSeconds, seconds};
}
inline detail::TimedAwaiter WaitForRealSeconds(double seconds) {
    return detail::TimedAwaiter{WaitKind::RealSeconds, seconds};
}
// See the note at the top: keep the returned wait in a named local when the condition captures anything
// with a destructor.
inline detail::ConditionAwaiter WaitUntil(std::function<bool()> condition) {
    return detail::ConditionAwaiter{std::move(condition)};
}
inline detail::TimedAwaiter NextFrame() {
    return detail::TimedAwaiter{WaitKind::NextFrame, 0.0};
}

// Waits until `request` is done (polled once a frame). The routine must keep `request` alive meanwhile,
// as a local does: `auto request = web.Get(...); co_await WaitForRequest(*request);`
inline detail::AwaitedAwaiter WaitForRequest(const Awaitable& request) {
    return detail::AwaitedAwaiter{&request};
}

// Names a running routine so that it can be stopped; reads as finished once it has ended or been stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<char> token) : m_token(std::move(token)) {}
    bool Running() const { return !m_token.expired(); }
    const std::weak_ptr<char>& Token() const { return m_token; }

private:
    std::weak_ptr<char> m_token;
};

}  // namespace qs
