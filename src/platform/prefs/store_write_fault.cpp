/*
 * Puts a counting layer between SQLite and its default file layer, which kills the process at a
 * chosen write. StoreVfsName reads the number once and, when it is at least 1, registers a VFS
 * whose Open wraps each real file in a CountedFile. SQLite then calls the functions here, which
 * pass every call on to the real file or VFS; Write alone also counts. The count is one
 * process-wide atomic, so writes to all files and from all threads share a single sequence.
 */
#include "platform/prefs/store_write_fault.h"

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace qs {
namespace {

constexpr const char* kVariable = "QUAYSIDE_KILL_AT_STORE_WRITE";
constexpr const char* kVfsName = "quayside-kill-at-store-write";

// Writes asked for so far, over every file opened through this layer. Relaxed increments are
// enough: each one still yields a distinct number, and no other data is published through it.
std::atomic<int64_t> s_writes{0};
// Set once in StoreVfsName before the layer is registered, and not changed afterwards, so Write
// can read it from any thread without a lock.
int64_t s_killAt = 0;

// The write the variable names: 0 when none.
int64_t KillAtFromEnvironment() {
    const char* text = std::getenv(kVariable);
    if (text == nullptr || *text == '\0') {
        return 0;
    }
    // errno has to be cleared first, since strtoll sets it on overflow but leaves an old value
    // alone on success.
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text, &end, 10);
    // The whole text must be a number in range: "12" gives 12, while "12x" stops at the x, "0" and
    // "-3" fall below 1, and a number too big for long long sets errno, so all of those give 0.
    return errno == 0 && *end == '\0' && n >= 1 ? n : 0;
}

// A file of the counting layer: the real file follows it in the same allocation.
struct CountedFile {
    // Must stay the first member: SQLite holds a pointer to this base, and Real casts that pointer
    // back to the CountedFile.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<CountedFile*>(file)->real;
}

// The real VFS is kept in pAppData. Each forwarded call passes it, not the counting one, as the
// VFS argument, because the real functions expect their own object.
sqlite3_vfs* RealVfs(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

// Closes the real file and frees nothing: both file objects lie in memory that SQLite allocated
// and releases.
int Close(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    // fetch_add returns the count before this write, hence the + 1: with s_killAt at 3, the third
    // call gets 2 and matches. SIGKILL cannot be caught, so no handler, destructor or buffer flush
    // runs, and the real xWrite below is not reached.
    if (s_writes.fetch_add(1, std::memory_order_relaxed) + 1 == s_killAt) {
        ::kill(::getpid(), SIGKILL);
    }
    return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
// This and the three calls after it serve the WAL's shared index. They must reach the real file,
// or connections would not see each other's locks and frames.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

// The unix layer's files have the third version of the methods, whose calls are all forwarded.
const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* counted = reinterpret_cast<CountedFile*>(file);
    // The real file's object starts right behind this one, in the room that szOsFile reserves in
    // RegisterCountingVfs.
    counted->real = reinterpret_cast<sqlite3_file*>(counted + 1);
    const int rc = RealVfs(vfs)->xOpen(RealVfs(vfs), name, counted->real, flags, outFlags);
    // SQLite closes a file whose methods are set even when its open failed.
    counted->base.pMethods = counted->real->pMethods != nullptr ? &kMethods : nullptr;
    return rc;
}
int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    return RealVfs(vfs)->xDelete(RealVfs(vfs), name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return RealVfs(vfs)->xFullPathname(RealVfs(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) {
    return RealVfs(vfs)->xDlOpen(RealVfs(vfs), name);
}
void DlError(sqlite3_vfs* vfs, int size, char* out) {
    RealVfs(vfs)->xDlError(RealVfs(vfs), size, out);
}
// Returns a pointer to a function, as the type of xDlSym demands.
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return RealVfs(vfs)->xDlSym(RealVfs(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) {
    RealVfs(vfs)->xDlClose(RealVfs(vfs), handle);
}
int Randomness(sqlite3_vfs* vfs, int size, char* out) {
    return RealVfs(vfs)->xRandomness(RealVfs(vfs), size, out);
}
int Sleep(sqlite3_vfs* vfs, int microseconds) {
    return RealVfs(vfs)->xSleep(RealVfs(vfs), microseconds);
}
int CurrentTime(sqlite3_vfs* vfs, double* out) {
    return RealVfs(vfs)->xCurrentTime(RealVfs(vfs), out);
}
int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return RealVfs(vfs)->xGetLastError(RealVfs(vfs), size, out);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return RealVfs(vfs)->xCurrentTimeInt64(RealVfs(vfs), out);
}

// Registers the counting layer over SQLite's default one; nullptr when there is none to count on.
const char* RegisterCountingVfs() {
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    // xCurrentTimeInt64, forwarded above, exists from version 2 of the VFS structure on.
    if (real == nullptr || real->iVersion < 2) {
        return nullptr;
    }
    // Static because SQLite keeps the pointer in its list of layers after registration. Members
    // not set below stay zero.
    static sqlite3_vfs vfs{};
    // Declares version 2 even over a newer real layer, so SQLite does not look for the system-call
    // members of version 3, which are left null here.
    vfs.iVersion = 2;
    // SQLite allocates this many bytes for each file it opens: the wrapper plus whatever the real
    // layer needs for its own.
    vfs.szOsFile = static_cast<int>(sizeof(CountedFile)) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = kVfsName;
    vfs.pAppData = real;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 0 keeps SQLite's default layer as it is: a connection gets the counting one by naming it
    // when it opens.
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? kVfsName : nullptr;
}

}  // namespace

const char* StoreVfsName() {
    // Initialised once even if several threads arrive together; later calls return the same
    // answer, so changing the variable afterwards has no effect.
    static const char* const name = [] {
        s_killAt = KillAtFromEnvironment();
        return s_killAt > 0 ? RegisterCountingVfs() : nullptr;
    }();
    return name;
}

}  // namespace qs
