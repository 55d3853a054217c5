// capopt.cpp -- plovdemo-capture's command line.
#include "recorder/capopt.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "demo/cmdline.h"
#include "demo/plovdemo.h"
#include "platform/host.h"
#include "recorder/recarg.h"
#include "recorder/vidout.h"
#include "recorder/wavrec.h"

namespace {

// Lines of at most 79 columns: an 80-column console wraps none of them. The
// options' lines come from the option rows (kOptions, and the outputs' rows
// of recout.cpp), between these two.
const char kHelpHead[] =
    "usage: plovdemo-capture [options]\n"
    "Runs the show on the headless host (virtual clock, no window, no sound card)\n"
    "and records what it shows and plays. Frames are counted in presents: the\n"
    "start-up picture is frame 1, each tone of the bank adds one, each fade 32. A\n"
    "value follows its option as the next word or after '=' (--fps 30, --fps=30).\n"
    "Photosensitivity warning: the ball scene flashes, in recordings too; record\n"
    "with --gentle for a video without those flashes.\n"
    "\n";
// showHelp puts this after the last option row. The statuses it promises are kept in several
// places: in this file badOption exits with 2, and --help and --version exit with 0.
const char kHelpTail[] =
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

// Refusals of the command line end here, with status 2 and one line on standard error. Because it
// never returns, callers go on with the value as accepted and need no error path, and take can
// leave its failing cases without a return.
[[noreturn]] void badOption(const std::string &message) {
    std::fprintf(stderr, "plovdemo-capture: %s (see --help)\n", message.c_str());
    std::exit(2);
}

// RECARG_int32 answers with the text of its refusal, empty when the number was accepted. The
// bounds are 64 bits wide but the result is 32, so low and high have to lie within the int32_t
// range.
int32_t intOption(const std::string &option, const std::string &text, int64_t low, int64_t high) {
    int32_t value = 0;
    const std::string refused = RECARG_int32(option.c_str(), text, low, high, &value);
    if (!refused.empty()) badOption(refused);
    return value;
}

// The result is in milliseconds, the unit of both millisLimit and the times in timedKeys.
int64_t parseSeconds(const std::string &option, const std::string &text) {
    int64_t millis = 0;
    if (!RECARG_seconds(text, &millis)) badOption(RECARG_bad(option.c_str(), text));
    return millis;
}

// Virtual-key code of a script key: what the window would deliver for it.
bool keyCode(const std::string &name, uint32_t *code) {
    // One character is taken as the key itself, so "F" is the letter and only a longer name such
    // as "F1" reaches the function keys below. Letters are folded to upper case because that is
    // their virtual-key code: 'p' is 112 - 97 + 65 = 80, the code of 'P'.
    if (name.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(name[0]);
        if (c >= 'a' && c <= 'z') { *code = c - 'a' + 'A'; return true; }
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) { *code = c; return true; }
        if (c == ' ') { *code = HOST_KEY_SPACE; return true; }
        return false;
    }
    // Only a to z are folded, without the locale, so "esc", "Esc" and "ESC" are the same key
    // everywhere.
    std::string upper;
    for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (upper == "ESC" || upper == "ESCAPE") { *code = HOST_KEY_ESCAPE; return true; }
    if (upper == "SPACE") { *code = HOST_KEY_SPACE; return true; }
    // F1 gives HOST_KEY_OTHER itself and F12 gives HOST_KEY_OTHER + 11. F0, F13 or "Fx" fail the
    // range and fall through to false. The size test also covers the empty name that an entry like
    // "10:" produces.
    if (upper.size() >= 2 && upper[0] == 'F') {
        int64_t n = 0;
        if (RECARG_int(upper.substr(1), 1, 12, &n)) { *code = HOST_KEY_OTHER + static_cast<uint32_t>(n - 1); return true; }
    }
    return false;
}

// Entries are appended in the order given and are not sorted here. Times and frames go to separate
// lists, so the order between a timed key and a frame key is not kept.
void parseKeys(CAPOPT *o, const std::string &list) {
    for (const std::string &entry : RECARG_split(list, ',')) {
        // An entry without a colon, the empty one included, is refused here, so entry[0] below is
        // a real character.
        const size_t colon = entry.find(':');
        if (colon == std::string::npos) badOption("key entry '" + entry + "' is not FRAME:KEY or @SECONDS:KEY");
        uint32_t code = 0;
        if (!keyCode(entry.substr(colon + 1), &code)) badOption("unknown key '" + entry.substr(colon + 1) + "'");
        // The '@' is dropped from the time: in "@5:SPACE" the colon is at 2, so substr(1, 1) is
        // "5".
        if (entry[0] == '@') o->timedKeys.push_back({parseSeconds("--keys", entry.substr(1, colon - 1)), code});
        else o->frameKeys.push_back({intOption("--keys", entry.substr(0, colon), 0, INT32_MAX), code});
    }
}

