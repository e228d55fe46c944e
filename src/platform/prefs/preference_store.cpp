#include "platform/prefs/preference_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/prefs/store_write_fault.h"
#include "platform/prefs/wal_checkpointer.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 2000;
constexpr const char* kTableName = "prefs";
constexpr int64_t kTypeInt = 0;
constexpr int64_t kTypeFloat = 1;
constexpr int64_t kTypeString = 2;
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};
// Pages in the WAL at which a checkpoint is asked for: SQLite's own threshold for its automatic one.
constexpr int kCheckpointPages = 1000;

// The CHECK keeps every row decodable by LoadTable(), whatever writes to the file (coalesce: a CHECK
// that comes out NULL would pass). The largest finite float is 3.4028234663852886e38; 9e999 is how SQL
// spells an infinity.
constexpr const char* kCreateTableSql =
    "CREATE TABLE prefs("
    "key TEXT NOT NULL PRIMARY KEY, "
    "type INTEGER NOT NULL, "
    "ival INTEGER, "
    "fval REAL, "
    "sval TEXT, "
    "CHECK (coalesce("
    "(type = 0 AND ival IS NOT NULL AND ival BETWEEN -2147483648 AND 2147483647 AND fval IS NULL AND "
    "sval IS NULL) OR "
    "(type = 1 AND ival IS NULL AND fval IS NOT NULL AND "
    "(abs(fval) <= 3.4028234663852886e38 OR abs(fval) = 9e999) AND sval IS NULL) OR "
    "(type = 1 AND ival IS NOT NULL AND ival BETWEEN 0 AND 4294967295 AND fval IS NULL AND sval IS NULL) OR "
    "(type = 2 AND ival IS NULL AND fval IS NULL AND sval IS NOT NULL), 0))"
    ") STRICT";

struct ColumnShape {
    const char* name;
    const char* type;
    int primaryKey;
};
constexpr ColumnShape kColumns[] = {{"key", "TEXT", 1},
                                    {"type", "INTEGER", 0},
                                    {"ival", "INTEGER", 0},
                                    {"fval", "REAL", 0},
                                    {"sval", "TEXT", 0}};
// The first form of the table, whose floats are all bit patterns in ival: read, then rewritten.
constexpr ColumnShape kFirstFormColumns[] = {
    {"key", "TEXT", 1}, {"type", "INTEGER", 0}, {"ival", "INTEGER", 0}, {"sval", "TEXT", 0}};

enum class TableForm { None, Current, First };

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// SQLITE_OK in `code` means no problem.
struct DbProblem {
    int code = SQLITE_OK;
    std::string message;
    explicit operator bool() const { return code != SQLITE_OK; }
};

void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int primary = rc & 0xff;
    const int systemError = db != nullptr ? sqlite3_system_errno(db) : 0;
    if (systemError != 0 &&
        (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL)) {
        text += " (";
        text += std::strerror(systemError);
        text += ")";
    }
    return OneLine(std::move(text));
}

// Errors that say nothing about the file's contents: never a reason to move it aside.
bool IsTransient(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM ||
           primary == SQLITE_INTERRUPT;
}

DbProblem Failure(sqlite3* db, int rc) {
    return {rc, ErrorText(db, rc)};
}
DbProblem Corrupt(std::string message) {
    return {SQLITE_CORRUPT, std::move(message)};
}

int Prepare(sqlite3* db, const char* sql, StmtPtr* out, unsigned flags = 0) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, flags, &stmt, nullptr);
    out->reset(stmt);
    return rc;
}

int BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// Runs a statement that may return rows, ignoring them.
DbProblem Run(sqlite3* db, const char* sql) {
    StmtPtr stmt;
    int rc = Prepare(db, sql, &stmt);
    if (rc != SQLITE_OK) {
        return Failure(db, rc);
    }
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? DbProblem{} : Failure(db, rc);
}

DbProblem QuickCheck(sqlite3* db) {
    StmtPtr stmt;
    int rc = Prepare(db, "PRAGMA quick_check", &stmt);
    if (rc != SQLITE_OK) {
        return Failure(db, rc);
    }
    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        const std::string verdict = ColumnText(stmt.get(), 0);
        return verdict == "ok" ? DbProblem{} : Corrupt("quick_check reports: " + OneLine(verdict));
    }
    return rc == SQLITE_DONE ? Corrupt("quick_check returned nothing") : Failure(db, rc);
}

