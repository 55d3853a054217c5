// The show on the template backend (platform/host_null.cpp): a port's first
// program is this one with its own backend linked in.
#include "demo/plovdemo.h"
#include "platform/winmain.h"

int main() { return WINMAIN_run(PLOVDEMO_main); }
