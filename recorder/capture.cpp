// capture.cpp -- plovdemo-capture: runs the show on the headless host for a
// fixed number of presented frames or virtual seconds, follows a key script,
// and records what it shows and plays: PNG frames, a WAV file, one video file
// with picture and sound, and hashes of both. Every output is checked before
// the run, written as the run goes under a temporary name, and renamed when
// whole, also on the show's own exits (Escape, a closed window); the first
// write error ends the run with one line and status 1.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "recorder/outfile.h"
#include "demo/plovdemo.h"
#include "recorder/pngrec.h"
#include "recorder/soundrec.h"
#include "recorder/wavrec.h"
#include "platform/headless.h"
#include "platform/windpy.h"
#include "platform/host.h"
#include "platform/winmain.h"
#ifdef PLOVDEMO_VIDEO
#include "recorder/vidrec.h"
#endif

namespace {

constexpr int32_t kSampleRate = HOST_soundRate;
constexpr int32_t kWavHeader = HOST_soundHeaderBytes;  // the show's sound image: header bytes, then 16-bit mono samples
constexpr int32_t kSize = WINDPY_clientSize;  // the presented bitmap is kSize x kSize
constexpr int32_t kMaxFps = 240;
constexpr int32_t kMaxScale = 8;
constexpr uint32_t kIdleMillis = 10;  // a real window's idle peek waits about this long

const char kHelp[] =
    "usage: plovdemo-capture [options]\n"
    "Runs the show on the headless host (virtual clock, no window, no sound card)\n"
    "and records what it shows and plays. Frames are counted in presents: the\n"
    "start-up picture is frame 1, each tone of the bank adds one, each fade 32.\n"
    "\n"
    "  --frames N          stop after N presented frames (default 300)\n"
    "  --seconds S         stop once S virtual seconds have passed (S may have a fraction)\n"
    "  --keys LIST         key presses, ENTRY,ENTRY,...; an entry is FRAME:KEY (the key\n"
    "                      reaches the queue once FRAME frames are presented) or\n"
    "                      @SECONDS:KEY (at the first present at or after that virtual\n"
    "                      time, e.g. @5:SPACE); KEY is one character (letters in\n"
    "                      either case, digits) or ESC, SPACE, F1..F12. A paused show\n"
    "                      presents nothing but its time goes on: give the key that\n"
    "                      ends a pause by time (@SECONDS:P); a --frames run paused\n"
    "                      with no key left by time ends there\n"
    "  --pointer LIST      pointer moves, FRAME:X:Y,... in screen pixels (screen 1280x1024)\n"
    "  --close FRAME       the window is closed at that frame\n"
    "  --png-dir DIR       write presented frames as DIR/frame-NNNNNN.png (DIR is\n"
    "                      created if missing; its parent must exist)\n"
    "  --every K           with --png-dir: every K-th frame (default 1)\n"
    "  --frame-list A,B,C  with --png-dir: only these frames\n"
    "  --wav FILE          write the sound that played, following the virtual clock:\n"
    "                      each looping start restarts its second from the first sample;\n"
    "                      silence before the first start and after a stop;\n"
    "                      at most about 13.5 hours (the limit of a WAV file)\n"
#ifdef PLOVDEMO_VIDEO
    "  --video FILE        write one video file with picture and sound; the name says\n"
    "                      what: .mp4 (H.264 + AAC, to share), .webm (VP9 + Opus), or\n"
    "                      .mkv (lossless FFV1 RGB + FLAC: frames and samples exact).\n"
    "                      Its sound is what --wav writes, starting with the first\n"
    "                      frame; with --seconds S the video lasts exactly S seconds\n"
    "  --fps R             video frames per virtual second, 1..240 (default 30). Video\n"
    "                      frame k shows the last present at or before time k/R, as a\n"
    "                      viewer of the window would see it: presents with no time\n"
    "                      between them (start-up, fades, skipped frames) are not all\n"
    "                      in the video. --png-dir keeps every present instead.\n"
    "  --scale N           with --video: every pixel becomes an NxN block, 1..8\n"
    "                      (default 1 for .mkv, 4 for .mp4 and .webm: 1024x1024)\n"
#endif
    "  --frame-hashes FILE one line per presented frame, \"FRAME HASH\", then one line\n"
    "                      \"sound SAMPLES HASH\" for the sound --wav would write; HASH is\n"
    "                      FNV-1a 64 (16 hex digits) of the frame's 24-bit bottom-up\n"
    "                      bitmap, blue first, and of the 16-bit little-endian samples\n"
    "  --quiet             no progress line on standard error\n"
    "  --help              this text\n"
    "\n"
    "Exit status: 0 at the end of the run and on the show's own exits (Escape, --close);\n"
    "1 when an output file cannot be written (checked before the run; the run stops\n"
    "at the first write error and leaves no file that looks complete); 2 for a bad option.\n";

struct TimedKey {
    int64_t  millis;
    uint32_t code;
};

struct Capture {
    // What was asked.
    int32_t  frameLimit = 300;
    bool     secondsGiven = false;
    int64_t  millisLimit = 0;
    std::string pngDir;
    int32_t  every = 1;
    std::set<int32_t> frameList;
    std::string wavPath;
    std::string hashPath;
    std::string videoPath;
    int32_t  fps = 30;
    int32_t  scale = 0;           // 0: the default of the video kind
    bool     quiet = false;
    std::vector<TimedKey> timedKeys;  // by time, equal times in the order given
    size_t   nextTimedKey = 0;

