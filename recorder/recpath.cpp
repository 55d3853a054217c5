// recpath.cpp -- output paths, their checks and the table of temporaries.
#include "recorder/recpath.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "recorder/recout.h"

namespace {

// Temporaries being written: at most one per output file and one per PNG
// worker at a time.
constexpr int32_t kSlots = 32;
struct Slot {
    std::atomic<int32_t> state{0};  // 0 free, 1 taken (name being written), 2 held
    char name[PATH_MAX + 8];
};
Slot slots[kSlots];

#ifdef _WIN32
// Windows' C library has no inode numbers (st_ino is 0) and no realpath, and
// its names ignore case: the full path, lower-cased, is the key.
std::string keyOf(const std::string &name) {
    if (name == "-") return "-";
    char full[PATH_MAX];
    if (!_fullpath(full, name.c_str(), sizeof full)) return name;
    std::string key = full;
    for (char &c : key) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c == '/' ? '\\' : c;
    return key;
}

bool inProc(const std::string &) { return false; }
#else
// A link into /proc (as /dev/stdout is).
bool inProc(const std::string &name) {
    char real[PATH_MAX];
    return realpath(name.c_str(), real) && std::strncmp(real, "/proc/", 6) == 0;
}

// One key per file whatever the spelling: the device and inode of what
// exists, else the folder's real path and the name.
std::string keyOf(const std::string &name) {
    if (name == "-") return "-";
    struct stat info{};
    if (stat(name.c_str(), &info) == 0) return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    char real[PATH_MAX];
    if (!realpath(folder.c_str(), real)) return name;
    return std::string(real) + "/" + name.substr(slash == std::string::npos ? 0 : slash + 1);
}
#endif

}  // namespace

RECPATH RECPATH_of(const std::string &name) {
    RECPATH path{name, "", RECPATH_FILE, -1};
    if (name == "-") {
        path.where = RECPATH_STDOUT;
        return path;
    }
    // A device, a FIFO, or a link into /proc (as /dev/stdout is) is written
    // where it is; renaming over it would replace it.
    struct stat info{};
    const bool exists = stat(name.c_str(), &info) == 0;
    if ((exists && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) || (exists && inProc(name))) {
        path.where = RECPATH_IN_PLACE;
        return path;
    }
    path.temp = name + ".part";
    return path;
}

const std::string &RECPATH_target(const RECPATH &path) { return path.where == RECPATH_FILE ? path.temp : path.name; }

FILE *RECPATH_open(RECPATH *path, const char *mode) {
    if (path->where == RECPATH_STDOUT) return stdout;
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
    std::filesystem::rename(from, to, error);
    if (!error) return true;
    const std::error_condition condition = error.default_error_condition();
    errno = condition.category() == std::generic_category() ? condition.value() : EIO;
    return false;
#else
    return std::rename(from, to) == 0;
#endif
}

bool RECPATH_commit(RECPATH *path) {
    if (path->where != RECPATH_FILE) return true;
    const bool ok = RECPATH_rename(path->temp.c_str(), path->name.c_str());
    const int error = errno;
    if (!ok) std::remove(path->temp.c_str());
    RECPATH_release(path->held);
    path->held = -1;
    errno = error;
    return ok;
}

void RECPATH_discard(RECPATH *path) {
    if (path->where != RECPATH_FILE || path->temp.empty()) return;
    std::remove(path->temp.c_str());
    RECPATH_release(path->held);
    path->held = -1;
}

std::string RECPATH_check(const RECOUT_ASK &ask, bool videoStreams) {
    struct Named {
        const char *option;
        const std::string *name;
    };
    const Named outputs[] = {
        {"--frame-hashes", &ask.hashPath}, {"--wav", &ask.wavPath}, {"--video", &ask.videoPath}, {"--png-dir", &ask.pngDir}};
    std::string keys[4];
    for (int32_t i = 0; i < 4; ++i) {
        const Named &o = outputs[i];
        const std::string &name = *o.name;
        if (name.empty()) continue;  // not asked for (the command line refuses an empty name)
        struct stat info{};
        if (i < 3 && stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return std::string(o.option) + " " + name + " is a folder";
        if (i == 2 && !videoStreams && RECPATH_of(name).where != RECPATH_FILE)
            return "--video " + name + ": this kind of video is written to a file (its index goes at the front), not in place";
        keys[i] = keyOf(name);
        for (int32_t j = 0; j < i; ++j)
            if (!keys[j].empty() && keys[j] == keys[i])
                return std::string(outputs[j].option) + " and " + o.option + " name the same file " + name;
    }
    return "";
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
