#pragma once
// The game's persistent preferences: a map from case-sensitive string keys to an int, a float or a string,
// kept in one SQLite file in the data directory (see data_dir.h).
//
// Life of a value
//   Set*() changes the in-memory view at once; Get*() and HasKey() never touch SQLite. Save() hands every
//   change made since the last save to the store's writer thread (save_writer.h) and returns at once: the
//   frame never waits on the disk. The writer puts each save in one transaction, so after a crash or a
//   kill -9 at any moment the file holds either all of a save or none of it (saves handed over while it
//   is busy share its next transaction, still whole and in order). WaitForSaves() waits until every save
//   asked for so far is in the file: what the automation driver does before it answers a request, so that
//   nothing it has acknowledged can be lost by a kill. SaveAndWait() is both. Writing a value equal to the
//   saved one still counts as a change (simple and predictable; the save rewrites the row).
//
//   A change that belongs with others (several keys of one player action) is written with them: a save is
//   one transaction whatever it holds, so the keys of one action are set before the one Save() that
//   commits them. An action made of steps that each save (the game manager's operations) runs inside a
//   Batch: while one is alive, Save() only notes that a save is wanted, and the last Batch to end makes
//   it, so a kill leaves all of the action or none of it. Writes stay visible to Get* at once.
//
// Pending changes
//   Pending() lists the keys written and not yet in the file, with their new values: those written since
//   the last Save() and those of saves that failed. PendingDeletes() lists the saved keys deleted since
//   then. Both (and HasPendingChanges() and ReadSaved()) first wait for the saves asked for so far. A key is
//   never in both: SetX() after DeleteKey() cancels the delete, DeleteKey() after SetX() drops the write (and
//   records a delete only if the key is in the saved state). Deleting a key that exists nowhere does nothing.
//
// File format
//   One STRICT table, prefs(key TEXT NOT NULL PRIMARY KEY, type INTEGER NOT NULL, ival INTEGER,
//   fval REAL, sval TEXT), the unused columns NULL:
//     type 0: int,    ival = the value
//     type 1: float,  fval = the value as a REAL: a double holds every float exactly, so it reads back
//                     bit-exactly (infinities and denormals too) and reads plainly in the sqlite3 tool.
//                     The two a REAL does not keep, a NaN (SQL has none) and -0.0 (SQLite writes it as
//                     the integer 0), have ival = the IEEE-754 bit pattern as an unsigned 32-bit number
//                     instead, NaN payloads included.
//     type 2: string, sval = the bytes (UTF-8 expected, not required; embedded NULs are kept)
//   The table's first form had no fval and kept every float as its bit pattern in ival; Open() reads a
//   store in that form and rewrites it in the current one in a single transaction.
//   Journal mode WAL, synchronous=NORMAL. SQLite's automatic checkpoint (copying the WAL back into the
//   file, with its syncs) would run inside whichever save crosses the WAL's threshold; a worker thread
//   with its own connection runs it instead (wal_checkpointer.h), so a save only appends to the WAL.
//
// A store the game may not use
//   Open() refuses, moving nothing, a store it has no permission to read or write (the file or its
//   "-wal"/"-shm"/"-journal" companions), a data directory it may not create files in, and a store
//   file that is a symbolic link to nothing: the message names the file and what is missing. None of
//   these says anything about the saved game itself, which is left exactly as it is.
//
// Saves that fail
//   A failing save (a full disk, an I/O error) keeps every change pending, so the next Save() writes them
//   all; SaveError() tells the state for whoever shows it to the player. The owner's thread learns of a
//   save's result when it takes the writer's results: TakeSaveResults() (the engine's frame, never
//   waiting), WaitForSaves() and everything that waits. Only the first failure of a run of them is
//   logged, then.
//
// Unreadable files
//   Open() moves an unreadable file aside, never deletes it, and starts on defaults. The new name is
//   "<file>.corrupt-<YYYYmmddTHHMMSS>" in local time, with "-2", "-3"... appended if taken. The "-wal",
//   "-shm" and "-journal" companions are moved to "<new name>-wal" and so on, which keeps them paired
//   with the moved file the way SQLite looks for them. The store file and its "-wal" keep their bytes
//   (the check never checkpoints); a "-shm" is SQLite's scratch index of the WAL and may have been rebuilt
//   by the check, and companions the check itself created are removed rather than moved. A file that
//   does not start with the SQLite header is judged without SQLite ever opening it. A WAL or
//   shared-memory file left behind without its store file is moved aside the same way before a fresh
//   store is created, so it cannot leak old pages into the new file. A file that exists but is empty,
//   or a database with no tables at all, is simply initialised: it holds nothing to lose (this is what a
//   kill during the very first start leaves, beside a rollback journal of no page). An empty file beside
//   a journal that holds pages (a WAL with a frame, a rollback journal counting a page) is moved aside
//   with it instead: SQLite would take the file for a new database and delete the journal, which may be
//   the whole saved game (until the pages of a WAL are copied back, the store file may lack them all).
//
// Use a store from one thread (its writer thread is its own).

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/prefs/pref_value.h"
#include "platform/prefs/save_writer.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qs {

class WalCheckpointer;

using LogSink = std::function<void(const std::string&)>;  // one plain line per call, no levels

