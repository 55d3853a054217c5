// capture.cpp -- plovdemo-capture: runs the show on the headless host for a
// fixed number of presented frames or virtual seconds, follows a key script,
// and records what it shows and plays through the outputs of recout.h: PNG
// frames, a WAV file, one video file with picture and sound, and hashes of
// both. Every output is checked before the run, written as the run goes under
// a temporary name (or in place: standard output, a device, a FIFO), and
// renamed when whole, also on the show's own exits (Escape, a closed window);
// the first write error ends the run with one line and status 1. SIGINT,
// SIGTERM and SIGHUP end the run at the next present or idle peek as the end
// of --seconds would (recstop.h: an output blocked on a FIFO gives up after
// a grace and fails alone), and a second one at once, without the
// temporaries.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo/plovdemo.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/windpy.h"
#include "platform/winmain.h"
#include "recorder/capopt.h"
#include "recorder/loudrun.h"
#include "recorder/recout.h"
#include "recorder/recpath.h"
#include "recorder/recstop.h"
#include "recorder/soundrec.h"

namespace {

constexpr int32_t kWavHeader = HOST_soundHeaderBytes;  // the show's sound image: header bytes, then 16-bit mono samples
constexpr int32_t kSize = WINDPY_clientSize;  // the presented bitmap is kSize x kSize
constexpr uint32_t kIdleMillis = 10;  // a real window's idle peek waits about this long

struct Capture {
    CAPOPT   asked;
    size_t   nextTimedKey = 0;    // asked.timedKeys sorted by time: the next to give

    // The run.
    uint32_t rawClock = 0;        // the host's 32-bit clock when last read
    int64_t  now = 0;             // the same clock counted in 64 bits
    int32_t  frames = 0;
    bool     finishing = false;
    int      stoppedBy = 0;       // the signal that ended the run, 0 when none did
    bool     keyGivenIdle = false;  // the last idle peek added a key by time

    RECOUT_SET outputs{};
    SOUNDREC *sound = nullptr;    // the sound timeline, when an output takes it
    LOUDRUN   measuring{-1, nullptr};  // --loudness: a run that measures the sound

