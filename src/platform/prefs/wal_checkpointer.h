#pragma once
// Checkpoints of a preference store's WAL, off the thread that saves.
//
// A save appends its pages to the write-ahead log; now and then the log has to be copied back into the
// store file (a checkpoint), which syncs both files to disk and can take many milliseconds. Left to
// SQLite, it runs inside whichever save crosses the log's size threshold, on the game's frame. Here the
// saving connection asks for it instead and a worker thread with its own connection runs a passive
// checkpoint, which never waits for the saving connection and never makes it wait: saves go on
// appending to the log while the worker copies. Durability is SQLite's own in WAL mode: a save is whole
// in the log once committed, and a checkpoint syncs the log before it copies and the file after.
//
// The thread starts with the first request. Members may be called from any thread (the store's writer
// asks for checkpoints, its owner waits for them); the destructor runs once nothing else calls in.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace qs {

class WalCheckpointer {
public:
    explicit WalCheckpointer(std::filesystem::path file);
    ~WalCheckpointer();  // lets a running checkpoint finish, then stops
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Asks for a checkpoint soon; returns at once. Requests made while one is waiting merge into it.
    void Request();
    // Blocks until no checkpoint is asked for or running (tests and benchmarks).
    void WaitIdle();
    // Why the last checkpoint failed, "" if it did not; each failure is given once.
    std::string TakeFailure();
    // Whether TakeFailure has one to give (cheap: no lock).
    bool HasFailure() const { return m_hasFailure.load(std::memory_order_acquire); }
    // Checkpoints run to their end so far.
    int Completed();

private:
    void Run();

    std::filesystem::path m_file;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    bool m_requested = false;
    bool m_running = false;
    bool m_stop = false;
    int m_completed = 0;
    std::string m_failure;
    std::atomic<bool> m_hasFailure{false};
    std::thread m_thread;
};

}  // namespace qs
