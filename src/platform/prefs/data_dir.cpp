/*
 * Picks and creates the folder for user data, then guards it with file locks for as long as a
 * DataDirLock holds them. ResolveDataDir turns an override or the environment into an absolute
 * path, which suits Acquire as its `dir`. Acquire opens a lock file, checks what it opened, takes
 * a non-blocking flock, and does the same beside the real store file when the store is a link
 * elsewhere. The object's descriptors change hands once both steps have succeeded. Failures come
 * back as a return value plus a message in *error.
 */
#include "platform/prefs/data_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <system_error>
#include <utility>

#include "platform/file_kind.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

// A null `error` drops the text, so callers that want just the result can pass nullptr.
void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

// The variable's value, or nothing when it is unset or empty.
std::optional<std::string> NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

// Whether `path` names the file open as `fd`, however the two were spelled.
bool IsSameFile(int fd, const fs::path& path) {
    // Device and inode together identify a file. If either lookup fails the answer is false, so a
    // lock file that was deleted or replaced since it was opened no longer counts as the one held.
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Opens (making it if missing) the lock file `lockFile` for a flock: never through a symbolic link and
// only as a plain file, so that nothing else at the path is opened, followed or changed. -1 with *error.
int OpenLockFile(const fs::path& lockFile, const std::string& what, std::string* error) {
    const std::string leftAsIs = "; the game left it as it is: remove it and start again";
    struct stat st {};
    // Looking first gives a precise message and keeps O_CREAT away from an odd entry. When lstat
    // fails, for instance because nothing is there yet, the open below creates the file or reports
    // the reason.
    if (::lstat(lockFile.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            std::error_code ec;
            // A failed read of the link costs only the " to ..." part of the message; the link is
            // refused either way.
            const fs::path target = fs::read_symlink(lockFile, ec);
            SetError(error, "The lock file " + lockFile.string() + " is a symbolic link" +
                                (ec ? std::string() : " to " + target.string()) +
                                ", which the game does not follow" + leftAsIs);
            return -1;
        }
        if (!S_ISREG(st.st_mode)) {
            SetError(error, "The lock file " + lockFile.string() + " is " + FileKindName(st.st_mode) +
                                ", not a plain file" + leftAsIs);
            return -1;
        }
    }
    // O_NOFOLLOW and the check after opening cover what may have changed since the look above.
    const int fd =
        ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        // Copied at once, since building the message can itself change errno.
        const int err = errno;
        // ELOOP is how open reports a link in the last place of the path under O_NOFOLLOW, here
        // one that appeared after lstat.
        if (err == ELOOP) {
            SetError(error, "The lock file " + lockFile.string() +
                                " is a symbolic link, which the game does not follow" + leftAsIs);
        } else if (err == EISDIR) {
            SetError(error,
                     "The lock file " + lockFile.string() + " is a directory, not a plain file" + leftAsIs);
        } else {
            SetError(error, "Cannot open the lock file " + lockFile.string() + " of " + what + ": " +
                                std::strerror(err));
        }
        return -1;
    }
    // Asks the descriptor, not the path, so the answer is about the very file that will be locked.
    // O_NONBLOCK let the open return even if a FIFO had taken the path.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const mode_t mode = st.st_mode;
        ::close(fd);
        SetError(error, "The lock file " + lockFile.string() + " is " + FileKindName(mode) +
                            ", not a plain file" + leftAsIs);
        return -1;
    }
    return fd;
}