bool ColumnsAre(const std::vector<std::array<std::string, 3>>& found, const ColumnShape* shape,
                size_t count) {
    if (found.size() != count) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (found[i][0] != shape[i].name || sqlite3_stricmp(found[i][1].c_str(), shape[i].type) != 0 ||
            found[i][2] != std::to_string(shape[i].primaryKey)) {
            return false;
        }
    }
    return true;
}

// Sets *empty when the database has no schema objects at all (a brand-new or empty file), else *form.
DbProblem CheckSchema(sqlite3* db, bool* empty, TableForm* form) {
    StmtPtr stmt;
    int rc = Prepare(db, "SELECT count(*) FROM sqlite_schema", &stmt);
    if (rc != SQLITE_OK) {
        return Failure(db, rc);
    }
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) {
        return Failure(db, rc);
    }
    *empty = sqlite3_column_int64(stmt.get(), 0) == 0;
    if (*empty) {
        return {};
    }

    rc = Prepare(db, "SELECT type FROM sqlite_schema WHERE name = ?1", &stmt);
    if (rc != SQLITE_OK) {
        return Failure(db, rc);
    }
    sqlite3_bind_text(stmt.get(), 1, kTableName, -1, SQLITE_STATIC);
    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_DONE) {
        return Corrupt("it has no prefs table");
    }
    if (rc != SQLITE_ROW) {
        return Failure(db, rc);
    }
    if (ColumnText(stmt.get(), 0) != "table") {
        return Corrupt("its prefs entry is not a table");
    }

    rc = Prepare(db, "SELECT name, type, pk FROM pragma_table_info(?1) ORDER BY cid", &stmt);
    if (rc != SQLITE_OK) {
        return Failure(db, rc);
    }
    sqlite3_bind_text(stmt.get(), 1, kTableName, -1, SQLITE_STATIC);
    std::vector<std::array<std::string, 3>> found;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW && found.size() <= std::size(kColumns)) {
        found.push_back({ColumnText(stmt.get(), 0), ColumnText(stmt.get(), 1),
                         std::to_string(sqlite3_column_int(stmt.get(), 2))});
    }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        return Failure(db, rc);
    }
    if (ColumnsAre(found, kColumns, std::size(kColumns))) {
        *form = TableForm::Current;
    } else if (ColumnsAre(found, kFirstFormColumns, std::size(kFirstFormColumns))) {
        *form = TableForm::First;
    } else {
        return Corrupt("its prefs table has different columns");
    }
    return {};
}

// The table's columns in the order key, type, ival, fval, sval, whatever its form.
const char* SelectRowsSql(TableForm form) {
    return form == TableForm::First ? "SELECT key, type, ival, NULL, sval FROM prefs"
                                    : "SELECT key, type, ival, fval, sval FROM prefs";
}

// Whether SQLite's REAL keeps `value`: a NaN reads back as NULL, and -0.0, which SQLite writes as the
// integer 0, comes back as +0.0. Every other float converts to a double and back exactly.
bool RealKeeps(float value) {
    return !std::isnan(value) && !(value == 0.0f && std::signbit(value));
}

