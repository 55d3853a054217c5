// loudrun.h -- --loudness: the gain that brings a run's integrated loudness to
// a target through the true-peak limiter (recout.h), found by measuring the
// same run first, since the show is the same every time: forked runs with a
// meter of their sound and no output, once as it is, then at the gain that
// would reach the target until the limiter's losses are made up.
#pragma once
#include "recorder/recout.h"

struct LOUDNESS;

// A measuring run's side: where it writes what it measured, and its meter.
struct LOUDRUN {
    int       fd;     // -1 in any other run
    LOUDNESS *meter;  // owned
};

// Called once the run's options are read, before any output is opened. In
// the recorder's own process it finds the gain, sets ask->limitGiven and
// ask->limitDb, says in one line what it applied and returns false. In a
// measuring run (a child of that process, going on from here) it returns
// true, with the outputs and the progress line taken off the ask, the gain to
// measure set, and `run` holding the pipe and the meter to feed.
bool LOUDRUN_choose(double targetLufs, RECOUT_ASK *ask, bool *quiet, LOUDRUN *run);
// A measuring run's end: hands what its meter measured to the recorder's
// process; nothing in any other run.
void LOUDRUN_report(LOUDRUN *run);
