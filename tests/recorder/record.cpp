// record.cpp -- the recorder tests' show run and command runner.
#include "tests/recorder/record.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/headless.h"
#include "platform/host.h"
#include "recorder/recpath.h"
#include "tests/demo-show/showrun.h"

namespace {

// Runs the show through its harness, and the recorder as a shell command, so that tests can
// compare what the two report. The command runners share one path: output goes to files named by
// RECORD_tempName, RECORD_readAll fetches it, and statusOf reduces the wait status to an exit
// status or -1. The stopping runners fork a shell themselves, because they need the process id to
// signal. These variables carry the script from RECORD_runShow to probe, so they must be set
// before SHOWRUN_run.
int64_t stopAt = 0;
int64_t skipAt = 0;
// Latches at the first present at or after skipAt, or every later present would add another space.
// RECORD_runShow does not reset it: it counts on probe setting only the child's copy.
bool    skipped = false;

// In the child: the time of every present, the stop and the space exactly
// where the recorder puts them.
void probe(int32_t frame, const uint8_t *) {
    const int64_t now = HEADLESS_now();
    // Comes before the stop check, so that the present that reaches stopAt reports its time too;
    // RECORD_runShow needs one value for each hash.
    SHOWRUN_emit(now);
    if (now >= stopAt) SHOWRUN_stop();
    if (!skipped && now >= skipAt) {
        skipped = true;
        HEADLESS_addKey(frame, HOST_KEY_SPACE);
    }
}

int32_t statusOf(int raw) { return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

}  // namespace

RECORD_SHOW RECORD_runShow(int64_t stopMillis, int64_t skipMillis) {
    stopAt = stopMillis;
    skipAt = skipMillis;
    SHOWRUN_OPTIONS options;
    options.hashFrames = true;
    options.probe = probe;
    const SHOWRUN_RESULT run = SHOWRUN_run(options);
    RECORD_SHOW show;
    // An incomplete run, or one whose counts differ, gives an empty show, so hashes[i] and
    // millis[i] always belong to the same present.
    if (!run.complete || run.values.size() != run.frameHashes.size()) return show;
    show.hashes = run.frameHashes;
    show.millis = run.values;
    return show;
}

// Frames count from 1, hence i + 1, and 0 means no present came that late. It looks for
// RECORD_kSkipMillis, so the show must have been run with that same skip time.
int32_t RECORD_skipFrame(const RECORD_SHOW &show) {
    for (size_t i = 0; i < show.millis.size(); ++i)
        if (show.millis[i] >= RECORD_kSkipMillis) return static_cast<int32_t>(i + 1);
    return 0;
}

// Gives "--seconds 20 --keys @12:SPACE". The division drops any fraction, so the skip time must
// stay a whole number of seconds.
std::string RECORD_scriptOptions() {
    return "--seconds " + std::to_string(RECORD_kSeconds) + " --keys @" + std::to_string(RECORD_kSkipMillis / 1000) +
           ":SPACE";
}

// Multiplies before dividing to lose only the last fraction: 10 ms is 441 samples, 1 ms is 44.
int64_t RECORD_samplesAt(int64_t millis) { return millis * 44100 / 1000; }

std::string RECORD_tempName(const std::string &name) {
    return testing::TempDir() + "plovdemo-record-" + std::to_string(getpid()) + "-" + name;
}

bool RECORD_exists(const std::string &path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0;
}

// The options go to the shell as they are, which splits them into words; a value with a space
// needs its own quotes.
int32_t RECORD_capture(const std::string &options) {
    const std::string command = std::string(PLOVDEMO_CAPTURE) + " --quiet " + options + " > /dev/null 2>&1";
    return statusOf(std::system(command.c_str()));
}

int32_t RECORD_captureLimited(const std::string &options, int32_t kib, std::string *errors) {
    // Ignoring SIGXFSZ turns the limit into write errors (EFBIG) the recorder sees.
    const std::string errFile = RECORD_tempName("limited.txt");
    // A POSIX shell's ulimit -f counts blocks of 512 bytes, so 200 KiB is 400. Both the ignored
    // signal and the limit survive the exec.
    const std::string command = "trap '' XFSZ; ulimit -f " + std::to_string(kib * 2) + "; exec " +
                                std::string(PLOVDEMO_CAPTURE) + " --quiet " + options + " > /dev/null 2> " + errFile;
    const int32_t status = statusOf(std::system(command.c_str()));
    if (errors) *errors = RECORD_readAll(errFile);
    std::remove(errFile.c_str());
    return status;
}

std::string RECORD_readAll(const std::string &path) {
    std::string text;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return text;
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
}

int32_t RECORD_lines(const std::string &text) {
    int32_t lines = 0;
    // "a\nb" counts 1 at 0, moves to 2 and counts 2; "a\n" moves to its end and stays at 1.
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        ++lines;
        // Without this break, npos + 1 would wrap to 0 and the count would start over without end.
        if (text.find('\n', at) == std::string::npos) break;
    }
    return lines;
}

