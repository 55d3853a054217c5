// showrun.cpp -- the child-process runner for whole-show tests.
#include "tests/demo-show/showrun.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/fnv.h"
#include "demo/fps.h"
#include "platform/bitmap.h"
#include "demo/plovdemo.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/winmain.h"
#include "sound/winsnd.h"

#if defined(__SANITIZE_ADDRESS__)
#define SHOWRUN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SHOWRUN_ASAN 1
#endif
#endif
#ifdef SHOWRUN_ASAN
// From the sanitizer runtime: its allocator keeps the count that malloc's would.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// What the child gathers for its report. The host's hooks and the SHOWRUN_ calls of a probe take
// no context argument, so they reach this state through the global pointer below.
struct Child {
    SHOWRUN_OPTIONS options;
    int fd = -1;
    int depth = 0;           // > 0 while a probe runs: its own presents are not probed
    bool stopped = false;
    bool written = false;
    std::vector<uint64_t> hashes;
    std::vector<SHOWRUN_START> starts;
    std::vector<int64_t> values;
};

// Stays null in the parent, which makes SHOWRUN_emit and the start queries harmless there;
// runChild sets it after the fork.
Child *child = nullptr;

// A pipe may accept only part of a large block, so the loop goes on from where the last write
// ended. Any error but an interruption gives up silently: the parent then finds the data too short
// and leaves `complete` false.
void writeAll(int fd, const void *data, size_t bytes) {
    const char *p = static_cast<const char *>(data);
    while (bytes > 0) {
        const ssize_t n = write(fd, p, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        bytes -= static_cast<size_t>(n);
    }
}

// Raw bytes suffice because both ends of the pipe are the same forked program, with the same type
// layouts.
template <typename T>
void put(int fd, const T &value) { writeAll(fd, &value, sizeof value); }

template <typename T>
void putVector(int fd, const std::vector<T> &v) {
    put(fd, static_cast<uint64_t>(v.size()));
    if (!v.empty()) writeAll(fd, v.data(), v.size() * sizeof(T));
}

// The order and widths here must match the take calls in SHOWRUN_run. `written` lets the first
// caller win, since both the exit handler and a direct call can arrive here. Closing the
// descriptor ends the parent's read loop.
void report() {
    if (!child || child->written) return;
    child->written = true;
    const int fd = child->fd;
    put(fd, static_cast<uint32_t>(0x53484F57));  // marks a complete report
    put(fd, static_cast<uint8_t>(child->stopped));
    put(fd, HEADLESS_frames());
    put(fd, HEADLESS_now());
    putVector(fd, child->hashes);
    putVector(fd, child->starts);
    putVector(fd, child->values);
    close(fd);
}

// Hashing comes before the depth check, so frames presented by a probe are hashed too, though they
// neither start another probe nor test stopAfter.
void onFrame(int32_t frame, const uint8_t *bits, int32_t width, int32_t height) {
    if (child->options.hashFrames)
        child->hashes.push_back(FNV_hash(bits, static_cast<size_t>(width) * height * 3));
    if (child->depth > 0) return;
    if (child->options.probe) {
        ++child->depth;
        child->options.probe(frame, bits);
        --child->depth;
    }
    if (child->options.stopAfter > 0 && frame >= child->options.stopAfter) SHOWRUN_stop();
}

void onSound(uint32_t millis, const uint8_t *image, int32_t bytes, bool) {
    if (!image) return;  // a stop
    SHOWRUN_START start{};
    start.scene = currentScene;
    start.presents = HEADLESS_frames();
    start.counted = framePacer ? framePacer->frameCount : -1;
    start.millis = millis;
    start.heapBytes = SHOWRUN_heapBytes();
    start.rssKiB = SHOWRUN_rssKiB();
    if (bytes > HOST_soundHeaderBytes) {
        const uint8_t *samples = image + HOST_soundHeaderBytes;
        const int32_t sampleBytes = bytes - HOST_soundHeaderBytes;
        start.soundHash = FNV_hash(samples, static_cast<size_t>(sampleBytes));
        // Samples are joined low byte first, and only whole ones: with 5 bytes, i = 1 passes (3 <
        // 5) and i = 2 fails (5 < 5), so two are read and the rest stay 0.
        for (int32_t i = 0; i < SHOWRUN_firstSamples && 2 * i + 1 < sampleBytes; ++i)
            start.first[i] = static_cast<int16_t>(static_cast<uint16_t>(samples[2 * i] | (samples[2 * i + 1] << 8)));
    }
    child->starts.push_back(start);
}

// Never returns into the copy of the test runner that the fork made. If the alarm fires, its
// signal kills the child without a report, and the parent sees `exited` and `complete` false; a
// timeout of 0 sets no alarm.
[[noreturn]] void runChild(const SHOWRUN_OPTIONS &options, int fd) {
    static Child state;
    state.options = options;
    state.fd = fd;
    state.starts.reserve(1 << 14);  // so that recording does not move the heap it measures
    child = &state;
    alarm(static_cast<unsigned>(options.timeoutSeconds));
    HEADLESS_reset();
    for (const auto &key : options.keys) HEADLESS_addKey(key.first, key.second);
    HEADLESS_setFrameHook(onFrame);
    HEADLESS_setSoundHook(onSound);
    // Registered after `state` was constructed, so at exit it runs before that object's
    // destructor, while the vectors still hold their data.
    std::atexit(report);  // the show's own exits
    WINMAIN_run(PLOVDEMO_main);
    report();
    _exit(0);
}

// Moves the position only on success, so a failed read leaves both it and the value untouched.
template <typename T>
bool take(const std::vector<char> &data, size_t *at, T *value) {
    if (*at + sizeof(T) > data.size()) return false;
    std::memcpy(value, data.data() + *at, sizeof(T));
    *at += sizeof(T);
    return true;
}

template <typename T>
bool takeVector(const std::vector<char> &data, size_t *at, std::vector<T> *v) {
    uint64_t count = 0;
    // Dividing the remaining bytes avoids the overflow that multiplying an arbitrary count could
    // cause. With 20 bytes left and 8-byte elements, a count of 2 passes and 3 is refused before
    // anything is resized.
    if (!take(data, at, &count) || count > (data.size() - *at) / sizeof(T)) return false;
    v->resize(count);
    if (count) std::memcpy(v->data(), data.data() + *at, count * sizeof(T));
    *at += count * sizeof(T);
    return true;
}

}  // namespace

