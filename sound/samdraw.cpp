// samdraw.cpp -- the waveform view.
#include "sound/samdraw.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/sample.h"
#include "image/img.h"
#include "image/imgfx.h"
#include "sound/sam.h"

namespace {

constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("SAMDRAW error.\n", stdout); }

// Out-of-range reads give 0, as SAMPLE_get does.
int32_t itemAt(const SAMPLE *a, int64_t index) {
    return a->items && index >= 0 && index < a->count ? a->items[index] : 0;
}

// (half * v) >> 15 in 64 bits, kept within reach of int32 coordinates; the
// line is clipped to the image anyway.
int32_t reach(int32_t half, int32_t v) {
    const int64_t r = (static_cast<int64_t>(half) * v) >> 15;
    return static_cast<int32_t>(std::clamp<int64_t>(r, -(int64_t{1} << 30), int64_t{1} << 30));
}

void clampRange(SAMDRAW *view, const SAMPLE *a, bool swap) {
    if (view->first < 0) view->first = 0;
    if (view->last >= a->count) view->last = a->count - 1;
    if (swap && view->last < view->first) std::swap(view->first, view->last);
}

// Shared by the plain and the smoothed wave: each column shows item `index`
// or the mean of the items from there up to the next column's first item.
void drawWave(SAMDRAW *view, bool smoothed) {
    if (!view || !view->sam || !view->image) { report(); return; }
    IMG *image = view->image;
    IMGFX_fillRect(image, 0, 0, image->width, image->height, view->backgroundColour);
    const SAMPLE *a = view->sam->sample;
    if (!a) { report(); return; }
    clampRange(view, a, true);
    const int32_t width = image->width;
    if (width <= 0) return;
    const int64_t count = a->count;
    // Above one item per column the quotient drops its fraction, so slightly
    // fewer than all items are shown.
    const int64_t step = count > width ? (count / width) * 65536 : count * 65536 / width;
    const int32_t half = image->height >> 1;
    int64_t index = view->first;
    int64_t fraction = 0;
    for (int32_t x = 0; x < width && index <= view->last; x++) {
        fraction += step;
        const int64_t next = index + (fraction >> 16);
        fraction &= 0xFFFF;
        int32_t v = itemAt(a, index);
        if (smoothed && next > index + 1) {
            const int64_t end = std::min<int64_t>(next, int64_t{view->last} + 1);
            int64_t sum = 0;
            for (int64_t i = index; i < end; i++) sum += itemAt(a, i);
            v = static_cast<int32_t>(sum / (end - index));
        }
        IMGFX_drawVLine(image, x, half, half + reach(half, v), view->waveColour);
        index = next;
    }
}

void drawMark(SAMDRAW *view, const SAMPLE *a, int32_t index) {
    IMG *image = view->image;
    const int32_t half = image->height >> 1;
    const int32_t column = static_cast<int32_t>(static_cast<int64_t>(index) * image->width / a->count);
    IMGFX_drawVLine(image, column, half, half + reach(half, itemAt(a, index)), view->markColour);
}

}  // namespace

SAMDRAW *SAMDRAW_new() {
    SAMDRAW *view = static_cast<SAMDRAW *>(std::calloc(1, sizeof(SAMDRAW)));
    if (!view) {
        report();
        std::exit(-1);
    }
    view->backgroundColour = 0x808080;
    view->waveColour = 0xFFFFFF;
    view->markColour = 0x000000;
    return view;
}

void SAMDRAW_delete(SAMDRAW **view) {
    if (!view || !*view) { report(); return; }
    std::free(*view);
    *view = nullptr;
}

void SAMDRAW_drawWave(SAMDRAW *view) { drawWave(view, false); }

void SAMDRAW_drawWaveSmoothed(SAMDRAW *view) { drawWave(view, true); }

void SAMDRAW_drawPeaks(SAMDRAW *view) {
    if (!view || !view->sam || !view->sam->sample || !view->image) { report(); return; }
    const SAMPLE *a = view->sam->sample;
    clampRange(view, a, false);
    if (a->count <= 0) return;  // no extremes, and no column scale
    drawMark(view, a, SAMPLE_indexOfMax(a));
    drawMark(view, a, SAMPLE_indexOfMin(a));
}

char *SAMDRAW_toText(const SAMDRAW *) { return nullptr; }

SAMDRAW *SAMDRAW_fromText(const char *) { return nullptr; }

SAMDRAW *SAMDRAW_clone(const SAMDRAW *) { return nullptr; }

bool SAMDRAW_equals(const SAMDRAW *a, const SAMDRAW *b) {
    if (!a || !b) { report(); return false; }
    return true;
}