// Binds one row to the upsert (key, type, ival, fval, sval). A float goes in fval as a REAL, or, when a
// REAL would not keep it, as its bit pattern in ival.
void BindRow(sqlite3_stmt* upsert, const std::string& key, const PrefValue& value) {
    BindText(upsert, 1, key);
    sqlite3_bind_null(upsert, 3);
    sqlite3_bind_null(upsert, 4);
    sqlite3_bind_null(upsert, 5);
    if (const auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int64(upsert, 2, kTypeInt);
        sqlite3_bind_int64(upsert, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int64(upsert, 2, kTypeFloat);
        if (RealKeeps(*f)) {
            sqlite3_bind_double(upsert, 4, static_cast<double>(*f));
        } else {
            sqlite3_bind_int64(upsert, 3, std::bit_cast<uint32_t>(*f));
        }
    } else {
        sqlite3_bind_int64(upsert, 2, kTypeString);
        BindText(upsert, 5, std::get<std::string>(value));
    }
}

bool DecodeRow(sqlite3_stmt* stmt, std::string* key, PrefValue* value) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT || sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) {
        return false;
    }
    *key = ColumnText(stmt, 0);
    const int64_t type = sqlite3_column_int64(stmt, 1);
    const bool hasInt = sqlite3_column_type(stmt, 2) == SQLITE_INTEGER;
    const int64_t number = sqlite3_column_int64(stmt, 2);
    const bool hasReal = sqlite3_column_type(stmt, 3) == SQLITE_FLOAT;
    const double real = sqlite3_column_double(stmt, 3);
    if (type == kTypeInt && hasInt && number >= INT32_MIN && number <= INT32_MAX) {
        *value = static_cast<int32_t>(number);
        return true;
    }
    // A float is a REAL, or its bit pattern where a REAL would not keep it (and in the table's first
    // form).
    if (type == kTypeFloat && hasReal &&
        (std::fabs(real) <= std::numeric_limits<float>::max() || std::isinf(real))) {
        *value = static_cast<float>(real);
        return true;
    }
    if (type == kTypeFloat && hasInt && number >= 0 && number <= UINT32_MAX) {
        *value = std::bit_cast<float>(static_cast<uint32_t>(number));
        return true;
    }
    if (type == kTypeString && sqlite3_column_type(stmt, 4) == SQLITE_TEXT) {
        *value = ColumnText(stmt, 4);
        return true;
    }
    return false;
}

DbProblem LoadTable(sqlite3* db, TableForm form, PrefMap* out) {
    StmtPtr stmt;
    int rc = Prepare(db, SelectRowsSql(form), &stmt);
    if (rc != SQLITE_OK) {
        return Failure(db, rc);
    }
    std::string key;
    PrefValue value;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (!DecodeRow(stmt.get(), &key, &value)) {
            return Corrupt("it holds a preference row the game cannot read");
        }
        out->insert_or_assign(key, std::move(value));
    }
    return rc == SQLITE_DONE ? DbProblem{} : Failure(db, rc);
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

bool PathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// True for an empty regular file (SQLite's empty database) and for one starting with the SQLite header;
// anything else that exists cannot be a store.
bool LooksLikeDatabase(const fs::path& file) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: the file's first 16 bytes
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        return false;
    }
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    char head[sizeof kMagic] = {};
    const size_t got = std::fread(head, 1, sizeof head, in);
    std::fclose(in);
    return got == 0 || (got == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0);
}

bool IsEmptyFile(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec;
}

// The journal beside `file` that may hold pages the store file lacks, if there is one: a WAL with more
// than its 32-byte header (a frame), or a rollback journal whose header counts a page (SQLite counts
// them before it changes the store file). SQLite deletes either when it finds it beside an empty store
// file, taking it for a new database; a rollback journal of no page is what a kill leaves while the very
// first start creates the file.
std::optional<fs::path> JournalWithPages(const fs::path& file) {
    constexpr std::uintmax_t kWalHeaderBytes = 32;
    static constexpr unsigned char kJournalMagic[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    std::error_code ec;
    const fs::path wal = WithSuffix(file, "-wal");
    if (fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) > kWalHeaderBytes && !ec) {
        return wal;
    }
    const fs::path journal = WithSuffix(file, "-journal");
    if (!fs::is_regular_file(journal, ec)) {
        return std::nullopt;
    }
    std::FILE* in = std::fopen(journal.c_str(), "rb");
    if (in == nullptr) {
        return journal;  // cannot be read, so cannot be judged empty
    }
    unsigned char head[12] = {};
    const size_t got = std::fread(head, 1, sizeof head, in);
    std::fclose(in);
    const bool pages = got == sizeof head && std::memcmp(head, kJournalMagic, sizeof kJournalMagic) == 0 &&
                       (head[8] | head[9] | head[10] | head[11]) != 0;
    return pages ? std::optional<fs::path>(journal) : std::nullopt;
}

std::vector<fs::path> ExistingCompanions(const fs::path& file) {
    std::vector<fs::path> found;
    for (const char* suffix : kCompanionSuffixes) {
        if (fs::path companion = WithSuffix(file, suffix); PathExists(companion)) {
            found.push_back(std::move(companion));
        }
    }
    return found;
}

