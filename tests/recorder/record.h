// record.h -- helpers of the recorder's tests: one run of the show with a
// scripted skip, seen through the whole-show harness, and the recorder run as
// a command with the same script.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int32_t RECORD_kSeconds = 20;        // the run's virtual length
constexpr int32_t RECORD_kSkipMillis = 12000;  // space, to the next part, at the first present from then on

struct RECORD_SHOW {
    std::vector<uint64_t> hashes;  // every present, in order
    std::vector<int64_t>  millis;  // the virtual time of each present
};

// The show, stopped at the first present at or after stopMillis, with a
// space at the first present at or after skipMillis.
RECORD_SHOW RECORD_runShow(int64_t stopMillis, int64_t skipMillis);
int32_t     RECORD_skipFrame(const RECORD_SHOW &show);      // the present at which the space came
std::string RECORD_scriptOptions();                         // the same run as recorder options
int64_t     RECORD_samplesAt(int64_t millis);               // sound samples up to that time
std::string RECORD_tempName(const std::string &name);       // a path of this process's own in the temporary folder
bool        RECORD_exists(const std::string &path);         // a file or folder is there
int32_t     RECORD_capture(const std::string &options);     // the recorder's exit status, or -1
// The same with every file limited to `kib` KiB, as on a disk that is full.
// With `errors`, what it wrote on standard error.
int32_t     RECORD_captureLimited(const std::string &options, int32_t kib, std::string *errors = nullptr);
// The same, run in `folder`, with what it wrote on standard output and error.
int32_t     RECORD_captureOutput(const std::string &options, const std::string &folder, std::string *out,
                                 std::string *errors);
// Starts the recorder and, once `waitFor` exists (at most a minute; a name
// ending in '/' waits for a temporary in that folder), sends it
// `signal` after `afterMillis` of real time (a second one `againMillis` later
// when that is not negative) and waits: its status, and its standard error
// in `errors`.
int32_t     RECORD_captureStopped(const std::string &options, const std::string &waitFor, int signal, int32_t afterMillis,
                                  int32_t againMillis, std::string *errors);
std::string RECORD_readAll(const std::string &path);        // the file's bytes, "" when it cannot be read
bool        RECORD_isCharDevice(const std::string &path);   // a character device is there (links followed)
void        RECORD_removeFolder(const std::string &folder); // the folder and all in it
int32_t     RECORD_lines(const std::string &text);          // lines of text, the last one ended or not

// How a stop reaches the recorder: pending when it starts (its parent's mask
// held the signal back), once, or twice with no step of the run between the
// two (the second is SIGINT, or SIGTERM when the first is SIGINT).
enum RECORD_HOW : int32_t { RECORD_AT_START, RECORD_ONCE, RECORD_TWICE };
struct RECORD_STOPPED {
    int32_t     status;   // the exit status; -1 when it did not end within a minute of the stop (then killed)
    double      seconds;  // from the (last) signal to its end
    std::string errors;   // what it wrote on standard error
};
// Runs the recorder in `folder` and stops it with `signal` once its handlers
// are set and `ready(pid)` holds (polled, at most a minute; null: at once).
RECORD_STOPPED RECORD_stop(const std::string &options, const std::string &folder,
                           const std::function<bool(pid_t)> &ready, int signal, int32_t how);
int32_t RECORD_temporaries(const std::string &folder);  // the recorder's temporaries there
int64_t RECORD_temporaryBytes(const std::string &folder);  // the bytes of those there, 0 for none

// Where a run stopped by a signal ended, as its one line names it.
struct RECORD_STOP_POINT {
    int32_t frame;   // the last present; 0 when the line is not there
    int64_t millis;  // its virtual time
};
// From the recorder's standard error; `signal` as the line spells it ("SIGINT").
RECORD_STOP_POINT RECORD_stopPoint(const std::string &errors, const char *signal);