    // Progress.
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastProgress;
    bool     terminal = false;
    bool     progressShown = false;
};

Capture &capture() {
    static Capture state;
    return state;
}

// `stopSaid` (1) once the run's last line is out. An int: GCC 12 does not
// promise a lock-free atomic bool on every machine (riscv64), and a signal
// handler reads it.
std::atomic<int> stopSaid{0};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

// The first stop signal is noted for the run to act on at its next present
// or peek, and wakes an output that waits on a FIFO; a second one removes
// the temporaries and ends the run at once.
extern "C" void onStopSignal(int stop) {
#ifdef _WIN32
    signal(stop, onStopSignal);  // Windows' C library resets a handler to the default as it calls it
#endif
    if (RECSTOP_note(stop)) return;
    RECPATH_removeHeld();
    if (stopSaid.load() == 0) {
        const char line[] = "plovdemo-capture: stopped at once by a second signal; the unfinished files are removed\n";
        const ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
        (void)written;  // nothing more can be done about it here
    }
    _exit(128 + RECSTOP_signal());
}

#ifdef _WIN32
// Windows' C library knows Ctrl-C and SIGTERM, and neither SIGHUP nor SIGPIPE.
const char *signalName(int stop) { return stop == SIGINT ? "SIGINT" : "SIGTERM"; }

void catchStopSignals() {
    RECSTOP_arm();
    for (int stop : {SIGINT, SIGTERM}) signal(stop, onStopSignal);
}
#else
const char *signalName(int stop) { return stop == SIGINT ? "SIGINT" : stop == SIGTERM ? "SIGTERM" : "SIGHUP"; }

void catchStopSignals() {
    RECSTOP_arm();
    struct sigaction action{};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int stop : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, stop);  // one handler at a time
    for (int stop : {SIGINT, SIGTERM, SIGHUP}) sigaction(stop, &action, nullptr);
    // A reader of standard output that goes away is a write error, with its line.
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
    // A stop signal that came while they were blocked (before this program
    // ran, by its parent's mask) is taken now, as one that comes later.
    sigset_t stops;
    sigemptyset(&stops);
    for (int stop : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, stop);
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

// The handlers are set before the libraries' own initialisers and main run:
// the dynamic loader alone comes before them, while plovdemo-capture's
// launcher (capstart.h) holds the stop signals back.
extern "C" void armEarly(int, char **, char **) { catchStopSignals(); }
__attribute__((section(".preinit_array"), used)) void (*const armAtStart)(int, char **, char **) = armEarly;
#endif

// Ends the run here when a stop signal came: the outputs are finished by
// finishOutputs, which std::exit runs.
void stopIfSignalled() {
    const int stop = RECSTOP_signal();
    if (stop == 0) return;
    capture().stoppedBy = stop;
    std::exit(128 + stop);
}

// The host's clock is 32-bit milliseconds and wraps after about 49 days; the
// recorder counts every step of it in 64 bits.
int64_t readClock() {
    Capture &c = capture();
    const uint32_t raw = HEADLESS_now();
    c.now += static_cast<uint32_t>(raw - c.rawClock);
    c.rawClock = raw;
    return c.now;
}

void clearProgress() {
    Capture &c = capture();
    if (c.progressShown && c.terminal) std::fputs("\r\033[K", stderr);
    c.progressShown = false;
}

// Removes every unfinished output and ends the run with status 1.
[[noreturn]] void failRun(const std::string &message) {
    Capture &c = capture();
    clearProgress();
    std::fprintf(stderr, "plovdemo-capture: %s\n", message.c_str());
    RECOUT_fail(&c.outputs);
    std::fflush(stderr);
    std::_Exit(1);
}

// The sound timeline's blocks go to every output that takes sound.
bool takeSamples(void *, const int16_t *samples, int32_t count) {
    std::string why;
    if (!RECOUT_samples(&capture().outputs, samples, count, &why)) failRun(why);
    return true;
}

void showProgress(bool force) {
    Capture &c = capture();
    if (c.asked.quiet) return;
    const auto now = std::chrono::steady_clock::now();
    const double sinceLast = std::chrono::duration<double>(now - c.lastProgress).count();
    if (!force && sinceLast < (c.terminal ? 0.25 : 5.0)) return;
    c.lastProgress = now;
    const double real = std::chrono::duration<double>(now - c.started).count();
    const double virtualSeconds = static_cast<double>(c.now) / 1000.0;
    const double speed = real > 0.0 ? virtualSeconds / real : 0.0;
    // What is left, measured in what the run stops on.
    const RECOUT_ASK &ask = c.asked.ask;
    double done = 0.0;
    char asked[48];
    if (ask.secondsGiven) {
        done = ask.millisLimit > 0 ? static_cast<double>(c.now) / static_cast<double>(ask.millisLimit) : 1.0;
        std::snprintf(asked, sizeof asked, " / %.1f", static_cast<double>(ask.millisLimit) / 1000.0);
    } else {
        done = static_cast<double>(c.frames) / static_cast<double>(c.asked.frameLimit);
        asked[0] = '\0';
    }
    done = std::min(done, 1.0);
    const double left = done > 0.0 ? real * (1.0 - done) / done : 0.0;
    char frames[48];
    if (ask.secondsGiven) std::snprintf(frames, sizeof frames, "%d", static_cast<int>(c.frames));
    else std::snprintf(frames, sizeof frames, "%d / %d", static_cast<int>(c.frames), static_cast<int>(c.asked.frameLimit));
    char line[200];
    std::snprintf(line, sizeof line, "plovdemo-capture: %.1f%s s virtual, %s frames, %.0fx real time, %.0f s left",
                  virtualSeconds, asked, frames, speed, left);
    if (c.terminal) std::fprintf(stderr, "\r%s\033[K", line);
    else std::fprintf(stderr, "%s\n", line);
    c.progressShown = true;
}

// Queues the keys by time that are due; true if there was one.
bool giveTimedKeys(int32_t frame, int64_t now) {
    Capture &c = capture();
    const std::vector<CAPOPT_KEY> &keys = c.asked.timedKeys;
    bool given = false;
    while (c.nextTimedKey < keys.size() && keys[c.nextTimedKey].when <= now) {
        HEADLESS_addKey(frame, keys[c.nextTimedKey++].code);
        given = true;
    }
    return given;
}

void onFrame(int32_t frame, const uint8_t *bits, int32_t width, int32_t height) {
    Capture &c = capture();
    const int64_t now = readClock();
    c.frames = frame;
    // The outputs were opened for the window's fixed size.
    if (width != kSize || height != kSize)
        failRun("the show presented a " + std::to_string(width) + "x" + std::to_string(height) + " frame");
    if (c.sound && !SOUNDREC_advance(c.sound, now)) failRun("cannot record the sound");
    std::string why;
    if (!RECOUT_frame(&c.outputs, frame, now, bits, &why)) failRun(why);
    showProgress(false);
    const bool done = c.asked.ask.secondsGiven ? now >= c.asked.ask.millisLimit : frame >= c.asked.frameLimit;
    if (done) std::exit(0);
    stopIfSignalled();
    giveTimedKeys(frame, now);
}

// The pause loop's peeks: time passes as beside a real window, whose idle peek
// waits about 10 ms for the next event, so the run can end by time and take
// its keys by time. Keys by frame wait for presents, which a paused show never
// makes: a --frames run with no key left by time would wait for ever, so it
// ends here.
void onIdle(uint32_t) {
    Capture &c = capture();
    HOST_sleep(kIdleMillis);
    const int64_t now = readClock();
    showProgress(false);
    const bool byTime = c.asked.ask.secondsGiven;
    if (byTime && now >= c.asked.ask.millisLimit) std::exit(0);
    stopIfSignalled();
    // The sound plays on through a pause: the outputs take it, and the video
    // its still picture, as the time passes.
    std::string why;
    if (c.sound && !SOUNDREC_advance(c.sound, now)) failRun("cannot record the sound");
    if (!RECOUT_idle(&c.outputs, now, &why)) failRun(why);
    // A key given at the last idle peek is acted on only after one more peek.
    const bool justGave = c.keyGivenIdle;
    c.keyGivenIdle = false;
    if (!byTime && !justGave && c.nextTimedKey >= c.asked.timedKeys.size()) {
        std::fprintf(stderr, "plovdemo-capture: the show is paused at frame %d with no key left by time to go on;"
                             " the run ends here\n", static_cast<int>(c.frames));
        std::exit(0);
    }
    c.keyGivenIdle = giveTimedKeys(c.frames, now);
}

// The image is valid only until the next stop: the timeline copies it.
void onSound(uint32_t, const uint8_t *image, int32_t bytes, bool loop) {
    Capture &c = capture();
    if (!c.sound) return;
    const int64_t now = readClock();
    const bool ok = image ? SOUNDREC_start(c.sound, now, image + kWavHeader,
                                           bytes > kWavHeader ? (bytes - kWavHeader) / 2 : 0, loop)
                          : SOUNDREC_stop(c.sound, now);
    if (!ok) failRun("cannot record the sound");
}

// Also runs on the show's own exits, whose status 0 must not hide a lost output.
void finishOutputs() {
    Capture &c = capture();
    if (c.finishing) return;
    c.finishing = true;
    const int64_t now = readClock();
    const bool cut = c.stoppedBy != 0;
    const int64_t sample = SOUNDREC_sampleAt(c.sound, now);
    if (c.sound && !SOUNDREC_advanceTo(c.sound, cut ? RECOUT_cutSample(&c.outputs, now, sample) : sample))
        failRun("cannot record the sound");
    std::string why;
    if (!RECOUT_finish(&c.outputs, now, cut, &why)) failRun(why);
    SOUNDREC_delete(&c.sound);
    if (c.progressShown) {
        showProgress(true);
        if (c.terminal) std::fputc('\n', stderr);
    }
    stopSaid.store(1);
    const std::string &lost = c.outputs.lost;
    if (cut)
        std::fprintf(stderr, "plovdemo-capture: stopped by %s at frame %d, %lld.%03lld s virtual; %s%s holds the run"
                             " until there\n", signalName(c.stoppedBy), static_cast<int>(c.frames),
                     static_cast<long long>(now / 1000), static_cast<long long>(now % 1000), lost.c_str(),
                     lost.empty() ? "every output" : "; every other output");
    const std::string gain = RECOUT_gainLine(&c.outputs);
    if (!gain.empty()) std::fprintf(stderr, "plovdemo-capture: %s\n", gain.c_str());
    LOUDRUN_report(&c.measuring);
}

}  // namespace