    // The run.
    uint32_t rawClock = 0;        // the host's 32-bit clock when last read
    int64_t  now = 0;             // the same clock counted in 64 bits
    int32_t  frames = 0;
    bool     finishing = false;
    bool     keyGivenIdle = false;  // the last idle peek added a key by time

    // Outputs; each exists only when asked for.
    PNGREC  *png = nullptr;
    WAVREC  *wav = nullptr;
    SOUNDREC *sound = nullptr;
    FILE    *hashFile = nullptr;
    std::string hashTemp;
    uint64_t soundHash = 0;
    int64_t  soundSamples = 0;
#ifdef PLOVDEMO_VIDEO
    VIDREC  *video = nullptr;
    std::vector<uint8_t> shown;   // the last present, until the clock passes the next video frame
    int64_t  videoFrames = 0;     // video frames written
    int64_t  videoFrameCap = INT64_MAX;   // with --seconds: the frames that cover it
    int64_t  videoSampleCap = INT64_MAX;  // samples the video may take
    int64_t  videoSamples = 0;
#endif

    // Progress.
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastProgress;
    bool     terminal = false;
    bool     progressShown = false;
};

Capture &capture() {
    static Capture state;
    return state;
}

[[noreturn]] void badOption(const std::string &message) {
    std::fprintf(stderr, "plovdemo-capture: %s (see --help)\n", message.c_str());
    std::exit(2);
}

bool parseInt(const std::string &text, int64_t low, int64_t high, int64_t *out) {
    if (text.empty()) return false;
    errno = 0;
    char *end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    *out = value;
    return true;
}

int32_t intOption(const std::string &option, const std::string &text, int64_t low, int64_t high) {
    int64_t value = 0;
    if (!parseInt(text, low, high, &value)) badOption("bad number '" + text + "' for " + option);
    return static_cast<int32_t>(value);
}

std::vector<std::string> split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Virtual seconds as whole milliseconds, at most about 46 days.
int64_t parseSeconds(const std::string &option, const std::string &text) {
    errno = 0;
    char *end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || errno != 0 || *end != '\0' || !(seconds >= 0.0) || seconds > 4.0e6)
        badOption("bad number '" + text + "' for " + option);
    return static_cast<int64_t>(seconds * 1000.0 + 0.5);
}

// Virtual-key code of a script key: what the window would deliver for it.
bool keyCode(const std::string &name, uint32_t *code) {
    if (name.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(name[0]);
        if (c >= 'a' && c <= 'z') { *code = c - 'a' + 'A'; return true; }
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) { *code = c; return true; }
        if (c == ' ') { *code = HOST_KEY_SPACE; return true; }
        return false;
    }
    std::string upper;
    for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (upper == "ESC" || upper == "ESCAPE") { *code = HOST_KEY_ESCAPE; return true; }
    if (upper == "SPACE") { *code = HOST_KEY_SPACE; return true; }
    if (upper.size() >= 2 && upper[0] == 'F') {
        int64_t n = 0;
        if (parseInt(upper.substr(1), 1, 12, &n)) { *code = HOST_KEY_OTHER + static_cast<uint32_t>(n - 1); return true; }
    }
    return false;
}

