// Where the GIF's frames wait until its palette is made: TMPDIR when it is
// set, else beside the output, else /tmp; a failure there names the folder
// and the cause in one line, and leaves no GIF.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/recorder/record.h"

namespace {

// The recorder with `env` before it, in `folder`: its status and its
// standard error.
int32_t captureWith(const std::string &env, const std::string &options, const std::string &folder, std::string *errors) {
    const std::string errFile = RECORD_tempName("tmpdir-errors.txt");
    const std::string command = "cd '" + folder + "' && " + env + " " + std::string(PLOVDEMO_CAPTURE) + " --quiet " +
                                options + " > /dev/null 2> '" + errFile + "'";
    const int raw = std::system(command.c_str());
    *errors = RECORD_readAll(errFile);
    std::remove(errFile.c_str());
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(Video, GifFramesWaitWhereTmpdirSays) {
    const std::string dir = RECORD_tempName("tmpdir");
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    ASSERT_EQ(mkdir((dir + "/tiny").c_str(), 0777), 0);
    // A 1 MiB tmpfs in a mount namespace of the recorder's own: its 3 s of
    // frames (17 MB) do not fit. Making one needs root.
    const bool root = geteuid() == 0;
    if (!root && std::getenv("CI")) FAIL() << "CI runs as root: a tmpfs of the test's own needs it";
    const std::string tiny = "unshare -m sh -c 'mount -t tmpfs -o size=1m tmpfs tiny && exec \"$0\" \"$@\"' env TMPDIR=" +
                             dir + "/tiny";
    struct Case {
        const char *what;
        std::string env;
        int32_t status;
        std::string line;  // "" when it succeeds
        bool needsRoot;
    };
    const std::vector<Case> kCases = {
        {"a full folder", tiny, 1, "cannot write the GIF's frames to " + dir + "/tiny: No space left on device", true},
        {"a missing folder", "TMPDIR=" + dir + "/missing", 1,
         "cannot make the GIF's frames' file in " + dir + "/missing: No such file or directory", false},
        {"TMPDIR set", "TMPDIR=" + dir, 0, "", false},
        {"beside the output", "env -u TMPDIR", 0, "", false},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) continue;
        std::string errors;
        EXPECT_EQ(captureWith(c.env, "--seconds 3 --video a.gif", dir, &errors), c.status);
        EXPECT_EQ(RECORD_lines(errors), c.line.empty() ? 0 : 1) << errors;
        EXPECT_EQ(errors.find(c.line) != std::string::npos, true) << errors;
        EXPECT_EQ(RECORD_exists(dir + "/a.gif"), c.status == 0);
        EXPECT_EQ(RECORD_temporaries(dir) + RECORD_temporaries(dir + "/tiny"), 0);
        std::remove((dir + "/a.gif").c_str());
    }
    RECORD_removeFolder(dir);
}

}  // namespace