int main(int argc, char **argv) {
#ifdef _WIN32
    catchStopSignals();
#endif
    HEADLESS_reset();
    Capture &c = capture();
    CAPOPT_parse(argc, argv, &c.asked);
    RECOUT_ASK &ask = c.asked.ask;
    ask.width = ask.height = kSize;
    ask.sampleRate = HOST_soundRate;
    for (const CAPOPT_KEY &key : c.asked.frameKeys) HEADLESS_addKey(static_cast<int32_t>(key.when), key.code);
    for (const CAPOPT_POINTER &p : c.asked.pointer) HEADLESS_addPointer(p.frame, p.x, p.y);
    for (int32_t frame : c.asked.closes) HEADLESS_addClose(frame);
    std::vector<CAPOPT_KEY> &timed = c.asked.timedKeys;
    std::stable_sort(timed.begin(), timed.end(), [](const CAPOPT_KEY &a, const CAPOPT_KEY &b) { return a.when < b.when; });
    while (c.nextTimedKey < timed.size() && timed[c.nextTimedKey].when <= 0)
        HEADLESS_addKey(0, timed[c.nextTimedKey++].code);

    if (c.asked.loudnessGiven) LOUDRUN_choose(c.asked.loudnessLufs, &ask, &c.asked.quiet, &c.measuring);
    c.terminal = isatty(STDERR_FILENO) != 0;
    c.started = c.lastProgress = std::chrono::steady_clock::now();
    std::string why;
    if (!RECOUT_open(&c.outputs, ask, &why)) failRun(why);
    c.outputs.meter = c.measuring.meter;
    c.outputs.takesSamples = c.outputs.takesSamples || c.measuring.meter != nullptr;
    if (c.outputs.takesSamples) {
        c.sound = SOUNDREC_new(ask.sampleRate, takeSamples, nullptr);
        if (!c.sound) failRun("out of memory");
    }
    HEADLESS_setFrameHook(onFrame);
    HEADLESS_setSoundHook(onSound);
    HEADLESS_setIdleHook(onIdle);
    std::atexit(finishOutputs);
    if (c.asked.firstScene != 0) PLOVDEMO_setFirstScene(c.asked.firstScene);
    if (c.asked.gentle) gentleOn = 1;
    return WINMAIN_run(PLOVDEMO_main);
}
