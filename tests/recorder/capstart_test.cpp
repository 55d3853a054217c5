// plovdemo-capture's start on POSIX systems: the launcher holds the stop
// signals back while the recorder loads, so that a signal that comes before
// the recorder's handlers are set stops the run as a later one does; it runs
// the recorder found beside itself with the arguments as they came, and
// says in one line when the recorder is not there.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "recorder/capstart.h"
#include "tests/recorder/record.h"

namespace {

TEST(CapStart, RecorderBesideItself) {
    struct Case { const char *self, *relative, *want; size_t size; };
    const Case kCases[] = {
        {"/usr/bin/plovdemo-capture", "../libexec/plovdemo/plovdemo-capture", "/usr/libexec/plovdemo/plovdemo-capture", 64},
        {"/b/recorder/plovdemo-capture", "../libexec/plovdemo/plovdemo-capture", "/b/libexec/plovdemo/plovdemo-capture", 64},
        {"/usr/bin/plovdemo-capture (deleted)", "../libexec/x", "/usr/libexec/x", 64},  // replaced while it started
        {"/plovdemo-capture", "../../libexec/x", "/libexec/x", 64},  // no step goes above the root
        {"/usr/bin/p", "x", "/usr/bin/x", 64},
        {"/usr/bin/p", "../libexec/x", "/usr/libexec/x", 15},  // exactly fits, with its zero
        {"/usr/bin/p", "../libexec/x", nullptr, 14},
        {"usr/bin/p", "x", nullptr, 64},  // not absolute
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string(c.self) + " + " + c.relative);
        char out[64] = "untouched";
        const bool made = CAPSTART_besideSelf(c.self, c.relative, out, c.size);
        EXPECT_EQ(made, c.want != nullptr);
        if (c.want) {
            EXPECT_STREQ(out, c.want);
        }
    }
}

// The launcher started as a user's shell would, in `folder`, standard error
// to `errors`; with `pending`, that signal is already waiting in a mask that
// holds it back, as a parent's mask can leave it.
pid_t startLauncher(const std::vector<std::string> &args, const std::string &folder, const std::string &errors,
                    int pending) {
    std::vector<char *> argv;
    for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child != 0) return child;
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int out = open("/dev/null", O_WRONLY);
    if (err < 0 || out < 0 || dup2(err, STDERR_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || chdir(folder.c_str()) != 0)
        _exit(120);
    sigset_t held;
    sigemptyset(&held);
    if (pending != 0) sigaddset(&held, pending);
    sigprocmask(SIG_SETMASK, &held, nullptr);
    if (pending != 0) kill(getpid(), pending);
    execv(PLOVDEMO_LAUNCHER, argv.data());
    _exit(121);
}

// Bits of /proc/PID/status's line `field` ("SigBlk:", "SigCgt:"), or 0.
uint64_t statusBits(pid_t pid, const char *field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const size_t length = std::char_traits<char>::length(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0) return std::stoull(line.substr(length), nullptr, 16);
    return 0;
}

// Whether `pid` runs the launcher or the recorder: exec has replaced the
// test's own forked copy, whose mask is the test's (a runner may start the
// test with the stop signals held back).
bool runsOurPrograms(pid_t pid) {
    char exe[4096] = {}, launcher[4096] = {}, recorder[4096] = {};
    if (readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, sizeof exe - 1) <= 0) return false;
    if (realpath(PLOVDEMO_LAUNCHER, launcher) == nullptr || realpath(PLOVDEMO_RECORDER_PROGRAM, recorder) == nullptr)
        return false;
    return std::string(exe) == launcher || std::string(exe) == recorder;
}

