// A recording stopped by a signal keeps what it recorded: every output under
// its final name, whole, up to the frame the one line names; a second signal
// ends it at once and leaves no temporary. Paths are checked before the run:
// odd names, folders, one file for two outputs, devices, FIFOs and standard
// output.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "recorder/recpath.h"
#include "tests/recorder/record.h"
#include "tests/support/wav.h"

namespace {

// WAV, PNG frames and hashes stopped part-way by SIGINT, SIGTERM and SIGHUP:
// the status says which, the line says where, and each file holds the run up
// to that present.
TEST(Stop, SignalKeepsTheWavFramesAndHashesRecordedSoFar) {
    struct Case { int signal; const char *name; int32_t status; };
    const Case kCases[] = {{SIGINT, "SIGINT", 130}, {SIGTERM, "SIGTERM", 143}, {SIGHUP, "SIGHUP", 129}};
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string dir = RECORD_tempName("stopped");
        mkdir(dir.c_str(), 0777);
        std::string errors;
        const int32_t status = RECORD_captureStopped("--seconds 3600 --wav " + dir + "/s.wav --frame-hashes " + dir +
                                                     "/h.txt --png-dir " + dir + "/png --every 50",
                                                     dir + "/png/frame-000100.png", c.signal, 200, -1, &errors);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(RECORD_lines(errors), 1) << errors;
        const RECORD_STOP_POINT at = RECORD_stopPoint(errors, c.name);
        ASSERT_GE(at.frame, 100) << errors;
        const WavFile wav = readWav(dir + "/s.wav");
        EXPECT_TRUE(wav.valid);
        EXPECT_EQ(static_cast<int64_t>(wav.samples.size()), RECORD_samplesAt(at.millis));  // the header is true
        const std::string hashes = RECORD_readAll(dir + "/h.txt");
        EXPECT_EQ(RECORD_lines(hashes), at.frame + 1);  // a line per frame, then the sound's
        EXPECT_NE(hashes.find("\nsound " + std::to_string(wav.samples.size()) + " "), std::string::npos);
        char last[40];
        std::snprintf(last, sizeof last, "/png/frame-%06d.png", static_cast<int>(at.frame / 50 * 50));
        EXPECT_TRUE(RECORD_exists(dir + last));
        EXPECT_EQ(RECORD_temporaries(dir) + RECORD_temporaries(dir + "/png"), 0);
        RECORD_removeFolder(dir);
    }
}

