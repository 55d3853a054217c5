// cursorx.h -- a phase counter that wraps within a period: a slowly moving
// base plus an offset along the wave. The sine distortions embed one to know
// which table entry each row (column) reads.
#pragma once
#include <cstdint>

#include "core/sine.h"
#include "core/wrap.h"

struct CURSORX {
    int32_t period;     // length of the cycle; 0 disables the counter
    int32_t value;      // (base + offset) reduced into 0 .. period - 1
    int32_t base;       // moving start of the wave, 0 .. period - 1
    int32_t speed;      // added to base by CURSORX_step
    int32_t offset;     // position along the wave relative to base
    int32_t increment;  // added to offset by CURSORX_advance
};

// The operations return the new value. A null counter, or a period that is not
// positive where the operation needs one, gives 0 and changes nothing.
CURSORX *CURSORX_new();  // not called by the show; period 1024, speed 1, increment 2
void     CURSORX_delete(CURSORX **counter);  // not called by the show
int32_t  CURSORX_step(CURSORX *counter);     // base += speed, wrapped
int32_t  CURSORX_advance(CURSORX *counter);  // offset += increment
int32_t  CURSORX_setOffset(CURSORX *counter, int32_t offset);
int32_t  CURSORX_update(CURSORX *counter);   // value from base and offset
int32_t  CURSORX_setBase(CURSORX *counter, int32_t base);  // not called by the show; base reduced into the period
// Period n >= 0 (0 disables), then the old base reduced into it.
int32_t  CURSORX_setPeriod(CURSORX *counter, int32_t period);  // not called by the show
int32_t  CURSORX_restart(CURSORX *counter, int32_t base);  // not called by the show; offset 0, then CURSORX_setBase
int32_t  CURSORX_set(CURSORX *counter, int32_t period, int32_t base, int32_t speed, int32_t offset,  // not called by the show
                     int32_t increment);
bool     CURSORX_copyInto(const CURSORX *source, CURSORX *destination);  // not called by the show; all but value
CURSORX *CURSORX_clone(const CURSORX *source);  // not called by the show

namespace cursorx_detail {
// One pass of a sine distortion over `lines` rows (or columns): the wave's
// offset restarts at 0, so the picture depends on its base alone; line i reads
// the table at the phase CURSORX_advance gives it, and copyLine(i, shift) gets
// shift = ((sine * amplitude) >> 16) + displacement. The phase is masked into
// the table so that a wave given a longer period still reads a sine; with the
// usual period of 1024 the mask changes nothing.
template <typename CopyLine>
void sweep(CURSORX *wave, int32_t lines, int32_t amplitude, int32_t displacement, CopyLine copyLine) {
    CURSORX_setOffset(wave, 0);
    for (int32_t line = 0; line < lines; ++line) {
        const int32_t phase = CURSORX_advance(wave);
        copyLine(line, wrapAdd(wrapMul(SINE_table[phase & SINE_mask], amplitude) >> 16, displacement));
    }
}
}  // namespace cursorx_detail
