// main.cpp -- plovdemo: the show in a real window. It takes no command line.
#include "demo/plovdemo.h"
#include "platform/winmain.h"

int main() { return WINMAIN_run(PLOVDEMO_main); }
