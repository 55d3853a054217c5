// recpath.cpp -- output paths, their checks and the table of temporaries.
#include "recorder/recpath.h"

#include <climits>
#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <signal.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>

#include "recorder/recstop.h"

namespace {

#ifdef _WIN32
constexpr char kSlashes[] = "/\\";
#else
constexpr char kSlashes[] = "/";
#endif

// Temporaries being written: at most one per output file and one per PNG
// worker at a time.
constexpr int32_t kSlots = 32;
enum : int32_t { kFree = 0, kMaking, kHeld };
struct Slot {
    std::atomic<int32_t> state{kFree};
    std::atomic<int> fd{-1};
    char name[PATH_MAX + 8];
};
Slot slots[kSlots];
// 1 once RECPATH_removeHeld began: no temporary is made from then on. An int,
// lock-free on every machine, since a signal handler sets it.
std::atomic<int> removing{0};
std::atomic<int32_t> tempCount{0};
constexpr char kTempPrefix[] = ".plovdemo-";
constexpr char kTempSuffix[] = ".part";

#ifndef _WIN32
// The stop signals wait while this thread makes a temporary: the removal,
// which may run in this thread's handler, waits for it to be made.
thread_local sigset_t beforeHold;
thread_local int32_t  makingSlot = -1;

void holdSignals(int32_t slot) {
    sigset_t stops;
    sigemptyset(&stops);
    for (int stop : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, stop);
    pthread_sigmask(SIG_BLOCK, &stops, &beforeHold);
    makingSlot = slot;
}

void letSignals(int32_t slot) {
    if (slot < 0 || slot != makingSlot) return;
    makingSlot = -1;
    pthread_sigmask(SIG_SETMASK, &beforeHold, nullptr);
}

// The folder part of a name ("." for none).
std::string folderOf(const std::string &name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
}

bool inDevOrProc(const std::string &name) {
    char real[PATH_MAX];
    if (!realpath(folderOf(name).c_str(), real)) return false;
    for (const char *top : {"/dev", "/proc"}) {
        const size_t n = std::strlen(top);
        if (std::strncmp(real, top, n) == 0 && (real[n] == '\0' || real[n] == '/')) return true;
    }
    return false;
}

// Whether the name, or a link on the way from it to its file, is in /dev or
// /proc: /dev/stdout leads to /proc/self/fd/1 and from there to whatever
// standard output is, even a regular file.
bool throughDevOrProc(std::string name) {
    for (int32_t hop = 0; hop < 40; ++hop) {
        if (inDevOrProc(name)) return true;
        struct stat info{};
        char target[PATH_MAX];
        if (lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
        const ssize_t length = readlink(name.c_str(), target, sizeof target - 1);
        if (length <= 0) return false;
        target[length] = '\0';
        const size_t slash = name.rfind('/');
        name = target[0] == '/' || slash == std::string::npos ? std::string(target) : name.substr(0, slash + 1) + target;
    }
    return false;
}

bool isDevice(const std::string &) { return false; }

// Stdio over a non-blocking descriptor (the cookie), written with
// RECSTOP_write so that a stop ends a wait on a full pipe.
ssize_t cookieWrite(void *cookie, const char *data, size_t bytes) {
    const ptrdiff_t n = RECSTOP_write(static_cast<int>(reinterpret_cast<intptr_t>(cookie)), data, bytes);
    return n < 0 ? -1 : n;
}

int cookieClose(void *cookie) {
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(cookie));
    return fd == STDOUT_FILENO ? 0 : close(fd);
}

bool isFifo(int fd) {
    struct stat info{};
    return fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
}
#else
// Windows has no /dev or /proc, and MinGW no symbolic links to follow.
bool throughDevOrProc(const std::string &) { return false; }

// NUL, CON and the other DOS devices, in any folder and with a colon or
// not: their full path is the device's, \\.\NAME.
bool isDevice(const std::string &name) {
    char full[PATH_MAX];
    return _fullpath(full, name.c_str(), sizeof full) && std::strncmp(full, "\\\\.\\", 4) == 0;
}

// The manifest makes the program's narrow strings UTF-8 (its command line
// included), so a name is UTF-8 whatever the system's code page.
std::filesystem::path widePath(const char *name) {
    return std::filesystem::path(reinterpret_cast<const char8_t *>(name));
}

// errno for a failed file-system call of the C++ library.
void setErrno(const std::error_code &error) {
    const std::error_condition condition = error.default_error_condition();
    errno = condition.category() == std::generic_category() ? condition.value() : EIO;
}

// A call that returns whether it did something, as the C library's would:
// false with errno set, to `none` when it did nothing without an error.
bool didIt(bool done, const std::error_code &error, std::errc none) {
    if (done) return true;
    setErrno(error ? error : std::make_error_code(none));
    return false;
}

void holdSignals(int32_t) {}
void letSignals(int32_t) {}
#endif

}  // namespace