// An exclusive flock on `fd`, without waiting: 0, or the errno of the failure.
int LockNow(int fd) {
    int rc;
    // A signal can interrupt flock with EINTR, which says nothing about who holds the lock, so it
    // is tried again.
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

// Whether two paths name one directory, however they are spelt.
bool IsSameDirectory(const fs::path& a, const fs::path& b) {
    // stat follows links, so a linked folder equals its target. A failed stat gives false, which
    // Acquire treats as a different folder.
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

fs::path ResolveDataDir(const std::optional<fs::path>& override, std::string* error) {
    try {
        fs::path dir;
        if (override.has_value()) {
            // An empty override stops here instead of falling through to the environment, so a
            // blank setting never silently selects the usual folder.
            if (override->empty()) {
                SetError(error, "The data directory given is empty");
                return {};
            }
            dir = *override;
        } else if (auto xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
            // A relative value fails the condition and falls through to HOME: with
            // XDG_DATA_HOME=data and HOME=/home/u the result is /home/u/.local/share/quayside.
            dir = fs::path(*xdg) / "quayside";
        } else if (auto home = NonEmptyEnv("HOME")) {
            dir = fs::path(*home) / ".local" / "share" / "quayside";
        } else {
            SetError(error, "Cannot find a data directory: neither XDG_DATA_HOME nor HOME is set");
            return {};
        }

        std::error_code ec;
        // A relative override or HOME is resolved against the current directory now, so a later
        // change of directory does not move the data.
        fs::path absolute = fs::absolute(dir, ec);
        if (ec) {
            SetError(error, "Cannot use the data directory " + dir.string() + ": " + ec.message());
            return {};
        }
        // Works on the text alone, without looking at links: /srv/a/../b becomes /srv/b.
        absolute = absolute.lexically_normal();
        fs::create_directories(absolute, ec);
        // Covers a path that exists but is no directory. If is_directory itself fails, its own
        // error stays in `ec` and is reported below.
        if (!ec && !fs::is_directory(absolute, ec) && !ec) {
            ec = std::make_error_code(std::errc::not_a_directory);
        }
        if (ec) {
            SetError(error, "Cannot create the data directory " + absolute.string() + ": " + ec.message());
            return {};
        }
        return absolute;
    } catch (const std::exception& e) {
        SetError(error, std::string("Cannot resolve the data directory: ") + e.what());
        return {};
    }
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_storeFd(std::exchange(other.m_storeFd, -1)),
      m_lockFile(std::move(other.m_lockFile)),
      m_storeLockFile(std::move(other.m_storeLockFile)) {
    // A moved-from path has an unspecified value, so it is cleared to keep LockFile() empty on an
    // object that holds nothing.
    other.m_lockFile.clear();
    other.m_storeLockFile.clear();
}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
    if (this != &other) {
        // Drops this object's own locks first; overwriting the descriptors would leave them open
        // and locked. The self-assignment test above keeps this from releasing the lock being
        // assigned.
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_storeFd = std::exchange(other.m_storeFd, -1);
        m_lockFile = std::move(other.m_lockFile);
        m_storeLockFile = std::move(other.m_storeLockFile);
        other.m_lockFile.clear();
        other.m_storeLockFile.clear();
    }
    return *this;
}

DataDirLock::~DataDirLock() {
    Release();
}

void DataDirLock::Release() {
    // Closing the only descriptor of an open file drops its flock.
    for (int* fd : {&m_fd, &m_storeFd}) {
        // Resetting to -1 makes a second call harmless, as when the destructor runs after an
        // explicit Release().
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
    m_lockFile.clear();
    m_storeLockFile.clear();
}

bool DataDirLock::Acquire(const fs::path& dir, std::string* error) {
    try {
        const fs::path lockFile = dir / kLockFileName;
        // Must come before the open: a second descriptor on the same file would be refused by the
        // flock this object already holds. Comparing the file as well as IsHeld() means a lock
        // file replaced on disk is locked afresh.
        if (IsHeld() && IsSameFile(m_fd, lockFile)) {
            return true;
        }
        const int fd = OpenLockFile(lockFile, "the data directory " + dir.string(), error);
        if (fd < 0) {
            return false;
        }
        if (const int err = LockNow(fd); err != 0) {
            ::close(fd);
            // The lock is held through another open of the file; other errors mean that locking
            // itself failed.
            if (err == EWOULDBLOCK) {
                SetError(error, "Another Quayside process is already using the data directory " +
                                    dir.string() + " (lock file " + lockFile.string() + ")");
            } else {
                SetError(error, "Cannot lock the data directory " + dir.string() + " (lock file " +
                                    lockFile.string() + "): " + std::strerror(err));
            }
            return false;
        }
        // A store file that links elsewhere: the folder it resolves into is locked too, so that two data
        // directories linking to one store never run at once. A link to nothing is the store's to report.
        const fs::path store = dir / kPreferencesFileName;
        std::error_code ec;
        int storeFd = -1;
        fs::path storeLockFile;
        // symlink_status looks at the link itself, so a plain or missing store file needs just the
        // directory's lock.
        if (fs::is_symlink(fs::symlink_status(store, ec))) {
            const fs::path real = fs::canonical(store, ec);
            // A link that stays inside `dir` would lead to the lock file just locked through `fd`,
            // and a second flock on it would fail against our own. A dangling link sets `ec` and
            // is skipped too.
            if (!ec && !IsSameDirectory(real.parent_path(), dir)) {
                // With /a/prefs.sqlite and /b/prefs.sqlite both linking to /s/prefs.sqlite, each
                // process gets its own folder's lock, but the second is refused at
                // /s/quayside.lock.
                storeLockFile = real.parent_path() / kLockFileName;
                storeFd = OpenLockFile(storeLockFile, "the preferences file " + real.string(), error);
                if (storeFd < 0) {
                    ::close(fd);
                    return false;
                }
                if (const int err = LockNow(storeFd); err != 0) {
                    ::close(storeFd);
                    ::close(fd);
                    SetError(error, (err == EWOULDBLOCK ? "Another Quayside process is already using the "
                                                          "preferences file "
                                                        : "Cannot lock the preferences file ") +
                                        store.string() + ", a link to " + real.string() + " (lock file " +
                                        storeLockFile.string() + ")" +
                                        (err == EWOULDBLOCK ? "" : std::string(": ") + std::strerror(err)));
                    return false;
                }
            }
        }
        // Old locks go only now that the new ones are held, so each failure return above leaves
        // the object as it was.
        Release();
        m_fd = fd;
        m_storeFd = storeFd;
        m_lockFile = lockFile;
        m_storeLockFile = storeLockFile;
        return true;
    } catch (const std::exception& e) {
        SetError(error, "Cannot lock the data directory " + dir.string() + ": " + e.what());
        return false;
    }
}

}  // namespace qs
