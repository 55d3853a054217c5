// main.cpp -- plovdemo: the show in a real window. Without arguments it is the
// 256x256 window the show has always had; the options only change how the
// desktop shows it.
#include "demo/cmdline.h"
#include "demo/icon.h"
#include "demo/plovdemo.h"
#include "image/img.h"
#include "platform/desktop.h"
#include "platform/winmain.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Lines of at most 79 columns: an 80-column console wraps none of them.
const char kUsage[] =
    "usage: plovdemo [options]\n"
    "A real-time audiovisual demo rendered in software: a 256x256 picture in a\n"
    "window in the middle of the screen.\n"
    "\n"
    "Photosensitivity warning: the rare ball scene flashes, large pale and dark\n"
    "balls over most of the picture several times a second, twice as fast at 60\n"
    "frames per second (key 6). If flashing light affects you, use --gentle.\n"
    "\n"
    "  --scale N     show every pixel as an N x N block, N from 1 to 8 (default\n"
    "                1); a window larger than the screen takes the largest scale\n"
    "                that fits\n"
    "  --scale auto  the largest scale whose window fits in about 80% of the\n"
    "                screen\n"
    "  --fullscreen  start in fullscreen: the picture as large as whole pixels\n"
    "                fit, centred on black\n"
    "  --mute        open no sound device\n"
    "  --volume DB   play the sound DB decibels louder (up to 24; negative is\n"
    "                quieter) through a limiter, so that nothing clips\n"
    "  --gentle      ease the picture wherever a large area would flash (key E)\n"
    "  --scene NAME  begin with that scene after start-up, then go on with the\n"
    "                loop as usual: main, ball (balls on a fading picture) or\n"
    "                logo (the mesh under the flying logo). The random draws\n"
    "                follow from that start: after the first scene the run\n"
    "                differs from the show without the option (main gives the\n"
    "                show as without it)\n"
    "  --window-id ID\n"
    "                draw into that window of another program (an X window id,\n"
    "                decimal or 0x hex), as a screensaver: the picture as large\n"
    "                as whole pixels fit (a fraction of its size in a window\n"
    "                smaller than it), centred on black, no keys, no sound\n"
    "  --root        the same in the root window, or in XSCREENSAVER_WINDOW's,\n"
    "                which, when set, is the window without an option too\n"
    "  --sound       play the sound in another program's window\n"
    "  --install-saver\n"
    "                add the show to your XScreenSaver list (~/.xscreensaver),\n"
    "                then pick PLOVDEMO in xscreensaver-settings\n"
    "  --uninstall-saver\n"
    "                take it out of that list again\n"
    "  --version     the version, then exit\n"
    "  --help        this text\n"
    "\n"
    "Keys:\n";

const char kExit[] =
    "\n"
    "Exit status: 0 when the show ends (Escape, the window closed, and in another\n"
    "program's window SIGTERM or its end); 1 when it cannot show its window or\n"
    "loses the display; 2 for a bad option or a window the display does not have.\n";

// The keys, one row each: the help lists them, and so does F1's window on
// Windows, where a double-clicked show has no console for the help.
struct KeyRow {
    const char *key;
    const char *effect;
};
const KeyRow kKeys[] = {
    {"Escape", "fade out and quit"},
    {"space", "next part"},
    {"P", "pause"},
    {"0", "keep the current music looping"},
    {"1", "scroller on/off"},
    {"4", "raster bars on/off"},
    {"5 / 6", "30 / 60 frames per second"},
    {"8", "frame-rate overlay"},
    {"B", "blur on/off"},
    {"E", "gentle mode on/off: eases large flashes"},
    {"F", "trails on/off"},
    {"G", "glow on/off"},
    {"M", "sound off/on"},
    {"Q", "white/black background"},
    {"W", "next clear mode"},
    {"F11, Alt+Enter", "fullscreen on/off"},
    {"F1", "this list, in a window of its own (Windows)"},
};