// One signal ends the run from any state, within the stop's grace: paused,
// blocked on a FIFO with no reader or one that stopped reading, writing to a
// slow reader, or before the handlers were set. An output that cannot take
// the rest is the one line's failure; the others hold the run.
TEST(Stop, OneSignalEndsEveryStateAtOnce) {
    const std::string dir = RECORD_tempName("states");
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    ASSERT_EQ(mkfifo((dir + "/fifo.wav").c_str(), 0666), 0);
#ifdef PLOVDEMO_VIDEO
    ASSERT_EQ(mkfifo((dir + "/fifo.mkv").c_str(), 0666), 0);
#endif
    enum Reader { kNone, kStalled, kSlow };
    struct Case {
        const char *what;
        std::string options;
        int32_t how;      // RECORD_HOW
        Reader reader;    // of the FIFO the options name, if any
        std::string fifo;
        std::string waitFor;  // a file there before the stop; "" for none
        const char *line;     // a piece of the one line
    };
    const std::vector<Case> kCases = {
        {"paused by a key", "--seconds 400000 --keys 100:P --frame-hashes h.txt --png-dir png --frame-list 100",
         RECORD_ONCE, kNone, "", "png/frame-000100.png", "every output holds the run"},
        {"FIFO without a reader", "--seconds 3600 --wav fifo.wav --frame-hashes h.txt", RECORD_ONCE, kNone, "", "",
         "cannot create fifo.wav"},
        {"reader that stopped reading", "--seconds 3600 --wav fifo.wav --frame-hashes h.txt", RECORD_ONCE, kStalled,
         "fifo.wav", "", "cannot write fifo.wav"},
        {"slow reader", "--seconds 3600 --wav fifo.wav --frame-hashes h.txt", RECORD_ONCE, kSlow, "fifo.wav", "",
         "every output holds the run"},
        {"pending at start", "--seconds 3600 --wav s.wav --frame-hashes h.txt", RECORD_AT_START, kNone, "", "",
         "every output holds the run"},
#ifdef PLOVDEMO_VIDEO
        {"video to a reader that stopped reading", "--seconds 3600 --video fifo.mkv --frame-hashes h.txt", RECORD_ONCE,
         kStalled, "fifo.mkv", "", "cannot write fifo.mkv"},
#endif
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        std::remove((dir + "/h.txt").c_str());
        // The reader: opens the FIFO, then never reads, or reads a little at a time.
        std::atomic<int> readFd{-1};
        std::atomic<int64_t> streamed{0};
        std::atomic<bool> done{false};
        std::thread reader;
        if (c.reader != kNone)
            reader = std::thread([&] {
                const int fd = open((dir + "/" + c.fifo).c_str(), O_RDONLY);
                readFd.store(fd);
                if (fd < 0) return;
                char buffer[4096];
                ssize_t n = 0;
                if (c.reader == kSlow)
                    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
                        streamed += n;
                        std::this_thread::sleep_for(std::chrono::microseconds(500));
                    }
                else
                    while (!done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            });
        // Ready: the FIFO is full (its writer waits), or the stream goes, or the file is there.
        const auto ready = [&](pid_t) {
            if (!c.waitFor.empty()) return RECORD_exists(dir + "/" + c.waitFor);
            const int fd = readFd.load();
            if (c.reader == kSlow) return streamed.load() > 200000;
            // The hashes' temporary is there once the outputs open, after the
            // handlers are set: under an emulator, which catches every signal
            // itself from its start, the signal's mask says nothing of them.
            if (c.reader == kNone) return RECORD_temporaries(dir) > 0;
            if (c.reader != kStalled) return true;
            int queued = 0;
            // Full up to less than one atomic write: the writer waits.
            return fd >= 0 && ioctl(fd, FIONREAD, &queued) == 0 && queued > fcntl(fd, F_GETPIPE_SZ) - PIPE_BUF;
        };
        const RECORD_STOPPED stop = RECORD_stop(c.options, dir, ready, SIGTERM, c.how);
        std::printf("[ stop     ] %s: status %d after %.3f s\n", c.what, static_cast<int>(stop.status), stop.seconds);
        EXPECT_EQ(stop.status, 143);
        EXPECT_EQ(RECORD_lines(stop.errors), 1) << stop.errors;
        EXPECT_NE(stop.errors.find(c.line), std::string::npos) << stop.errors;
        const RECORD_STOP_POINT at = RECORD_stopPoint(stop.errors, "SIGTERM");
        EXPECT_GE(at.frame, 1) << stop.errors;
        EXPECT_EQ(RECORD_lines(RECORD_readAll(dir + "/h.txt")), at.frame + 1);  // the other output is whole
        if (c.reader == kSlow) {
            reader.join();
            EXPECT_EQ(streamed.load(), 44 + 2 * RECORD_samplesAt(at.millis));  // every sample, to the stop
        } else if (reader.joinable()) {
            done.store(true);
            reader.join();
        }
        if (readFd.load() >= 0) close(readFd.load());
        if (c.how == RECORD_AT_START) {
            EXPECT_EQ(at.frame, 1);
            EXPECT_EQ(static_cast<int64_t>(readWav(dir + "/s.wav").samples.size()), RECORD_samplesAt(at.millis));
        }
        EXPECT_EQ(RECORD_temporaries(dir) + RECORD_temporaries(dir + "/png"), 0);
    }
    RECORD_removeFolder(dir);
}

