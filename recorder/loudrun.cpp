// loudrun.cpp -- the forked measuring runs and the search for the gain.
#include "recorder/loudrun.h"

#include <unistd.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sound/loudness.h"

namespace {

#ifndef _WIN32
// Nothing is open yet that would need removing.
[[noreturn]] void fail(const char *why) {
    std::fprintf(stderr, "plovdemo-capture: cannot measure the loudness: %s\n", why);
    std::exit(1);
}

// Forks the run with a meter at gainDb: true in the child, false in the
// parent once it has read what the child measured.
bool measure(double gainDb, RECOUT_ASK *ask, bool *quiet, LOUDRUN *run, double *lufs, double *peak) {
    // One pipe serves one run: LOUDRUN_report in the child writes a single line into it, and the
    // parent reads until the end of the pipe.
    int fds[2];
    if (pipe(fds) != 0) fail("no pipe");
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) fail("no process");
    if (pid == 0) {
        close(fds[0]);
        // With every name cleared the child opens no output, but its sound still passes the
        // limiter at gainDb and then the meter.
        RECOUT_none(ask);
        ask->gainGiven = false;
        ask->limitGiven = true;
        ask->limitDb = gainDb;
        *quiet = true;
        run->fd = fds[1];
        run->meter = LOUDNESS_new(ask->sampleRate);
        // In the child this exit becomes a status of 1, which the parent passes on below.
        if (!run->meter) fail("out of memory");
        return true;
    }
    // The parent's own copy of the write end must go, or read would never see the end of the pipe
    // after the child exits.
    close(fds[1]);
    std::string text;
    char buffer[128];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) text.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    close(fds[0]);
    int status = 0;
    // A signal handled here can interrupt the wait, so it is retried until the child is reaped.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A measuring run that a signal or an error ended ends this one alike.
    if (WIFSIGNALED(status)) std::_Exit(128 + WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    if (std::sscanf(text.c_str(), "%lf %lf", lufs, peak) != 2) fail("the measuring run said nothing");
    return false;
}
#endif

}  // namespace

bool LOUDRUN_choose(double target, RECOUT_ASK *ask, bool *quiet, LOUDRUN *run) {
    *run = LOUDRUN{-1, nullptr};
#ifdef _WIN32
    (void)target, (void)ask, (void)quiet;  // refused with the options: no fork
    return false;
#else
    double lufs = 0.0, peak = 0.0;
    // True means this is the child, which must leave at once and go on as an ordinary run; only
    // the parent gets past these lines.
    if (measure(0.0, ask, quiet, run, &lufs, &peak)) return true;
    const double ownLufs = lufs, ownPeak = peak;
    double gain = 0.0;
    if (std::isfinite(lufs)) {
        gain = std::clamp(target - lufs, -60.0, 60.0);
        for (int pass = 0; pass < 4; ++pass) {
            if (measure(gain, ask, quiet, run, &lufs, &peak)) return true;
            if (std::fabs(target - lufs) < 0.05) break;
            // The limiter takes back some of the gain, so the remaining error is added. For a
            // target of -16 and a run of -20 the first gain is 4; if that measures -16.5, the next
            // is 4.5.
            gain = std::clamp(gain + target - lufs, -60.0, 60.0);
        }
    }
    ask->limitGiven = true;
    ask->limitDb = gain;
    if (!std::isfinite(ownLufs))
        std::fprintf(stderr, "plovdemo-capture: --loudness %.1f: the run is silent, so no gain was applied\n", target);
    else
        std::fprintf(stderr, "plovdemo-capture: --loudness %.1f: applied %+.2f dB through a %.0f dBTP limiter (the run"
                             " measured %.1f LUFS, true peak %.1f dBTP; now %.1f LUFS, true peak %.1f dBTP)\n",
                     target, gain, RECOUT_ceilingDb, ownLufs, ownPeak, lufs, peak);
    return false;
#endif
}

void LOUDRUN_report(LOUDRUN *run) {
    if (run->fd < 0) return;
    char line[96];
    // 17 significant digits carry a double through text unchanged, and sscanf in measure reads
    // back an infinity too.
    const int n = std::snprintf(line, sizeof line, "%.17g %.17g\n", LOUDNESS_integrated(run->meter),
                                LOUDNESS_truePeak(run->meter));
    if (write(run->fd, line, static_cast<size_t>(n)) != n) std::_Exit(1);
    close(run->fd);
    run->fd = -1;
    LOUDNESS_delete(&run->meter);
}