void parsePointer(CAPOPT *o, const std::string &list) {
    for (const std::string &entry : RECARG_split(list, ',')) {
        // Exactly three parts are wanted, so "10:5" and "10:5:5:1" are both refused. X and Y may
        // be negative or beyond the screen; only the frame must be 0 or more.
        const std::vector<std::string> parts = RECARG_split(entry, ':');
        if (parts.size() != 3) badOption("pointer entry '" + entry + "' is not FRAME:X:Y");
        // A braced list is evaluated from left to right, so the first bad part of an entry is the
        // one reported.
        o->pointer.push_back({intOption("--pointer", parts[0], 0, INT32_MAX),
                              intOption("--pointer", parts[1], INT32_MIN, INT32_MAX),
                              intOption("--pointer", parts[2], INT32_MIN, INT32_MAX)});
    }
}

// Declared ahead because the types form a circle: Row points to an Option, whose handler takes a
// Parsing, which points to the Rows.
struct Option;

// A command-line row: the program's own option `own`, or the naming option
// of RECOUT_outputs[output] (setting null) or one of its settings.
struct Row {
    // Set only for a row of kOptions; output is then -1 and setting null. take tests own first and
    // setting second, and uses output as an index only when both are null.
    const Option *own;
    int32_t output;
    const RECOUT_OPTION *setting;
};

struct Rows {
    // rows and of run in parallel: CMDLINE_parse matches words against rows[i], and take looks up
    // in of[i] what to do. Both must be filled at the same index.
    CMDLINE_ROW rows[CMDLINE_MAX_ROWS];
    Row of[CMDLINE_MAX_ROWS];
    int32_t count;
};

// The command line as it is read, and what was given of it.
struct Parsing {
    CAPOPT *o;
    const Rows *rows;
    // frameLimit starts at 300, so its value cannot tell whether --frames was given; the clash
    // with --seconds is found by this flag.
    bool framesGiven;
};

// What an option does with its value ("" for an option without one).
typedef void (*TAKE)(Parsing *p, const char *option, const std::string &value);

struct Option {
    const char *name;   // without the leading "--"
    // Null also makes CAPOPT_parse register the option as one without a value, so the help and the
    // parsing cannot disagree.
    const char *value;  // its value's word in --help; null: it takes none
    const char *help;   // its --help text, lines joined by '\n', without the indent
    TAKE take;
};

// Declared ahead because the handler of the help row calls it, while its body walks kOptions.
[[noreturn]] void showHelp();

