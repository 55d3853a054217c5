// flash.h -- photosensitive flashing in a sequence of frames, as WCAG 2.3.1
// defines it: relative luminance from sRGB, general transitions (opposing
// changes of at least 0.1 with the darker state below 0.8), red transitions
// (a saturated red whose red difference (R - G - B) x 320 changes by more
// than 20), the area rule (more than a quarter of the frame changing together)
// and the count of flashes in every one-second window. The light is averaged
// over cells of the frame before it is followed, and a change spread over a
// tenth of a second counts as one. Frames go in one at a time; the verdict and
// each second's figures come out.
#pragma once
#include <cstdint>
#include <vector>

// Relative luminance of a 0x00RRGGBB pixel, 0 to 1, through the table the
// record keeps (sRGB's curve per channel, then 0.2126 R + 0.7152 G + 0.0722 B).
struct FLASH_CURVE {
    float    linear[256];    // sRGB byte -> linear light, 0 to 1
    uint16_t linear16[256];  // the same in 65535ths, rounded
};
void FLASH_makeCurve(FLASH_CURVE *curve);
// Relative luminance in 65536ths from whole numbers alone, so that every
// machine (and the page) gets the same value where a float sum might be fused
// differently: what the show's own presentation decides by.
inline int32_t FLASH_luminance16(const FLASH_CURVE *curve, uint32_t pixel) {
    // The weights sum to 65536: at most 65535 x 65536, inside 32 unsigned bits.
    return static_cast<int32_t>((13933u * curve->linear16[(pixel >> 16) & 0xFF] +
                                 46871u * curve->linear16[(pixel >> 8) & 0xFF] + 4732u * curve->linear16[pixel & 0xFF]) >>
                                16);
}
inline float FLASH_luminance(const FLASH_CURVE *curve, uint32_t pixel) {
    return 0.2126f * curve->linear[(pixel >> 16) & 0xFF] + 0.7152f * curve->linear[(pixel >> 8) & 0xFF] +
           0.0722f * curve->linear[pixel & 0xFF];
}

constexpr float FLASH_generalStep = 0.1f;   // relative luminance of one transition
constexpr float FLASH_darkerLimit = 0.8f;   // the darker state of a transition is below this
constexpr float FLASH_redStep = 20.0f;      // red difference of one red transition
constexpr float FLASH_redShare = 0.8f;      // R / (R + G + B) of a saturated red
constexpr float FLASH_areaLimit = 0.25f;    // share of the frame that may change together
constexpr int32_t FLASH_flashLimit = 3;     // flashes allowed in any one second
constexpr int32_t FLASH_cellsPerSide = 32;  // the light is averaged over cells of a 32nd of each side

// The frame in cells of about a FLASH_cellsPerSide'th of each side (the last
// row and column may be narrower), whose light the check and the gentle mode
// judge alike.
struct FLASH_CELLS {
    int32_t width, height;      // of a cell, pixels
    int32_t columns, rows;
    std::vector<int32_t> area;  // pixels in each cell, row by row
};
void FLASH_makeCells(int32_t width, int32_t height, FLASH_CELLS *cells);

// One second of the sequence (frames [second * rate, (second + 1) * rate)).
struct FLASH_SECOND {
    int32_t general;      // general transitions over the area limit that start in this second
    int32_t red;          // red transitions over the area limit
    float   area;         // the largest share of the frame in one general or red transition, 0 to 1
    int32_t worstWindow;  // the most transitions of one kind in a one-second window starting in this second
};

// The frames since the pixels' main direction of change last turned.
struct FLASH_RUN {
    int8_t direction;  // +1 up, -1 down, 0 before the first change
    float  share;      // of the frame's pixels, summed over the run's frames
    int32_t length;    // frames in the run
    bool   counted;    // the run has been an event (or would have been one, but did not oppose)
    int8_t lastEvent;  // direction of the last event
};

struct FLASH {
    int32_t width, height;  // of every frame
    int32_t rate;           // frames per second
    int32_t frames;         // frames taken so far
    FLASH_CURVE curve;
    FLASH_CELLS cells;
    std::vector<float> sums;                 // per cell, a frame's linear R, G, B summed
    // Per cell: the extreme reached since the last turn, and the direction of
    // the last transition (+1 up, -1 down, 0 none yet; then lo and hi hold the
    // range seen so far).
    std::vector<float>  generalPeak, redPeak;
    std::vector<float>  generalLow, generalHigh, redLow, redHigh;
    std::vector<int8_t> generalDirection, redDirection;
    // Per frame: +1 / -1 when a transition over the area limit ended there, else 0.
    std::vector<int8_t> generalEvents, redEvents;
    std::vector<float>  eventArea;  // the larger area of the frame's events
    FLASH_RUN generalRun, redRun;
};

FLASH *FLASH_new(int32_t width, int32_t height, int32_t rate);  // null on a bad size or rate, or without memory
void   FLASH_delete(FLASH **flash);
// One frame, width * height pixels 0x00RRGGBB top row first; false (nothing
// taken) for a null frame.
bool   FLASH_add(FLASH *flash, const uint32_t *pixels);
// The figures of every second so far, in order.
std::vector<FLASH_SECOND> FLASH_seconds(const FLASH *flash);
// The most general and red transitions in any window of `rate` frames.
int32_t FLASH_worstGeneral(const FLASH *flash);
int32_t FLASH_worstRed(const FLASH *flash);
// True when no one-second window holds more than FLASH_flashLimit flashes of
// either kind: a flash is two opposing transitions, so seven transitions are
// three and a half flashes, too many.
bool   FLASH_passes(const FLASH *flash);