void parseKeys(const std::string &list) {
    Capture &c = capture();
    for (const std::string &entry : split(list, ',')) {
        const size_t colon = entry.find(':');
        if (colon == std::string::npos) badOption("key entry '" + entry + "' is not FRAME:KEY or @SECONDS:KEY");
        uint32_t code = 0;
        if (!keyCode(entry.substr(colon + 1), &code)) badOption("unknown key '" + entry.substr(colon + 1) + "'");
        if (entry[0] == '@') c.timedKeys.push_back({parseSeconds("--keys", entry.substr(1, colon - 1)), code});
        else HEADLESS_addKey(intOption("--keys", entry.substr(0, colon), 0, INT32_MAX), code);
    }
}

void parsePointer(const std::string &list) {
    for (const std::string &entry : split(list, ',')) {
        const std::vector<std::string> parts = split(entry, ':');
        if (parts.size() != 3) badOption("pointer entry '" + entry + "' is not FRAME:X:Y");
        HEADLESS_addPointer(intOption("--pointer", parts[0], 0, INT32_MAX),
                            intOption("--pointer", parts[1], INT32_MIN, INT32_MAX),
                            intOption("--pointer", parts[2], INT32_MIN, INT32_MAX));
    }
}

// The host's clock is 32-bit milliseconds and wraps after about 49 days; the
// recorder counts every step of it in 64 bits.
int64_t readClock() {
    Capture &c = capture();
    const uint32_t raw = HEADLESS_now();
    c.now += static_cast<uint32_t>(raw - c.rawClock);
    c.rawClock = raw;
    return c.now;
}

// FNV-1a, 64 bits, one byte at a time: the same value on every machine.
constexpr uint64_t kFnvStart = 0xCBF29CE484222325ull;

uint64_t fnv1a(uint64_t hash, const uint8_t *data, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) hash = (hash ^ data[i]) * 0x100000001B3ull;
    return hash;
}

void clearProgress() {
    Capture &c = capture();
    if (c.progressShown && c.terminal) std::fputs("\r\033[K", stderr);
    c.progressShown = false;
}

// Removes every unfinished output and ends the run with status 1.
[[noreturn]] void failRun(const std::string &message) {
    Capture &c = capture();
    clearProgress();
    std::fprintf(stderr, "plovdemo-capture: %s\n", message.c_str());
    PNGREC_delete(&c.png);
    WAVREC_delete(&c.wav);
#ifdef PLOVDEMO_VIDEO
    VIDREC_delete(&c.video);
#endif
    if (c.hashFile) {
        std::fclose(c.hashFile);
        c.hashFile = nullptr;
        std::remove(c.hashTemp.c_str());
    }
    std::fflush(stderr);
    std::_Exit(1);
}