int32_t RECORD_captureOutput(const std::string &options, const std::string &folder, std::string *out,
                             std::string *errors) {
    const std::string outFile = RECORD_tempName("stdout.txt"), errFile = RECORD_tempName("stderr.txt");
    // The redirections open after the cd, so the temporary names and the recorder's path must not
    // be relative. The && keeps the recorder from running elsewhere when the folder is missing.
    const std::string command = "cd '" + folder + "' && " + std::string(PLOVDEMO_CAPTURE) + " --quiet " + options +
                                " > " + outFile + " 2> " + errFile;
    const int32_t status = statusOf(std::system(command.c_str()));
    *out = RECORD_readAll(outFile);
    *errors = RECORD_readAll(errFile);
    std::remove(outFile.c_str());
    std::remove(errFile.c_str());
    return status;
}

int32_t RECORD_captureStopped(const std::string &options, const std::string &waitFor, int signal, int32_t afterMillis,
                              int32_t againMillis, std::string *errors) {
    const std::string errFile = RECORD_tempName("stopped.txt");
    // The exec puts the recorder in the shell's place, so the signals sent to the child's id reach
    // it and not a shell around it.
    const std::string command = "exec " + std::string(PLOVDEMO_CAPTURE) + " --quiet " + options + " > /dev/null 2> " + errFile;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
        // Leaves without the test program's exit handlers or a second flush of its copied buffers.
        _exit(127);
    }
    // A loaded machine may take a while to get going: wait for the run's
    // first traces rather than a fixed time.
    const bool anyTemporary = !waitFor.empty() && waitFor.back() == '/';
    const auto there = [&] { return anyTemporary ? RECORD_temporaries(waitFor) > 0 : RECORD_exists(waitFor); };
    // 6000 waits of 10 ms make the minute; after that the signal is sent all the same.
    for (int32_t i = 0; i < 6000 && !there(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMillis));
    kill(child, signal);
    if (againMillis >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(againMillis));
        kill(child, signal);
    }
    int raw = 0;
    if (waitpid(child, &raw, 0) != child) raw = -1;
    *errors = RECORD_readAll(errFile);
    std::remove(errFile.c_str());
    return statusOf(raw);
}