// Two signals with no step of the run between them: it ends at once, with
// one line, whatever the PNG workers were doing, and no temporary stays.
TEST(Stop, SecondSignalEndsAtOnceWithoutTemporaries) {
    const int kFirst[] = {SIGTERM, SIGINT, SIGHUP};
    for (int first : kFirst) {
        SCOPED_TRACE(first);
        const std::string dir = RECORD_tempName("twice");
        ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
        const RECORD_STOPPED stop = RECORD_stop(
            "--seconds 3600 --wav s.wav --frame-hashes h.txt --png-dir png", dir,
            [&](pid_t) { return RECORD_exists(dir + "/png/frame-000060.png"); }, first, RECORD_TWICE);
        // Either signal may be handled first, on any thread.
        EXPECT_TRUE(stop.status == 128 + first || stop.status == 128 + (first == SIGINT ? SIGTERM : SIGINT))
            << stop.status;
        EXPECT_EQ(stop.errors, "plovdemo-capture: stopped at once by a second signal; the unfinished files are removed\n");
        // An output finished before the second signal landed stays, whole.
        EXPECT_EQ(RECORD_temporaries(dir) + RECORD_temporaries(dir + "/png"), 0);
        RECORD_removeFolder(dir);
    }
}

// Where each kind of target is written, and the temporaries a second signal
// removes: only those still held.
TEST(Paths, TargetsAndHeldTemporaries) {
    const std::string dir = RECORD_tempName("targets");
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0666), 0);
    struct Case { std::string name; int32_t where; };
    const Case kCases[] = {
        {"-", RECPATH_STDOUT},
        {"/dev/null", RECPATH_IN_PLACE},
        {"/dev/stdout", RECPATH_IN_PLACE},  // a link into /proc, whatever standard output is
        {dir + "/fifo", RECPATH_IN_PLACE},
        {dir + "/new.wav", RECPATH_FILE},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const RECPATH path = RECPATH_of(c.name);
        EXPECT_EQ(path.where, c.where);
        // A file's temporary: short and hidden, in the file's folder.
        EXPECT_EQ(RECPATH_isTempName(path.temp), c.where == RECPATH_FILE);
        if (c.where == RECPATH_FILE) {
            EXPECT_EQ(RECPATH_folderOf(path.temp), dir + "/");
        } else {
            EXPECT_EQ(path.temp, "");
        }
    }
    const std::string kept = dir + "/kept.part", removed = dir + "/removed.part";
    for (const std::string &name : {kept, removed}) std::fclose(std::fopen(name.c_str(), "w"));
    const int32_t a = RECPATH_hold(kept.c_str()), b = RECPATH_hold(removed.c_str());
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    RECPATH_made(a, -1);
    RECPATH_made(b, -1);
    RECPATH_release(a);
    // The removal ends every later hold (the process is ending): a child of
    // its own does it, as the second signal's handler would.
    const pid_t child = fork();
    if (child == 0) {
        RECPATH_removeHeld();
        _exit(0);
    }
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    RECPATH_release(b);
    EXPECT_TRUE(RECORD_exists(kept));
    EXPECT_FALSE(RECORD_exists(removed));
    RECORD_removeFolder(dir);
}

// Every name in a folder and its subfolders, for what a run left there.
std::vector<std::string> listing(const std::string &folder) {
    std::vector<std::string> names;
    FILE *list = popen(("cd '" + folder + "' && find . | sort").c_str(), "r");
    if (!list) return names;
    char line[4096];
    while (std::fgets(line, sizeof line, list)) names.push_back(line);
    pclose(list);
    return names;
}