bool HasCompanions(const fs::path& file) {
    for (const char* suffix : kCompanionSuffixes) {
        if (PathExists(WithSuffix(file, suffix))) {
            return true;
        }
    }
    return false;
}

// Renames `file` (if present) and then its companions to CorruptFileName(). The store file goes first:
// if the process dies in between, the companions left behind are caught as orphans on the next open.
bool MoveAside(const fs::path& file, fs::path* target, std::vector<fs::path>* moved, std::string* error) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    *target = CorruptFileName(file, local);

    auto move = [&](const fs::path& from, const fs::path& to) {
        std::error_code ec;
        fs::rename(from, to, ec);
        if (ec) {
            *error = "cannot rename " + from.string() + " to " + to.string() + ": " + ec.message();
            return false;
        }
        moved->push_back(to);
        return true;
    };
    if (PathExists(file) && !move(file, *target)) {
        return false;
    }
    for (const char* suffix : kCompanionSuffixes) {
        const fs::path companion = WithSuffix(file, suffix);
        if (PathExists(companion) && !move(companion, WithSuffix(*target, suffix))) {
            return false;
        }
    }
    return true;
}

// "mode 0640, owner uid 1000 gid 1000" of what `path` names (after links).
std::string ModeText(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return "its mode cannot be read";
    }
    char text[96];
    std::snprintf(text, sizeof text, "mode %04o, owner uid %u gid %u",
                  static_cast<unsigned>(st.st_mode & 07777), static_cast<unsigned>(st.st_uid),
                  static_cast<unsigned>(st.st_gid));
    return text;
}

bool IsPermissionError(int err) {
    return err == EACCES || err == EPERM || err == EROFS || err == ETXTBSY;
}

// Whether this process may open `path` with `flags`; *err says why not. Never blocks (a FIFO in the
// way) and never creates anything.
bool MayOpen(const fs::path& path, int flags, int* err) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *err = errno;
        return false;
    }
    ::close(fd);
    return true;
}

// What keeps the game from using `path` (the store file or one of its companions) that is no fault of
// its contents: a link to nothing, or a missing permission to read or write it. Empty when nothing does;
// anything else about the file is for the open to judge.
std::string AccessProblem(const fs::path& path) {
    const std::string name = path.string();
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        return {};  // not there: it will be created
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) {
        const int err = errno;
        std::error_code ec;
        const fs::path to = S_ISLNK(link.st_mode) ? fs::read_symlink(path, ec) : fs::path();
        return "Preferences file " + name + " is a symbolic link to " + (ec ? "somewhere" : to.string()) +
               ", which cannot be reached (" + std::strerror(err) +
               "); the game left the link as it is: restore what it points to, or remove the link to "
               "start a new saved game";
    }
    if (!S_ISREG(target.st_mode)) {
        return {};
    }
    int err = 0;
    if (!MayOpen(path, O_RDONLY, &err) && IsPermissionError(err)) {
        return "Preferences file " + name + " cannot be read by this user (" + std::strerror(err) + "; " +
               ModeText(path) +
               "); the game left it as it is: give this user permission to read and "
               "write it";
    }
    if (!MayOpen(path, O_RDWR, &err) && IsPermissionError(err)) {
        return "Preferences file " + name + " cannot be written by this user (" + std::strerror(err) + "; " +
               ModeText(path) +
               "), so the game could not be saved; the game left it as it is: give this user "
               "permission to write it";
    }
    return {};
}

// What keeps the game from using the store at `file` at all, before anything touches it: the
// directory, the store file and its companions.
std::string StoreAccessProblem(const fs::path& file) {
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0 && IsPermissionError(errno)) {
        const int err = errno;
        return "The data directory " + dir.string() + " is not writable by this user (" + std::strerror(err) +
               "; " + ModeText(dir) +
               "): the game keeps its saved game and journal files there and could not save";
    }
    if (std::string problem = AccessProblem(file); !problem.empty()) {
        return problem;
    }
    for (const char* suffix : kCompanionSuffixes) {
        if (std::string problem = AccessProblem(WithSuffix(file, suffix)); !problem.empty()) {
            return problem;
        }
    }
    return {};
}