// Where the sound timeline's samples go: the WAV, the video, the hash.
bool takeSamples(void *, const int16_t *samples, int32_t count) {
    Capture &c = capture();
    if (c.wav && !WAVREC_write(c.wav, samples, count)) failRun("cannot write " + c.wavPath + ": " + c.wav->error);
#ifdef PLOVDEMO_VIDEO
    if (c.video && c.videoSamples < c.videoSampleCap) {
        const int32_t take = static_cast<int32_t>(std::min<int64_t>(count, c.videoSampleCap - c.videoSamples));
        if (!VIDREC_addSamples(c.video, samples, take))
            failRun("cannot write " + c.videoPath + ": " + VIDREC_error(c.video));
        c.videoSamples += take;
    }
#endif
    if (c.hashFile) {
        for (int32_t i = 0; i < count; ++i) {
            const uint16_t v = static_cast<uint16_t>(samples[i]);
            const uint8_t bytes[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
            c.soundHash = fnv1a(c.soundHash, bytes, 2);
        }
        c.soundSamples += count;
    }
    return true;
}

#ifdef PLOVDEMO_VIDEO
// Writes the video frames whose time is before `untilFrame`, each showing the
// last present before it (black before the first present).
void videoFramesUpTo(int64_t untilFrame) {
    Capture &c = capture();
    untilFrame = std::min(untilFrame, c.videoFrameCap);
    while (c.videoFrames < untilFrame) {
        if (!VIDREC_addFrame(c.video, c.shown.data())) failRun("cannot write " + c.videoPath + ": " + VIDREC_error(c.video));
        ++c.videoFrames;
    }
}
#endif

void showProgress(bool force) {
    Capture &c = capture();
    if (c.quiet) return;
    const auto now = std::chrono::steady_clock::now();
    const double sinceLast = std::chrono::duration<double>(now - c.lastProgress).count();
    if (!force && sinceLast < (c.terminal ? 0.25 : 5.0)) return;
    c.lastProgress = now;
    const double real = std::chrono::duration<double>(now - c.started).count();
    const double virtualSeconds = static_cast<double>(c.now) / 1000.0;
    const double speed = real > 0.0 ? virtualSeconds / real : 0.0;
    // What is left, measured in what the run stops on.
    double done = 0.0;
    char asked[48];
    if (c.secondsGiven) {
        done = c.millisLimit > 0 ? static_cast<double>(c.now) / static_cast<double>(c.millisLimit) : 1.0;
        std::snprintf(asked, sizeof asked, " / %.1f", static_cast<double>(c.millisLimit) / 1000.0);
    } else {
        done = static_cast<double>(c.frames) / static_cast<double>(c.frameLimit);
        asked[0] = '\0';
    }
    done = std::min(done, 1.0);
    const double left = done > 0.0 ? real * (1.0 - done) / done : 0.0;
    char frames[48];
    if (c.secondsGiven) std::snprintf(frames, sizeof frames, "%d", static_cast<int>(c.frames));
    else std::snprintf(frames, sizeof frames, "%d / %d", static_cast<int>(c.frames), static_cast<int>(c.frameLimit));
    char line[200];
    std::snprintf(line, sizeof line, "plovdemo-capture: %.1f%s s virtual, %s frames, %.0fx real time, %.0f s left",
                  virtualSeconds, asked, frames, speed, left);
    if (c.terminal) std::fprintf(stderr, "\r%s\033[K", line);
    else std::fprintf(stderr, "%s\n", line);
    c.progressShown = true;
}

void onFrame(int32_t frame, const uint8_t *bits, int32_t width, int32_t height) {
    Capture &c = capture();
    const int64_t now = readClock();
    c.frames = frame;
    // The outputs were opened for the window's fixed size.
    if (width != kSize || height != kSize)
        failRun("the show presented a " + std::to_string(width) + "x" + std::to_string(height) + " frame");
    if (c.sound && !SOUNDREC_advance(c.sound, now)) failRun("cannot record the sound");
#ifdef PLOVDEMO_VIDEO
    if (c.video) {
        // Frames k with k/fps before now showed what was there before this present.
        videoFramesUpTo((now * c.fps + 999) / 1000);
        std::memcpy(c.shown.data(), bits, c.shown.size());
    }
#endif
    if (c.hashFile)
        std::fprintf(c.hashFile, "%d %016llx\n", static_cast<int>(frame),
                     static_cast<unsigned long long>(fnv1a(kFnvStart, bits, static_cast<size_t>(width) * height * 3)));
    if (c.png) {
        const bool chosen = c.frameList.empty() ? frame % c.every == 0 : c.frameList.count(frame) > 0;
        if (chosen && !PNGREC_add(c.png, frame, bits)) failRun(PNGREC_error(c.png));
    }
    showProgress(false);
    const bool done = c.secondsGiven ? now >= c.millisLimit : frame >= c.frameLimit;
    if (done) std::exit(0);
    while (c.nextTimedKey < c.timedKeys.size() && c.timedKeys[c.nextTimedKey].millis <= now)
        HEADLESS_addKey(frame, c.timedKeys[c.nextTimedKey++].code);
}

// The pause loop's peeks: time passes as beside a real window, whose idle peek
// waits about 10 ms for the next event, so the run can end by time and take
// its keys by time. Keys by frame wait for presents, which a paused show never
// makes: a --frames run with no key left by time would wait for ever, so it
// ends here.
void onIdle(uint32_t) {
    Capture &c = capture();
    HOST_sleep(kIdleMillis);
    const int64_t now = readClock();
    showProgress(false);
    if (c.secondsGiven && now >= c.millisLimit) std::exit(0);
    // A key given at the last idle peek is acted on only after one more peek.
    const bool justGave = c.keyGivenIdle;
    c.keyGivenIdle = false;
    if (!c.secondsGiven && !justGave && c.nextTimedKey >= c.timedKeys.size()) {
        std::fprintf(stderr, "plovdemo-capture: the show is paused at frame %d with no key left by time to go on;"
                             " the run ends here\n", static_cast<int>(c.frames));
        std::exit(0);
    }
    while (c.nextTimedKey < c.timedKeys.size() && c.timedKeys[c.nextTimedKey].millis <= now) {
        HEADLESS_addKey(static_cast<int32_t>(c.frames), c.timedKeys[c.nextTimedKey++].code);
        c.keyGivenIdle = true;
    }
}

// The image is valid only until the next stop: the timeline copies it.
void onSound(uint32_t, const uint8_t *image, int32_t bytes, bool loop) {
    Capture &c = capture();
    if (!c.sound) return;
    const int64_t now = readClock();
    const bool ok = image ? SOUNDREC_start(c.sound, now, image + kWavHeader,
                                           bytes > kWavHeader ? (bytes - kWavHeader) / 2 : 0, loop)
                          : SOUNDREC_stop(c.sound, now);
    if (!ok) failRun("cannot record the sound");
}

// Also runs on the show's own exits, whose status 0 must not hide a lost output.
void finishOutputs() {
    Capture &c = capture();
    if (c.finishing) return;
    c.finishing = true;
    const int64_t now = readClock();
    if (c.sound && !SOUNDREC_advance(c.sound, now)) failRun("cannot record the sound");
#ifdef PLOVDEMO_VIDEO
    if (c.video) {
        // The last present shows until the end: with --seconds the video covers
        // exactly the time asked, otherwise it ends within a frame after now.
        videoFramesUpTo(now * c.fps / 1000 + 1);
        if (!VIDREC_finish(c.video)) failRun("cannot write " + c.videoPath + ": " + VIDREC_error(c.video));
        VIDREC_delete(&c.video);
    }
#endif
    if (c.wav) {
        if (!WAVREC_finish(c.wav)) failRun("cannot write " + c.wavPath + ": " + c.wav->error);
        WAVREC_delete(&c.wav);
    }
    if (c.png) {
        if (!PNGREC_finish(c.png)) failRun(PNGREC_error(c.png));
        PNGREC_delete(&c.png);
    }
    if (c.hashFile) {
        std::fprintf(c.hashFile, "sound %lld %016llx\n", static_cast<long long>(c.soundSamples),
                     static_cast<unsigned long long>(c.soundHash));
        const bool written = std::fflush(c.hashFile) == 0 && !std::ferror(c.hashFile);
        FILE *file = c.hashFile;
        c.hashFile = nullptr;
        if (std::fclose(file) != 0 || !written || !OUTFILE_rename(c.hashTemp.c_str(), c.hashPath.c_str())) {
            std::remove(c.hashTemp.c_str());
            failRun("cannot write " + c.hashPath + ": " + std::strerror(errno));
        }
    }
    SOUNDREC_delete(&c.sound);
    if (c.progressShown) {
        showProgress(true);
        if (c.terminal) std::fputc('\n', stderr);
    }
}

// Opens every output asked for, or ends with status 1 and one line.
void openOutputs() {
    Capture &c = capture();
    char why[256] = "";
    if (!c.hashPath.empty()) {
        c.hashTemp = c.hashPath + ".part";
        // Binary, so that every build writes the same bytes: Windows' text
        // mode would end each line with a carriage return.
        c.hashFile = std::fopen(c.hashTemp.c_str(), "wb");
        if (!c.hashFile) failRun("cannot create " + c.hashTemp + ": " + std::strerror(errno));
        c.soundHash = kFnvStart;
    }
    if (!c.wavPath.empty()) {
        c.wav = WAVREC_open(c.wavPath.c_str(), kSampleRate, why, sizeof why);
        if (!c.wav) failRun(why);
    }
    if (!c.pngDir.empty()) {
        c.png = PNGREC_new(c.pngDir.c_str(), kSize, kSize, 0, why, sizeof why);
        if (!c.png) failRun(why);
    }
#ifdef PLOVDEMO_VIDEO
    if (!c.videoPath.empty()) {
        VIDREC_OPTIONS options{};
        options.kind = VIDREC_kindOf(c.videoPath.c_str());
        options.width = kSize;
        options.height = kSize;
        options.scale = c.scale > 0 ? c.scale : VIDREC_defaultScale(options.kind);
        options.fps = c.fps;
        options.sampleRate = kSampleRate;
        c.video = VIDREC_open(c.videoPath.c_str(), options, why, sizeof why);
        if (!c.video) failRun("cannot write " + c.videoPath + ": " + why);
        c.shown.assign(static_cast<size_t>(kSize) * kSize * 3, 0);
        if (c.secondsGiven) {
            c.videoFrameCap = (c.millisLimit * c.fps + 999) / 1000;
            c.videoSampleCap = c.videoFrameCap * kSampleRate / c.fps;
        }
    }
#endif
    if (c.wav || c.hashFile
#ifdef PLOVDEMO_VIDEO
        || c.video
#endif
    ) {
        c.sound = SOUNDREC_new(kSampleRate, takeSamples, nullptr);
        if (!c.sound) failRun("out of memory");
    }
}

}  // namespace