// The program's own options, one row each, in the order of --help: a new
// option is a row and its handler. The outputs' options are their rows'.
const Option kOptions[] = {
    {"frames", "N", "stop after N presented frames (default 300)",
     [](Parsing *p, const char *n, const std::string &v) {
         p->o->frameLimit = intOption(n, v, 1, INT32_MAX);
         p->framesGiven = true;
     }},
    {"seconds", "S",
     "stop once S virtual seconds have passed (S may have a\n"
     "fraction)",
     [](Parsing *p, const char *n, const std::string &v) {
         // frameLimit keeps its default of 300 beside this limit, so secondsGiven is what tells
         // which of the two was asked for.
         p->o->ask.millisLimit = parseSeconds(n, v);
         p->o->ask.secondsGiven = true;
     }},
    {"keys", "LIST",
     "key presses, ENTRY,ENTRY,...; an entry is FRAME:KEY (the\n"
     "key reaches the queue once FRAME frames are presented) or\n"
     "@SECONDS:KEY (at the first present at or after that\n"
     "virtual time, e.g. @5:SPACE); KEY is one character\n"
     "(letters in either case, digits) or ESC, SPACE, F1..F12.\n"
     "A paused show presents nothing but its time goes on: give\n"
     "the key that ends a pause by time (@SECONDS:P); a\n"
     "--frames run paused with no key left by time ends there",
     [](Parsing *p, const char *, const std::string &v) { parseKeys(p->o, v); }},
    {"pointer", "LIST",
     "pointer moves, FRAME:X:Y,... in screen pixels (screen\n"
     "1280x1024)",
     [](Parsing *p, const char *, const std::string &v) { parsePointer(p->o, v); }},
    {"close", "FRAME", "the window is closed at that frame",
     [](Parsing *p, const char *n, const std::string &v) { p->o->closes.push_back(intOption(n, v, 0, INT32_MAX)); }},
    {"scene", "NAME",
     "begin with that scene after start-up, then go on with the\n"
     "loop as usual: main, ball or logo. The random draws\n"
     "follow from that start: after the first scene the run\n"
     "differs from the show without the option (main: as\n"
     "without it)",
     [](Parsing *p, const char *, const std::string &v) {
         // The scene is stored by its id; a name that matches none is refused with the list of
         // valid names.
         const SCENE *scene = PLOVDEMO_sceneByName(v.c_str());
         if (!scene) badOption("--scene wants " + std::string(PLOVDEMO_sceneNames()) + ", not '" + v + "'");
         p->o->firstScene = scene->id;
     }},
    {"gentle", nullptr,
     "the show in its gentle mode (key E), as a window started\n"
     "with plovdemo --gentle shows it",
     [](Parsing *p, const char *, const std::string &) { p->o->gentle = true; }},
    {"gain", "DB",
     "scale the sound of the WAV, the video and the hashes by\n"
     "DB decibels (-60..40; the show's mix is quiet: 9 clips\n"
     "none of its scenes, 12 a few of the logo scene's\n"
     "samples),\n"
     "saturating at full scale; one line at the end says how\n"
     "many samples were clipped",
     [](Parsing *p, const char *n, const std::string &v) {
         double db = 0.0;
         if (!RECARG_decimal(v, -60.0, 40.0, &db)) badOption(RECARG_bad(n, v));
         p->o->ask.gainDb = db;
         p->o->ask.gainGiven = true;
     }},
    {"loudness", "LUFS",
     "bring the integrated loudness (EBU R128) of the WAV and\n"
     "the video to LUFS (-40..-5; shared videos and music play\n"
     "near -16), through a limiter that keeps the true peak at\n"
     "or below -1 dBTP: the run is measured first, then\n"
     "recorded, and one line says what gain it applied",
     [](Parsing *p, const char *n, const std::string &v) {
         // strtod sets errno on a range error but never clears it, so an old error would otherwise
         // refuse a good number.
         errno = 0;
         char *end = nullptr;
         const double lufs = std::strtod(v.c_str(), &end);
         // The end check refuses trailing text such as "-16dB". The range is written as a negated
         // "inside" test because strtod accepts "nan", for which every comparison is false: this
         // way it is refused too.
         if (v.empty() || errno != 0 || *end != '\0' || !(lufs >= -40.0 && lufs <= -5.0))
             badOption("bad loudness '" + v + "' for " + n + ": -40 to -5 LUFS");
         p->o->loudnessLufs = lufs;
         p->o->loudnessGiven = true;
     }},
    {"quiet", nullptr, "no progress line on standard error",
     [](Parsing *p, const char *, const std::string &) { p->o->quiet = true; }},
    {"version", nullptr, "the version, then exit",
     [](Parsing *, const char *, const std::string &) {
         // Exits from within the parsing, so the checks at the end of CAPOPT_parse are not
         // reached.
         std::puts("plovdemo-capture " PLOVDEMO_VERSION);
         std::exit(0);
     }},
    {"help", nullptr, "this text", [](Parsing *, const char *, const std::string &) { showHelp(); }},
};
constexpr int32_t kOwnCount = sizeof kOptions / sizeof kOptions[0];

// One option's lines: "  --NAME VALUE" padded to 22 columns (at least one
// space after it), then its text, whose later lines start at the same column.
void addHelp(std::string *text, const char *option, const char *value, const char *help) {
    std::string head = std::string("  ") + option + (value ? std::string(" ") + value : "");
    // The new size always exceeds the old, so a long head is never cut: "  --seconds S" grows from
    // 13 characters to 22, while a head of 25 would become 26 and push its text one column past
    // it.
    head.resize(std::max<size_t>(head.size() + 1, 22), ' ');
    *text += head;
    // Only the line breaks inside the text are indented; the last line gets its break below, so a
    // help text must not end in '\n'.
    for (const char *c = help; *c; ++c) *text += *c == '\n' ? std::string("\n") + std::string(22, ' ') : std::string(1, *c);
    *text += '\n';
}

// The lines of the outputs whose rows place them after `option`, each with
// those of its settings and then of the outputs placed after it; a row this
// build cannot write is left out, the rows after it are not.
void addOutputsAfter(std::string *text, const std::string &option) {
    // Outputs that share a helpAfter come in table order. One whose helpAfter matches no printed
    // option is missing from --help, though CAPOPT_parse still gives it a command-line row.
    for (int32_t i = 0; i < RECOUT_count; ++i) {
        const RECOUT *kind = RECOUT_outputs[i];
        if (option != kind->helpAfter) continue;
        if (kind->open) {
            addHelp(text, kind->option, kind->value, kind->help);
            // settings may be null; otherwise the list ends at a row whose option is null.
            for (const RECOUT_OPTION *s = kind->settings; s && s->option; ++s) addHelp(text, s->option, s->value, s->help);
        }
        addOutputsAfter(text, kind->option);
    }
}

