// capture.cpp -- plovdemo-capture: runs the show on the headless host for a
// fixed number of presented frames or virtual seconds, follows a key script,
// and records chosen frames as PNG and the sound that played as one WAV file.
// The outputs are written at exit, so the show's own exits (Escape, a closed
// window) leave complete files too.
#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "demo/plovdemo.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/winmain.h"

namespace {

// Command-line options fill one Capture record and queue scripted input on the headless host; then
// two hooks are installed and the show runs. onFrame handles each presented frame at once, hashing
// it and writing the chosen ones as PNG, and ends the process when the limit is reached. onSound
// only stores timed start and stop events. At exit, writeOutputs has renderSound lay those events
// out as a sample timeline, from which it makes the sound hash line and the WAV file. Failures on
// the way set a flag that becomes the exit status.
constexpr int32_t kSampleRate = HOST_soundRate;
constexpr int32_t kWavHeader = HOST_soundHeaderBytes;  // the show's sound image: header bytes, then 16-bit mono samples
// The RIFF size field holds 36 + data bytes, so the data may reach 4294967259 bytes; at 88200
// bytes per second that is about 48695 seconds.
constexpr int64_t kWavMaxData = 0xFFFFFFFFLL - 36;  // sample bytes a RIFF size field can still count

const char kHelp[] =
    "usage: plovdemo-capture [options]\n"
    "Runs the show on the headless host (virtual clock, no window, no sound card)\n"
    "and records what it shows and plays. Frames are counted in presents: the\n"
    "start-up picture is frame 1, each tone of the bank adds one, each fade 32.\n"
    "\n"
    "  --frames N          stop after N presented frames (default 300)\n"
    "  --seconds S         stop once S virtual seconds have passed (S may have a fraction)\n"
    "  --keys LIST         key presses, FRAME:KEY,FRAME:KEY,...; KEY is one character\n"
    "                      (letters in either case, digits) or ESC, SPACE, F1..F12;\n"
    "                      the key reaches the queue once FRAME frames are presented\n"
    "  --pointer LIST      pointer moves, FRAME:X:Y,... in screen pixels (screen 1280x1024)\n"
    "  --close FRAME       the window is closed at that frame\n"
    "  --png-dir DIR       write frames as DIR/frame-NNNNNN.png (DIR must exist)\n"
    "  --every K           with --png-dir: every K-th frame (default 1)\n"
    "  --frame-list A,B,C  with --png-dir: only these frames\n"
    "  --wav FILE          write the sound that played, following the virtual clock:\n"
    "                      each looping start restarts its second from the first sample;\n"
    "                      silence before the first start and after a stop;\n"
    "                      at most about 13.5 hours (the limit of a WAV file)\n"
    "  --frame-hashes FILE one line per presented frame, \"FRAME HASH\", then one line\n"
    "                      \"sound SAMPLES HASH\" for the sound --wav would write; HASH is\n"
    "                      FNV-1a 64 (16 hex digits) of the frame's 24-bit bottom-up\n"
    "                      bitmap, blue first, and of the 16-bit little-endian samples\n"
    "  --help              this text\n"
    "\n"
    "Exit status: 0 at the end of the run and on the show's own exits (Escape, --close);\n"
    "1 when an output file cannot be written; 2 for a bad option.\n";

// A start or stop of sound, in force until the next event. A stop has playing false and no
// samples; a start owns its copy of the samples.
struct SoundEvent {
    uint32_t millis;
    bool     playing;
    bool     loop;
    std::vector<int16_t> samples;
};

// Settings from the command line together with the state of the run. The hooks and the exit
// handler take no context argument, so they all reach it through capture().
struct Capture {
    int32_t  frameLimit = 300;
    // Selects the limit: when true, onFrame tests millisLimit and ignores frameLimit.
    bool     secondsGiven = false;
    uint32_t millisLimit = 0;
    std::string pngDir;
    int32_t  every = 1;
    // When not empty, this replaces the every-K-th rule.
    std::set<int32_t> frameList;
    std::string wavPath;
    std::string hashPath;
    // Open from option parsing until writeOutputs closes it; null when no hashes were asked for.
    FILE    *hashFile = nullptr;
    std::vector<SoundEvent> sound;
    // Set by any output that could not be written; the run goes on, and writeOutputs turns it into
    // exit status 1.
    bool     failed = false;
};

Capture &capture() {
    static Capture state;
    return state;
}

// Called only while options are parsed, before writeOutputs is registered, so a bad option leaves
// no output behind.
[[noreturn]] void badOption(const std::string &message) {
    std::fprintf(stderr, "plovdemo-capture: %s (see --help)\n", message.c_str());
    std::exit(2);
}

// Accepts text only if all of it is a decimal number within low..high; *out is untouched on
// failure.
bool parseInt(const std::string &text, int64_t low, int64_t high, int64_t *out) {
    // With empty text strtoll stops on the terminator and returns 0, which the test below would
    // take for a valid zero.
    if (text.empty()) return false;
    // strtoll sets errno on overflow but never clears it, so an older error would otherwise reject
    // a good number.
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
    // Loses nothing because the callers pass bounds that lie within int32_t.
    return static_cast<int32_t>(value);
}

// Keeps empty parts: "3,,5" gives "3", "", "5", and empty text gives one empty part. A stray comma
// therefore reaches the callers as an empty entry, which they reject.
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

// Virtual-key code of a script key: what the window would deliver for it.
bool keyCode(const std::string &name, uint32_t *code) {
    // Single characters come first, so "F" alone is the letter key and not an incomplete function
    // key.
    if (name.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(name[0]);
        // Both cases give the upper-case code: 'a' is 97 - 97 + 65 = 65.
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
        // F1 maps to HOST_KEY_OTHER + 0 and F12 to HOST_KEY_OTHER + 11; F0 and F13 fail the range
        // check and end as unknown keys.
        if (parseInt(upper.substr(1), 1, 12, &n)) { *code = HOST_KEY_OTHER + static_cast<uint32_t>(n - 1); return true; }
    }
    return false;
}

// Entries go to the host as they are parsed; a bad one ends the process, so a partly read script
// never runs.
void parseKeys(const std::string &list) {
    for (const std::string &entry : split(list, ',')) {
        const size_t colon = entry.find(':');
        if (colon == std::string::npos) badOption("key entry '" + entry + "' is not FRAME:KEY");
        const int32_t frame = intOption("--keys", entry.substr(0, colon), 0, INT32_MAX);
        uint32_t code = 0;
        if (!keyCode(entry.substr(colon + 1), &code)) badOption("unknown key '" + entry.substr(colon + 1) + "'");
        HEADLESS_addKey(frame, code);
    }
}

void parsePointer(const std::string &list) {
    for (const std::string &entry : split(list, ',')) {
        const std::vector<std::string> parts = split(entry, ':');
        if (parts.size() != 3) badOption("pointer entry '" + entry + "' is not FRAME:X:Y");
        // Coordinates may be any int32_t, so negative and off-screen positions are passed on as
        // given.
        HEADLESS_addPointer(intOption("--pointer", parts[0], 0, INT32_MAX),
                            intOption("--pointer", parts[1], INT32_MIN, INT32_MAX),
                            intOption("--pointer", parts[2], INT32_MIN, INT32_MAX));
    }
}

uint32_t parseSeconds(const std::string &text) {
    errno = 0;
    char *end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // The negated comparison also rejects NaN, which strtod accepts as text. The upper bound keeps
    // the result at or below 4000000000 ms, within uint32_t.
    if (text.empty() || errno != 0 || *end != '\0' || !(seconds >= 0.0) || seconds > 4.0e6)
        badOption("bad number '" + text + "' for --seconds");
    // Rounds to the nearest millisecond: 2.0006 gives 2001.1, cut to 2001.
    return static_cast<uint32_t>(seconds * 1000.0 + 0.5);
}

// FNV-1a, 64 bits, one byte at a time: the same value on every machine.
constexpr uint64_t kFnvStart = 0xCBF29CE484222325ull;

// Takes the running hash, so data fed in pieces gives the same result as one pass; writeOutputs
// relies on this to hash two bytes at a time.
uint64_t fnv1a(uint64_t hash, const uint8_t *data, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) hash = (hash ^ data[i]) * 0x100000001B3ull;
    return hash;
}