class PreferenceStore {
public:
    // Opens (creating if needed) the store file and loads it whole. An unreadable file (SQLite cannot
    // open it, it is not a database, fails `PRAGMA quick_check`, lacks the prefs table or has a
    // different one, holds a row the game cannot decode) is moved aside as described above and a fresh
    // store is created; exactly one line is logged naming the moved file. Returns nullptr, moving
    // nothing, for a store the game may not use (above), if even a fresh store cannot be created, or if
    // the file is busy in another process; *error then says why.
    // `log` may be empty; `error` may be null.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file, LogSink log,
                                                 std::string* error);
    // A store with no file: same semantics, every save succeeds at once, ReadSaved() returns what was saved.
    static std::unique_ptr<PreferenceStore> OpenInMemory();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // `def` when the key is absent or holds another type.
    int32_t GetInt(const std::string& key, int32_t def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;

    // Visible to Get* at once; durable once saved.
    void SetInt(const std::string& key, int32_t v);
    void SetFloat(const std::string& key, float v);
    void SetString(const std::string& key, const std::string& v);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);  // pending until saved, like writes

    // Hands every pending change (with those of a save that failed) to the writer as one transaction and
    // returns at once, without touching the disk. A cheap no-op when nothing is pending. Inside a Batch,
    // only notes that a save is wanted: the batch's end makes it.
    void Save();
    // Blocks until every save asked for so far has been written or has failed, then takes the results
    // (as TakeSaveResults). True when the last of them was written.
    bool WaitForSaves();
    // Hands everything pending over (a Batch alive or not) and waits: true when everything pending is in
    // the file. For quitting and tests, never in the middle of an action.
    bool SaveAndWait();

    // One player action's saves as one: while a Batch is alive, the store's Save() calls are held, and
    // the end of the outermost one makes one save if any was asked for (keys written with no save asked,
    // such as first-run markers, stay pending as they would have). Batches nest. The game opens one
    // around every action that changes several keys; the engine opens one for each frame and the driver
    // for each request that runs the game outside the frames, so whatever a tap, a trigger, a delayed
    // call or a video's reward changes is whole in the file or not there, even where nobody thought of it.
    class Batch {
    public:
        explicit Batch(PreferenceStore& store) : m_store(store) { ++m_store.m_batchDepth; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PreferenceStore& m_store;
    };
    // A sandbox: while one is open, writes and deletes are visible to Get* as always, but no save hands
    // anything over to the file, and closing it puts back every value, pending change and delete as they
    // were when it opened (what was pending then is saved by the next save after it). The game plays a
    // watched replay in one, so that what the replay pays, drains or opens is gone with it. Opening one
    // while one is open does nothing; SaveAndWait() (quitting) closes it first.
    void OpenSandbox();
    void CloseSandbox();
    bool InSandbox() const { return m_sandbox != nullptr; }

    // Whether a save asked for is still being written (it has neither landed nor failed), without waiting.
    bool SavesInFlight() const { return m_writer != nullptr && !m_writer->Idle(); }
    // Takes the results of the saves the writer has finished, without waiting: a failure sets SaveError()
    // and logs one line for a run of them, a save written clears it. Cheap when nothing has finished.
    void TakeSaveResults() {
        if (m_writer != nullptr && (m_writer->HasNews() || CheckpointFailed())) {
            Settle(false);
        }
    }
    // Why the last save that had something to write failed, as of the results taken last; empty when it
    // succeeded. Whoever shows the player that progress is not being saved reads this.
    const std::string& SaveError() const { return m_saveError; }
    bool HasPendingChanges() const;

    PrefMap Pending() const;                       // written, not yet in the file
    std::set<std::string> PendingDeletes() const;  // deleted, not yet in the file
    // What a fresh open of the file reads now, through a separate read-only connection (for an in-memory
    // store, the saved snapshot), once the saves asked for so far are done. Logs one line and returns an
    // empty map if the file cannot be read.
    PrefMap ReadSaved() const;
    PrefMap All() const { return m_current; }                     // current view: saved + pending
    const std::filesystem::path& File() const { return m_file; }  // empty for an in-memory store

    // Blocks until no checkpoint is asked for or running; how many have run. For tests and benchmarks.
    void WaitForCheckpoints();
    int CheckpointsDone() const;

private:
    enum class Attach { Ok, Unreadable, Failed };

    PreferenceStore(std::filesystem::path file, LogSink log);
    Attach AttachFile(std::string* reason);
    // The writer's transaction (on its thread).
    bool WriteChanges(const PrefChanges& changes, std::string* failure);
    // Waits for the writer (when asked) and takes its results; const for the readers that wait.
    void Settle(bool wait) const;
    bool CheckpointFailed() const;
    // Every change not yet in the file, once the saves asked for so far are done.
    PrefChanges Unsaved() const;
    void Set(const std::string& key, PrefValue value);
    void HandOver();  // Save() outside any Batch
    void Log(const std::string& line) const;
    void CloseDatabase();
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);

    std::filesystem::path m_file;
    LogSink m_log;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    std::unique_ptr<WalCheckpointer> m_checkpointer;
    std::unique_ptr<SaveWriter> m_writer;  // file stores: writes the saves on its own thread
    // As of the results taken last; mutable: the readers that wait for the saves take them too.
    mutable std::string m_saveError;

    PrefMap m_stored;   // as loaded, with every save asked for since applied: what the file will hold
    PrefMap m_current;  // m_stored with the pending changes applied
    PrefMap m_pending;  // written since the last Save()
    std::set<std::string> m_deleted;
    struct SandboxState {
        PrefMap current;
        PrefMap pending;
        std::set<std::string> deleted;
    };
    std::unique_ptr<SandboxState> m_sandbox;  // the view as the sandbox found it, while one is open
    int m_batchDepth = 0;                     // Batches alive
    bool m_saveWanted = false;                // a Save() was held by a Batch
};

// Where an unreadable `file` found at local time `when` is moved: "<file>.corrupt-YYYYmmddTHHMMSS", or
// with "-2", "-3"... appended while that name or one of its "-wal"/"-shm"/"-journal" companions exists.
std::filesystem::path CorruptFileName(const std::filesystem::path& file, const std::tm& when);

}  // namespace qs
