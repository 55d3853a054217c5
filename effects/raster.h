// raster.h -- scrolling colour bars: fills whole rows (or columns) of an image
// from a cyclic colour table whose start moves by a 16.16 fixed-point speed.
#pragma once
#include <cstdint>

struct IMG;

struct RASTER {
    int32_t   position;  // 16.16 index of row 0's colour, kept in [0, count << 16] by RASTER_step
    int32_t   speed;     // 16.16 entries per step; negative runs the other way
    int32_t   count;     // colours in the table, 1 .. RASTER_maxCount
    uint32_t *colors;    // count pixels 0x00RRGGBB, owned
    int32_t   reserved;
};

// The longest table whose length in 16.16 still fits a 32-bit position.
inline constexpr int32_t RASTER_maxCount = 32767;

RASTER *RASTER_new();                          // 256 black entries, speed 1.0 + rand15 / 65536
void    RASTER_delete(RASTER **raster);        // not called by the show; frees, then sets *raster to null
bool    RASTER_setCount(RASTER *raster, int32_t count);  // fresh zeroed table, position 0
bool    RASTER_step(RASTER *raster);           // position += speed, wrapped into the table

// Rows (columns) drawn; 0 on a bad argument. Row i takes colors[(position >> 16) + i]
// taken cyclically.
int32_t RASTER_drawRows(RASTER *raster, IMG *image);
int32_t RASTER_drawColumns(RASTER *raster, IMG *image);  // not called by the show
// As RASTER_drawRows, mixed per channel: (pixel * (256 - weight) + colour * weight) >> 8,
// weight 0 .. 256.
int32_t RASTER_drawRowsBlend(RASTER *raster, IMG *image, int32_t weight);  // not called by the show

bool    RASTER_clear(RASTER *raster);                   // not called by the show; every entry 0
bool    RASTER_smooth(RASTER *raster, int32_t radius);  // not called by the show; box blur of the table, radius >= 1
bool    RASTER_equals(const RASTER *a, const RASTER *b);        // not called by the show; same count and entries
bool    RASTER_copyInto(const RASTER *source, RASTER *destination);  // not called by the show; equal counts only
RASTER *RASTER_clone(const RASTER *source);  // not called by the show; table, position and speed; draws no random value
