// vidkind.h -- the kinds of video file the recorder writes, one row each: the
// file name's extension, FFmpeg's container and encoders, the default scale
// and the encoders' settings. A new kind is a new row of VIDKIND_kinds in
// vidkind.cpp, named in the --video help text of vidout.cpp.
#pragma once
#include <cstdint>

struct AVCodecContext;

struct VIDKIND_OPTION {
    const char *key;    // an FFmpeg option of the encoder or its context ("crf", "b")
    const char *value;
};

// How a kind's encoder takes the picture.
enum VIDKIND_PICTURE : int32_t {
    VIDKIND_YUV = 0,    // yuv420p, one encoder threading inside
    VIDKIND_LANES,      // lossless 0x00RRGGBB words, each frame a key frame, on the lanes of vidlane.h
    VIDKIND_BGRA,       // opaque 0xFFRRGGBB words, one encoder
    VIDKIND_PALETTE,    // 8-bit indices into one palette made for the whole clip (vidgif.h)
};

struct VIDKIND {
    const char *ext;              // "mp4": the file name's extension, in either case
    const char *muxer;            // FFmpeg's name of the container
    const char *video;            // FFmpeg's name of the video encoder
    const char *audio;            // and of the audio encoder; null: the file has no sound
    int32_t     defaultScale;     // pixels become scale x scale blocks unless --scale says otherwise
    int32_t     picture;          // VIDKIND_PICTURE
    int32_t     maxFps;           // the highest --fps its players keep to
    int32_t     audioFormat;      // the audio encoder's AVSampleFormat
    int32_t     audioRate;        // samples per second it takes; 0: the recorded rate
    bool        editListPriming;  // the container states the encoder's priming (mp4); else timestamps skip it
    bool        streams;          // can be written where nothing is read back (a pipe); mp4 moves its index to the front
    const VIDKIND_OPTION *videoOptions;  // ends with a null key
    const VIDKIND_OPTION *audioOptions;
    const VIDKIND_OPTION *muxOptions;    // for the container's header
    // Pictures of more than largePixels output pixels (0: none) take
    // largeVideoOptions after videoOptions, on at most largeThreads threads.
    int64_t     largePixels;
    const VIDKIND_OPTION *largeVideoOptions;
    int32_t     largeThreads;
};

// Every kind, in the order the help text names them.
extern const VIDKIND VIDKIND_kinds[];
extern const int32_t VIDKIND_count;

// By the name's extension, in either case; "-" (standard output), and a
// device or a FIFO named without an extension, is the lossless Matroska
// file, which streams. Null when none fits.
const VIDKIND *VIDKIND_find(const char *path);
// ".mp4, .webm, .mkv, .gif or .webp": the extensions for a message.
const char    *VIDKIND_names();
// Whether the installed libraries have the container and its encoders; if
// not, names the missing one in `why` (at most whySize bytes).
bool           VIDKIND_available(const VIDKIND *kind, char *why, int32_t whySize);
// Applies a list of options to an encoder's context before it is opened;
// false names the option refused in `why`.
bool           VIDKIND_apply(AVCodecContext *codec, const VIDKIND_OPTION *options, char *why, int32_t whySize);
