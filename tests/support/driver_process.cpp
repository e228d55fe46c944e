/*
 * Starts child programs with all three standard streams on pipes and talks to them without
 * deadlock or an endless wait for an answer. ChildProcess owns the process and the descriptors,
 * and whenever it has to wait it also collects stdout and stderr into buffers, so the child does
 * not stall on a full pipe. Each waiting call sets one deadline from the hang guard. DriverProcess
 * adds a protocol of one JSON line out and one back, and RunToEnd covers programs that simply run
 * and exit.
 */
#include "support/driver_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace qs::test {

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr const char* kSetpriv = "/usr/bin/setpriv";

// Reads errno, so the failed call must be the last thing that set it.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Milliseconds left until `until` for poll(), at least 0.
int MillisecondsLeft(SteadyClock::time_point until) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now()).count();
    // The upper limit, about 12 days, keeps the value within the int that poll takes. Less than
    // one millisecond left becomes 0, which makes poll return at once.
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Reads what is there on `fd` into `into`; closes the descriptor (sets it to -1) at its end.
void ReadAvailable(int& fd, std::string* into) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into->append(buffer, static_cast<std::size_t>(n));
            // A read that does not fill the buffer has emptied the pipe for now. After a full
            // buffer the loop reads again, which relies on the descriptor being non-blocking.
            if (static_cast<std::size_t>(n) < sizeof buffer) {
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        ::close(fd);  // end of the stream, or an error that ends it
        fd = -1;
        return;
    }
}

// The inherited environment with `changes` applied, as NAME=VALUE strings.
std::vector<std::string> BuildEnvironment(const std::map<std::string, std::optional<std::string>>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        // Names that will be changed are left out here whether they get a new value or none, so
        // the child never sees the old entry beside the new one.
        if (changes.count(name) == 0) {
            env.push_back(entry);
        }
    }
    for (const auto& [name, value] : changes) {
        // A name without a value is a removal: it was skipped above and is not added again.
        if (value) {
            env.push_back(name + "=" + *value);
        }
    }
    return env;
}

// The pointers lead into the given strings, which must stay alive and unchanged until the spawn is
// done. The null at the end is how posix_spawn finds the end of the list.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

}  // namespace

std::filesystem::path QuaysideProgram() {
    return QS_BINARY;
}

bool FilePermissionsBindChildren() {
    // The probe runs once and its answer is kept for the life of the test program.
    static const bool bind = [] {
        char pattern[] = "/tmp/qs-permission-probe-XXXXXX";
        const int fd = ::mkstemp(pattern);
        if (fd < 0) {
            return false;
        }
        ::close(fd);
        ::chmod(pattern, 0);
        // Reads a file of mode 0 under the same option the tests use. A non-zero exit from cat
        // means the permissions were enforced.
        ProcessOptions options;
        options.program = "/bin/cat";
        options.args = {pattern};
        options.obeyFilePermissions = true;
        bool refused = false;
        try {
            refused = RunToEnd(options).exitCode != 0;
        } catch (const std::exception&) {
            // A child that cannot even be started proves nothing about permissions, so the answer
            // is no.
            refused = false;
        }
        ::unlink(pattern);
        return refused;
    }();
    return bind;
}

