// recpath.cpp -- output paths, their checks and the table of temporaries.
#include "recorder/recpath.h"

#include <climits>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Temporaries being written: at most one per output file and one per PNG
// worker at a time.
constexpr int32_t kSlots = 32;
struct Slot {
    std::atomic<int32_t> state{0};  // 0 free, 1 taken (name being written), 2 held
    char name[PATH_MAX + 8];
};
Slot slots[kSlots];

#ifndef _WIN32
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
    path.temp = name + ".part";
    return path;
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
    if (path->where == RECPATH_STDOUT) return stdout;
#endif
    if (path->where == RECPATH_FILE) path->held = RECPATH_hold(path->temp.c_str());
    FILE *file = std::fopen(RECPATH_target(*path).c_str(), mode);
    if (!file && path->where == RECPATH_FILE) {
        const int error = errno;
        RECPATH_release(path->held);
        path->held = -1;
        errno = error;
    }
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
        int32_t free = 0;
        if (!slots[i].state.compare_exchange_strong(free, 1)) continue;
        std::snprintf(slots[i].name, sizeof slots[i].name, "%s", name);
        slots[i].state.store(2);
        return i;
    }
    return -1;
}

void RECPATH_release(int32_t slot) {
    if (slot >= 0 && slot < kSlots) slots[slot].state.store(0);
}

void RECPATH_removeHeld() {
    for (Slot &slot : slots)
        if (slot.state.load() == 2) unlink(slot.name);
}