// The key rows, each as "<indent>KEY<gap>EFFECT\n", the gap as given or,
// without one, spaces up to column `column`.
std::string keyList(const char *indent, const char *gap, int column) {
    std::string text;
    for (const KeyRow &row : kKeys) {
        std::string line = std::string(indent) + row.key;
        if (gap) line += gap;
        else line.resize(std::max<size_t>(line.size() + 1, static_cast<size_t>(column)), ' ');
        text += line + row.effect + "\n";
    }
    return text;
}

struct Parsed {
    DESKTOP_OPTIONS options{1, false, false, nullptr, 0, 0, 0, false, 0.0, nullptr, 0, 0};
    bool sound = false;  // --sound: sound in another program's window too
    int32_t saverList = 0;  // --install-saver 1, --uninstall-saver 2: only that, then exit
    bool help = false;
    bool version = false;
    int32_t firstScene = 0;  // 0: the show's own first scene
    bool gentle = false;
};

// "auto" or a whole number 1..8, nothing else.
bool parseScale(const std::string &text, int32_t *scale) {
    if (text == "auto") {
        *scale = DESKTOP_SCALE_AUTO;
        return true;
    }
    if (text.size() != 1 || text[0] < '1' || text[0] > '0' + DESKTOP_SCALE_MAX) return false;
    *scale = text[0] - '0';
    return true;
}

// --install-saver and --uninstall-saver undo each other: one of them, once.
bool takeSaverList(Parsed *parsed, int32_t which) {
    if (parsed->saverList != 0 && parsed->saverList != which) {
        std::fputs("plovdemo: --install-saver and --uninstall-saver undo each other: give one\n", stderr);
        return false;
    }
    parsed->saverList = which;
    return true;
}

// What each option does with its value ("" for an option without one);
// false after printing the one line that says what is wrong.
typedef bool (*TAKE)(Parsed *parsed, const char *value);

struct Option {
    CMDLINE_ROW row;
    const char *missing;  // with a value: what to say when it is missing
    TAKE take;
};

// Every option, one row each: a new option is a row and its handler.
const Option kOptions[] = {
    {{"scale", true}, "--scale needs a value: 1 to 8, or auto", [](Parsed *p, const char *value) {
         if (parseScale(value, &p->options.scale)) return true;
         std::fprintf(stderr, "plovdemo: --scale wants 1 to 8 or auto, not '%s'\n", value);
         return false;
     }},
    {{"fullscreen", false}, nullptr, [](Parsed *p, const char *) { return p->options.fullscreen = true; }},
    {{"mute", false}, nullptr, [](Parsed *p, const char *) { return p->options.mute = true; }},
    {{"scene", true}, "--scene needs a value: main, ball or logo", [](Parsed *p, const char *value) {
         const SCENE *scene = PLOVDEMO_sceneByName(value);
         if (scene) {
             p->firstScene = scene->id;
             return true;
         }
         std::fprintf(stderr, "plovdemo: --scene wants %s, not '%s'\n", PLOVDEMO_sceneNames(), value);
         return false;
     }},
    {{"window-id", true}, "--window-id needs a value: an X window id", [](Parsed *p, const char *value) {
         if (DESKTOP_windowId(value, &p->options.window)) return true;
         std::fprintf(stderr, "plovdemo: --window-id wants a window id (decimal or 0x hex), not '%s'\n", value);
         return false;
     }},
    {{"root", false}, nullptr, [](Parsed *p, const char *) { return p->options.root = true; }},
    {{"sound", false}, nullptr, [](Parsed *p, const char *) { return p->sound = true; }},
    {{"volume", true}, "--volume needs a value: decibels, -60 to 24", [](Parsed *p, const char *value) {
         char *end = nullptr;
         const double db = std::strtod(value, &end);
         if (*value != '\0' && *end == '\0' && db >= DESKTOP_VOLUME_MIN && db <= DESKTOP_VOLUME_MAX) {
             p->options.volumeDb = db;
             return true;
         }
         std::fprintf(stderr, "plovdemo: --volume wants decibels from -60 to 24, not '%s'\n", value);
         return false;
     }},
    {{"gentle", false}, nullptr, [](Parsed *p, const char *) { return p->gentle = true; }},
    {{"install-saver", false}, nullptr, [](Parsed *p, const char *) { return takeSaverList(p, 1); }},
    {{"uninstall-saver", false}, nullptr, [](Parsed *p, const char *) { return takeSaverList(p, 2); }},
    {{"help", false}, nullptr, [](Parsed *p, const char *) { return p->help = true; }},
    {{"version", false}, nullptr, [](Parsed *p, const char *) { return p->version = true; }},
};
constexpr int kCount = sizeof kOptions / sizeof kOptions[0];

