// samdraw.h -- waveform view: draws the array of a SAM record into an image,
// one item per column as a vertical line from the middle row (positive items
// downward, full scale reaching the edge), and marks the largest and smallest item.
#pragma once
#include <cstdint>

struct IMG;
struct SAM;

struct SAMDRAW {
    SAM     *sam;               // whose sample is drawn; not owned
    IMG     *image;             // target; not owned
    uint32_t backgroundColour;  // 0x00RRGGBB, fills the image before the wave
    uint32_t waveColour;        // 0x00RRGGBB
    uint32_t markColour;        // 0x00RRGGBB, the peak marks
    uint32_t reserved[3];
    int32_t  first;             // first item drawn
    int32_t  last;              // last item drawn, inclusive
};

SAMDRAW *SAMDRAW_new();                   // grey background, white wave, black marks; ends the process (-1) when memory runs out
void     SAMDRAW_delete(SAMDRAW **view);  // not called by the show; frees the record only
// Clears the image, then draws items first..last (clamped to the array and
// stored back; swapped when reversed) stepping by count / width items per
// column in 16.16 fixed point.
void     SAMDRAW_drawWave(SAMDRAW *view);
// As SAMDRAW_drawWave, each column showing the mean of the items it steps over.
void     SAMDRAW_drawWaveSmoothed(SAMDRAW *view);  // not called by the show
// Marks the largest and the smallest item (lowest index on ties) in column
// index * width / count of the whole array, over what the image holds.
void     SAMDRAW_drawPeaks(SAMDRAW *view);

char    *SAMDRAW_toText(const SAMDRAW *view);      // not called by the show; null
SAMDRAW *SAMDRAW_fromText(const char *text);       // not called by the show; null
SAMDRAW *SAMDRAW_clone(const SAMDRAW *view);       // not called by the show; null
bool     SAMDRAW_equals(const SAMDRAW *a, const SAMDRAW *b);  // not called by the show; true when both are given
