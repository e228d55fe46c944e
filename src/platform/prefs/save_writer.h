#pragma once
// The preference store's writer: a thread that writes the changes each save hands it, so that a save asked
// for in a frame never waits on the disk.
//
// A save hands over the changes made since the last one; they are written in one transaction. Changes
// handed over while the writer is busy with an earlier transaction wait and are written together in the
// next one, the later value of a key winning: a kill at any moment still leaves every save whole (a
// transaction holding several saves is all of them or none), and never a later save without an earlier
// one. A transaction that fails keeps its changes: they are written again, under whatever came since, with
// the next save handed over; the writer never retries on its own.
//
// Results are reported, never logged here: the owner takes them (Take) on its own thread and says what it
// must. One failure is reported as the start of a run of failures when the transaction before it was
// written (or none was tried yet).
//
// Handing changes over costs the handing thread a lock and, only when the writer sleeps, a wake-up. While
// saves come within kLinger of each other (a game run faster than real time), a writer that has just
// finished looks for more work for that long before it sleeps, so they cost no system call each; saves
// at a player's pace find it asleep and wake it.
//
// Hand, WaitIdle, Take and Unsaved may be called from any thread; the write function runs on the writer's
// thread only, one transaction at a time.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/prefs/pref_value.h"

namespace qs {

// Changes to a store: keys written with their values and keys deleted, never a key in both.
struct PrefChanges {
    PrefMap writes;
    std::set<std::string> deletes;

    bool empty() const { return writes.empty() && deletes.empty(); }
    std::size_t size() const { return writes.size() + deletes.size(); }
    // Applies `later` on top of these: its writes and deletes replace what these say of the same keys.
    void Merge(PrefChanges later);
};

class SaveWriter {
public:
    static constexpr std::chrono::microseconds kLinger{200};

    // Writes one transaction of changes; false with *failure saying why (the transaction left unmade).
    using WriteFn = std::function<bool(const PrefChanges& changes, std::string* failure)>;

    explicit SaveWriter(WriteFn write);
    // Writes what has been handed over (one attempt), then stops.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Hands changes over for the next transaction; returns at once. Empty changes still ask for changes
    // whose transaction failed to be written again.
    void Hand(PrefChanges changes);
    // Blocks until everything handed over so far has been written or has failed.
    void WaitIdle();
    // Whether everything handed over so far has been written or has failed, without waiting.
    bool Idle();

    struct Report {
        // A run of failures began: why, and how many changes were kept (one entry per run).
        std::vector<std::pair<std::string, std::size_t>> runsStarted;
        // Why the last transaction tried failed; empty when it was written.
        std::string lastFailure;
    };
    // Whether anything has been written or has failed since the last Take (cheap: one atomic load).
    bool HasNews() const { return m_finished.load(std::memory_order_acquire) != m_taken; }
    // What has been written or has failed since the last Take. Call from one thread.
    Report Take();
    // Every change not yet written: those kept by a failed transaction, then those handed over and waiting.
    PrefChanges Unsaved();

private:
    void Run();

    WriteFn m_write;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    PrefChanges m_handed;     // waiting for the next transaction
    PrefChanges m_kept;       // those of a transaction that failed, written again with the next
    uint64_t m_asked = 0;     // handings so far
    uint64_t m_done = 0;      // handings written or failed
    bool m_sleeping = false;  // the writer waits on m_wake: a handing must wake it
    bool m_stop = false;
    std::atomic<uint64_t> m_askedSeen{0};  // m_asked, for the writer's look before it sleeps
    bool m_lastWritten = true;
    std::string m_lastFailure;
    std::vector<std::pair<std::string, std::size_t>> m_runsStarted;
    std::atomic<uint64_t> m_finished{0};  // transactions finished, written or not
    uint64_t m_taken = 0;                 // m_finished as of the last Take
    std::thread m_thread;
};

}  // namespace qs