// Names where one output would take another's file: refused before the run
// (status 2, one line, nothing written); spellings and links of one file
// included, and any frame --png-dir writes. Temporaries have a form of
// their own, so NAME.part is an ordinary name.
TEST(Paths, ClashesAreRefusedWithNothingWritten) {
    const std::string dir = RECORD_tempName("clashes");
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    ASSERT_EQ(mkdir((dir + "/pd").c_str(), 0777), 0);
    for (const char *name : {"/pd/frame-000003.png", "/pd/frame-000004.png", "/a.wav"})
        std::fclose(std::fopen((dir + name).c_str(), "w"));
    ASSERT_EQ(link((dir + "/pd/frame-000003.png").c_str(), (dir + "/hard.wav").c_str()), 0);
    ASSERT_EQ(symlink("pd/frame-000004.png", (dir + "/soft.txt").c_str()), 0);
    ASSERT_EQ(link((dir + "/a.wav").c_str(), (dir + "/b.txt").c_str()), 0);
    ASSERT_EQ(symlink("a.wav", (dir + "/c.txt").c_str()), 0);
    struct Case { std::string options; int32_t status; };
    const std::vector<Case> kCases = {
        {"--png-dir pd --wav pd/frame-000001.png", 2},
        {"--png-dir pd --wav ./pd/../pd/frame-000002.png", 2},           // another spelling of the folder
        {"--png-dir ./pd/ --frame-hashes pd/frame-000007.png", 2},
        {"--png-dir pd --frame-list 5 --wav pd/frame-000005.png", 2},
        {"--png-dir pd --wav hard.wav", 2},                               // a hard link to a frame
        {"--png-dir pd --frame-hashes soft.txt", 2},                      // a symbolic link to one
        {"--wav a.wav --frame-hashes b.txt", 2},                          // two names of one file
        {"--wav a.wav --frame-hashes c.txt", 2},
        {"--wav .plovdemo-1-1.part", 2},                                  // the temporaries' form
        {"--png-dir pd --frame-hashes pd/.plovdemo-77-2.part", 2},
        {"--wav " + std::string(251, 'w'), 0},                            // the longest name with ".wav.part" room
        {"--png-dir pd --every 2 --wav pd/frame-000001.png", 0},          // a frame the run does not write
        {"--png-dir pd --wav pd/frame-0000001.png", 0},                   // nor a name no frame has
        {"--wav x.wav --frame-hashes x.wav.part", 0},                     // an ordinary name now
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.options);
        const std::vector<std::string> before = listing(dir);
        std::string out, errors;
        EXPECT_EQ(RECORD_captureOutput("--frames 8 " + c.options, dir, &out, &errors), c.status);
        EXPECT_EQ(RECORD_lines(errors), c.status == 0 ? 0 : 1) << errors;
        if (c.status != 0) {
            EXPECT_EQ(listing(dir), before);
        }
        EXPECT_EQ(RECORD_temporaries(dir) + RECORD_temporaries(dir + "/pd"), 0);
    }
    // Each output of the last run holds its own kind.
    EXPECT_EQ(RECORD_readAll(dir + "/x.wav").substr(0, 4), "RIFF");
    EXPECT_EQ(RECORD_lines(RECORD_readAll(dir + "/x.wav.part")), 9);
    EXPECT_EQ(RECORD_readAll(dir + "/" + std::string(251, 'w')).substr(0, 4), "RIFF");
    RECORD_removeFolder(dir);
}