#ifdef _WIN32
// Windows' C library has no inode numbers (st_ino is 0) and no realpath, and
// its names ignore case: the full path, lower-cased, is the key.
std::string RECPATH_key(const std::string &name) {
    if (name == "-") return "-";
    char full[PATH_MAX];
    if (!_fullpath(full, name.c_str(), sizeof full)) return name;
    std::string key = full;
    for (char &c : key) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c == '/' ? '\\' : c;
    return key;
}
#else
// One key per file whatever the spelling: the device and inode of what
// exists (of standard output for "-"), else the folder's real path and the
// name.
std::string RECPATH_key(const std::string &name) {
    struct stat info{};
    const bool found = name == "-" ? fstat(STDOUT_FILENO, &info) == 0 : stat(name.c_str(), &info) == 0;
    if (found) return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    if (name == "-") return "-";
    const size_t slash = name.rfind('/');
    char real[PATH_MAX];
    if (!realpath(folderOf(name).c_str(), real)) return name;
    return std::string(real) + "/" + name.substr(slash == std::string::npos ? 0 : slash + 1);
}
#endif


RECPATH RECPATH_of(const std::string &name) {
    RECPATH path{name, "", RECPATH_FILE, -1};
    if (name == "-") {
        path.where = RECPATH_STDOUT;
        return path;
    }
    // A device, a FIFO, or a name in /dev or /proc (as /dev/stdout is) is
    // written where it is; renaming over it would replace it.
    struct stat info{};
    const bool exists = stat(name.c_str(), &info) == 0;
    if ((exists && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) || (exists && throughDevOrProc(name)) ||
        isDevice(name)) {
        path.where = RECPATH_IN_PLACE;
        return path;
    }
    path.temp = RECPATH_tempIn(RECPATH_folderOf(name));
    return path;
}

