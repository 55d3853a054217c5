// vidrec.h -- the recorder's video file: picture and sound encoded through
// FFmpeg's libraries and muxed together, both on the recorder's virtual clock.
// The container and codecs are a row of vidkind.h, chosen by the file name:
// .mp4 is H.264 (yuv420p, CRF 18) with AAC, .webm is VP9 with Opus, .mkv is
// lossless FFV1 in RGB with FLAC, whose decoded frames and samples equal what
// was recorded; .gif and .webp are looping previews with no sound, whose
// samples are taken and dropped. The file is written under a temporary name (recpath.h) and renamed to NAME
// when whole.
#pragma once
#include <cstdint>

struct VIDKIND;

struct VIDREC_OPTIONS {
    const VIDKIND *kind;
    int32_t width;       // the recorded bitmap's size, pixels
    int32_t height;
    int32_t scale;       // every source pixel becomes a scale x scale block
    int32_t fps;         // video frames per virtual second
    int32_t sampleRate;  // of the 16-bit mono samples handed in
    bool    framePalettes;  // a GIF: a palette for each frame instead of one for the clip
};

struct VIDREC;

// Opens the temporary and writes the container header. Null on failure, with the
// reason in `why`.
VIDREC *VIDREC_open(const char *path, const VIDREC_OPTIONS &options, char *why, int32_t whySize);
// Removes the temporary unless VIDREC_finish succeeded; sets *video to null.
void    VIDREC_delete(VIDREC **video);
// One video frame: a 24-bit bottom-up bitmap, blue first, of the opened size.
bool    VIDREC_addFrame(VIDREC *video, const uint8_t *bits);
// Sound that follows the frames added so far; any count.
bool    VIDREC_addSamples(VIDREC *video, const int16_t *samples, int32_t count);
// Drains the encoders, writes the trailer, closes and renames the file.
bool    VIDREC_finish(VIDREC *video);
// Why the last call failed ("" when none did).
const char *VIDREC_error(const VIDREC *video);
