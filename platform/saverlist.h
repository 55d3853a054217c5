// saverlist.h -- XScreenSaver's list of hacks, the "programs" setting of a
// user's ~/.xscreensaver, with the show's entry added or taken out as text.
// XScreenSaver lists only the hacks named there (or, without the file, in
// its own app-defaults), and a package may not edit another package's
// settings: each user adds the show once (plovdemo --install-saver).
//
// The file is X resources as XScreenSaver reads them: a line ending with a
// backslash goes on with the next one, and the programs value holds one
// entry per "\n" (the two characters), each [-] [VISUAL:] ["NAME"] COMMAND.
// Nothing of the file but the show's own entry is changed, byte for byte.
#pragma once
#include <cstdint>
#include <string>

constexpr char SAVERLIST_ENTRY[] = "plovdemo --root";  // the entry added: the window XScreenSaver sets

enum SAVERLIST_RESULT : int32_t {
    SAVERLIST_CHANGED = 0,  // *out is the new file
    SAVERLIST_ALREADY,      // add: the list names the show already (ticked or not); *out unchanged
    SAVERLIST_ABSENT,       // remove: the list does not name the show; *out unchanged
    SAVERLIST_NOLIST,       // add: the file has no programs setting and systemPrograms is empty
};

// The show first in the file's list. A file without a programs setting
// (or an empty, missing file) gets one: systemPrograms (the value
// SAVERLIST_systemPrograms found, which XScreenSaver uses while the user
// has none) with the show before it.
int32_t SAVERLIST_add(const std::string &file, const std::string &systemPrograms, std::string *out);

// Every entry of the list whose command is plovdemo taken out; a line that
// held only that entry goes with it.
int32_t SAVERLIST_remove(const std::string &file, std::string *out);

// The programs value of XScreenSaver's app-defaults file (its "*programs:"
// resource): the text after the colon up to the end of the line and of the
// lines it goes on with; false where the text has none.
bool SAVERLIST_systemPrograms(const std::string &appDefaults, std::string *value);
