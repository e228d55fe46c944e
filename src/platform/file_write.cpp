/*
 * Replaces a file through a temporary neighbour, and reads one back under a size limit. The
 * writer's order matters: write, fsync, close, then rename, so the target's name never leads to
 * bytes that are not on disk yet. A failure from the first write to the rename removes the
 * temporary and fails the call; the tidying and folder flush that follow do not change the result.
 */
#include "platform/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/file_kind.h"

namespace qs {

namespace {

// write may take only part of the buffer, so this loops: of 10 bytes with 4 accepted, data moves
// on by 4 and size falls to 6. On false, errno still holds the cause.
bool WriteAll(int fd, const uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFileWhole(const std::filesystem::path& file, const std::vector<uint8_t>& bytes,
                    std::string* error) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link at the path is refused too, not replaced.
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        *error = "cannot write " + file.string() + ": it is " + FileKindName(st.st_mode) +
                 ", not a plain file; nothing was written there";
        return false;
    }
    // The counter keeps two threads writing the same file on separate temporaries: in process 41
    // the first, for a.sav, is .a.sav.part-41-0.
    static std::atomic<unsigned> s_made{0};
    const std::filesystem::path temporary =
        file.parent_path() / ("." + file.filename().string() + ".part-" + std::to_string(::getpid()) + "-" +
                              std::to_string(s_made++));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        *error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    // Kept now, because close and unlink below may overwrite errno.
    int err = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        *error = "cannot write " + file.string() + ": " + std::strerror(err);
        return false;
    }
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    // What a process killed while writing this file left beside it (only plain files of the hidden name).
    const std::string stale = "." + file.filename().string() + ".part-";
    // The closing dash matters: for process 12 it keeps .part-123-0 from passing as ours.
    const std::string ours = stale + std::to_string(::getpid()) + "-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(stale, 0) == 0 && name.rfind(ours, 0) != 0 && entry.is_regular_file(ec)) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool ReadFileBytes(const std::filesystem::path& file, std::size_t maxBytes, std::vector<uint8_t>* bytes,
                   std::string* error) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the check below then
    // turns it away.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = "cannot read " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error =
            "cannot read " + file.string() + ": it is " + FileKindName(st.st_mode) + ", not a plain file";
        ::close(fd);
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        *error = file.string() + " is " + std::to_string(st.st_size) + " bytes long, more than any " +
                 "file of its kind (" + std::to_string(maxBytes) + ")";
        ::close(fd);
        return false;
    }
    bytes->assign(static_cast<std::size_t>(st.st_size), 0);
    std::size_t got = 0;
    while (got < bytes->size()) {
        const ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file cut short meanwhile, say from 100 bytes to 60, yields just the 60 read.
    bytes->resize(got);
    return true;
}

}  // namespace qs
