#pragma once
// End-to-end helpers: the built quayside program run as a child process with pipes on its stdin, stdout
// and stderr. Lines go in, stdout lines come back one at a time, and stderr is collected as it arrives
// so that a chatty child never blocks on a full pipe.
//
// Every wait for the child's output is bounded by a generous hang guard: a child that stops answering
// fails the test instead of hanging it (Wait kills it). The guard is a safety net, never a measurement:
// nothing here reports how long anything took.
//
//   DriverProcess driver({"--data-dir", dir.string()});
//   Json answer = driver.Send({{"cmd", "step"}, {"seconds", 0.1}});
//   EXPECT_EQ(driver.Quit(), 0);

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/type_info.h"

namespace qs::test {

struct ProcessOptions {
    std::filesystem::path program;     // empty: the quayside program of this build
    std::optional<std::string> argv0;  // what the child sees as argv[0] (default: program)
    std::vector<std::string> args;     // after the program name
    std::map<std::string, std::optional<std::string>> env;  // changes to the inherited environment: a value
                                                            // sets the variable, nullopt removes it
    std::optional<std::filesystem::path> workingDir;        // default: the test's own
    std::chrono::milliseconds hangGuard{std::chrono::seconds(60)};  // longest wait for any one read
    // Run as root, the child still obeys file permissions: it starts through setpriv without the
    // capabilities that let root read and write any file. No effect for other users, whom they bind
    // anyway. argv0 is then the program's path.
    bool obeyFilePermissions = false;
};

// A running child process. Not copyable; the destructor kills (SIGKILL) and reaps a child still running.
class ChildProcess {
public:
    // Starts the program; throws std::runtime_error when it cannot be started.
    explicit ChildProcess(ProcessOptions options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return m_pid; }

    // Writes `line` and a '\n' to the child's stdin. False when the child no longer reads it.
    bool WriteLine(std::string_view line);
    // The next stdout line without its '\n'. Nothing at the end of stdout, or when the hang guard runs out
    // (then HungUp() is true).
    std::optional<std::string> ReadLine();
    // Reads the child's output until its stderr holds `text`; false when it ends, or the hang guard runs
    // out, first.
    bool WaitForStderr(std::string_view text);
    void CloseStdin();
    // Closes the reading end of the child's stdout: its later writes there fail.
    void CloseStdout();
    // Closes stdin, reads stdout and stderr to their ends and reaps the child (killed if the hang guard
    // runs out). Returns the exit code, or 128 + the signal that ended it. Later calls return the same.
    int Wait();

    // Stdout read but not yet returned by ReadLine (after Wait: everything the child wrote after that).
    const std::string& UnreadStdout() const { return m_stdout; }
    // Everything the child has written to stderr so far.
    const std::string& Stderr() const { return m_stderr; }
    bool HungUp() const { return m_hungUp; }

private:
    // Waits for output until `until`; false when nothing more can come or the guard ran out.
    bool Pump(std::chrono::steady_clock::time_point until);
    void CloseFd(int& fd);

    ProcessOptions m_options;
    pid_t m_pid = -1;
    int m_stdinFd = -1;
    int m_stdoutFd = -1;
    int m_stderrFd = -1;
    std::string m_stdout;
    std::string m_stderr;
    bool m_hungUp = false;
    std::optional<int> m_exitCode;
};

// `quayside --driver` over a ChildProcess: JSON requests in, parsed answers out.
class DriverProcess {
public:
    // Starts `quayside --driver` followed by `args` (e.g. {"--data-dir", dir}); `options.args` is ignored.
    explicit DriverProcess(std::vector<std::string> args = {}, ProcessOptions options = {});

    // Sends one request and returns its answer. Throws std::runtime_error (quoting the child's stderr)
    // when no answer line comes or the line is not a JSON object.
    Json Send(const Json& request);
    // Sends one raw line and returns the raw answer line; throws as Send does when none comes.
    std::string SendLine(std::string_view line);
    // Sends {"cmd":"quit"}, expects {"ok":true} and returns the exit code.
    int Quit();

    ChildProcess& Process() { return m_process; }

private:
    std::string Failure(const std::string& what) const;
    ChildProcess m_process;
};

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program to its end with `input` on stdin; for flags that make it exit at once and for
// start-ups that are refused.
ProcessResult RunToEnd(ProcessOptions options, std::string_view input = {});

// The built quayside program.
std::filesystem::path QuaysideProgram();

// Whether a child started with obeyFilePermissions is really refused a file it has no permission for
// (false, for instance, for root where setpriv is missing or may not drop capabilities).
bool FilePermissionsBindChildren();

}  // namespace qs::test
