// launch.cpp -- plovdemo-capture on Linux: the start of capstart.h in
// front of the recorder, which is CAPSTART_RECORDER from this program's
// folder (the same relative place in the build tree as where it is installed).
#include "recorder/capstart.h"

int main(int, char **argv) { return CAPSTART_run(argv, CAPSTART_RECORDER); }