std::string JoinPaths(const std::vector<fs::path>& paths, size_t first) {
    std::string text;
    for (size_t i = first; i < paths.size(); ++i) {
        text += (i == first ? "" : ", ") + paths[i].string();
    }
    return text;
}

}  // namespace

fs::path CorruptFileName(const fs::path& file, const std::tm& when) {
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &when);
    const fs::path base = WithSuffix(file, std::string(".corrupt-") + stamp);
    for (int n = 1;; ++n) {
        const fs::path candidate =
            n == 1 ? base : WithSuffix(base, std::string("-").append(std::to_string(n)));
        bool taken = PathExists(candidate);
        for (const char* suffix : kCompanionSuffixes) {
            taken = taken || PathExists(WithSuffix(candidate, suffix));
        }
        if (!taken) {
            return candidate;
        }
    }
}

PreferenceStore::PreferenceStore(fs::path file, LogSink log)
    : m_file(std::move(file)), m_log(std::move(log)) {}

PreferenceStore::~PreferenceStore() {
    CloseDatabase();
}

void PreferenceStore::CloseDatabase() {
    m_writer.reset();        // writes what it was handed (one attempt) and stops
    m_checkpointer.reset();  // its own connection first: closing the last one checkpoints the rest
    for (sqlite3_stmt** stmt : {&m_begin, &m_commit, &m_rollback, &m_upsert, &m_delete}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (m_db != nullptr) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void PreferenceStore::Log(const std::string& line) const {
    if (!m_log) {
        return;
    }
    try {
        m_log(line);
    } catch (...) {
        // A failing sink must not take the store down with it.
    }
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    return std::unique_ptr<PreferenceStore>(new PreferenceStore({}, {}));
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& file, LogSink log,
                                                       std::string* error) {
    try {
        // Nothing the game may not use is ever judged damaged and moved aside.
        if (std::string problem = StoreAccessProblem(file); !problem.empty()) {
            SetError(error, problem);
            return nullptr;
        }
        std::unique_ptr<PreferenceStore> store(new PreferenceStore(file, std::move(log)));
        const std::string name = file.string();
        fs::path target;
        std::vector<fs::path> moved;
        std::string moveError;

        if (!PathExists(file) && HasCompanions(file)) {
            if (!MoveAside(file, &target, &moved, &moveError)) {
                SetError(error,
                         "Preferences file " + name +
                             " is missing but its journal files were left behind, and they could not be "
                             "moved aside: " +
                             moveError);
                return nullptr;
            }
            store->Log("Preferences file " + name +
                       " was missing but its journal files were left behind; moved them to " +
                       JoinPaths(moved, 0) + " and started on defaults");
        }

        std::string reason;
        const std::vector<fs::path> companionsBefore = ExistingCompanions(file);
        Attach result = store->AttachFile(&reason);
        if (result == Attach::Unreadable) {
            // Journal files SQLite made while reading the unreadable file are its own empty by-products,
            // not the player's data: remove them so only what was there before is moved aside.
            for (const fs::path& companion : ExistingCompanions(file)) {
                if (std::find(companionsBefore.begin(), companionsBefore.end(), companion) ==
                    companionsBefore.end()) {
                    std::error_code ec;
                    fs::remove(companion, ec);
                }
            }
            moved.clear();
            if (!MoveAside(file, &target, &moved, &moveError)) {
                SetError(error, "Preferences file " + name + " is unreadable (" + reason +
                                    ") and could not be moved aside: " + moveError);
                return nullptr;
            }
            std::string line = "Preferences file " + name + " was unreadable (" + reason + "); moved it to " +
                               target.string();
            if (moved.size() > 1) {
                line += " (with " + JoinPaths(moved, 1) + ")";
            }
            store->Log(line + " and started on defaults");
            result = store->AttachFile(&reason);
            if (result == Attach::Unreadable) {
                reason = "Cannot create preferences file " + name + ": " + reason;
            }
        }
        if (result != Attach::Ok) {
            SetError(error, reason);
            return nullptr;
        }
        return store;
    } catch (const std::exception& e) {
        SetError(error, "Cannot open preferences file " + file.string() + ": " + e.what());
        return nullptr;
    }
}

PreferenceStore::Attach PreferenceStore::AttachFile(std::string* reason) {
    const std::string name = m_file.string();
    const bool existed = PathExists(m_file);
    auto failed = [&](const std::string& why) {
        *reason = (existed ? "Cannot open preferences file " : "Cannot create preferences file ") + name +
                  ": " + why;
        return Attach::Failed;
    };

    // A file that does not even start like a database is judged without handing it to SQLite, which
    // would otherwise rebuild a "-shm" lying next to it.
    if (existed && !LooksLikeDatabase(m_file)) {
        *reason = "it is not an SQLite database";
        return Attach::Unreadable;
    }

    // An empty store file beside a journal of saved pages (a store file emptied after a kill left the
    // game in its WAL): SQLite would start a new database and delete the journal.
    if (existed && IsEmptyFile(m_file)) {
        if (const std::optional<fs::path> journal = JournalWithPages(m_file)) {
            *reason = "it is empty, beside " + journal->filename().string() + ", which holds saved pages";
            return Attach::Unreadable;
        }
    }

    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, StoreVfsName());
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        const std::string why = ErrorText(raw, rc);
        if (existed && !IsTransient(rc)) {
            *reason = why;
            return Attach::Unreadable;
        }
        return failed(why);
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // Until the file is known to be a store, closing must not checkpoint a WAL into it, so that a file
    // moved aside keeps its original bytes.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool empty = false;
    TableForm form = TableForm::None;
    PrefMap loaded;
    DbProblem problem = QuickCheck(db.get());
    if (!problem) {
        problem = CheckSchema(db.get(), &empty, &form);
    }
    if (!problem && !empty) {
        problem = LoadTable(db.get(), form, &loaded);
    }
    if (problem) {
        if (!existed || IsTransient(problem.code)) {
            return failed(problem.message);
        }
        *reason = problem.message;
        return Attach::Unreadable;
    }

    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // Best effort: should WAL be unavailable, the rollback journal keeps saves whole just as well.
    Run(db.get(), "PRAGMA journal_mode=WAL");
    if (DbProblem p = Run(db.get(), "PRAGMA synchronous=NORMAL")) {
        return failed(p.message);
    }
    if (empty) {
        if (DbProblem p = Run(db.get(), kCreateTableSql)) {
            return failed(p.message);
        }
    }
    // The table's first form is rebuilt in the current one, in one transaction, from the rows just read:
    // a kill at any moment leaves one form or the other, whole.
    const bool rewrite = form == TableForm::First;
    if (rewrite) {
        for (const char* sql : {"BEGIN IMMEDIATE", "DROP TABLE prefs", kCreateTableSql}) {
            if (DbProblem p = Run(db.get(), sql)) {
                Run(db.get(), "ROLLBACK");
                return failed("cannot rewrite its rows in the current form: " + p.message);
            }
        }
    }

    constexpr unsigned kKeep = SQLITE_PREPARE_PERSISTENT;
    StmtPtr begin, commit, rollback, upsert, remove;
    const int prepared[] = {
        Prepare(db.get(), "BEGIN IMMEDIATE", &begin, kKeep),
        Prepare(db.get(), "COMMIT", &commit, kKeep),
        Prepare(db.get(), "ROLLBACK", &rollback, kKeep),
        Prepare(db.get(),
                "INSERT INTO prefs(key, type, ival, fval, sval) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(key) "
                "DO UPDATE SET type = excluded.type, ival = excluded.ival, fval = excluded.fval, "
                "sval = excluded.sval",
                &upsert, kKeep),
        Prepare(db.get(), "DELETE FROM prefs WHERE key = ?1", &remove, kKeep),
    };
    for (const int code : prepared) {
        if (code != SQLITE_OK) {
            const std::string why = ErrorText(db.get(), code);
            if (rewrite) {
                Run(db.get(), "ROLLBACK");
            }
            return failed(why);
        }
    }
    if (rewrite) {
        std::string why;
        for (const auto& [key, value] : loaded) {
            BindRow(upsert.get(), key, value);
            const int code = sqlite3_step(upsert.get());
            sqlite3_reset(upsert.get());
            if (code != SQLITE_DONE) {
                why = ErrorText(db.get(), code);
                break;
            }
        }
        if (DbProblem p = why.empty() ? Run(db.get(), "COMMIT") : DbProblem{SQLITE_ERROR, why}) {
            Run(db.get(), "ROLLBACK");
            return failed("cannot rewrite its rows in the current form: " + p.message);
        }
    }

    m_begin = begin.release();
    m_commit = commit.release();
    m_rollback = rollback.release();
    m_upsert = upsert.release();
    m_delete = remove.release();
    m_db = db.release();
    m_stored = loaded;
    m_current = std::move(loaded);
    // Checkpoints happen off the saving thread: this hook replaces SQLite's automatic one.
    m_checkpointer = std::make_unique<WalCheckpointer>(m_file);
    sqlite3_wal_hook(m_db, &PreferenceStore::OnWalCommit, this);
    // From here on only the writer's thread uses the connection.
    m_writer = std::make_unique<SaveWriter>(
        [this](const PrefChanges& changes, std::string* failure) { return WriteChanges(changes, failure); });
    return Attach::Ok;
}

int32_t PreferenceStore::GetInt(const std::string& key, int32_t def) const {
    const auto it = m_current.find(key);
    const auto* value = it != m_current.end() ? std::get_if<int32_t>(&it->second) : nullptr;
    return value != nullptr ? *value : def;
}

float PreferenceStore::GetFloat(const std::string& key, float def) const {
    const auto it = m_current.find(key);
    const auto* value = it != m_current.end() ? std::get_if<float>(&it->second) : nullptr;
    return value != nullptr ? *value : def;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
    const auto it = m_current.find(key);
    const auto* value = it != m_current.end() ? std::get_if<std::string>(&it->second) : nullptr;
    return value != nullptr ? *value : def;
}

void PreferenceStore::SetInt(const std::string& key, int32_t v) {
    Set(key, v);
}
void PreferenceStore::SetFloat(const std::string& key, float v) {
    Set(key, v);
}
void PreferenceStore::SetString(const std::string& key, const std::string& v) {
    Set(key, v);
}

void PreferenceStore::Set(const std::string& key, PrefValue value) {
    m_deleted.erase(key);
    m_current.insert_or_assign(key, value);
    m_pending.insert_or_assign(key, std::move(value));
}

bool PreferenceStore::HasKey(const std::string& key) const {
    return m_current.count(key) != 0;
}

void PreferenceStore::DeleteKey(const std::string& key) {
    m_pending.erase(key);
    m_current.erase(key);
    if (m_stored.count(key) != 0) {
        m_deleted.insert(key);
    }
}

bool PreferenceStore::WriteChanges(const PrefChanges& changes, std::string* failure) {
    auto step = [&](sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
            *failure = ErrorText(m_db, rc);
        }
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    };
    bool written = step(m_begin);
    for (auto it = changes.writes.begin(); written && it != changes.writes.end(); ++it) {
        BindRow(m_upsert, it->first, it->second);
        written = step(m_upsert);
    }
    for (auto it = changes.deletes.begin(); written && it != changes.deletes.end(); ++it) {
        BindText(m_delete, 1, *it);
        written = step(m_delete);
    }
    written = written && step(m_commit);
    if (!written && sqlite3_get_autocommit(m_db) == 0) {
        sqlite3_step(m_rollback);
        sqlite3_reset(m_rollback);
    }
    return written;
}