[[noreturn]] void showHelp() {
    std::string text = kHelpHead;
    for (const Option &option : kOptions) {
        // Names in kOptions lack the dashes while helpAfter has them, so they are added before the
        // two are compared.
        const std::string name = std::string("--") + option.name;
        addHelp(&text, name.c_str(), option.value, option.help);
        addOutputsAfter(&text, name);
    }
    text += kHelpTail;
    std::fputs(text.c_str(), stdout);
    std::exit(0);
}

void addRow(Rows *r, const char *name, bool valued, Row row) {
    // Tested before the write, so a full table is never overrun. It depends on the tables and not
    // on what the user typed: with too many rows, every start ends here.
    if (r->count == CMDLINE_MAX_ROWS) badOption("too many options for the command line's reader");
    r->rows[r->count] = {name, valued};
    r->of[r->count++] = row;
}

// Called by CMDLINE_parse for what it finds. It returns, with true, only after an option was
// handled; the other kinds end the process.
bool take(void *context, const CMDLINE_ITEM *item) {
    Parsing *parsing = static_cast<Parsing *>(context);
    const Rows &r = *parsing->rows;
    switch (item->kind) {
    case CMDLINE_OPTION: {
        const Row &row = r.of[item->row];
        const std::string name = std::string("--") + r.rows[item->row].name;
        if (row.own) {
            row.own->take(parsing, name.c_str(), item->value);
        } else if (row.setting) {
            const std::string refused = row.setting->take(&parsing->o->ask, name.c_str(), item->value);
            if (!refused.empty()) badOption(refused);
        } else {
            // An empty name has to be refused here, since CAPOPT_parse reads an empty RECOUT_name
            // as an output that was not asked for.
            if (!*item->value) badOption("empty name for " + name);
            parsing->o->ask.names[row.output] = item->value;
        }
        return true;
    }
    case CMDLINE_HELP:
        showHelp();
    case CMDLINE_MISSING:
        badOption(std::string("missing value for --") + r.rows[item->row].name);
    default:
        badOption(std::string("unknown option '") + item->word + "'");
    }
}

}  // namespace

// Whatever o held is discarded. The function returns only with options that passed the checks
// below; a refusal, --help and --version end the process instead.
void CAPOPT_parse(int argc, char **argv, CAPOPT *o) {
    *o = CAPOPT{};
    RECOUT_ASK &ask = o->ask;
    // Defaults go in after the reset and before the parsing, so that a given option overwrites
    // them.
    ask.every = 1;
    ask.fps = 30;
    o->frameLimit = 300;
    Rows rows{};
    for (int32_t i = 0; i < kOwnCount; ++i) addRow(&rows, kOptions[i].name, kOptions[i].value != nullptr, {&kOptions[i], -1, nullptr});
    for (int32_t i = 0; i < RECOUT_count; ++i) {
        const RECOUT *kind = RECOUT_outputs[i];
        // The outputs' names carry their dashes and CMDLINE_ROW's do not: "--video" is registered
        // as "video", and take puts the dashes back for its messages. An output this build cannot
        // write is registered too.
        addRow(&rows, kind->option + 2, true, {nullptr, i, nullptr});
        for (const RECOUT_OPTION *s = kind->settings; s && s->option; ++s)
            addRow(&rows, s->option + 2, s->value != nullptr, {nullptr, i, s});
    }
    Parsing parsing{o, &rows, false};
    CMDLINE_parse(argc, argv, rows.rows, rows.count, take, &parsing);
    // Options that exclude or need each other are compared only once the whole line is read, so
    // their order on it does not matter.
    if (parsing.framesGiven && ask.secondsGiven) badOption("give --frames or --seconds, not both");
    const bool wavOrVideo = !RECOUT_name(ask, &WAVREC_output).empty() || !RECOUT_name(ask, &VIDOUT_output).empty();
    if (ask.gainGiven && !wavOrVideo) badOption("--gain goes with --wav or --video");
    if (o->loudnessGiven && !wavOrVideo) badOption("--loudness goes with --wav or --video");
    if (o->loudnessGiven && ask.gainGiven) badOption("give --gain or --loudness, not both");
#ifdef _WIN32
    if (o->loudnessGiven) badOption("--loudness needs the Linux build");
#endif
    // Last, because RECOUT_check judges the finished request of all outputs together.
    const std::string refused = RECOUT_check(ask);
    if (!refused.empty()) badOption(refused);
}
