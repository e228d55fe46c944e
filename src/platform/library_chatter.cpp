/*
 * Points the stderr descriptor at /dev/null for the object's lifetime and then puts it back, so
 * output that bypasses stdio is hidden too.
 */
#include "platform/library_chatter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace qs {

LibraryChatterHidden::LibraryChatterHidden() {
    std::fflush(stderr);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) {
        return;  // nothing to send it to: the chatter shows
    }
    m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_saved >= 0 && ::dup2(nowhere, STDERR_FILENO) < 0) {
        ::close(m_saved);
        // -1 tells the destructor there is nothing to restore.
        m_saved = -1;
    }
    ::close(nowhere);
}

LibraryChatterHidden::~LibraryChatterHidden() {
    if (m_saved < 0) {
        return;
    }
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
}

}  // namespace qs
