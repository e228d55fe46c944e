/*
 * Tests two things against real directories and real processes: how ResolveDataDir picks and
 * creates the data directory, and how DataDirLock keeps a second holder out of it. Small scope
 * objects make a temporary directory, set environment variables or change the current directory,
 * and undo that when destroyed, so their declaration order in a test matters. The resolving tests
 * run a table of environments, then overrides and failures. The lock tests go from two objects in
 * one process, through switching and moving, to a forked child that exits or is killed while
 * holding the lock.
 */
#include "platform/prefs/data_dir.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qs {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X's in place, so it needs a writable string, and the path is
        // taken only after the call has succeeded.
        std::string pattern = (fs::temp_directory_path() / "qs-datadir-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing, which matters in a destructor.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Sets (or with nullopt unsets) an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string before anything is changed, because the pointer from
    // getenv may stop being valid once setenv or unsetenv runs.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    // A copy would restore the old value a second time, possibly in the middle of another scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    // Empty optional means the variable was unset before, which is restored differently from a
    // variable set to an empty string.
    std::optional<std::string> m_old;
};

class ScopedCurrentDir {
public:
    // m_old is initialised before the body changes directory, so it holds the place to go back to.
    // Declare this after the TempDir it enters: it is then destroyed first, and the process has
    // left the directory before it is removed.
    explicit ScopedCurrentDir(const fs::path& dir) : m_old(fs::current_path()) { fs::current_path(dir); }
    ~ScopedCurrentDir() {
        std::error_code ec;
        fs::current_path(m_old, ec);
    }

private:
    fs::path m_old;
};

void WriteFile(const fs::path& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is in the file when
    // this returns.
    std::ofstream(path) << text;
}

// ---------------------------------------------------------------- ResolveDataDir

// "{tmp}" at the start of a value stands for the test's temporary directory; nullptr means unset.
struct EnvCase {
    // Also becomes the suffix of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    const char* xdgDataHome;
    const char* home;
    const char* expected;  // nullptr: no data directory can be found
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const EnvCase& c, std::ostream* os) {
    *os << c.name;
}

class ResolveFromEnvironmentTest : public ::testing::TestWithParam<EnvCase> {
protected:
    // Keeps unset and empty apart: nullptr gives nullopt, while "" gives an empty string that is
    // really set. Only a leading "{tmp}" is replaced, so "{tmp}/xdg/" becomes the temporary path
    // plus "/xdg/", and "relative/xdg" passes through unchanged.
    std::optional<std::string> Expand(const char* value) const {
        if (value == nullptr) {
            return std::nullopt;
        }
        std::string text = value;
        if (text.rfind("{tmp}", 0) == 0) {
            text = m_dir.Path().string() + text.substr(5);
        }
        return text;
    }

    TempDir m_dir;
};

TEST_P(ResolveFromEnvironmentTest, FollowsXdgThenHome) {
    const EnvCase& c = GetParam();
    // Both variables are controlled in every case, so the result doesn't depend on the environment
    // of whoever runs the tests. They stay set for the second resolve at the end.
    ScopedEnv xdg("XDG_DATA_HOME", Expand(c.xdgDataHome));
    ScopedEnv home("HOME", Expand(c.home));
    std::string error;
    const fs::path dir = ResolveDataDir(std::nullopt, &error);
    if (c.expected == nullptr) {
        EXPECT_TRUE(dir.empty()) << dir;
        EXPECT_THAT(error, HasSubstr("neither XDG_DATA_HOME nor HOME is set"));
        return;
    }
    EXPECT_EQ(dir, fs::path(*Expand(c.expected)));
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_THAT(error, IsEmpty());
    // Resolving again finds the same, now existing, directory.
    EXPECT_EQ(ResolveDataDir(std::nullopt, &error), dir);
}

