// main.cpp -- the show in a web page: the page calls main on the click that
// starts the show, with the name of the scene to begin with when the address
// asks for one (?scene=ball), else with no arguments; the page's host does
// the rest.
#include <cstdio>

#include "demo/plovdemo.h"
#include "platform/winmain.h"

int main(int argc, char **argv) {
    if (argc > 2) {
        std::fputs("plovdemo: the page passes at most a scene name\n", stderr);
        return 2;
    }
    if (argc == 2) {
        const SCENE *scene = PLOVDEMO_sceneByName(argv[1]);
        if (!scene) {
            std::fprintf(stderr, "plovdemo: no scene '%s' (%s)\n", argv[1], PLOVDEMO_sceneNames());
            return 2;
        }
        PLOVDEMO_setFirstScene(scene->id);
    }
    return WINMAIN_run(PLOVDEMO_main);
}