// Each odd path: its status, one line on standard error when refused, and
// what is on disk afterwards. Names are relative to a folder of the test's own.
TEST(Paths, OddPathsAreRefusedOrWrittenWhereTheyAre) {
    const std::string dir = RECORD_tempName("paths");
    mkdir(dir.c_str(), 0777);
    mkdir((dir + "/folder.wav").c_str(), 0777);
    // A device of the test's own, as /dev/null is; making one needs root.
    const bool device = mknod((dir + "/null.wav").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Case {
        std::string options;
        int32_t status;
        std::string exists;   // "" or a name there afterwards
        std::string missing;  // "" or a name not there afterwards
    };
    const std::vector<Case> kCases = {
        {"--frames 20 --wav same.txt --frame-hashes same.txt", 2, "", "same.txt"},
        {"--frames 20 --wav same.txt --frame-hashes ./same.txt", 2, "", "same.txt"},  // one file, two spellings
        {"--frames 20 --png-dir same --wav same", 2, "", "same"},
        {"--frames 20 --wav folder.wav", 2, "folder.wav", "folder.wav.part"},
        {"--frames 20 --wav ''", 2, "", ""},
        {"--frames 20 --video ''", 2, "", ""},
        {"--frames 20 --png-dir ''", 2, "", ""},
        {"--frames 20 --frame-hashes ''", 2, "", ""},
        {"--seconds 0 --video empty.mkv", 2, "", "empty.mkv"},  // a video needs a frame
        {"--frames 20 --wav /dev/null --frame-hashes /dev/null", 2, "", ""},
        {"--frames 20 --wav /dev/null", 0, "", "/dev/null.part"},
        {"--frames 20 --wav - --frame-hashes -", 2, "", ""},  // one standard output
        {"--frames 20 --wav - --frame-hashes /dev/stdout", 2, "", ""},
        {"--frames 20 --wav 12:30.wav", 0, "12:30.wav", "12:30.wav.part"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.options);
        std::string out, errors;
        EXPECT_EQ(RECORD_captureOutput(c.options, dir, &out, &errors), c.status);
        EXPECT_EQ(RECORD_lines(errors), c.status == 0 ? 0 : 1) << errors;
        EXPECT_TRUE(out.empty());  // "pipe:1.mkv" is a file, not standard output
        if (!c.exists.empty()) {
            EXPECT_TRUE(RECORD_exists(dir + "/" + c.exists));
        }
        if (!c.missing.empty()) {
            EXPECT_FALSE(RECORD_exists(c.missing[0] == '/' ? c.missing : dir + "/" + c.missing));
        }
    }
    EXPECT_TRUE(RECORD_isCharDevice("/dev/null"));

    if (device) {
        std::string out, errors;
        EXPECT_EQ(RECORD_captureOutput("--frames 20 --wav null.wav --frame-hashes h.txt", dir, &out, &errors), 0) << errors;
        EXPECT_TRUE(RECORD_isCharDevice(dir + "/null.wav"));
        EXPECT_FALSE(RECORD_exists(dir + "/null.wav.part"));
    }

    // A FIFO with a reader: the WAV streams through it, its header saying
    // "as long as the data goes".
    ASSERT_EQ(mkfifo((dir + "/pipe.wav").c_str(), 0666), 0);
    std::string streamed;
    std::thread reader([&] { streamed = RECORD_readAll(dir + "/pipe.wav"); });
    std::string out, errors;
    EXPECT_EQ(RECORD_captureOutput("--seconds 2 --wav pipe.wav", dir, &out, &errors), 0) << errors;
    reader.join();
    struct stat info{};
    EXPECT_TRUE(stat((dir + "/pipe.wav").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    ASSERT_GT(streamed.size(), 44u + 2u * 44100u * 2u - 100u);
    EXPECT_EQ(streamed.substr(0, 4), "RIFF");
    EXPECT_FALSE(RECORD_exists(dir + "/pipe.wav.part"));

    // /dev/stdout where standard output is a regular file: written in place,
    // never renamed over.
    EXPECT_EQ(RECORD_captureOutput("--frames 20 --frame-hashes /dev/stdout", dir, &out, &errors), 0) << errors;
    EXPECT_EQ(RECORD_lines(out), 21);
    EXPECT_FALSE(RECORD_exists("/dev/stdout.part"));

    // "-" is standard output, written as it goes: hashes, and a WAV.
    EXPECT_EQ(RECORD_captureOutput("--frames 20 --frame-hashes -", dir, &out, &errors), 0);
    EXPECT_EQ(RECORD_lines(out), 21);
    EXPECT_EQ(out.compare(0, 2, "1 "), 0);
    EXPECT_EQ(RECORD_captureOutput("--seconds 1 --wav -", dir, &out, &errors), 0);
    EXPECT_EQ(out.substr(0, 4), "RIFF");
    EXPECT_GE(out.size(), 44u + 2u * 44100u);  // to the first present at or after 1 s
    EXPECT_FALSE(RECORD_exists(dir + "/-"));
    RECORD_removeFolder(dir);
}

}  // namespace