bool RECORD_isCharDevice(const std::string &path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

void RECORD_removeFolder(const std::string &folder) {
    EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
}

// A folder that is not there yet counts as 0, so it can be polled before the recorder creates it.
int32_t RECORD_temporaries(const std::string &folder) {
    int32_t parts = 0;
    DIR *dir = opendir(folder.c_str());
    if (!dir) return 0;
    while (const dirent *entry = readdir(dir)) parts += RECPATH_isTempName(entry->d_name);
    closedir(dir);
    return parts;
}

int64_t RECORD_temporaryBytes(const std::string &folder) {
    int64_t bytes = 0;
    DIR *dir = opendir(folder.c_str());
    if (!dir) return 0;
    struct stat info{};
    // A temporary may be renamed or removed between the listing and its stat; it then adds
    // nothing.
    while (const dirent *entry = readdir(dir))
        if (RECPATH_isTempName(entry->d_name) && stat((folder + "/" + entry->d_name).c_str(), &info) == 0)
            bytes += info.st_size;
    closedir(dir);
    return bytes;
}

namespace {

// Whether the process catches `signal` yet (its handlers are set).
bool catches(pid_t pid, int signal) {
    // The line holds a hexadecimal mask with signal n at bit n - 1: SIGINT (2) is 0x2, SIGTERM
    // (15) is 0x4000. A process that is gone has no such file, which reads as false.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 7, "SigCgt:") == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Polls `test` every few milliseconds for at most `seconds`.
bool waitUntil(const std::function<bool()> &test, int32_t seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!test()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace

RECORD_STOPPED RECORD_stop(const std::string &options, const std::string &folder,
                           const std::function<bool(pid_t)> &ready, int signal, int32_t how) {
    RECORD_STOPPED stopped{-1, 0.0, ""};
    const std::string errFile = RECORD_tempName("stop-errors.txt");
    const std::string command = "cd '" + folder + "' && exec " + std::string(PLOVDEMO_CAPTURE) + " --quiet " + options +
                                " > /dev/null 2> " + errFile;
    sigset_t held, before;
    sigemptyset(&held);
    sigaddset(&held, signal);
    // Blocked before the fork because the child inherits the mask; otherwise its signal to itself
    // could end it before the exec.
    if (how == RECORD_AT_START) pthread_sigmask(SIG_BLOCK, &held, &before);
    auto sent = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // The shell keeps the mask, and the signal stays pending through exec.
        if (how == RECORD_AT_START) kill(getpid(), signal);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    // Comes before the check for a failed fork, so the test process gets its own mask back either
    // way.
    if (how == RECORD_AT_START) pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (child < 0) return stopped;
    if (how != RECORD_AT_START) {
        // The handlers come first: a signal sent before they are set would take its default
        // action, and the status would be -1.
        const bool set = waitUntil([&] { return catches(child, signal); }, 60) &&
                         (!ready || waitUntil([&] { return ready(child); }, 60));
        EXPECT_TRUE(set) << "the recorder did not get ready: " << options;
        if (how == RECORD_TWICE) {
            // Stopped, both signals wait, and come one right after the other.
            int raw = 0;
            kill(child, SIGSTOP);
            // Waits until the child has really stopped, so that it cannot act on the first signal
            // before the second is sent.
            waitpid(child, &raw, WUNTRACED);
            kill(child, signal);
            // A different signal, since a second one of the same kind would merge with the one
            // already pending.
            kill(child, signal == SIGINT ? SIGTERM : SIGINT);
            sent = std::chrono::steady_clock::now();
            kill(child, SIGCONT);
        } else {
            sent = std::chrono::steady_clock::now();
            kill(child, signal);
        }
    }
    int raw = 0;
    // Polls without blocking so that a recorder that hangs cannot hang the test; the 2 ms steps
    // may add a little to the time measured.
    const bool ended = waitUntil([&] { return waitpid(child, &raw, WNOHANG) == child; }, 60);
    stopped.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    if (!ended) {
        // The status stays -1 here, and the second wait reaps the killed child.
        kill(child, SIGKILL);
        waitpid(child, &raw, 0);
    } else {
        stopped.status = statusOf(raw);
    }
    stopped.errors = RECORD_readAll(errFile);
    std::remove(errFile.c_str());
    return stopped;
}

RECORD_STOP_POINT RECORD_stopPoint(const std::string &errors, const char *signal) {
    RECORD_STOP_POINT at{0, 0};
    long long seconds = 0, millis = 0;
    const std::string format = std::string("plovdemo-capture: stopped by ") + signal + " at frame %d, %lld.%lld s virtual";
    // Three matches mean frame, seconds and milliseconds were all read: "7.050" gives 7 and 50, so
    // 7050. The line must open the text, and its fraction must have three digits, as "7.5" would
    // give 7005.
    if (std::sscanf(errors.c_str(), format.c_str(), &at.frame, &seconds, &millis) == 3) at.millis = seconds * 1000 + millis;
    return at;
}