int main(int argc, char **argv) {
    HEADLESS_reset();
    Capture &c = capture();
    bool framesGiven = false;
    bool fpsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (option == "--quiet") { c.quiet = true; continue; }
        static const std::set<std::string> kValued = {"--frames", "--seconds", "--keys", "--pointer", "--close",
                                                      "--png-dir", "--every", "--frame-list", "--wav",
                                                      "--frame-hashes", "--video", "--fps", "--scale"};
        if (kValued.count(option) == 0) badOption("unknown option '" + option + "'");
        if (i + 1 >= argc) badOption("missing value for " + option);
        const std::string value = argv[++i];
        if (option == "--frames") { c.frameLimit = intOption(option, value, 1, INT32_MAX); framesGiven = true; }
        else if (option == "--seconds") { c.millisLimit = parseSeconds(option, value); c.secondsGiven = true; }
        else if (option == "--keys") parseKeys(value);
        else if (option == "--pointer") parsePointer(value);
        else if (option == "--close") HEADLESS_addClose(intOption(option, value, 0, INT32_MAX));
        else if (option == "--png-dir") c.pngDir = value;
        else if (option == "--every") c.every = intOption(option, value, 1, INT32_MAX);
        else if (option == "--frame-list") {
            for (const std::string &frame : split(value, ',')) c.frameList.insert(intOption(option, frame, 1, INT32_MAX));
        }
        else if (option == "--frame-hashes") c.hashPath = value;
        else if (option == "--video") c.videoPath = value;
        else if (option == "--fps") { c.fps = intOption(option, value, 1, kMaxFps); fpsGiven = true; }
        else if (option == "--scale") c.scale = intOption(option, value, 1, kMaxScale);
        else c.wavPath = value;
    }
    if (framesGiven && c.secondsGiven) badOption("give --frames or --seconds, not both");
    if (c.videoPath.empty() && (fpsGiven || c.scale > 0)) badOption("--fps and --scale go with --video");
