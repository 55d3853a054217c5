// pngrec.h -- the recorder's PNG frames, DIR/frame-NNNNNN.png, encoded on
// worker threads in the order the frames came. Each file is written as
// a temporary (recpath.h) and renamed when whole. At most two frames per worker wait in
// memory; adding a frame waits for room.
#pragma once
#include <cstdint>
#include <string>

#include "recorder/recout.h"

struct PNGREC;

// Creates DIR when it is missing (its parent must exist) and checks that
// files can be made in it. Null on failure, with the reason in `why`.
// threads 0: one worker per core, at most 8.
PNGREC *PNGREC_new(const char *dir, int32_t width, int32_t height, int32_t threads, char *why, int32_t whySize);
// Waits for the queued frames, then stops the workers; removes the temporary of
// any frame not written and, after a failure, the frames after the one that
// failed. Sets *png to null.
void    PNGREC_delete(PNGREC **png);
// Queues a 24-bit bottom-up bitmap (blue first) of the opened size, copied.
// False once a file could not be written (the queue is then stopped).
bool    PNGREC_add(PNGREC *png, int32_t frame, const uint8_t *bits);
// Waits until every queued frame is written; false if one was not.
bool    PNGREC_finish(PNGREC *png);
const char *PNGREC_error(const PNGREC *png);  // the first failure, "" when none

extern const RECOUT PNGREC_output;  // --png-dir, with --every or --frame-list
// Whether a run with these options writes a frame named `base` (a name in
// DIR without the folder), so that no other output may take it.
bool PNGREC_writes(const RECOUT_ASK &ask, const std::string &base);
