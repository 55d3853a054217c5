// record.h -- helpers of the recorder's tests: one run of the show with a
// scripted skip, seen through the whole-show harness, and the recorder run as
// a command with the same script.
#pragma once
#include <cstdint>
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
int32_t     RECORD_captureLimited(const std::string &options, int32_t kib);
