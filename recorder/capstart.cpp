// capstart.cpp -- the stop signals held, the recorder found beside this
// program, and the exec.
#include "recorder/capstart.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

bool CAPSTART_besideSelf(const char *self, const char *relative, char *out, size_t size) {
    if (!self || !relative || !out || self[0] != '/') return false;
    const char *slash = std::strrchr(self, '/');
    size_t folder = static_cast<size_t>(slash - self);  // the folder's length, without its last '/'
    while (std::strncmp(relative, "../", 3) == 0) {
        while (folder > 0 && self[folder - 1] != '/') --folder;  // the folder's last name goes
        if (folder > 0) --folder;                                // and the '/' before it
        relative += 3;
    }
    const size_t rest = std::strlen(relative);
    if (folder + 1 + rest + 1 > size) return false;
    std::memcpy(out, self, folder);
    out[folder] = '/';
    std::memcpy(out + folder + 1, relative, rest + 1);
    return true;
}

int CAPSTART_run(char **argv, const char *relative) {
    // First of all: from here on a stop signal waits for the recorder's
    // handler, which takes it (capture.cpp, catchStopSignals).
    sigset_t stops;
    sigemptyset(&stops);
    for (int stop : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, stop);
    sigprocmask(SIG_BLOCK, &stops, nullptr);

    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof self) {
        const int why = length < 0 ? errno : ENAMETOOLONG;
        std::fprintf(stderr, "plovdemo-capture: cannot find its own program through /proc/self/exe: %s\n",
                     std::strerror(why));
        return 127;
    }
    self[length] = '\0';
    char recorder[PATH_MAX];
    if (!CAPSTART_besideSelf(self, relative, recorder, sizeof recorder)) {
        std::fprintf(stderr, "plovdemo-capture: the recorder's path beside %s is too long\n", self);
        return 127;
    }
    execv(recorder, argv);
    const int why = errno;
    std::fprintf(stderr, "plovdemo-capture: cannot run the recorder %s: %s\n", recorder, std::strerror(why));
    return why == ENOENT ? 127 : 126;
}
