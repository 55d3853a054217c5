// alsaquiet.h -- keeps ALSA's own error lines off standard error while the SDL
// backend opens its sound device: on a machine without a sound card ALSA
// prints eight or nine "ALSA lib ..." lines before SDL gives up, and the show
// says so itself in one. ALSA is reached as SDL reaches it, by dlopen of
// libasound.so.2, so the backend neither links nor includes it; where the
// library is missing nothing is done. The SDL backend (host_sdl) builds it.
#pragma once

struct ALSAQUIET {
    void *library;     // libasound.so.2's handle, or null: nothing to undo
    void *setHandler;  // its snd_lib_error_set_handler
};

// Silences ALSA's error lines until ALSAQUIET_end. Called by the SDL backend
// just before it opens the sound device.
ALSAQUIET ALSAQUIET_begin();
// Gives ALSA its own error handler back (a card that fails later is still
// reported) and lets go of the library, which SDL keeps open while it uses it.
void ALSAQUIET_end(ALSAQUIET *quiet);
