#pragma once
// The game's persistent preferences: a map from case-sensitive string keys to an int, a float or a string,
// kept in one SQLite file in the data directory (see data_dir.h).
//
// Life of a value
//   Set*() changes the in-memory view at once; Get*() and HasKey() never touch SQLite. A change is
//   durable only after Save(), which writes every pending change in one transaction: after a crash or a
//   kill -9 at any moment the file holds either all of a save or none of it. Writing a value equal to the
//   saved one still counts as a pending change (simple and predictable; Save() rewrites the row).
//
// Pending changes
//   Pending() lists the keys written since the last successful save, with their new values.
//   PendingDeletes() lists the saved keys deleted since then. A key is never in both: SetX() after
//   DeleteKey() cancels the delete, DeleteKey() after SetX() drops the write (and records a delete only
//   if the key is in the saved state). Deleting a key that exists nowhere does nothing.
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
//   A failing Save() (a full disk, an I/O error) keeps every change pending, so the next Save() writes
//   them all; SaveError() tells the state for whoever shows it to the player. Only the first failure of a
//   run of them is logged.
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
//   kill during the very first start leaves).
//
// Not thread-safe: use one store from one thread.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace qs {

class WalCheckpointer;

using PrefValue = std::variant<int32_t, float, std::string>;
using PrefMap = std::map<std::string, PrefValue>;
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
    // A store with no file: same semantics, Save() always succeeds, ReadSaved() returns what was saved.
    static std::unique_ptr<PreferenceStore> OpenInMemory();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // `def` when the key is absent or holds another type.
    int32_t GetInt(const std::string& key, int32_t def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;

    // Visible to Get* at once; durable only after Save().
    void SetInt(const std::string& key, int32_t v);
    void SetFloat(const std::string& key, float v);
    void SetString(const std::string& key, const std::string& v);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);  // pending until Save(), like writes

    // Writes all pending changes in one transaction. A cheap no-op returning true when nothing is
    // pending. On failure keeps every change pending, returns false and logs one line, unless the
    // previous save had failed too.
    bool Save();
    // Why the last save that had something to write failed; empty when it succeeded. Whoever shows the
    // player that progress is not being saved reads this.
    const std::string& SaveError() const { return m_saveError; }
    bool HasPendingChanges() const { return !m_pending.empty() || !m_deleted.empty(); }

    PrefMap Pending() const { return m_pending; }                       // written, not yet saved
    std::set<std::string> PendingDeletes() const { return m_deleted; }  // deleted, not yet saved
    // What a fresh open of the file reads now, through a separate read-only connection (for an in-memory
    // store, the saved snapshot). Logs one line and returns an empty map if the file cannot be read.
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
    bool WritePending(std::string* failure);
    void Set(const std::string& key, PrefValue value);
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
    std::string m_saveError;

    PrefMap m_saved;    // as last loaded or saved
    PrefMap m_current;  // m_saved with the pending changes applied
    PrefMap m_pending;
    std::set<std::string> m_deleted;
};

// Where an unreadable `file` found at local time `when` is moved: "<file>.corrupt-YYYYmmddTHHMMSS", or
// with "-2", "-3"... appended while that name or one of its "-wal"/"-shm"/"-journal" companions exists.
std::filesystem::path CorruptFileName(const std::filesystem::path& file, const std::tm& when);

}  // namespace qs
