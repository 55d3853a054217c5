// main.cpp -- the show in a web page: the page calls main on the click that
// starts the show, with no arguments; the page's host does the rest.
#include "demo/plovdemo.h"
#include "platform/winmain.h"

int main() { return WINMAIN_run(PLOVDEMO_main); }
