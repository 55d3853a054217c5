// Where the video's bytes go: a device or a FIFO named without an extension
// takes the lossless stream in place, and the GIF's frames wait in TMPDIR
// when it is set, else beside the output, else /tmp; a failure there names
// the folder and the cause in one line, and leaves no GIF.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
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
    // In a chroot, whose root is no mount point, unshare cannot make the
    // mounts private; the namespace it runs in is a private one there (CI's).
    const bool chrooted = root && std::system("unshare -m true 2>/dev/null") != 0;
    const std::string tiny = std::string("unshare -m") + (chrooted ? " --propagation unchanged" : "") +
                             " sh -c 'mount -t tmpfs -o size=1m tmpfs tiny && exec \"$0\" \"$@\"' env TMPDIR=" + dir +
                             "/tiny";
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

// /dev/null, /dev/stdout and a FIFO have no extension: each takes the bytes
// --video - writes, in place; a file without one is still refused.
TEST(Video, DevicesAndFifosWithoutAnExtensionTakeTheLosslessStream) {
    const std::string dir = RECORD_tempName("vidplace");
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    ASSERT_EQ(mkfifo((dir + "/stream").c_str(), 0666), 0);
    std::string stream, out, errors;
    ASSERT_EQ(RECORD_captureOutput("--seconds 1 --video -", dir, &stream, &errors), 0) << errors;
    ASSERT_EQ(stream.compare(0, 4, "\x1A\x45\xDF\xA3"), 0);  // an EBML (Matroska) header
    struct Case { const char *name; int32_t status; bool toStdout; };  // toStdout: written to standard output
    const Case kCases[] = {
        {"/dev/null", 0, false},
        {"/dev/stdout", 0, true},
        {"stream", 0, false},  // the FIFO, read by the thread below
        {"plain", 2, false},   // a file: its name must say the kind
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        std::string fromFifo;
        std::thread reader;
        if (std::string(c.name) == "stream") reader = std::thread([&] { fromFifo = RECORD_readAll(dir + "/stream"); });
        EXPECT_EQ(RECORD_captureOutput(std::string("--seconds 1 --video ") + c.name, dir, &out, &errors), c.status)
            << errors;
        EXPECT_EQ(RECORD_lines(errors), c.status == 0 ? 0 : 1) << errors;
        if (reader.joinable()) {
            reader.join();
            EXPECT_TRUE(fromFifo == stream) << fromFifo.size() << " bytes, not " << stream.size();
        }
        // Standard output here is a file, which seeks: the muxer then writes
        // its index too, so only the kind is the same.
        if (c.toStdout) {
            EXPECT_EQ(out.compare(0, 4, "\x1A\x45\xDF\xA3"), 0);
            EXPECT_NE(out.find("matroska"), std::string::npos);
            EXPECT_NE(out.find("FFV1"), std::string::npos);
        } else {
            EXPECT_EQ(out.size(), 0u);
        }
    }
    EXPECT_FALSE(RECORD_exists(dir + "/plain"));
    EXPECT_EQ(RECORD_temporaries(dir), 0);
    RECORD_removeFolder(dir);
}

}  // namespace
