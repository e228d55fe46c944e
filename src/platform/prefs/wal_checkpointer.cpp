/*
 * Runs WAL checkpoints on a worker thread that Request starts and wakes. Run sleeps until a
 * request or stop flag is set, takes the request under the mutex, and does the SQLite work with
 * the mutex released, so callers are not held up by the disk. The connection is local to Run and
 * stays open between checkpoints.
 */
#include "platform/prefs/wal_checkpointer.h"

#include <sqlite3.h>

#include <utility>

#include "platform/prefs/store_write_fault.h"

namespace qs {

WalCheckpointer::WalCheckpointer(std::filesystem::path file) : m_file(std::move(file)) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void WalCheckpointer::Request() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requested = true;
        // Checked under the mutex, so two first requests cannot both start a thread. The new
        // thread blocks on the same mutex until this block ends, then finds m_requested already
        // set.
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { Run(); });
        }
    }
    m_wake.notify_one();
}

void WalCheckpointer::WaitIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_requested && !m_running; });
}

std::string WalCheckpointer::TakeFailure() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hasFailure.store(false, std::memory_order_relaxed);
    return std::exchange(m_failure, std::string());
}

int WalCheckpointer::Completed() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_completed;
}

void WalCheckpointer::Run() {
    sqlite3* db = nullptr;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_requested || m_stop; });
        // Stop is tested before the request, so a request not yet taken is dropped.
        if (m_stop) {
            break;
        }
        // Cleared before the work, so requests arriving during a checkpoint lead to one more pass,
        // however many there are. Setting m_running under the same lock leaves no gap in which
        // WaitIdle would see both flags false.
        m_requested = false;
        m_running = true;
        lock.unlock();

        std::string failure;
        bool done = false;
        if (db == nullptr) {
            const int rc = sqlite3_open_v2(m_file.c_str(), &db, SQLITE_OPEN_READWRITE, StoreVfsName());
            if (rc != SQLITE_OK) {
                // The message is copied before the close, which ends the handle it belongs to.
                // With db null again, the next request tries to open the file anew.
                failure = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
                sqlite3_close_v2(db);
                db = nullptr;
            } else {
                // Closing this connection must never be the checkpoint that runs on close: that one
                // belongs to the saving connection.
                sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
            }
        }
        if (db != nullptr) {
            int logFrames = 0;
            int copied = 0;
            const int rc =
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
            // Busy: another checkpoint is under way, which does the same work.
            if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
                // The mask drops the extended part of a code: SQLITE_BUSY_RECOVERY, 261, becomes
                // 5, SQLITE_BUSY. A busy result thus counts neither as a failure nor as completed.
                failure = sqlite3_errmsg(db);
            }
            done = rc == SQLITE_OK;
        }

        lock.lock();
        m_running = false;
        if (done) {
            ++m_completed;
        }
        if (!failure.empty()) {
            m_failure = std::move(failure);
            m_hasFailure.store(true, std::memory_order_release);
        }
        // With another request already waiting, the loop goes straight on, and waiters are told
        // after that pass.
        if (!m_requested) {
            m_idle.notify_all();
        }
    }
    lock.unlock();
    sqlite3_close_v2(db);
}

}  // namespace qs
