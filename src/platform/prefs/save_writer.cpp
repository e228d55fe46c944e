#include "platform/prefs/save_writer.h"

#include <exception>

namespace qs {

SaveWriter::SaveWriter(WriteFn write) : m_write(std::move(write)), m_thread([this] { Run(); }) {}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SaveWriter::Hand(PrefChanges changes) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handed.Merge(std::move(changes));
        ++m_asked;
        m_askedSeen.store(m_asked, std::memory_order_release);
        // A writer that is writing or lingering looks for more work itself: only a sleeping one needs waking.
        wake = m_sleeping;
    }
    if (wake) {
        m_wake.notify_one();
    }
}

void SaveWriter::WaitIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_done == m_asked; });
}

bool SaveWriter::Idle() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_done == m_asked;
}

SaveWriter::Report SaveWriter::Take() {
    Report report;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_taken = m_finished.load(std::memory_order_relaxed);
    report.runsStarted = std::exchange(m_runsStarted, {});
    report.lastFailure = m_lastFailure;
    return report;
}

PrefChanges SaveWriter::Unsaved() {
    std::lock_guard<std::mutex> lock(m_mutex);
    PrefChanges all = m_kept;
    all.Merge(m_handed);
    return all;
}

void SaveWriter::Run() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(m_mutex);
    // When the writer last took work, and whether the work before it came within kLinger of it.
    Clock::time_point lastTaken{};
    bool comingFast = false;
    for (;;) {
        if (m_asked == m_done && !m_stop && comingFast) {
            // Nothing to write, but saves have been coming fast: look again for a moment, without the
            // lock, before going to sleep. Saves at a player's pace are not waited for this way.
            const uint64_t done = m_done;
            lock.unlock();
            const auto until = Clock::now() + kLinger;
            while (m_askedSeen.load(std::memory_order_acquire) == done && Clock::now() < until) {
                std::this_thread::yield();
            }
            lock.lock();
        }
        m_sleeping = true;
        m_wake.wait(lock, [this] { return m_asked != m_done || m_stop; });
        m_sleeping = false;
        const auto now = Clock::now();
        comingFast = now - lastTaken < kLinger;
        lastTaken = now;
        if (m_asked == m_done) {
            break;  // stopping, with nothing left to write
        }
        const uint64_t asked = m_asked;
        PrefChanges changes = std::exchange(m_kept, {});
        changes.Merge(std::exchange(m_handed, {}));
        lock.unlock();

        std::string failure;
        bool written = false;
        try {
            written = changes.empty() || m_write(changes, &failure);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (!written && failure.empty()) {
            failure = "unknown error";
        }

        lock.lock();
        if (written) {
            m_lastFailure.clear();
        } else {
            if (m_lastWritten) {
                m_runsStarted.emplace_back(failure, changes.size());
            }
            m_lastFailure = std::move(failure);
            m_kept = std::move(changes);  // under whatever is handed over next, whose values win
        }
        m_lastWritten = written;
        m_done = asked;
        m_finished.fetch_add(1, std::memory_order_release);
        if (m_done == m_asked) {
            m_idle.notify_all();
        }
    }
}

}  // namespace qs