SHOWRUN_RESULT SHOWRUN_run(const SHOWRUN_OPTIONS &options) {
    SHOWRUN_RESULT result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    // Text still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return result;
    }
    if (pid == 0) {
        close(fds[0]);
        runChild(options, fds[1]);
    }
    // While the parent held its own write end open, read would never report the end of the data.
    close(fds[1]);
    std::vector<char> data;
    char buffer[1 << 16];
    // Reads to the end before waiting: a child with more to report than the pipe holds blocks
    // until someone drains it, so waiting first could hang both.
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.insert(data.end(), buffer, buffer + n);
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : -1;

    size_t at = 0;
    uint32_t mark = 0;
    uint8_t stopped = 0;
    // The chain stops at the first missing piece, so fields taken before it keep their values even
    // when `complete` is false. Leftover bytes also make it false.
    result.complete = take(data, &at, &mark) && mark == 0x53484F57 && take(data, &at, &stopped) &&
                      take(data, &at, &result.presents) && take(data, &at, &result.millis) &&
                      takeVector(data, &at, &result.frameHashes) && takeVector(data, &at, &result.starts) &&
                      takeVector(data, &at, &result.values) && at == data.size();
    result.stoppedByRun = stopped != 0;
    return result;
}

void SHOWRUN_emit(int64_t value) {
    if (child) child->values.push_back(value);
}

void SHOWRUN_emitPixels(const uint8_t *bits, int32_t x0, int32_t y0, int32_t w, int32_t h) {
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x) SHOWRUN_emit(SHOWRUN_pixel(bits, x, y));
}

// Unsigned pixels widen without a sign: 0xFFFFFFFF is emitted as 4294967295, not -1.
void SHOWRUN_emitImage(const uint32_t *pixels, int32_t count) {
    for (int32_t i = 0; i < count; ++i) SHOWRUN_emit(pixels[i]);
}

// _exit skips the exit handlers, so the report has to be written here first.
void SHOWRUN_stop() {
    if (child) child->stopped = true;
    report();
    _exit(0);
}

// Points into the vector itself; don't keep it across later starts, which may move the elements.
const SHOWRUN_START *SHOWRUN_lastStart() {
    return child && !child->starts.empty() ? &child->starts.back() : nullptr;
}

int32_t SHOWRUN_startCount() { return child ? static_cast<int32_t>(child->starts.size()) : 0; }

uint32_t SHOWRUN_pixel(const uint8_t *bits, int32_t x, int32_t y) {
    return BITMAP_pixel(BITMAP_row(bits, 256, 256, y), x);
}

int64_t SHOWRUN_heapBytes() {
#ifdef SHOWRUN_ASAN
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    // Large blocks that malloc maps separately are counted only in hblkhd, so both figures are
    // needed.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

int64_t SHOWRUN_rssKiB() {
    FILE *file = std::fopen("/proc/self/statm", "r");
    if (!file) return -1;
    long size = 0, resident = 0;
    const int got = std::fscanf(file, "%ld %ld", &size, &resident);
    std::fclose(file);
    if (got != 2) return -1;
    // The second field of statm counts pages: with 4096-byte pages, 1000 resident pages give 4000
    // KiB.
    return static_cast<int64_t>(resident) * (sysconf(_SC_PAGESIZE) / 1024);
}
