// recpath.h -- where an output file goes. A regular file (or a name not yet
// taken) is written as NAME.part and renamed to NAME when whole; standard
// output ("-"), a device and a FIFO are written in place, with no temporary
// and no rename, so that the recorder never replaces one with a file. The
// temporaries being written are kept in a table a signal handler can read,
// so that a second Ctrl-C removes them before the recorder ends at once.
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
    std::string temp;                  // NAME.part for RECPATH_FILE, else ""
    int32_t     where = RECPATH_FILE;  // RECPATH_WHERE
    int32_t     held = -1;             // slot of temp in the table of temporaries, -1 when none
};

RECPATH RECPATH_of(const std::string &name);  // where the output goes (looks at the file system)
// Opens the temporary, the target or standard output for writing (fopen's
// mode); null with errno set.
FILE   *RECPATH_open(RECPATH *path, const char *mode);
// The name written to: NAME.part, the target itself, or "-".
const std::string &RECPATH_target(const RECPATH &path);
bool    RECPATH_commit(RECPATH *path);   // renames NAME.part to NAME; false with errno set
// Renames `from` to `to`, replacing a file of that name, as rename does on
// POSIX systems (Windows' rename refuses a name that exists, so a second run
// into the same files would fail there); false with errno set.
bool    RECPATH_rename(const char *from, const char *to);
void    RECPATH_discard(RECPATH *path);  // removes NAME.part (a target in place stays)
// Makes a folder and removes a file, as mkdir and remove do, for any name the
// command line can give: on Windows through the wide file functions (the
// narrow ones stop at 260 characters there), with errno set on failure.
bool    RECPATH_makeFolder(const char *name);
bool    RECPATH_remove(const char *name);

// One key per file whatever the spelling ("x", "./x", a link to it, "-" and
// /dev/stdout): two names with one key are one file.
std::string RECPATH_key(const std::string &name);

// The table of temporaries: any thread may hold a name while it writes the
// file (a slot number, or -1 when the table is full) and let it go after the
// rename or removal; RECPATH_removeHeld is safe in a signal handler.
int32_t RECPATH_hold(const char *name);
void    RECPATH_release(int32_t slot);
void    RECPATH_removeHeld();