std::string RECPATH_folderOf(const std::string &name) {
    const size_t slash = name.find_last_of(kSlashes);
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

std::string RECPATH_tempIn(const std::string &folder) {
#ifdef _WIN32
    const long long pid = _getpid();
#else
    const long long pid = getpid();
#endif
    std::string prefix = folder;
    if (!prefix.empty() && prefix.find_last_of(kSlashes) != prefix.size() - 1) prefix += '/';
    return prefix + kTempPrefix + std::to_string(pid) + "-" + std::to_string(++tempCount) + kTempSuffix;
}

bool RECPATH_isTempName(const std::string &name) {
    const size_t slash = name.find_last_of(kSlashes);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t head = sizeof kTempPrefix - 1, tail = sizeof kTempSuffix - 1;
    return base.size() >= head + tail && base.compare(0, head, kTempPrefix) == 0 &&
           base.compare(base.size() - tail, tail, kTempSuffix) == 0;
}

#ifndef _WIN32
bool RECPATH_isFifo(const RECPATH &path) {
    if (path.where == RECPATH_STDOUT) return isFifo(STDOUT_FILENO);
    struct stat info{};
    return path.where == RECPATH_IN_PLACE && stat(path.name.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

int RECPATH_openInPlace(RECPATH *path) {
    if (path->fd >= 0) return path->fd;
    if (path->where == RECPATH_STDOUT) {
        // A pipe opened again is a pipe of its own: non-blocking, it leaves
        // the shell's standard output as it was. Anything else is written as
        // it is, at its place (a file's offset, a terminal).
        path->fd = STDOUT_FILENO;
        if (isFifo(STDOUT_FILENO)) {
            const int again = open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (again >= 0) path->fd = again;
        }
    } else if (path->where == RECPATH_IN_PLACE) {
        path->fd = RECPATH_isFifo(*path) ? RECSTOP_openFifo(path->name.c_str())
                                         : open(path->name.c_str(), O_WRONLY | O_CLOEXEC);
    } else {
        errno = EINVAL;
    }
    return path->fd;
}
#endif

void RECPATH_closeInPlace(RECPATH *path) {
    if (path->fd >= 0 && path->fd != STDOUT_FILENO) close(path->fd);
    path->fd = -1;
}

const std::string &RECPATH_target(const RECPATH &path) { return path.where == RECPATH_FILE ? path.temp : path.name; }

FILE *RECPATH_open(RECPATH *path, const char *mode) {
#ifdef _WIN32
    // Windows' standard output starts in text mode, which would turn every
    // newline byte of a WAV or hash file into two.
    if (path->where == RECPATH_STDOUT) {
        std::fflush(stdout);
        _setmode(_fileno(stdout), _O_BINARY);
        return stdout;
    }
#else
    if (path->where != RECPATH_FILE && RECPATH_isFifo(*path)) {
        const int fd = RECPATH_openInPlace(path);
        if (fd < 0) return nullptr;
        path->fd = -1;  // the stream owns it now
        const cookie_io_functions_t io{nullptr, cookieWrite, nullptr, cookieClose};
        FILE *file = fopencookie(reinterpret_cast<void *>(static_cast<intptr_t>(fd)), mode, io);
        if (!file && fd != STDOUT_FILENO) close(fd);
        return file;
    }
    if (path->where == RECPATH_STDOUT) return stdout;
#endif
    if (path->where == RECPATH_FILE) path->held = RECPATH_hold(path->temp.c_str());
    FILE *file = std::fopen(RECPATH_target(*path).c_str(), mode);
    const int error = errno;
    if (path->where == RECPATH_FILE) {
        RECPATH_made(path->held, file ? fileno(file) : -1);
        if (!file) RECPATH_release(path->held);
        if (!file) path->held = -1;
    }
    errno = error;
    return file;
}

bool RECPATH_rename(const char *from, const char *to) {
#ifdef _WIN32
    // The C++ library's rename replaces the target there too.
    std::error_code error;
    std::filesystem::rename(widePath(from), widePath(to), error);
    return didIt(!error, error, std::errc::io_error);
#else
    return std::rename(from, to) == 0;
#endif
}

bool RECPATH_makeFolder(const char *name) {
#ifdef _WIN32
    std::error_code error;
    return didIt(std::filesystem::create_directory(widePath(name), error), error, std::errc::file_exists);
#else
    return mkdir(name, 0777) == 0;
#endif
}

bool RECPATH_remove(const char *name) {
#ifdef _WIN32
    std::error_code error;
    return didIt(std::filesystem::remove(widePath(name), error), error, std::errc::no_such_file_or_directory);
#else
    return std::remove(name) == 0;
#endif
}

bool RECPATH_commit(RECPATH *path) {
    if (path->where != RECPATH_FILE) return true;
    const bool ok = RECPATH_rename(path->temp.c_str(), path->name.c_str());
    const int error = errno;
    if (!ok) RECPATH_remove(path->temp.c_str());
    RECPATH_release(path->held);
    path->held = -1;
    errno = error;
    return ok;
}

void RECPATH_discard(RECPATH *path) {
    if (path->where != RECPATH_FILE || path->temp.empty()) return;
    RECPATH_remove(path->temp.c_str());
    RECPATH_release(path->held);
    path->held = -1;
}

int32_t RECPATH_hold(const char *name) {
    for (int32_t i = 0; i < kSlots; ++i) {
        int32_t free = kFree;
        if (!slots[i].state.compare_exchange_strong(free, kMaking)) continue;
        holdSignals(i);
        // Once the removal began, the process is ending: this thread gives
        // the slot back (the removal waits for it) and makes no file.
        if (removing.load() != 0) {
            slots[i].state.store(kFree);
            for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
        }
        std::snprintf(slots[i].name, sizeof slots[i].name, "%s", name);
        slots[i].fd.store(-1);
        return i;
    }
    return -1;
}

void RECPATH_made(int32_t slot, int fd) {
    if (slot < 0 || slot >= kSlots) return;
    slots[slot].fd.store(fd);
    slots[slot].state.store(kHeld);
    letSignals(slot);
}

void RECPATH_release(int32_t slot) {
    if (slot < 0 || slot >= kSlots) return;
    slots[slot].fd.store(-1);
    slots[slot].state.store(kFree);
    letSignals(slot);
}

void RECPATH_removeHeld() {
    removing.store(1);
    for (Slot &slot : slots) {
        // A temporary being made is waited for: its thread is not this one
        // (its stop signals wait meanwhile), and it makes it at once. A
        // second or two at most, should that thread wait on a lock this one holds.
        int32_t state = slot.state.load();
        timespec start{}, now{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        while (state == kMaking && clock_gettime(CLOCK_MONOTONIC, &now) == 0 && now.tv_sec - start.tv_sec < 2)
            state = slot.state.load();
        if (state != kHeld) continue;
#ifdef _WIN32
        const int fd = slot.fd.load();
        if (fd >= 0) _close(fd);
#endif
        unlink(slot.name);
    }
}

namespace {

FILE *scratchIn(const std::string &folder) {
#ifdef _WIN32
    (void)folder;
    return std::tmpfile();
#else
    // O_TMPFILE has no name at all; a file system without it gets one
    // removed at once.
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        std::string name = folder + "/.plovdemo-scratch-XXXXXX";
        fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) unlink(name.c_str());
    }
    if (fd < 0) return nullptr;
    FILE *file = fdopen(fd, "w+b");
    if (!file) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return file;
#endif
}

}  // namespace

FILE *RECPATH_scratch(const char *beside, std::string *folder) {
    const char *asked = std::getenv("TMPDIR");
    if (asked && *asked) {
        *folder = asked;
        return scratchIn(*folder);
    }
    if (beside) {
        *folder = *beside ? std::string(beside) : ".";
        while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
        if (FILE *file = scratchIn(*folder)) return file;
    }
    *folder = "/tmp";
    return scratchIn(*folder);
}
