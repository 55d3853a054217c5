// outfile.h -- the last step of every recorder output: the whole file, written
// under a temporary name, takes its real name.
#pragma once

// Renames `temp` to `path`, replacing a file of that name, as rename does on
// POSIX systems; Windows' rename refuses a name that exists, so a second run
// into the same files would fail there. False with errno set.
bool OUTFILE_rename(const char *temp, const char *path);