int PreferenceStore::OnWalCommit(void* self, sqlite3*, const char*, int pages) {
    if (pages >= kCheckpointPages) {
        static_cast<PreferenceStore*>(self)->m_checkpointer->Request();
    }
    return SQLITE_OK;
}

void PreferenceStore::WaitForCheckpoints() {
    if (m_checkpointer != nullptr) {
        m_checkpointer->WaitIdle();
    }
}

int PreferenceStore::CheckpointsDone() const {
    return m_checkpointer != nullptr ? m_checkpointer->Completed() : 0;
}

void PreferenceStore::Save() {
    if (m_batchDepth > 0) {
        m_saveWanted = true;
        return;
    }
    HandOver();
}

PreferenceStore::Batch::~Batch() {
    if (--m_store.m_batchDepth > 0 || !m_store.m_saveWanted) {
        return;
    }
    m_store.m_saveWanted = false;
    try {
        m_store.HandOver();
    } catch (...) {
        // Out of memory handing over: the changes stay pending for the next save.
    }
}

void PreferenceStore::OpenSandbox() {
    if (m_sandbox) {
        return;
    }
    m_sandbox = std::make_unique<SandboxState>(SandboxState{m_current, m_pending, m_deleted});
}

void PreferenceStore::CloseSandbox() {
    if (!m_sandbox) {
        return;
    }
    m_current = std::move(m_sandbox->current);
    m_pending = std::move(m_sandbox->pending);
    m_deleted = std::move(m_sandbox->deleted);
    m_sandbox.reset();
}

