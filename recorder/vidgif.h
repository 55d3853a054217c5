// vidgif.h -- the GIF's palette, made for the whole clip (or for each frame): libavfilter's
// palettegen counts the colours of every frame as the run goes, while the
// frames wait at the recorded size in an unnamed temporary file (5.9 MB per
// virtual second at 30 fps, gone with the process however it ends); at the
// end paletteuse maps each frame to the palette, and the GIF's frames are
// handed out in order, scaled up.
#pragma once
#include <cstdint>

struct AVFrame;
struct VIDGIF;

// width x height bitmaps, scaled to scale x scale blocks on the way out;
// frame pts count in 1/fps. framePalettes: each frame gets a palette of its
// own (palettegen per frame, kept until the replay: 1 KB a frame), where a
// clip that changes its colours keeps its shading; else one for the clip.
// The frames wait in TMPDIR, else in `beside` (the output's folder; null for
// none), else in /tmp (RECPATH_scratch). Null with the reason in `why`.
VIDGIF *VIDGIF_new(int32_t width, int32_t height, int32_t scale, int32_t fps, bool framePalettes, const char *beside,
                   char *why,
                   int32_t whySize);
void    VIDGIF_delete(VIDGIF **gif);  // also drops the waiting frames; sets *gif to null
// One frame: a 24-bit bottom-up bitmap, blue first, of the size given.
bool    VIDGIF_addFrame(VIDGIF *gif, const uint8_t *bits);
// Makes the palette, then calls `take` with each frame in turn (PAL8 at the
// output size, its palette in data[1]; valid until the next call). False on
// the first failure, theirs or take's.
bool    VIDGIF_replay(VIDGIF *gif, bool (*take)(void *context, AVFrame *frame), void *context);
// Why the last call failed ("" when none did).
const char *VIDGIF_error(const VIDGIF *gif);
