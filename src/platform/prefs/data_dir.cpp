/*
 * Picks and creates the directory for user data, then guards it with a lock held through an open
 * file descriptor. Failures, including standard exceptions, come back as an empty path or false,
 * with a message if the caller wants one. In the lock, a descriptor of -1 means nothing is held,
 * and the moves and Release keep the descriptor and the path in step.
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

namespace qs {
namespace {

namespace fs = std::filesystem;

// Callers may pass null when they do not want the text.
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
    // Device and inode together identify a file. If the lock file was deleted or replaced, the
    // path no longer names the one held, and Acquire goes on to lock the new one.
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

fs::path ResolveDataDir(const std::optional<fs::path>& override, std::string* error) {
    try {
        fs::path dir;
        if (override.has_value()) {
            if (override->empty()) {
                SetError(error, "The data directory given is empty");
                return {};
            }
            dir = *override;
        } else if (auto xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
            dir = fs::path(*xdg) / "quayside";
        } else if (auto home = NonEmptyEnv("HOME")) {
            // With XDG_DATA_HOME=data and HOME=/home/u this gives /home/u/.local/share/quayside. A
            // relative HOME is accepted and resolved against the current directory below.
            dir = fs::path(*home) / ".local" / "share" / "quayside";
        } else {
            SetError(error, "Cannot find a data directory: neither XDG_DATA_HOME nor HOME is set");
            return {};
        }

        std::error_code ec;
        fs::path absolute = fs::absolute(dir, ec);
        if (ec) {
            SetError(error, "Cannot use the data directory " + dir.string() + ": " + ec.message());
            return {};
        }
        // Works on the text alone, without following links: /a/b/../c becomes /a/c.
        absolute = absolute.lexically_normal();
        fs::create_directories(absolute, ec);
        // The last test reads ec after is_directory has set it, so a failure of the check itself
        // keeps its own error instead of being reported as "not a directory".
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
    : m_fd(std::exchange(other.m_fd, -1)), m_lockFile(std::move(other.m_lockFile)) {
    // A moved-from path has an unspecified value, and LockFile() must be empty when nothing is
    // held.
    other.m_lockFile.clear();
}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
    if (this != &other) {
        // Drops the lock held so far, which would otherwise leak its descriptor. The
        // self-assignment test above keeps this from closing the very lock being moved.
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_lockFile = std::move(other.m_lockFile);
        other.m_lockFile.clear();
    }
    return *this;
}

DataDirLock::~DataDirLock() {
    Release();
}

void DataDirLock::Release() {
    if (m_fd >= 0) {
        ::close(m_fd);  // closing the only descriptor of the open file drops the flock
        m_fd = -1;
    }
    m_lockFile.clear();
}

bool DataDirLock::Acquire(const fs::path& dir, std::string* error) {
    try {
        const fs::path lockFile = dir / kLockFileName;
        // Must come before the open: flock treats a second open of the same file as a rival, so
        // taking the lock again would fail against our own.
        if (IsHeld() && IsSameFile(m_fd, lockFile)) {
            return true;
        }
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            // Copied at once, because building the message may change errno.
            const int err = errno;
            SetError(error, "Cannot open the lock file " + lockFile.string() + " of the data directory " +
                                dir.string() + ": " + std::strerror(err));
            return false;
        }
        int rc;
        do {
            // LOCK_NB makes a taken lock fail at once with EWOULDBLOCK; only an interruption by a
            // signal is retried.
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            // Saved before close, which can overwrite it and so hide whether the lock was taken or
            // the call failed.
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK) {
                SetError(error, "Another Quayside process is already using the data directory " +
                                    dir.string() + " (lock file " + lockFile.string() + ")");
            } else {
                SetError(error, "Cannot lock the data directory " + dir.string() + " (lock file " +
                                    lockFile.string() + "): " + std::strerror(err));
            }
            return false;
        }
        // The old lock goes only now that the new one is in hand, so the failure returns above
        // leave it untouched.
        Release();
        m_fd = fd;
        m_lockFile = lockFile;
        return true;
    } catch (const std::exception& e) {
        SetError(error, "Cannot lock the data directory " + dir.string() + ": " + e.what());
        return false;
    }
}

}  // namespace qs
