// saverfile.cpp -- plovdemo --install-saver and --uninstall-saver on Linux:
// the show in the current user's XScreenSaver list, ~/.xscreensaver, which
// is only ever that user's own plain file. The new file is written whole
// under another name and renamed over the old one.
#include "platform/desktop.h"
#include "platform/saverlist.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// XScreenSaver's own settings, where it reads its list of hacks while the
// user has none: Debian's place first, then the X libraries' default.
constexpr const char *kAppDefaults[] = {"/etc/X11/app-defaults/XScreenSaver",
                                        "/usr/share/X11/app-defaults/XScreenSaver"};

int32_t refuse(const std::string &path, const char *why) {
    std::fprintf(stderr, "plovdemo: cannot change %s: %s\n", path.c_str(), why);
    return 1;
}

bool readAll(int fd, std::string *text) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        text->append(buffer, static_cast<size_t>(n));
    }
}

bool writeAll(int fd, const std::string &text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string systemPrograms() {
    for (const char *path : kAppDefaults) {
        const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        std::string text, value;
        struct stat info {};
        const bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && readAll(fd, &text);
        close(fd);
        if (ok && SAVERLIST_systemPrograms(text, &value)) return value;
    }
    return "";
}

// The new text in place of the file: written, flushed to the disk, given
// the old file's permissions (a new one the umask's), then renamed over it.
int32_t replace(const std::string &path, const std::string &text, bool existed, mode_t mode) {
    const std::string temporary = path + ".plovdemo-" + std::to_string(getpid()) + ".new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return refuse(path, std::strerror(errno));
    bool ok = writeAll(fd, text) && (!existed || fchmod(fd, mode) == 0) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok) return 0;
    unlink(temporary.c_str());
    return refuse(path, std::strerror(error));
}

}  // namespace

int32_t DESKTOP_saverList(bool add) {
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        std::fputs("plovdemo: HOME names no folder, so there is no ~/.xscreensaver to change\n", stderr);
        return 1;
    }
    const std::string path = std::string(home) + "/.xscreensaver";
    // Another user's home (sudo keeps HOME) would get a file that user
    // cannot change: only the caller's own.
    struct stat folder {};
    if (stat(home, &folder) != 0 || !S_ISDIR(folder.st_mode)) return refuse(path, "HOME is no folder");
    if (folder.st_uid != geteuid()) return refuse(path, "HOME belongs to another user");

    std::string file;
    struct stat info {};
    bool existed = false;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        const char *why = nullptr;
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) why = "it is not a plain file";
        else if (info.st_uid != geteuid()) why = "it belongs to another user";
        else if (!readAll(fd, &file)) why = std::strerror(errno);
        close(fd);
        if (why) return refuse(path, why);
        existed = true;
    } else if (errno == ELOOP) {
        return refuse(path, "it is a symbolic link (change the file it names by hand)");
    } else if (errno != ENOENT) {
        return refuse(path, std::strerror(errno));
    }

    std::string changed;
    const int32_t result = add ? SAVERLIST_add(file, systemPrograms(), &changed)
                           : existed ? SAVERLIST_remove(file, &changed) : SAVERLIST_ABSENT;
    switch (result) {
    case SAVERLIST_ALREADY:
        std::printf("plovdemo: %s lists the show already; pick PLOVDEMO in xscreensaver-settings\n", path.c_str());
        return 0;
    case SAVERLIST_ABSENT:
        std::printf("plovdemo: %s does not list the show; nothing to change\n", path.c_str());
        return 0;
    case SAVERLIST_NOLIST:
        return refuse(path, "it has no list of hacks, and XScreenSaver's own is not in /etc/X11/app-defaults "
                            "(is xscreensaver installed?)");
    default:
        break;
    }
    if (const int32_t status = replace(path, changed, existed, info.st_mode & 07777)) return status;
    if (add) std::printf("plovdemo: added the show to %s; pick PLOVDEMO in xscreensaver-settings\n", path.c_str());
    else std::printf("plovdemo: took the show out of %s\n", path.c_str());
    return 0;
}