bool unknown(const char *word) {
    std::fprintf(stderr, "plovdemo: unknown option '%s' (see plovdemo --help)\n", word);
    return false;
}

// False after printing the one line that says what is wrong.
bool take(void *context, const CMDLINE_ITEM *item) {
    Parsed *parsed = static_cast<Parsed *>(context);
    switch (item->kind) {
    case CMDLINE_OPTION:
        return kOptions[item->row].take(parsed, item->value);
    case CMDLINE_HELP:
        parsed->help = true;
        return true;
    case CMDLINE_MISSING:
        std::fprintf(stderr, "plovdemo: %s\n", kOptions[item->row].missing);
        return false;
    case CMDLINE_NOVALUE:
        std::fprintf(stderr, "plovdemo: --%s takes no value (see plovdemo --help)\n", kOptions[item->row].row.name);
        return false;
    default:
        return unknown(item->word);
    }
}

// XScreenSaver names its window in the environment of the hack it starts
// (and passes --root as well); --window-id names another one. The value is
// only ever read as a number.
bool takeScreensaverWindow(Parsed *parsed) {
    const char *named = std::getenv("XSCREENSAVER_WINDOW");
    if (parsed->options.window != 0 || !named || !*named) return true;
    if (DESKTOP_windowId(named, &parsed->options.window)) return true;
    std::fprintf(stderr, "plovdemo: XSCREENSAVER_WINDOW wants a window id (decimal or 0x hex), not '%s'\n", named);
    return false;
}

bool parse(int argc, char **argv, Parsed *parsed) {
    CMDLINE_ROW rows[kCount];
    for (int i = 0; i < kCount; ++i) rows[i] = kOptions[i].row;
    if (!CMDLINE_parse(argc, argv, rows, kCount, take, parsed)) return false;
    if (parsed->help || parsed->version) return true;
    if (!takeScreensaverWindow(parsed)) return false;
    // A screensaver is silent unless asked: the desktop may be in use by sound.
    DESKTOP_OPTIONS &options = parsed->options;
    if ((options.window != 0 || options.root) && !parsed->sound) options.mute = true;
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    Parsed parsed;
    if (!parse(argc, argv, &parsed)) return 2;
    if (parsed.help) {
        std::fputs(kUsage, stdout);
        std::fputs(keyList("  ", nullptr, 18).c_str(), stdout);
        std::fputs(kExit, stdout);
        return 0;
    }
    if (parsed.version) {
        std::puts("plovdemo " PLOVDEMO_VERSION);
        return 0;
    }
    if (parsed.saverList != 0) return DESKTOP_saverList(parsed.saverList == 1);
    IMG *icon = ICON_new();
    if (icon) {
        parsed.options.icon = icon->pixels;
        parsed.options.iconWidth = icon->width;
        parsed.options.iconHeight = icon->height;
    }
    const std::string keys = keyList("", "\t", 0);  // a message box's columns are tab stops
    parsed.options.keys = keys.c_str();
    // Copies the icon and the keys. Fails with valid options only for another
    // program's window that the display does not have, which it has said.
    const bool configured = DESKTOP_configure(&parsed.options);
    IMG_delete(&icon);
    if (!configured && (parsed.options.window != 0 || parsed.options.root)) return 2;
    if (parsed.firstScene != 0) PLOVDEMO_setFirstScene(parsed.firstScene);
    if (parsed.gentle) gentleOn = 1;
    return WINMAIN_run(PLOVDEMO_main);
}