// An XDG_DATA_HOME that is empty or relative is expected to count as unset and fall through to
// HOME, and an empty HOME to count as missing. The trailing slash case expects no doubled or empty
// path element.
INSTANTIATE_TEST_SUITE_P(
    Environments, ResolveFromEnvironmentTest,
    ::testing::Values(EnvCase{"XdgSet", "{tmp}/xdg", "{tmp}/home", "{tmp}/xdg/quayside"},
                      EnvCase{"XdgWithTrailingSlash", "{tmp}/xdg/", "{tmp}/home", "{tmp}/xdg/quayside"},
                      EnvCase{"XdgUnset", nullptr, "{tmp}/home", "{tmp}/home/.local/share/quayside"},
                      EnvCase{"XdgEmpty", "", "{tmp}/home", "{tmp}/home/.local/share/quayside"},
                      EnvCase{"XdgRelative", "relative/xdg", "{tmp}/home",
                              "{tmp}/home/.local/share/quayside"},
                      EnvCase{"NothingSet", nullptr, nullptr, nullptr},
                      EnvCase{"HomeEmpty", nullptr, "", nullptr}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

TEST(ResolveDataDirTest, OverrideWinsAndIsCreatedWithItsParents) {
    TempDir tmp;
    ScopedEnv xdg("XDG_DATA_HOME", (tmp.Path() / "xdg").string());
    std::string error;
    const fs::path wanted = tmp.Path() / "a" / "b" / "c";
    EXPECT_EQ(ResolveDataDir(wanted, &error), wanted);
    EXPECT_TRUE(fs::is_directory(wanted));
    // The losing candidate must not be created as a side effect.
    EXPECT_FALSE(fs::exists(tmp.Path() / "xdg"));
    EXPECT_THAT(error, IsEmpty());
}

TEST(ResolveDataDirTest, RelativeOverrideBecomesAbsolute) {
    TempDir tmp;
    ScopedCurrentDir cwd(tmp.Path());
    std::string error;
    // Path equality compares element by element, so the ".." must have been folded away for the
    // result to equal the plain "data" path.
    const fs::path dir = ResolveDataDir(fs::path("saves/../data"), &error);
    EXPECT_EQ(dir, tmp.Path() / "data");
    EXPECT_TRUE(dir.is_absolute());
    EXPECT_TRUE(fs::is_directory(tmp.Path() / "data"));
}

TEST(ResolveDataDirTest, FailuresNameThePath) {
    TempDir tmp;
    // A regular file where a directory is needed makes creation fail even for root, which a
    // permission-based setup would not.
    const fs::path plainFile = tmp.Path() / "plain-file";
    WriteFile(plainFile, "x");
    struct Case {
        const char* name;
        std::optional<fs::path> override;
        std::optional<std::string> xdg;
        std::string mentions;
    };
    // The last case holds an engaged optional with an empty path: that is an error of its own, not
    // the same as giving no override.
    const Case cases[] = {
        {"OverrideUnderAFile", plainFile / "data", std::nullopt, (plainFile / "data").string()},
        {"OverrideIsAFile", plainFile, std::nullopt, plainFile.string()},
        {"XdgUnderAFile", std::nullopt, plainFile.string(), (plainFile / "quayside").string()},
        {"EmptyOverride", fs::path(), std::nullopt, "The data directory given is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        std::string error;
        EXPECT_TRUE(ResolveDataDir(c.override, &error).empty());
        EXPECT_THAT(error, HasSubstr(c.mentions));
        // The error pointer is optional; failure must still be reported by the empty path.
        EXPECT_TRUE(ResolveDataDir(c.override, nullptr).empty());
    }
    EXPECT_TRUE(fs::is_regular_file(plainFile));
}

// ---------------------------------------------------------------- DataDirLock

std::string BusyMessage(const fs::path& dir) {
    // The tests compare this whole text for equality, so the wording and both paths must match the
    // lock's message exactly.
    return "Another Quayside process is already using the data directory " + dir.string() + " (lock file " +
           (dir / kLockFileName).string() + ")";
}

// Both objects live in one process, so exclusion must hold between objects as well. Locks owned by
// the process, such as classic fcntl record locks, would let the second one through.
TEST(DataDirLockTest, SecondLockFailsUntilTheFirstIsReleased) {
    TempDir tmp;
    std::string error;
    {
        DataDirLock first;
        ASSERT_TRUE(first.Acquire(tmp.Path(), &error)) << error;
        EXPECT_TRUE(first.IsHeld());
        EXPECT_EQ(first.LockFile(), tmp.Path() / kLockFileName);
        EXPECT_TRUE(fs::exists(tmp.Path() / kLockFileName));

        DataDirLock second;
        EXPECT_FALSE(second.Acquire(tmp.Path(), &error));
        EXPECT_EQ(error, BusyMessage(tmp.Path()));
        EXPECT_FALSE(second.IsHeld());
        EXPECT_FALSE(second.Acquire(tmp.Path(), nullptr));

        first.Release();
        EXPECT_FALSE(first.IsHeld());
        EXPECT_TRUE(second.Acquire(tmp.Path(), &error)) << error;
    }
    // Destruction released the second one.
    DataDirLock third;
    EXPECT_TRUE(third.Acquire(tmp.Path(), &error)) << error;
}

TEST(DataDirLockTest, AcquiringTheHeldDirectoryAgainKeepsTheLock) {
    TempDir tmp;
    DataDirLock lock;
    std::string error;
    ASSERT_TRUE(lock.Acquire(tmp.Path(), &error));
    EXPECT_TRUE(lock.Acquire(tmp.Path(), &error)) << error;
    // Ends in "/./", so comparing path text alone would take it for a different directory, and the
    // object would then be blocked by its own lock.
    EXPECT_TRUE(lock.Acquire(tmp.Path() / "." / "", &error)) << error;  // another spelling of it
    DataDirLock other;
    EXPECT_FALSE(other.Acquire(tmp.Path(), &error));
}

TEST(DataDirLockTest, SwitchingDirectoriesKeepsTheOldLockUntilTheNewOneIsHeld) {
    TempDir one;
    TempDir two;
    std::string error;
    DataDirLock mover;
    DataDirLock blocker;
    ASSERT_TRUE(mover.Acquire(one.Path(), &error));
    ASSERT_TRUE(blocker.Acquire(two.Path(), &error));

    EXPECT_FALSE(mover.Acquire(two.Path(), &error));
    EXPECT_EQ(error, BusyMessage(two.Path()));
    DataDirLock probe;
    // The probe fails here and so holds nothing, which leaves it free to take the first directory
    // once the mover has really left it.
    EXPECT_FALSE(probe.Acquire(one.Path(), &error)) << "the failed switch dropped the old lock";

    blocker.Release();
    EXPECT_TRUE(mover.Acquire(two.Path(), &error)) << error;
    EXPECT_EQ(mover.LockFile(), two.Path() / kLockFileName);
    EXPECT_TRUE(probe.Acquire(one.Path(), &error)) << error;
}

// The moved-from objects are still alive at the last Acquire, so it succeeds only if neither of
// them kept a share of the lock.
TEST(DataDirLockTest, MovingTransfersTheLock) {
    TempDir tmp;
    std::string error;
    DataDirLock original;
    ASSERT_TRUE(original.Acquire(tmp.Path(), &error));
    DataDirLock moved(std::move(original));
    EXPECT_TRUE(moved.IsHeld());
    DataDirLock assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(assigned.IsHeld());
    DataDirLock probe;
    EXPECT_FALSE(probe.Acquire(tmp.Path(), &error));
    assigned.Release();
    EXPECT_TRUE(probe.Acquire(tmp.Path(), &error)) << error;
}

// Unlike resolving, locking does not create the directory.
TEST(DataDirLockTest, MissingDirectoryFailsNamingTheLockFile) {
    TempDir tmp;
    const fs::path missing = tmp.Path() / "missing";
    DataDirLock lock;
    std::string error;
    EXPECT_FALSE(lock.Acquire(missing, &error));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_THAT(error, HasSubstr((missing / kLockFileName).string()));
    EXPECT_THAT(error, HasSubstr("No such file or directory"));
}

// How the child holding the lock goes away.
enum class ChildEnd { Exits, IsKilled };
void PrintTo(ChildEnd end, std::ostream* os) {
    *os << (end == ChildEnd::Exits ? "Exits" : "IsKilled");
}

class DataDirLockAcrossProcessesTest : public ::testing::TestWithParam<ChildEnd> {};

TEST_P(DataDirLockAcrossProcessesTest, AnotherProcessHoldingTheLockBlocksUntilItIsGone) {
    TempDir tmp;
    // One pipe carries the child's result to the parent, the other the parent's go-ahead, so the
    // order of events needs no sleeps.
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each side closes the ends it doesn't use. If the child kept its own write end of
        // toChild, its read would never see end of file when the parent goes away.
        close(toParent[0]);
        close(toChild[1]);
        DataDirLock lock;
        char reply = lock.Acquire(tmp.Path(), nullptr) ? 'y' : 'n';
        if (write(toParent[1], &reply, 1) != 1) {
            _exit(2);
        }
        // Hold the lock until the parent says go (or closes the pipe).
        [[maybe_unused]] const ssize_t got = read(toChild[0], &reply, 1);
        // _exit skips destructors: the child's copy of TempDir must not delete the parent's
        // directory, and the lock is left for the operating system to drop rather than released by
        // DataDirLock.
        _exit(0);
    }
    close(toParent[1]);
    close(toChild[0]);
    char reply = 0;
    // Blocks until the child has tried to lock. If the child dies first, the read returns 0
    // instead of hanging, because the parent closed its own write end.
    ASSERT_EQ(read(toParent[0], &reply, 1), 1);
    EXPECT_EQ(reply, 'y');

    DataDirLock mine;
    std::string error;
    EXPECT_FALSE(mine.Acquire(tmp.Path(), &error));
    EXPECT_EQ(error, BusyMessage(tmp.Path()));

    if (GetParam() == ChildEnd::IsKilled) {
        kill(child, SIGKILL);
    } else {
        const char go = 1;
        EXPECT_EQ(write(toChild[1], &go, 1), 1);
    }
    int status = 0;
    // Waiting for the child to be gone before trying again removes the race between its end and
    // the next Acquire.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(toParent[0]);
    close(toChild[1]);
    if (GetParam() == ChildEnd::IsKilled) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The same object that was refused earlier must be able to succeed on a retry.
    EXPECT_TRUE(mine.Acquire(tmp.Path(), &error)) << error;
}

INSTANTIATE_TEST_SUITE_P(ChildEnds, DataDirLockAcrossProcessesTest,
                         ::testing::Values(ChildEnd::Exits, ChildEnd::IsKilled), [](const auto& testParam) {
                             return testParam.param == ChildEnd::Exits ? "Exits" : "IsKilled";
                         });

}  // namespace
}  // namespace qs
