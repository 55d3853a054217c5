// recpath.h -- where an output file goes. A regular file (or a name not yet
// taken) is written under a temporary name in its folder and renamed to NAME
// when whole; standard output ("-"), a device and a FIFO are written in
// place, with no temporary and no rename, so that the recorder never
// replaces one with a file. A temporary is named .plovdemo-PID-N.part: short,
// so that any legal NAME has one, and of a form the command line refuses for
// an output. The temporaries being written are kept in a table a signal
// handler can read, so that a second Ctrl-C removes them before the recorder
// ends at once.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

enum RECPATH_WHERE : int32_t {
    RECPATH_FILE = 0,  // NAME.part, renamed to NAME
    RECPATH_IN_PLACE,  // a device or a FIFO, opened as it is
    RECPATH_STDOUT,    // "-": the recorder's standard output
};

struct RECPATH {
    std::string name;                  // as given
    std::string temp;                  // the temporary for RECPATH_FILE, else ""
    int32_t     where = RECPATH_FILE;  // RECPATH_WHERE
    int32_t     held = -1;             // slot of temp in the table of temporaries, -1 when none
    int         fd = -1;               // RECPATH_openInPlace's descriptor, -1 when none
};

RECPATH RECPATH_of(const std::string &name);  // where the output goes (looks at the file system)
// Opens the temporary, the target or standard output for writing (fopen's
// mode); null with errno set.
FILE   *RECPATH_open(RECPATH *path, const char *mode);
#ifndef _WIN32
// An in-place target (or "-") as a descriptor: a FIFO, and standard output
// when it is a pipe, non-blocking, to be written with RECSTOP_write, and
// waited for only until the stop's grace is over; -1 with errno set.
int     RECPATH_openInPlace(RECPATH *path);
bool    RECPATH_isFifo(const RECPATH &path);  // a FIFO or a pipe is written in place
#endif
void    RECPATH_closeInPlace(RECPATH *path);  // closes RECPATH_openInPlace's descriptor
// The name written to: the temporary, the target itself, or "-".
const std::string &RECPATH_target(const RECPATH &path);
bool    RECPATH_commit(RECPATH *path);   // renames the temporary to NAME; false with errno set
// Renames `from` to `to`, replacing a file of that name, as rename does on
// POSIX systems (Windows' rename refuses a name that exists, so a second run
// into the same files would fail there); false with errno set.
bool    RECPATH_rename(const char *from, const char *to);
void    RECPATH_discard(RECPATH *path);  // removes the temporary (a target in place stays)
// A new temporary's name in `folder` ("" for the working folder).
std::string RECPATH_tempIn(const std::string &folder);
bool    RECPATH_isTempName(const std::string &name);  // has the form of a temporary's name
std::string RECPATH_folderOf(const std::string &name);  // "" for a bare name
// Makes a folder and removes a file, as mkdir and remove do, for any name the
// command line can give: on Windows through the wide file functions (the
// narrow ones stop at 260 characters there), with errno set on failure.
bool    RECPATH_makeFolder(const char *name);
bool    RECPATH_remove(const char *name);

// One key per file whatever the spelling ("x", "./x", a link to it, "-" and
// /dev/stdout): two names with one key are one file.
std::string RECPATH_key(const std::string &name);

// The table of temporaries: any thread holds a name before it creates the
// file (a slot number, or -1 when the table is full), says when it is made,
// and lets it go after the rename or removal. Between hold and made the stop
// signals wait for this thread, and RECPATH_removeHeld waits for the file:
// after it no thread creates a temporary, and every one made is removed.
// RECPATH_removeHeld is safe in a signal handler.
// `fd`: the file's descriptor while it is open, -1 when not known; Windows
// removes no file that is open, so the removal closes it first there.
int32_t RECPATH_hold(const char *name);
void    RECPATH_made(int32_t slot, int fd);
void    RECPATH_release(int32_t slot);
void    RECPATH_removeHeld();

// An unnamed scratch file for a big temporary of the run (read back, then
// closed, never renamed): in TMPDIR when it is set, else in `beside` (an
// output's folder, "" for the working folder; null when the output has no
// folder of its own), else in /tmp. `folder` is where it went, or where it
// was last tried; null with errno set.
FILE   *RECPATH_scratch(const char *beside, std::string *folder);