int32_t exitStatus(pid_t pid) {
    int raw = 0;
    if (waitpid(pid, &raw, 0) != pid) return -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1000 - (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
}

const std::vector<std::string> kRun = {"plovdemo-capture", "--quiet", "--seconds", "3600", "--wav", "s.wav",
                                       "--frame-hashes", "h.txt"};

// A stop signal that comes before the recorder's handlers are set: waiting
// in the mask the launcher was started with, or sent once the launcher holds
// it back while the recorder loads. Each run ends as a later signal ends it:
// 128 + the signal, the one line, every output whole under its name.
TEST(CapStart, SignalBeforeTheHandlersStopsTheRun) {
    struct Case { int signal; const char *name; bool pending; };
    const Case kCases[] = {
        {SIGTERM, "SIGTERM", true}, {SIGINT, "SIGINT", true}, {SIGHUP, "SIGHUP", true},
        {SIGTERM, "SIGTERM", false}, {SIGINT, "SIGINT", false}, {SIGHUP, "SIGHUP", false},
    };
    int32_t whileLoading = 0;  // runs whose signal came before the recorder caught it
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string(c.name) + (c.pending ? " pending at the start" : " while the recorder loads"));
        const std::string dir = RECORD_tempName("capstart");
        ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
        const std::string errors = dir + "/errors.txt";
        const pid_t child = startLauncher(kRun, dir, errors, c.pending ? c.signal : 0);
        ASSERT_GT(child, 0);
        bool early = c.pending;
        if (!c.pending) {
            // Sent as soon as the signal is held back and not yet caught: the
            // launcher has blocked it, the recorder has not taken it over.
            // Before the exec the mask is the test's, which a runner may
            // start with the signal held: the fork is not yet ours to signal.
            const uint64_t bit = uint64_t{1} << (c.signal - 1);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            bool held = false, caught = false;
            while (!held && !caught && std::chrono::steady_clock::now() < end) {
                if (!runsOurPrograms(child)) continue;
                caught = (statusBits(child, "SigCgt:") & bit) != 0;
                held = !caught && (statusBits(child, "SigBlk:") & bit) != 0;
            }
            EXPECT_TRUE(held || caught) << "the launcher never held the signal back";
            kill(child, c.signal);
            // Not caught even after it was sent: it came before the handlers.
            early = held && (statusBits(child, "SigCgt:") & bit) == 0;
            whileLoading += early;
        }
        EXPECT_EQ(exitStatus(child), 128 + c.signal);
        const std::string said = RECORD_readAll(errors);
        EXPECT_EQ(RECORD_lines(said), 1) << said;
        const std::string line = std::string("plovdemo-capture: stopped by ") + c.name + " at frame " + (early ? "1," : "");
        EXPECT_EQ(said.rfind(line, 0), 0u) << said;
        EXPECT_EQ(RECORD_readAll(dir + "/s.wav").substr(0, 4), "RIFF");
        const int32_t hashes = RECORD_lines(RECORD_readAll(dir + "/h.txt"));
        if (early) {
            EXPECT_EQ(hashes, 2);  // the first frame's hash, then the sound's
        }
        EXPECT_GE(hashes, 2);
        EXPECT_EQ(RECORD_temporaries(dir), 0);
        RECORD_removeFolder(dir);
    }
    // The recorder loads for milliseconds, a signal's round trip takes
    // microseconds: at least one signal came before its handlers.
    EXPECT_GE(whileLoading, 1);
}

// argv[0] and every argument reach the recorder as they came; the recorder
// runs in the launcher's own process (its parent waits for the pid it
// started), found beside the launcher.
TEST(CapStart, RecorderTakesTheArgumentsAsTheyCame) {
    const std::string dir = RECORD_tempName("capargs");
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    const std::vector<std::string> args = {"a name of the caller's own", "--quiet", "--seconds", "3600",
                                           "--frame-hashes", "with space.txt"};
    const pid_t child = startLauncher(args, dir, dir + "/errors.txt", 0);
    ASSERT_GT(child, 0);
    const uint64_t bit = uint64_t{1} << (SIGTERM - 1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((statusBits(child, "SigCgt:") & bit) == 0 && std::chrono::steady_clock::now() < end) {
    }
    std::string want;
    for (const std::string &arg : args) want += arg + '\0';
    EXPECT_EQ(RECORD_readAll("/proc/" + std::to_string(child) + "/cmdline"), want);
    char exe[4096] = {}, recorder[4096] = {};
    EXPECT_GT(readlink(("/proc/" + std::to_string(child) + "/exe").c_str(), exe, sizeof exe - 1), 0);
    EXPECT_NE(realpath(PLOVDEMO_RECORDER_PROGRAM, recorder), nullptr);
    EXPECT_STREQ(exe, recorder);
    kill(child, SIGTERM);
    EXPECT_EQ(exitStatus(child), 143);
    EXPECT_TRUE(RECORD_exists(dir + "/with space.txt"));
    RECORD_removeFolder(dir);
}

// A launcher whose recorder is not beside it, or cannot run: one line that
// names the recorder's path and why, and the shell's status for it.
TEST(CapStart, MissingRecorderIsOneLine) {
    const std::string dir = RECORD_tempName("capmissing");
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    ASSERT_EQ(mkdir((dir + "/bin").c_str(), 0777), 0);
    const std::string launcher = dir + "/bin/plovdemo-capture";
    ASSERT_EQ(std::system(("cp '" PLOVDEMO_LAUNCHER "' '" + launcher + "'").c_str()), 0);
    char recorder[4096];
    ASSERT_TRUE(CAPSTART_besideSelf(launcher.c_str(), CAPSTART_RECORDER, recorder, sizeof recorder));
    struct Case { const char *what; bool there; int32_t status; const char *why; };
    const Case kCases[] = {
        {"not there", false, 127, "No such file or directory"},
        {"not executable", true, 126, "Permission denied"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.there) {
            ASSERT_EQ(std::system(("mkdir -p \"$(dirname '" + std::string(recorder) + "')\" && touch '" + recorder +
                                   "'").c_str()), 0);
        }
        const std::string command = "'" + launcher + "' --version > '" + dir + "/out.txt' 2> '" + dir + "/err.txt'";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status);
        EXPECT_EQ(RECORD_readAll(dir + "/out.txt"), "");
        EXPECT_EQ(RECORD_readAll(dir + "/err.txt"),
                  std::string("plovdemo-capture: cannot run the recorder ") + recorder + ": " + c.why + "\n");
    }
    RECORD_removeFolder(dir);
}

}  // namespace
