#pragma once
// Where the game keeps its user data, and the lock that keeps two game processes from sharing it.

#include <filesystem>
#include <optional>
#include <string>

namespace qs {

inline constexpr const char kPreferencesFileName[] =
    "prefs.sqlite";  // the PreferenceStore file in the data dir
inline constexpr const char kLockFileName[] = "quayside.lock";

// The user's data directory: `override` if given, else $XDG_DATA_HOME/quayside, else
// $HOME/.local/share/quayside. XDG_DATA_HOME is ignored when empty or relative, as the XDG base directory
// rules say. Creates the directory and its parents and returns it as an absolute path. Returns an empty
// path and sets *error (clear message naming the path) on failure; an empty `override` is an error.
std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& override,
                                     std::string* error);

// An exclusive, non-blocking flock on "<dir>/quayside.lock", held for the life of the object, so that two
// game processes never share one store. The lock belongs to the open file: a second DataDirLock on the
// same directory fails even in the same process, the kernel drops the lock when the process dies however
// it dies, and the descriptor is close-on-exec. A child forked while the lock is held shares it. The lock
// file itself is left in place on release: removing it would race with a process about to lock it.
//
// The lock file is opened without following a link and only as a plain file: a symbolic link (even one
// to nothing, which would otherwise make the file it names), a FIFO, a directory or a device there is
// refused with a message naming it, and left as it is.
//
// When "<dir>/prefs.sqlite" is a symbolic link, the folder the store file resolves into is locked as well
// (its own quayside.lock), so that two data directories whose stores link to one file never run at once;
// a link that leads nowhere is left for the store to report.
class DataDirLock {
public:
    DataDirLock() = default;
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;
    DataDirLock(DataDirLock&& other) noexcept;
    DataDirLock& operator=(DataDirLock&& other) noexcept;
    ~DataDirLock();

    // Locks `dir` (and the folder its store file links into). Already holding it is success; holding
    // another directory swaps to `dir` only once `dir` is locked, so a failure keeps the old lock. On
    // failure returns false with *error such as
    // "Another Quayside process is already using the data directory /x (lock file /x/quayside.lock)".
    bool Acquire(const std::filesystem::path& dir, std::string* error);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    const std::filesystem::path& LockFile() const { return m_lockFile; }  // empty when not held

    // The lock beside the store file a link leads to; empty when the store is no link.
    const std::filesystem::path& StoreLockFile() const { return m_storeLockFile; }

private:
    int m_fd = -1;
    int m_storeFd = -1;  // the lock of the folder the store file links into, or -1
    std::filesystem::path m_lockFile;
    std::filesystem::path m_storeLockFile;
};

}  // namespace qs