#ifdef PLOVDEMO_VIDEO
    if (!c.videoPath.empty()) {
        if (VIDREC_kindOf(c.videoPath.c_str()) == VIDREC_UNKNOWN)
            badOption("cannot tell the kind of video from '" + c.videoPath + "': name it .mp4, .webm or .mkv");
        char why[160] = "";
        if (!VIDREC_available(VIDREC_kindOf(c.videoPath.c_str()), why, sizeof why))
            badOption(std::string("cannot write ") + c.videoPath + ": " + why);
    }
#elif defined(_WIN32)
    if (!c.videoPath.empty()) badOption("--video needs the Linux build: FFmpeg's libraries are not built for Windows");
#else
    if (!c.videoPath.empty()) badOption("this build has no video support (built without FFmpeg)");
#endif
    // A --seconds run is known to be too long for a WAV before it starts.
    if (!c.wavPath.empty() && c.secondsGiven &&
        (c.millisLimit + 1000) * kSampleRate / 1000 * 2 > WAVREC_maxDataBytes)
        badOption("--seconds too long for a WAV file (at most about 13.5 hours)");
    std::stable_sort(c.timedKeys.begin(), c.timedKeys.end(),
                     [](const TimedKey &a, const TimedKey &b) { return a.millis < b.millis; });
    while (c.nextTimedKey < c.timedKeys.size() && c.timedKeys[c.nextTimedKey].millis <= 0)
        HEADLESS_addKey(0, c.timedKeys[c.nextTimedKey++].code);

    c.terminal = isatty(STDERR_FILENO) != 0;
    c.started = c.lastProgress = std::chrono::steady_clock::now();
    openOutputs();
    HEADLESS_setFrameHook(onFrame);
    HEADLESS_setSoundHook(onSound);
    HEADLESS_setIdleHook(onIdle);
    std::atexit(finishOutputs);
    return WINMAIN_run(PLOVDEMO_main);
}
