// record.cpp -- the recorder tests' show run and command runner.
#include "tests/recorder/record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/headless.h"
#include "platform/host.h"
#include "tests/demo-show/showrun.h"

namespace {

int64_t stopAt = 0;
int64_t skipAt = 0;
bool    skipped = false;

// In the child: the time of every present, the stop and the space exactly
// where the recorder puts them.
void probe(int32_t frame, const uint8_t *) {
    const int64_t now = HEADLESS_now();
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
    if (!run.complete || run.values.size() != run.frameHashes.size()) return show;
    show.hashes = run.frameHashes;
    show.millis = run.values;
    return show;
}

int32_t RECORD_skipFrame(const RECORD_SHOW &show) {
    for (size_t i = 0; i < show.millis.size(); ++i)
        if (show.millis[i] >= RECORD_kSkipMillis) return static_cast<int32_t>(i + 1);
    return 0;
}

std::string RECORD_scriptOptions() {
    return "--seconds " + std::to_string(RECORD_kSeconds) + " --keys @" + std::to_string(RECORD_kSkipMillis / 1000) +
           ":SPACE";
}

int64_t RECORD_samplesAt(int64_t millis) { return millis * 44100 / 1000; }

std::string RECORD_tempName(const std::string &name) {
    return testing::TempDir() + "plovdemo-record-" + std::to_string(getpid()) + "-" + name;
}

bool RECORD_exists(const std::string &path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0;
}

int32_t RECORD_capture(const std::string &options) {
    const std::string command = std::string(PLOVDEMO_CAPTURE) + " --quiet " + options + " > /dev/null 2>&1";
    return statusOf(std::system(command.c_str()));
}

int32_t RECORD_captureLimited(const std::string &options, int32_t kib) {
    // Ignoring SIGXFSZ turns the limit into write errors (EFBIG) the recorder sees.
    const std::string command = "trap '' XFSZ; ulimit -f " + std::to_string(kib * 2) + "; exec " +
                                std::string(PLOVDEMO_CAPTURE) + " --quiet " + options + " > /dev/null 2>&1";
    return statusOf(std::system(command.c_str()));
}