ChildProcess::ChildProcess(ProcessOptions options) : m_options(std::move(options)) {
    // A child that stops reading must make our writes fail, not end the test program. The child itself
    // gets the default action back below.
    static const bool sigpipeIgnored = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)sigpipeIgnored;

    // This default must be filled in before the wrapping below, which passes the program's name on
    // as an argument.
    if (m_options.program.empty()) {
        m_options.program = QuaysideProgram();
    }
    // Root passes file permission checks through capabilities. Dropping them from the bounding set
    // makes the program that setpriv executes subject to the file modes, although it still runs as
    // root.
    if (m_options.obeyFilePermissions && ::geteuid() == 0) {
        // The whole command shifts right: "/bin/cat file" becomes "setpriv --bounding-set=... --
        // /bin/cat file".
        m_options.args.insert(
            m_options.args.begin(),
            {"--bounding-set=-dac_override,-dac_read_search,-fowner", "--", m_options.program.string()});
        m_options.program = kSetpriv;
        // A custom argv[0] would now name setpriv, not the wrapped program, so it is dropped.
        m_options.argv0.reset();
    }
    int in[2], out[2], err[2];
    // Close-on-exec keeps these descriptors out of every child. A stray copy of a write end would
    // hold the pipe open, and its reader would not see the end of the stream. The copies made by
    // dup2 below do not carry the flag, so the child keeps its three streams.
    if (::pipe2(in, O_CLOEXEC) != 0) {
        Fail("pipe");
    }
    if (::pipe2(out, O_CLOEXEC) != 0) {
        Fail("pipe");
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        Fail("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    if (m_options.workingDir) {
        posix_spawn_file_actions_addchdir_np(&actions, m_options.workingDir->c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, pipeOnly;
    sigemptyset(&none);
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    // Blocked and ignored signals are inherited across exec. The child therefore starts with
    // nothing blocked and with SIGPIPE back at its default action.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipeOnly);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> argvStrings{m_options.argv0.value_or(m_options.program.string())};
    argvStrings.insert(argvStrings.end(), m_options.args.begin(), m_options.args.end());
    std::vector<std::string> envStrings = BuildEnvironment(m_options.env);
    std::vector<char*> argv = CStrings(argvStrings);
    std::vector<char*> envp = CStrings(envStrings);
    const int rc =
        ::posix_spawn(&m_pid, m_options.program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The child's ends have been closed here, so once the child and its own descendants are gone,
    // stdout and stderr report the end of the stream.
    m_stdinFd = in[1];
    m_stdoutFd = out[0];
    m_stderrFd = err[0];
    if (rc != 0) {
        // The destructor does not run for a constructor that throws, so the descriptors are closed
        // by hand.
        m_pid = -1;
        CloseFd(m_stdinFd);
        CloseFd(m_stdoutFd);
        CloseFd(m_stderrFd);
        // posix_spawn returns its error number and need not set errno, where Fail looks for it.
        errno = rc;
        Fail("cannot start " + m_options.program.string());
    }
    // Reads and writes must return when they would block, because all waiting is done in poll,
    // where the deadline applies.
    for (int fd : {m_stdinFd, m_stdoutFd, m_stderrFd}) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
}

ChildProcess::~ChildProcess() {
    CloseFd(m_stdinFd);
    CloseFd(m_stdoutFd);
    CloseFd(m_stderrFd);
    // Wait stores the exit code once it has reaped the child. From then on the process id may
    // belong to another process and must not be signalled.
    if (m_pid > 0 && !m_exitCode) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        // Reaping keeps the killed child from staying behind as a zombie.
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

// Sets the caller's descriptor to -1, so closing twice is harmless and cannot hit a number that
// has since been reused.
void ChildProcess::CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// One round of waiting: returns true when something was read or a stream ended. False means either
// that both streams are closed or that the deadline passed, and m_hungUp tells the two apart.
bool ChildProcess::Pump(SteadyClock::time_point until) {
    pollfd fds[2];
    nfds_t count = 0;
    for (int fd : {m_stdoutFd, m_stderrFd}) {
        if (fd >= 0) {
            fds[count++] = pollfd{fd, POLLIN, 0};
        }
    }
    if (count == 0) {
        return false;
    }
    int ready;
    do {
        // The time left is worked out anew on each try, so interrupting signals do not push the
        // deadline back.
        ready = ::poll(fds, count, MillisecondsLeft(until));
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        Fail("poll");
    }
    if (ready == 0) {
        m_hungUp = true;
        return false;
    }
    for (nfds_t i = 0; i < count; ++i) {
        // Hang-ups and errors are reported without being asked for, and they have to be read as
        // well: that is how ReadAvailable finds the end and closes the descriptor.
        if (fds[i].revents == 0) {
            continue;
        }
        if (fds[i].fd == m_stdoutFd) {
            ReadAvailable(m_stdoutFd, &m_stdout);
        } else {
            ReadAvailable(m_stderrFd, &m_stderr);
        }
    }
    return true;
}

bool ChildProcess::WriteLine(std::string_view line) {
    std::string bytes(line);
    bytes.push_back('\n');
    std::string_view rest = bytes;
    // One deadline covers the whole line, however many partial writes it takes.
    const auto until = SteadyClock::now() + m_options.hangGuard;
    while (!rest.empty()) {
        if (m_stdinFd < 0) {
            return false;
        }
        const ssize_t n = ::write(m_stdinFd, rest.data(), rest.size());
        if (n > 0) {
            // A pipe may take only part of the bytes. The rest goes out on a later turn.
            rest.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return false;  // EPIPE: the child no longer reads
        }
        // The pipe is full: wait until it drains, and keep reading the child meanwhile so that it can go on.
        pollfd fds[3];
        nfds_t count = 0;
        // The input pipe always has slot 0, so the loop over the output pipes below can start at
        // 1.
        fds[count++] = pollfd{m_stdinFd, POLLOUT, 0};
        for (int fd : {m_stdoutFd, m_stderrFd}) {
            if (fd >= 0) {
                fds[count++] = pollfd{fd, POLLIN, 0};
            }
        }
        int ready;
        do {
            ready = ::poll(fds, count, MillisecondsLeft(until));
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0) {
            // Only a timeout counts as a hang. A failing poll also ends the write, but without
            // that mark.
            m_hungUp = ready == 0;
            return false;
        }
        for (nfds_t i = 1; i < count; ++i) {
            if (fds[i].revents != 0) {
                if (fds[i].fd == m_stdoutFd) {
                    ReadAvailable(m_stdoutFd, &m_stdout);
                } else {
                    ReadAvailable(m_stderrFd, &m_stderr);
                }
            }
        }
        // An error on the writing end means that the reader has gone, so waiting longer would not
        // help.
        if ((fds[0].revents & (POLLERR | POLLHUP)) != 0) {
            return false;
        }
    }
    return true;
}

bool ChildProcess::WaitForStderr(std::string_view text) {
    const auto until = SteadyClock::now() + m_options.hangGuard;
    // Searches everything received on stderr since the start and consumes nothing, so text that
    // came earlier is found at once.
    while (m_stderr.find(text) == std::string::npos) {
        if (!Pump(until)) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> ChildProcess::ReadLine() {
    const auto until = SteadyClock::now() + m_options.hangGuard;
    for (;;) {
        // The buffer is looked at before any waiting. When two lines arrive together, the second
        // call returns the second line without a poll.
        const auto newline = m_stdout.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_stdout.substr(0, newline);
            // Removes the line and its newline: "a\nb" returns "a" and leaves "b". A last piece
            // without a newline is not returned as a line and stays in the buffer.
            m_stdout.erase(0, newline + 1);
            return line;
        }
        // Without the check on stdout, a child that had closed it but kept stderr open would hold
        // this call until the deadline.
        if (m_stdoutFd < 0 || !Pump(until)) {
            return std::nullopt;
        }
    }
}

void ChildProcess::CloseStdin() {
    CloseFd(m_stdinFd);
}

// Drops buffered output too. A child that writes to stdout afterwards gets SIGPIPE, whose default
// action ends it.
void ChildProcess::CloseStdout() {
    CloseFd(m_stdoutFd);
    m_stdout.clear();
}

int ChildProcess::Wait() {
    // A child can be reaped only once, so later calls return the stored code.
    if (m_exitCode) {
        return *m_exitCode;
    }
    // A child that reads its input to the end would otherwise keep waiting for more, and this call
    // with it.
    CloseStdin();
    const auto until = SteadyClock::now() + m_options.hangGuard;
    // Output is drained before the child is reaped, since one blocked on a full pipe could not
    // exit.
    while (Pump(until)) {
    }
    // After a timeout the child may never end by itself, and waitpid below has no deadline.
    if (m_hungUp) {
        ::kill(m_pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0) {
        if (errno != EINTR) {
            Fail("waitpid");
        }
    }
    // A child ended by a signal gets 128 plus the signal's number, as in a shell: SIGKILL, 9,
    // gives 137.
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    CloseFd(m_stdoutFd);
    CloseFd(m_stderrFd);
    return *m_exitCode;
}

DriverProcess::DriverProcess(std::vector<std::string> args, ProcessOptions options)
    : m_process([&] {
          // Replaces whatever arguments the options held. --driver comes first and the caller's
          // follow.
          options.args = {"--driver"};
          options.args.insert(options.args.end(), args.begin(), args.end());
          return std::move(options);
      }()) {}

// Adds the program's stderr collected so far, usually the only trace of why a driver stopped
// answering.
std::string DriverProcess::Failure(const std::string& what) const {
    std::string text = what;
    if (m_process.HungUp()) {
        text += " (no answer within the hang guard)";
    }
    return text + "; the program's stderr:\n" + m_process.Stderr();
}

std::string DriverProcess::SendLine(std::string_view line) {
    if (!m_process.WriteLine(line)) {
        throw std::runtime_error(Failure("the driver no longer reads its input; line: " + std::string(line)));
    }
    // Exactly one answer is read for each line sent, which keeps requests and answers in step.
    std::optional<std::string> answer = m_process.ReadLine();
    if (!answer) {
        throw std::runtime_error(Failure("no answer to: " + std::string(line)));
    }
    return *answer;
}

Json DriverProcess::Send(const Json& request) {
    // dump writes line breaks inside strings as escapes, so a request stays on one line.
    const std::string line = request.dump();
    const std::string answer = SendLine(line);
    Json parsed = Json::parse(answer, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        throw std::runtime_error(Failure("the answer to " + line + " is not a JSON object: " + answer));
    }
    return parsed;
}

int DriverProcess::Quit() {
    const Json answer = Send(Json{{"cmd", "quit"}});
    // The whole answer is compared, so an additional field fails as well as a false "ok".
    if (answer != Json{{"ok", true}}) {
        throw std::runtime_error(Failure("quit answered " + answer.dump()));
    }
    return m_process.Wait();
}

ProcessResult RunToEnd(ProcessOptions options, std::string_view input) {
    ChildProcess process(std::move(options));
    // Skips empty input, which has no last character to look at and would otherwise send a lone
    // newline. With or without its final newline, "a" reaches the child as "a\n".
    if (!input.empty()) {
        // WriteLine adds the '\n' that ends the input's last line when it has none.
        process.WriteLine(input.back() == '\n' ? input.substr(0, input.size() - 1) : input);
    }
    ProcessResult result;
    // Wait closes the child's input and drains its output, so the buffers are complete only after
    // it returns.
    result.exitCode = process.Wait();
    result.out = process.UnreadStdout();
    result.err = process.Stderr();
    return result;
}

}  // namespace qs::test