void PreferenceStore::HandOver() {
    if (m_sandbox) {
        return;  // nothing written in a sandbox reaches the file
    }
    TakeSaveResults();
    // Nothing new, and nothing kept by a failed save to try again: nothing to hand over.
    if (m_pending.empty() && m_deleted.empty() && m_saveError.empty()) {
        return;
    }
    for (const auto& [key, value] : m_pending) {
        m_stored.insert_or_assign(key, value);
    }
    for (const std::string& key : m_deleted) {
        m_stored.erase(key);
    }
    PrefChanges changes{std::exchange(m_pending, {}), std::exchange(m_deleted, {})};
    if (m_writer != nullptr) {
        m_writer->Hand(std::move(changes));
    }
}

bool PreferenceStore::WaitForSaves() {
    Settle(true);
    return m_saveError.empty();
}

bool PreferenceStore::SaveAndWait() {
    CloseSandbox();  // quitting in a sandbox saves what the game held outside it
    HandOver();
    return WaitForSaves();
}

bool PreferenceStore::CheckpointFailed() const {
    return m_checkpointer != nullptr && m_checkpointer->HasFailure();
}

void PreferenceStore::Settle(bool wait) const {
    if (m_checkpointer != nullptr) {
        if (const std::string failure = m_checkpointer->TakeFailure(); !failure.empty()) {
            Log("Preferences file " + m_file.string() + ": copying its journal back into it failed (" +
                failure + "); saves go on and the copy is tried again later");
        }
    }
    if (m_writer == nullptr) {
        return;
    }
    if (wait) {
        m_writer->WaitIdle();
    }
    if (!m_writer->HasNews()) {
        return;
    }
    SaveWriter::Report report = m_writer->Take();
    // One line for a run of failures: the first says what went wrong; the flag stays up until a save
    // gets through.
    for (const auto& [failure, changes] : report.runsStarted) {
        Log("Could not save preferences to " + m_file.string() + ": " + failure + "; kept " +
            std::to_string(changes) + (changes == 1 ? " change" : " changes") +
            " pending, to be saved again with the next save");
    }
    m_saveError = std::move(report.lastFailure);
}

