// recstop.cpp -- the stop signal and the waits it ends.
#include "recorder/recstop.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace {

// Read and written in signal handlers.
std::atomic<int> stopSignal{0};
std::atomic<int64_t> stopMillis{0};  // the monotonic clock at the first stop signal
std::atomic<int> wakeRead{-1}, wakeWrite{-1};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free,
              "read in a signal handler");

int64_t nowMillis() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);  // safe in a signal handler
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

#ifndef _WIN32
// A FIFO's first reader is not announced: its open is tried again this often.
constexpr int kReaderRetryMillis = 10;

// Waits until `fd` is ready for `events` (fd -1: a retry period), or a stop
// signal comes; false once the grace after the stop is over.
bool waitFor(int fd, short events) {
    int timeout = fd < 0 ? kReaderRetryMillis : -1;
    const bool stopped = stopSignal.load() != 0;
    if (stopped) {
        const int64_t left = stopMillis.load() + RECSTOP_kGraceMillis - nowMillis();
        if (left <= 0) return false;
        if (timeout < 0 || left < timeout) timeout = static_cast<int>(left);
    }
    // Before the stop the wake-up pipe ends the wait; after it, it stays
    // readable and would end every wait at once.
    pollfd fds[2] = {{fd, events, 0}, {wakeRead.load(), POLLIN, 0}};
    pollfd *from = fd < 0 ? fds + 1 : fds;
    const nfds_t count = static_cast<nfds_t>((fd < 0 ? 0 : 1) + (stopped || fds[1].fd < 0 ? 0 : 1));
    if (count == 0) {
        timespec pause{0, static_cast<long>(timeout) * 1000000L};
        nanosleep(&pause, nullptr);
    } else if (poll(from, count, timeout) < 0 && errno != EINTR) {
        return false;
    }
    return true;
}
#endif

}  // namespace

bool RECSTOP_arm() {
#ifdef _WIN32
    return true;  // Windows' handlers run on a thread of their own: nothing waits there to be woken
#else
    if (wakeRead.load() >= 0) return true;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    wakeWrite.store(ends[1]);
    wakeRead.store(ends[0]);
    return true;
#endif
}

bool RECSTOP_note(int signal) {
    int none = 0;
    if (!stopSignal.compare_exchange_strong(none, signal)) return false;
    stopMillis.store(nowMillis());
#ifndef _WIN32
    const int wake = wakeWrite.load();
    if (wake >= 0) {
        const char byte = 1;
        const ssize_t written = write(wake, &byte, 1);
        (void)written;  // a full pipe is awake already
    }
#endif
    return true;
}

int RECSTOP_signal() { return stopSignal.load(); }

bool RECSTOP_overdue() {
    return stopSignal.load() != 0 && nowMillis() - stopMillis.load() >= RECSTOP_kGraceMillis;
}

#ifndef _WIN32
ptrdiff_t RECSTOP_write(int fd, const void *data, size_t bytes) {
    const char *at = static_cast<const char *>(data);
    size_t left = bytes;
    while (left > 0) {
        const ssize_t n = write(fd, at, left);
        if (n > 0) {
            at += n;
            left -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EINTR && errno != EAGAIN) return -1;
        if (!waitFor(fd, POLLOUT)) {
            errno = ECANCELED;
            return -1;
        }
    }
    return static_cast<ptrdiff_t>(bytes);
}

int RECSTOP_openFifo(const char *name) {
    for (;;) {
        const int fd = open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || errno != ENXIO) return fd;
        if (!waitFor(-1, 0)) {
            errno = ENXIO;
            return -1;
        }
    }
}
#endif