bool writePng(const std::string &path, const uint8_t *bits, int32_t width, int32_t height) {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // Also reached with png or info null; libpng accepts both here.
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    // Constructed before setjmp, so an error jump does not skip past its construction and the
    // early return still frees it.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    // libpng reports errors by jumping back here with a nonzero value, so a failure in any call
    // below ends in this cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The bitmap is bottom-up with blue first; PNG wants top-down red first.
    for (int32_t y = 0; y < height; ++y) {
        // Rows are packed without padding, width * 3 bytes each. For height 1024, y = 0 reads
        // stored row 1023.
        const uint8_t *source = bits + static_cast<size_t>(height - 1 - y) * width * 3;
        for (int32_t x = 0; x < width; ++x) {
            row[x * 3 + 0] = source[x * 3 + 2];
            row[x * 3 + 1] = source[x * 3 + 1];
            row[x * 3 + 2] = source[x * 3 + 0];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so its result counts as part of the
    // write.
    return std::fclose(file) == 0;
}

// Low byte first; bits above 16 are dropped. 0x1234 becomes 34 12.
void put16(std::vector<uint8_t> &out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Low half first, so 44100 = 0x0000AC44 becomes 44 AC 00 00.
void put32(std::vector<uint8_t> &out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// The product needs 64 bits: at 44100 per millisecond, 32 bits would overflow after about 97
// seconds. The division truncates, so 1 ms is sample 44 and 10 ms is 441. Converting absolute
// times makes neighbouring events meet exactly, with no rounding drift.
int64_t sampleAt(uint32_t millis) { return static_cast<int64_t>(millis) * kSampleRate / 1000; }

// The sound that played from time 0 to `endMillis`, one sample per 1/44100 s.
std::vector<int16_t> renderSound(const std::vector<SoundEvent> &events, uint32_t endMillis) {
    const int64_t total = sampleAt(endMillis);
    // Zero-filled, so the loop below writes only where something plays and the rest stays silent.
    std::vector<int16_t> out(static_cast<size_t>(total), 0);
    for (size_t e = 0; e < events.size(); ++e) {
        const SoundEvent &event = events[e];
        // Skipping empty sounds also keeps the % length below from dividing by zero.
        if (!event.playing || event.samples.empty()) continue;
        const int64_t from = sampleAt(event.millis);
        // The next event ends this one, whether it is a stop or another start. A start at 1000 ms
        // followed by an event at 2500 ms covers samples 44100..110249.
        int64_t to = e + 1 < events.size() ? sampleAt(events[e + 1].millis) : total;
        if (to > total) to = total;
        const int64_t length = static_cast<int64_t>(event.samples.size());
        if (!event.loop && to > from + length) to = from + length;
        // The index counts from the event's own start. With 44100 samples looping from 44100,
        // output sample 88200 gives (88200 - 44100) % 44100 = 0, the first sample again.
        for (int64_t i = from; i < to; ++i) out[static_cast<size_t>(i)] = event.samples[static_cast<size_t>((i - from) % length)];
    }
    return out;
}

// The sizes are narrowed to 32 bits, so the caller must first check the length against
// kWavMaxData, as writeOutputs does.
bool writeWav(const std::string &path, const std::vector<int16_t> &samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // Counts what follows this field: 4 bytes "WAVE", 24 of format chunk, 8 of data chunk header,
    // then the samples.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kSampleRate);
    // Bytes per second: 44100 * 2 = 88200. The next two fields are bytes per sample frame and bits
    // per sample.
    put32(out, kSampleRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (int16_t sample : samples) put16(out, static_cast<uint16_t>(sample));
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose stands first so that the file is closed even after a short write.
    return std::fclose(file) == 0 && written;
}

void onFrame(int32_t frame, const uint8_t *bits, int32_t width, int32_t height) {
    Capture &c = capture();
    // Hashes cover every presented frame, whatever the PNG selection is.
    if (c.hashFile)
        std::fprintf(c.hashFile, "%d %016llx\n", static_cast<int>(frame),
                     static_cast<unsigned long long>(fnv1a(kFnvStart, bits, static_cast<size_t>(width) * height * 3)));
    if (!c.pngDir.empty()) {
        // With every = 3 and no list, frames 3, 6, 9 and so on are chosen.
        const bool chosen = c.frameList.empty() ? frame % c.every == 0 : c.frameList.count(frame) > 0;
        if (chosen) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%06d.png", static_cast<int>(frame));
            if (!writePng(c.pngDir + name, bits, width, height)) {
                std::fprintf(stderr, "plovdemo-capture: cannot write %s%s\n", c.pngDir.c_str(), name);
                c.failed = true;
            }
        }
    }
    // Tested after recording, so the last frame is included: a limit of 300 still records frame
    // 300. Time is looked at only when a frame is presented, so --seconds ends on the first frame
    // at or past its limit.
    const bool done = c.secondsGiven ? HEADLESS_now() >= c.millisLimit : frame >= c.frameLimit;
    // Leaves from inside the show; exit runs the registered writeOutputs.
    if (done) std::exit(0);
}

// The image is valid only until the next stop, so the samples are copied now.
void onSound(uint32_t millis, const uint8_t *image, int32_t bytes, bool loop) {
    SoundEvent event{millis, image != nullptr, loop, {}};
    // An image with no bytes past its header leaves samples empty, which renders as silence.
    if (image && bytes > kWavHeader) {
        // An odd last byte is dropped.
        const int32_t count = (bytes - kWavHeader) / 2;
        event.samples.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            event.samples[static_cast<size_t>(i)] = static_cast<int16_t>(
                static_cast<uint16_t>(image[kWavHeader + 2 * i] | (image[kWavHeader + 2 * i + 1] << 8)));
    }
    // Events stay in call order, which renderSound needs to find where each one ends.
    capture().sound.push_back(std::move(event));
}

// Also runs on the show's own exits, whose status 0 must not hide a lost output.
void writeOutputs() {
    Capture &c = capture();
    if (c.hashFile) {
        // Ends at the current virtual time, the same end the WAV uses, so the hash describes the
        // same samples.
        const std::vector<int16_t> samples = renderSound(c.sound, HEADLESS_now());
        uint64_t hash = kFnvStart;
        for (int16_t sample : samples) {
            // Splits the sample by value, low byte first, so the hash does not depend on the
            // machine's byte order.
            const uint8_t bytes[2] = {static_cast<uint8_t>(sample), static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8)};
            hash = fnv1a(hash, bytes, 2);
        }
        std::fprintf(c.hashFile, "sound %llu %016llx\n", static_cast<unsigned long long>(samples.size()),
                     static_cast<unsigned long long>(hash));
        // Read before fclose, after which the stream may not be used. The error flag is sticky, so
        // it also covers the frame lines onFrame printed without checking.
        const bool written = !std::ferror(c.hashFile);
        if (std::fclose(c.hashFile) != 0 || !written) {
            std::fprintf(stderr, "plovdemo-capture: cannot write %s\n", c.hashPath.c_str());
            c.failed = true;
        }
        c.hashFile = nullptr;
    }
    if (!c.wavPath.empty()) {
        // Past about 13.5 hours of sound the 32-bit sizes in the header would wrap.
        if (sampleAt(HEADLESS_now()) * 2 > kWavMaxData) {
            std::fprintf(stderr, "plovdemo-capture: cannot write %s: too long for a WAV file\n", c.wavPath.c_str());
            c.failed = true;
        } else if (!writeWav(c.wavPath, renderSound(c.sound, HEADLESS_now()))) {
            std::fprintf(stderr, "plovdemo-capture: cannot write %s\n", c.wavPath.c_str());
            c.failed = true;
        }
    }
    // The exit status is already fixed at this point and exit may not be called again from a
    // handler. _Exit replaces the status but skips the remaining handlers and stdio flushing, so
    // the output files must be closed by now.
    if (c.failed) std::_Exit(1);
}

}  // namespace

int main(int argc, char **argv) {
    // Comes before the option loop because --keys, --pointer and --close add their events to the
    // host while being parsed.
    HEADLESS_reset();
    Capture &c = capture();
    bool framesGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        // Options that take a value. The final else of the chain below relies on this set: after
        // the check, only --wav can be left.
        static const std::set<std::string> kValued = {"--frames", "--seconds", "--keys", "--pointer", "--close",
                                                      "--png-dir", "--every", "--frame-list", "--wav",
                                                      "--frame-hashes"};
        if (kValued.count(option) == 0) badOption("unknown option '" + option + "'");
        if (i + 1 >= argc) badOption("missing value for " + option);
        const std::string value = argv[++i];
        // frameLimit has a default, so a separate flag records that --frames was really given, for
        // the conflict check after the loop.
        if (option == "--frames") { c.frameLimit = intOption(option, value, 1, INT32_MAX); framesGiven = true; }
        else if (option == "--seconds") { c.millisLimit = parseSeconds(value); c.secondsGiven = true; }
        else if (option == "--keys") parseKeys(value);
        else if (option == "--pointer") parsePointer(value);
        else if (option == "--close") HEADLESS_addClose(intOption(option, value, 0, INT32_MAX));
        else if (option == "--png-dir") c.pngDir = value;
        else if (option == "--every") c.every = intOption(option, value, 1, INT32_MAX);
        else if (option == "--frame-list") {
            // The set merges duplicates, and a repeated --frame-list adds to the earlier one.
            for (const std::string &frame : split(value, ',')) c.frameList.insert(intOption(option, frame, 1, INT32_MAX));
        }
        else if (option == "--frame-hashes") c.hashPath = value;
        else c.wavPath = value;
    }
    if (framesGiven && c.secondsGiven) badOption("give --frames or --seconds, not both");
    if (!c.hashPath.empty()) {
        // Opened before the show starts, so a bad path fails at once and onFrame can write a line
        // per frame.
        c.hashFile = std::fopen(c.hashPath.c_str(), "w");
        if (!c.hashFile) {
            std::fprintf(stderr, "plovdemo-capture: cannot write %s: %s\n", c.hashPath.c_str(), std::strerror(errno));
            return 1;
        }
    }

    HEADLESS_setFrameHook(onFrame);
    HEADLESS_setSoundHook(onSound);
    // Registered after capture() has built its static record. Exit works in reverse order, so the
    // record is destroyed only after writeOutputs has used it. A normal return from main runs the
    // handler too.
    std::atexit(writeOutputs);
    return WINMAIN_run(PLOVDEMO_main);
}
