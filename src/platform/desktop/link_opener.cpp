/*
 * Sorts an address into web, store or refused, and hands web addresses to xdg-open as a child
 * process. Open classifies first and calls the spawner only for a web link, so the checks in
 * ClassifyLink run before any process starts. The default spawner records each child's pid in a
 * list shared under a mutex, and the next spawn clears out those that have ended.
 */
#include "platform/desktop/link_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/log.h"

extern char** environ;

namespace qs {

namespace {

// Only `text` is folded to lower case, so `prefix` must already be lower case or it can't match.
// The folding covers ASCII letters alone and ignores the locale.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Children started here that have not been reaped yet: each call looks again, without waiting.
std::mutex g_childrenLock;
std::vector<pid_t> g_children;

void ReapEnded() {
    const std::lock_guard<std::mutex> lock(g_childrenLock);
    std::erase_if(g_children, [](pid_t pid) {
        int status = 0;
        // With WNOHANG, 0 means the child is still running, so its pid stays listed. ECHILD means
        // there is no such child left to wait for; keeping that pid would leave it in the list for
        // good.
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

bool SpawnWithoutShell(const std::vector<std::string>& argv, std::string* error) {
    ReapEnded();
    std::vector<char*> args;
    for (const std::string& a : argv) {
        // The pointers borrow from `argv`, which outlives the spawn call; the null added after the
        // loop marks the end of the array.
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so the message is built from `rc`, not errno.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        *error = std::strerror(rc);
        return false;
    }
    const std::lock_guard<std::mutex> lock(g_childrenLock);
    g_children.push_back(pid);
    return true;
}

}  // namespace

LinkKind ClassifyLink(const std::string& url) {
    if (url.size() > DesktopLinkOpener::kMaxLinkLength) {
        return LinkKind::Refused;
    }
    const bool plain = std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; the cast lets UTF-8 text through.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
    if (!plain) {
        return LinkKind::Refused;
    }
    if (StartsWithNoCase(url, "market://")) {
        return LinkKind::Store;
    }
    for (const char* scheme : {"http://", "https://"}) {
        if (StartsWithNoCase(url, scheme)) {
            const std::string rest = url.substr(std::strlen(scheme));
            // For a rest of "host/a?b" hostEnd is 4 and the host "host"; for "/a" it is 0 and the
            // empty host is refused. With no delimiter, npos makes substr take everything.
            const std::size_t hostEnd = rest.find_first_of("/?#");
            const std::string host = rest.substr(0, hostEnd);
            return host.empty() || host.front() == '@' || host.front() == ':' ? LinkKind::Refused
                                                                              : LinkKind::Web;
        }
    }
    return LinkKind::Refused;
}

DesktopLinkOpener::DesktopLinkOpener() : DesktopLinkOpener(SpawnWithoutShell) {}

DesktopLinkOpener::DesktopLinkOpener(Spawner spawner) : m_spawn(std::move(spawner)) {}

bool DesktopLinkOpener::Open(const std::string& url) {
    // Logged cut short and on one line: the address may be long and hold anything.
    // Logged cut short and on one line: the address may be long and hold anything.
    const std::string shown = Printable(url, 200);
    switch (ClassifyLink(url)) {
        case LinkKind::Store:
            DebugLog("Link not opened: store links (market://) cannot be opened on a desktop: " + shown);
            return false;
        case LinkKind::Refused:
            DebugLog("Link not opened: only http and https addresses are opened: " + shown);
            return false;
        case LinkKind::Web:
            break;
    }
    std::string error;
    // Success means only that the program started; its exit status is never looked at here.
    if (!m_spawn({"xdg-open", url}, &error)) {
        DebugLog("Link not opened: xdg-open could not be started (" + error + "): " + shown);
        return false;
    }
    DebugLog("Link opened with xdg-open: " + shown);
    return true;
}

}  // namespace qs
