// capopt.cpp -- plovdemo-capture's command line.
#include "recorder/capopt.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "demo/cmdline.h"
#include "demo/plovdemo.h"
#include "platform/host.h"
#ifdef PLOVDEMO_VIDEO
#include "recorder/vidkind.h"
#endif
#include "recorder/wavrec.h"

namespace {

constexpr int32_t kMaxFps = 240;
constexpr int32_t kMaxScale = 8;

// Lines of at most 79 columns: an 80-column console wraps none of them.
const char kHelp[] =
    "usage: plovdemo-capture [options]\n"
    "Runs the show on the headless host (virtual clock, no window, no sound card)\n"
    "and records what it shows and plays. Frames are counted in presents: the\n"
    "start-up picture is frame 1, each tone of the bank adds one, each fade 32. A\n"
    "value follows its option as the next word or after '=' (--fps 30, --fps=30).\n"
    "Photosensitivity warning: the ball scene flashes, in recordings too; record\n"
    "with --gentle for a video without those flashes.\n"
    "\n"
    "  --frames N          stop after N presented frames (default 300)\n"
    "  --seconds S         stop once S virtual seconds have passed (S may have a\n"
    "                      fraction)\n"
    "  --keys LIST         key presses, ENTRY,ENTRY,...; an entry is FRAME:KEY (the\n"
    "                      key reaches the queue once FRAME frames are presented) or\n"
    "                      @SECONDS:KEY (at the first present at or after that\n"
    "                      virtual time, e.g. @5:SPACE); KEY is one character\n"
    "                      (letters in either case, digits) or ESC, SPACE, F1..F12.\n"
    "                      A paused show presents nothing but its time goes on: give\n"
    "                      the key that ends a pause by time (@SECONDS:P); a\n"
    "                      --frames run paused with no key left by time ends there\n"
    "  --pointer LIST      pointer moves, FRAME:X:Y,... in screen pixels (screen\n"
    "                      1280x1024)\n"
    "  --close FRAME       the window is closed at that frame\n"
    "  --scene NAME        begin with that scene after start-up, then go on with the\n"
    "                      loop as usual: main, ball or logo. The random draws\n"
    "                      follow from that start: after the first scene the run\n"
    "                      differs from the show without the option (main: as\n"
    "                      without it)\n"
    "  --gentle            the show in its gentle mode (key E), as a window started\n"
    "                      with plovdemo --gentle shows it\n"
    "  --png-dir DIR       write presented frames as DIR/frame-NNNNNN.png (DIR is\n"
    "                      created if missing; its parent must exist)\n"
    "  --every K           with --png-dir: every K-th frame (default 1)\n"
    "  --frame-list A,B,C  with --png-dir: only these frames\n"
    "  --wav FILE          write the sound that played, following the virtual clock:\n"
    "                      each looping start restarts its second from the first\n"
    "                      sample; silence before the first start and after a stop;\n"
    "                      at most about 13.5 hours (the limit of a WAV file)\n"
#ifdef PLOVDEMO_VIDEO
    "  --video FILE        write one video file with picture and sound; the name\n"
    "                      says what: .mp4 (H.264 + AAC, to share), .webm (VP9 +\n"
    "                      Opus, two thirds the size, slower), .mkv (lossless FFV1\n"
    "                      RGB + FLAC: frames and samples exact), or a looping\n"
    "                      preview with no sound: .gif (a palette made for the clip)\n"
    "                      or .webp (lossless animated WebP); 5 s of either is about\n"
    "                      0.5 MB. Its sound is what --wav writes, starting with the\n"
    "                      first frame; with --seconds S the video lasts exactly S\n"
    "                      seconds\n"
    "  --fps R             video frames per virtual second, 1..240 (default 30).\n"
    "                      Video frame k shows the last present at or before time\n"
    "                      k/R, as a viewer of the window would see it: presents\n"
    "                      with no time between them (start-up, fades, skipped\n"
    "                      frames) are not all in the video. --png-dir keeps every\n"
    "                      present instead. A .gif takes at most 50 (GIF delays\n"
    "                      count in 1/100 s).\n"
    "  --scale N           with --video: every pixel becomes an NxN block, 1..8\n"
    "                      (default 1 for .mkv and .gif, 2 for .webp, 4 for .mp4 and\n"
    "                      .webm: 1024x1024)\n"
    "  --fade-out S        with --seconds and --video: the video's last S seconds\n"
    "                      fade to black and its sound to silence, reaching them at\n"
    "                      the end\n"
    "  --gif-palette P     with a .gif: clip (default), one palette for the whole\n"
    "                      clip, or frame, a palette of each frame's own colours\n"
    "                      (smooth shading where the scenes change their colours;\n"
    "                      larger)\n"
#endif
    "  --gain DB           scale the sound of the WAV, the video and the hashes by\n"
    "                      DB decibels (-60..40; the show's mix is quiet: 9 clips\n"
    "                      none of its scenes, 12 a few of the logo scene's\n"
    "                      samples),\n"
    "                      saturating at full scale; one line at the end says how\n"
    "                      many samples were clipped\n"
    "  --loudness LUFS     bring the integrated loudness (EBU R128) of the WAV and\n"
    "                      the video to LUFS (-40..-5; shared videos and music play\n"
    "                      near -16), through a limiter that keeps the true peak at\n"
    "                      or below -1 dBTP: the run is measured first, then\n"
    "                      recorded, and one line says what gain it applied\n"
    "  --frame-hashes FILE one line per presented frame, \"FRAME HASH\", then one\n"
    "                      line \"sound SAMPLES HASH\" for the sound --wav would\n"
    "                      write; HASH is FNV-1a 64 (16 hex digits) of the frame's\n"
    "                      24-bit bottom-up bitmap, blue first, and of the 16-bit\n"
    "                      little-endian samples\n"
    "  --quiet             no progress line on standard error\n"
    "  --version           the version, then exit\n"
    "  --help              this text\n"
    "\n"
    "\n"
    "FILE may be - (standard output; for --video a Matroska stream, the lossless\n"
    "kind, as for a device or a FIFO named without an extension), a device or a\n"
    "FIFO: those are written in place. Any other file is written as\n"
    ".plovdemo-PID-N.part in its folder and renamed when whole. Ctrl-C (SIGINT),\n"
    "SIGTERM or SIGHUP ends the run at the next frame with every output whole,\n"
    "also when paused; a FIFO whose reader takes nothing more fails alone after\n"
    "0.8 s. A second signal ends the run at once, removing the unfinished files.\n"
    "\n"
    "Exit status: 0 at the end of the run and on the show's own exits (Escape,\n"
    "--close); 1 when an output file cannot be written (checked before the run; the\n"
    "run stops at the first write error and leaves no file that looks complete); 2\n"
    "for a bad option or output name; 128 + the signal's number (130 for Ctrl-C)\n"
    "when a signal ended it.\n";

[[noreturn]] void badOption(const std::string &message) {
    std::fprintf(stderr, "plovdemo-capture: %s (see --help)\n", message.c_str());
    std::exit(2);
}

// Digits only, with a minus sign where the range has negative numbers: no
// space, no plus sign, nothing after.
bool parseInt(const std::string &text, int64_t low, int64_t high, int64_t *out) {
    const size_t digits = text.find_first_not_of("0123456789", low < 0 && !text.empty() && text[0] == '-' ? 1 : 0);
    if (text.empty() || digits != std::string::npos || text == "-") return false;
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

// A decimal number: digits with at most one point among them, and a minus
// sign first where the range has negative numbers; no plus sign, space,
// exponent or hexadecimal, as for the whole numbers.
bool parseDecimal(const std::string &text, double low, double high, double *out) {
    const std::string body = text.substr(low < 0.0 && !text.empty() && text[0] == '-' ? 1 : 0);
    const size_t point = body.find('.');
    const bool plain = body.find_first_not_of("0123456789.") == std::string::npos &&
                       body.find_first_of("0123456789") != std::string::npos &&
                       (point == std::string::npos || body.find('.', point + 1) == std::string::npos);
    errno = 0;
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (!plain || errno != 0 || *end != '\0' || !(value >= low && value <= high)) return false;
    *out = value;
    return true;
}

// Virtual seconds as whole milliseconds, at most about 46 days.
int64_t parseSeconds(const std::string &option, const std::string &text) {
    double seconds = 0.0;
    if (!parseDecimal(text, 0.0, 4.0e6, &seconds)) badOption("bad number '" + text + "' for " + option);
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

void parseKeys(CAPOPT *o, const std::string &list) {
    for (const std::string &entry : split(list, ',')) {
        const size_t colon = entry.find(':');
        if (colon == std::string::npos) badOption("key entry '" + entry + "' is not FRAME:KEY or @SECONDS:KEY");
        uint32_t code = 0;
        if (!keyCode(entry.substr(colon + 1), &code)) badOption("unknown key '" + entry.substr(colon + 1) + "'");
        if (entry[0] == '@') o->timedKeys.push_back({parseSeconds("--keys", entry.substr(1, colon - 1)), code});
        else o->frameKeys.push_back({intOption("--keys", entry.substr(0, colon), 0, INT32_MAX), code});
    }
}

void parsePointer(CAPOPT *o, const std::string &list) {
    for (const std::string &entry : split(list, ',')) {
        const std::vector<std::string> parts = split(entry, ':');
        if (parts.size() != 3) badOption("pointer entry '" + entry + "' is not FRAME:X:Y");
        o->pointer.push_back({intOption("--pointer", parts[0], 0, INT32_MAX),
                              intOption("--pointer", parts[1], INT32_MIN, INT32_MAX),
                              intOption("--pointer", parts[2], INT32_MIN, INT32_MAX)});
    }
}

// The command line as it is read, and what was given of it.
struct Parsing {
    CAPOPT *o;
    bool framesGiven, fpsGiven, pngChoiceGiven, fadeGiven, gifPaletteGiven;
};

// An output's name: never empty.
std::string pathOption(const char *option, const std::string &value) {
    if (value.empty()) badOption(std::string("empty name for ") + option);
    return value;
}

// What an option does with its value ("" for an option without one).
typedef void (*TAKE)(Parsing *p, const char *option, const std::string &value);

struct Option {
    CMDLINE_ROW row;
    TAKE take;
};

// Every option, one row each: a new option is a row and its handler.
const Option kOptions[] = {
    {{"frames", true}, [](Parsing *p, const char *n, const std::string &v) {
         p->o->frameLimit = intOption(n, v, 1, INT32_MAX);
         p->framesGiven = true;
     }},
    {{"seconds", true}, [](Parsing *p, const char *n, const std::string &v) {
         p->o->ask.millisLimit = parseSeconds(n, v);
         p->o->ask.secondsGiven = true;
     }},
    {{"keys", true}, [](Parsing *p, const char *, const std::string &v) { parseKeys(p->o, v); }},
    {{"pointer", true}, [](Parsing *p, const char *, const std::string &v) { parsePointer(p->o, v); }},
    {{"close", true}, [](Parsing *p, const char *n, const std::string &v) {
         p->o->closes.push_back(intOption(n, v, 0, INT32_MAX));
     }},
    {{"scene", true}, [](Parsing *p, const char *, const std::string &v) {
         const SCENE *scene = PLOVDEMO_sceneByName(v.c_str());
         if (!scene) badOption("--scene wants " + std::string(PLOVDEMO_sceneNames()) + ", not '" + v + "'");
         p->o->firstScene = scene->id;
     }},
    {{"gentle", false}, [](Parsing *p, const char *, const std::string &) { p->o->gentle = true; }},
    {{"png-dir", true}, [](Parsing *p, const char *n, const std::string &v) { p->o->ask.pngDir = pathOption(n, v); }},
    {{"every", true}, [](Parsing *p, const char *n, const std::string &v) {
         p->o->ask.every = intOption(n, v, 1, INT32_MAX);
         p->pngChoiceGiven = true;
     }},
    {{"frame-list", true}, [](Parsing *p, const char *n, const std::string &v) {
         for (const std::string &frame : split(v, ',')) p->o->ask.frameList.insert(intOption(n, frame, 1, INT32_MAX));
         p->pngChoiceGiven = true;
     }},
    {{"wav", true}, [](Parsing *p, const char *n, const std::string &v) { p->o->ask.wavPath = pathOption(n, v); }},
    {{"frame-hashes", true}, [](Parsing *p, const char *n, const std::string &v) {
         p->o->ask.hashPath = pathOption(n, v);
     }},
    {{"video", true}, [](Parsing *p, const char *n, const std::string &v) { p->o->ask.videoPath = pathOption(n, v); }},
    {{"fps", true}, [](Parsing *p, const char *n, const std::string &v) {
         p->o->ask.fps = intOption(n, v, 1, kMaxFps);
         p->fpsGiven = true;
     }},
    {{"scale", true}, [](Parsing *p, const char *n, const std::string &v) {
         p->o->ask.scale = intOption(n, v, 1, kMaxScale);
     }},
    {{"fade-out", true}, [](Parsing *p, const char *n, const std::string &v) {
         p->o->ask.fadeMillis = parseSeconds(n, v);
         p->fadeGiven = true;
     }},
    {{"gif-palette", true}, [](Parsing *p, const char *n, const std::string &v) {
         if (v != "clip" && v != "frame") badOption(std::string(n) + " wants clip or frame, not '" + v + "'");
         p->o->ask.gifFramePalettes = v == "frame";
         p->gifPaletteGiven = true;
     }},
    {{"gain", true}, [](Parsing *p, const char *n, const std::string &v) {
         double db = 0.0;
         if (!parseDecimal(v, -60.0, 40.0, &db)) badOption("bad number '" + v + "' for " + n);
         p->o->ask.gainDb = db;
         p->o->ask.gainGiven = true;
     }},
    {{"loudness", true}, [](Parsing *p, const char *n, const std::string &v) {
         errno = 0;
         char *end = nullptr;
         const double lufs = std::strtod(v.c_str(), &end);
         if (v.empty() || errno != 0 || *end != '\0' || !(lufs >= -40.0 && lufs <= -5.0))
             badOption("bad loudness '" + v + "' for " + n + ": -40 to -5 LUFS");
         p->o->loudnessLufs = lufs;
         p->o->loudnessGiven = true;
     }},
    {{"quiet", false}, [](Parsing *p, const char *, const std::string &) { p->o->quiet = true; }},
    {{"version", false}, [](Parsing *, const char *, const std::string &) {
         std::puts("plovdemo-capture " PLOVDEMO_VERSION);
         std::exit(0);
     }},
    {{"help", false}, [](Parsing *, const char *, const std::string &) {
         std::fputs(kHelp, stdout);
         std::exit(0);
     }},
};
constexpr int kCount = sizeof kOptions / sizeof kOptions[0];

bool take(void *context, const CMDLINE_ITEM *item) {
    Parsing *parsing = static_cast<Parsing *>(context);
    switch (item->kind) {
    case CMDLINE_OPTION: {
        const std::string name = std::string("--") + kOptions[item->row].row.name;
        kOptions[item->row].take(parsing, name.c_str(), item->value);
        return true;
    }
    case CMDLINE_HELP:
        std::fputs(kHelp, stdout);
        std::exit(0);
    case CMDLINE_MISSING:
        badOption(std::string("missing value for --") + kOptions[item->row].row.name);
    default:
        badOption(std::string("unknown option '") + item->word + "'");
    }
}

}  // namespace

void CAPOPT_parse(int argc, char **argv, CAPOPT *o) {
    *o = CAPOPT{};
    RECOUT_ASK &ask = o->ask;
    ask.every = 1;
    ask.fps = 30;
    o->frameLimit = 300;
    Parsing parsing{o, false, false, false, false, false};
    CMDLINE_ROW rows[kCount];
    for (int i = 0; i < kCount; ++i) rows[i] = kOptions[i].row;
    CMDLINE_parse(argc, argv, rows, kCount, take, &parsing);
    const bool framesGiven = parsing.framesGiven, fpsGiven = parsing.fpsGiven;
    if (framesGiven && ask.secondsGiven) badOption("give --frames or --seconds, not both");
    if (ask.videoPath.empty() && (fpsGiven || ask.scale > 0 || parsing.gifPaletteGiven))
        badOption("--fps, --scale and --gif-palette go with --video");
    if (parsing.fadeGiven && (ask.videoPath.empty() || !ask.secondsGiven))
        badOption("--fade-out goes with --seconds and --video");
    if (parsing.fadeGiven && ask.fadeMillis > ask.millisLimit) badOption("--fade-out is longer than --seconds");
    if (ask.gainGiven && ask.wavPath.empty() && ask.videoPath.empty()) badOption("--gain goes with --wav or --video");
    if (o->loudnessGiven && ask.wavPath.empty() && ask.videoPath.empty()) badOption("--loudness goes with --wav or --video");
    if (o->loudnessGiven && ask.gainGiven) badOption("give --gain or --loudness, not both");
#ifdef _WIN32
    if (o->loudnessGiven) badOption("--loudness needs the Linux build");
#endif
    if (ask.pngDir.empty() && parsing.pngChoiceGiven) badOption("--every and --frame-list go with --png-dir");
#ifdef PLOVDEMO_VIDEO
    if (!ask.videoPath.empty()) {
        const VIDKIND *kind = VIDKIND_find(ask.videoPath.c_str());
        if (!kind)
            badOption("cannot tell the kind of video from '" + ask.videoPath + "': name it " + VIDKIND_names());
        char why[160] = "";
        if (!VIDKIND_available(kind, why, sizeof why)) badOption("cannot write " + ask.videoPath + ": " + why);
        // A video holds at least one frame: an empty one would not open.
        if (ask.secondsGiven && ask.millisLimit == 0) badOption("--seconds 0 leaves the video without a frame");
        if (parsing.gifPaletteGiven && kind->picture != VIDKIND_PALETTE) badOption("--gif-palette goes with a .gif");
        if (ask.fps > kind->maxFps)
            badOption("a ." + std::string(kind->ext) + " plays at most " + std::to_string(kind->maxFps) + " frames per second");
    }
#elif defined(_WIN32)
    if (!ask.videoPath.empty()) badOption("--video needs the Linux build: FFmpeg's libraries are not built for Windows");
#else
    if (!ask.videoPath.empty()) badOption("this build has no video support (built without FFmpeg)");
#endif
    const std::string refused = RECOUT_check(ask);
    if (!refused.empty()) badOption(refused);
    // A --seconds run is known to be too long for a WAV before it starts.
    if (!ask.wavPath.empty() && ask.secondsGiven &&
        (ask.millisLimit + 1000) * HOST_soundRate / 1000 * 2 > WAVREC_maxDataBytes)
        badOption("--seconds too long for a WAV file (at most about 13.5 hours)");
}
