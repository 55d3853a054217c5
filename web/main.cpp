// main.cpp -- the show in a web page: the page calls main on the click that
// starts the show, with the name of the scene to begin with when the address
// asks for one (?scene=ball), and --gentle when the page's switch is on; the
// page's host does the rest.
#include <cstdio>
#include <cstring>

#include "demo/plovdemo.h"
#include "platform/winmain.h"

int main(int argc, char **argv) {
    if (argc > 3) {
        std::fputs("plovdemo: the page passes at most a scene name and --gentle\n", stderr);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gentle") == 0) {
            gentleOn = 1;
            continue;
        }
        const SCENE *scene = PLOVDEMO_sceneByName(argv[i]);
        if (!scene) {
            std::fprintf(stderr, "plovdemo: no scene '%s' (%s)\n", argv[i], PLOVDEMO_sceneNames());
            return 2;
        }
        PLOVDEMO_setFirstScene(scene->id);
    }
    return WINMAIN_run(PLOVDEMO_main);
}
