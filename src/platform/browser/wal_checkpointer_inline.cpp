// WalCheckpointer in the browser (prefs/wal_checkpointer.h): the web build has no threads, so a
// checkpoint runs at once, inside the save that asks for it, as SQLite's own automatic checkpoint would.
// Its disk is the page's memory, where a checkpoint waits for no sync. It still runs on a connection of
// its own, opened for the checkpoint, and is passive, as on the desktop: it never makes the saving
// connection wait. The web build's SQLite has no write-ahead log at all (tools/web/libraries: the store
// keeps its rollback journal there), so no checkpoint is asked for; this stays for a build that has one.

#include <sqlite3.h>

#include <utility>

#include "platform/prefs/wal_checkpointer.h"

namespace qs {

WalCheckpointer::WalCheckpointer(std::filesystem::path file) : m_file(std::move(file)) {}

WalCheckpointer::~WalCheckpointer() = default;

void WalCheckpointer::Request() {
    sqlite3* db = nullptr;
    std::string failure;
    bool done = false;
    const int opened = sqlite3_open_v2(m_file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (opened != SQLITE_OK) {
        failure = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(opened);
    } else {
        // Closing this connection must never be the checkpoint that runs on close: that one belongs to
        // the saving connection.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        int logFrames = 0;
        int copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
        // Busy: another checkpoint is under way, which does the same work.
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
            failure = sqlite3_errmsg(db);
        }
        done = rc == SQLITE_OK;
    }
    sqlite3_close_v2(db);
    if (done) {
        ++m_completed;
    }
    if (!failure.empty()) {
        m_failure = std::move(failure);
        m_hasFailure.store(true, std::memory_order_release);
    }
}

void WalCheckpointer::WaitIdle() {}  // nothing ever runs after Request has returned

std::string WalCheckpointer::TakeFailure() {
    m_hasFailure.store(false, std::memory_order_release);
    return std::exchange(m_failure, std::string());
}

int WalCheckpointer::Completed() {
    return m_completed;
}

void WalCheckpointer::Run() {}  // no worker: Request does the work

}  // namespace qs