PrefChanges PreferenceStore::Unsaved() const {
    Settle(true);
    PrefChanges all = m_writer != nullptr ? m_writer->Unsaved() : PrefChanges{};
    all.Merge(PrefChanges{m_pending, m_deleted});
    return all;
}

PrefMap PreferenceStore::Pending() const {
    return Unsaved().writes;
}

std::set<std::string> PreferenceStore::PendingDeletes() const {
    return Unsaved().deletes;
}

bool PreferenceStore::HasPendingChanges() const {
    return !Unsaved().empty();
}

PrefMap PreferenceStore::ReadSaved() const {
    if (m_db == nullptr) {
        return m_stored;
    }
    Settle(true);
    try {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(m_file.string().c_str(), &raw, SQLITE_OPEN_READONLY, StoreVfsName());
        DbPtr db(raw);
        PrefMap saved;
        DbProblem problem;
        if (rc != SQLITE_OK) {
            problem = Failure(raw, rc);
        } else {
            sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
            problem = LoadTable(db.get(), TableForm::Current, &saved);
        }
        if (problem) {
            Log("Could not read saved preferences from " + m_file.string() + ": " + problem.message);
            return {};
        }
        return saved;
    } catch (const std::exception& e) {
        Log("Could not read saved preferences from " + m_file.string() + ": " + e.what());
        return {};
    }
}

}  // namespace qs
