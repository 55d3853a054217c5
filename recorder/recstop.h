// recstop.h -- the recorder's stop. The first SIGINT, SIGTERM or SIGHUP is
// noted here and wakes whatever waits on an output that is written in place
// (a FIFO, a pipe), so that no state of the run can hold the stop back: from
// then on such an output has kGraceMillis to take what is left, and after
// that its write or open fails (ECANCELED, ENXIO) and the other outputs are
// finished without it.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int64_t RECSTOP_kGraceMillis = 800;

// Makes the wake-up pipe. Called first of all, before the signal handlers
// are set; false when the pipe cannot be made (the stop then wakes nothing).
bool RECSTOP_arm();
// Notes a stop signal; true for the first. Safe in a signal handler.
bool RECSTOP_note(int signal);
int  RECSTOP_signal();   // the first stop signal, 0 while none came
bool RECSTOP_overdue();  // the grace after the first stop signal is over

#ifndef _WIN32
// Writes all `bytes` to a non-blocking descriptor, waiting while it is full;
// the count, or -1 with errno set (ECANCELED once the grace is over).
ptrdiff_t RECSTOP_write(int fd, const void *data, size_t bytes);
// Opens a FIFO for writing, non-blocking, once it has a reader; -1 with
// errno set (ENXIO when no reader came before the grace ran out).
int       RECSTOP_openFifo(const char *name);
#endif
