// raster.cpp -- scrolling colour bars.
#include "effects/raster.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/random.h"
#include "image/img.h"

namespace {
// Paints the rows or columns of an image from a cyclic colour table and scrolls the picture by
// moving the table's starting point. RASTER_step changes only the position; the drawing calls turn
// its whole part into a first index and walk the table from there, so a caller steps and draws in
// whichever order it likes. The table is heap memory owned by the record: RASTER_setCount and
// RASTER_smooth replace it, which makes a colors pointer kept across either call stale. Functions
// that refuse their arguments or run out of memory call report and return false, 0 or null.
constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("RASTER error\n", stdout); }

// Also guarantees the count above zero that the remainder in firstIndex divides by.
bool drawable(const RASTER *raster, const IMG *image) {
    return raster && raster->colors && raster->count > 0 && image && image->pixels;
}

// Table index of row (column) 0. A position set by hand may be negative or past
// the table; the remainder is brought back into the table either way.
int32_t firstIndex(const RASTER *raster) {
    // The shift rounds down, so a position of -1 gives -1, and in a table of 256 entries the next
    // line makes that 255. A position resting exactly on count << 16 gives 0.
    int32_t index = (raster->position >> 16) % raster->count;
    return index < 0 ? index + raster->count : index;
}
}  // namespace

RASTER *RASTER_new() {
    RASTER *raster = new (std::nothrow) RASTER{};
    // The record starts zeroed, so RASTER_setCount finds a null table to free. If it fails there
    // is no table yet, and deleting the record alone is enough.
    if (!raster || !RASTER_setCount(raster, 256)) {
        delete raster;
        report();
        return nullptr;
    }
    raster->speed = 65536 + RANDOM_rand15();
    return raster;
}

void RASTER_delete(RASTER **raster) {
    if (!raster || !*raster) { report(); return; }
    // The table comes from calloc or malloc and the record from new, so each needs its own kind of
    // release.
    std::free((*raster)->colors);
    delete *raster;
    *raster = nullptr;
}

bool RASTER_setCount(RASTER *raster, int32_t count) {
    // A table of 0 entries cannot be drawn or stepped (every index is taken
    // modulo count), and beyond RASTER_maxCount the 16.16 length overflows.
    if (!raster || count < 1 || count > RASTER_maxCount) { report(); return false; }
    // Allocated before the old table is freed, so a failed call leaves the colours, count and
    // position as they were.
    uint32_t *colors = static_cast<uint32_t *>(std::calloc(static_cast<size_t>(count), sizeof(uint32_t)));
    if (!colors) { report(); return false; }
    std::free(raster->colors);
    raster->colors = colors;
    raster->count = count;
    raster->position = 0;
    return true;
}

bool RASTER_step(RASTER *raster) {
    if (!raster || !raster->colors || raster->count < 1 || raster->count > RASTER_maxCount) {
        report();
        return false;
    }
    const int64_t length = int64_t{raster->count} << 16;
    // Summed in 64 bits, since a position near the top of the range plus the speed can exceed 32
    // bits.
    int64_t position = int64_t{raster->position} + raster->speed;
    if (position >= length) {
        position %= length;
    } else if (position < 0) {
        // With 256 entries the length is 16777216, so a sum of -65536 becomes 16711680, the start
        // of entry 255.
        position = length + position % length;  // an exact multiple ends as length itself
    }
    raster->position = static_cast<int32_t>(position);
    return true;
}

int32_t RASTER_drawRows(RASTER *raster, IMG *image) {
    if (!drawable(raster, image)) { report(); return 0; }
    const int32_t width = image->width;
    const int32_t height = image->height;
    const int32_t count = raster->count;
    const uint32_t *colors = raster->colors;
    int32_t index = firstIndex(raster);
    for (int32_t row = 0; row < height; ++row) {
        uint32_t *out = image->pixels + static_cast<size_t>(row) * static_cast<size_t>(width);
        const uint32_t color = colors[index];
        for (int32_t column = 0; column < width; ++column) out[column] = color;
        // One comparison is enough to wrap because the index starts inside the table and grows by
        // one; an image taller than the table repeats it.
        if (++index == count) index = 0;
    }
    return height > 0 ? height : 0;
}

int32_t RASTER_drawColumns(RASTER *raster, IMG *image) {
    if (!drawable(raster, image)) { report(); return 0; }
    const int32_t width = image->width;
    const int32_t height = image->height;
    // Without this an image of no height would still report its width as columns drawn.
    if (width <= 0 || height <= 0) return 0;
    const int32_t count = raster->count;
    const int32_t first = firstIndex(raster);
    for (int32_t row = 0; row < height; ++row) {
        uint32_t *out = image->pixels + static_cast<size_t>(row) * static_cast<size_t>(width);
        // Each row restarts at the same entry, which is what lines the colours up into vertical
        // bars.
        int32_t index = first;
        for (int32_t column = 0; column < width; ++column) {
            out[column] = raster->colors[index];
            if (++index == count) index = 0;
        }
    }
    return width;
}

int32_t RASTER_drawRowsBlend(RASTER *raster, IMG *image, int32_t weight) {
    // Beyond 0 .. 256 a channel leaves its byte and bleeds into its neighbour.
    if (!drawable(raster, image) || weight < 0 || weight > 256) { report(); return 0; }
    const int32_t width = image->width;
    const int32_t height = image->height;
    const int32_t count = raster->count;
    // The two factors add up to 256, so a channel peaks at 255 * 256 >> 8 = 255 and stays in its
    // byte. At weight 128, a pixel channel of 200 and a colour channel of 100 give 38400 >> 8 =
    // 150.
    const uint32_t keep = static_cast<uint32_t>(256 - weight);
    const uint32_t take = static_cast<uint32_t>(weight);
    int32_t index = firstIndex(raster);
    for (int32_t row = 0; row < height; ++row) {
        uint32_t *out = image->pixels + static_cast<size_t>(row) * static_cast<size_t>(width);
        const uint32_t color = raster->colors[index];
        // The colour's share is constant along a row, so it is multiplied once here rather than
        // per pixel.
        const uint32_t cr = (color >> 16 & 0xFF) * take;
        const uint32_t cg = (color >> 8 & 0xFF) * take;
        const uint32_t cb = (color & 0xFF) * take;
        for (int32_t column = 0; column < width; ++column) {
            const uint32_t p = out[column];
            const uint32_t r = ((p >> 16 & 0xFF) * keep + cr) >> 8;
            const uint32_t g = ((p >> 8 & 0xFF) * keep + cg) >> 8;
            const uint32_t b = ((p & 0xFF) * keep + cb) >> 8;
            // The top byte of the pixel is not carried over; it ends as 0.
            out[column] = r << 16 | g << 8 | b;
        }
        if (++index == count) index = 0;
    }
    return height > 0 ? height : 0;
}

bool RASTER_clear(RASTER *raster) {
    if (!raster || !raster->colors || raster->count < 1) { report(); return false; }
    std::memset(raster->colors, 0, static_cast<size_t>(raster->count) * sizeof(uint32_t));
    return true;
}

bool RASTER_smooth(RASTER *raster, int32_t radius) {
    if (!raster || !raster->colors || raster->count < 1 || radius <= 0) { report(); return false; }
    const int64_t count = raster->count;
    // The averages go to a second table because later entries still need the unsmoothed values of
    // earlier ones.
    uint32_t *smoothed = static_cast<uint32_t *>(std::malloc(static_cast<size_t>(count) * sizeof(uint32_t)));
    if (!smoothed) { report(); return false; }
    const uint32_t *colors = raster->colors;
    // The centre counts twice and each of the 2 * radius neighbours once, so the weights sum to
    // this divisor. With radius 1, channels 0, 100, 40 average to (0 + 200 + 40) / 4 = 60.
    const int64_t divisor = 2 * int64_t{radius} + 2;
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t centre = colors[i];
        int64_t r = 2 * (centre >> 16 & 0xFF), g = 2 * (centre >> 8 & 0xFF), b = 2 * (centre & 0xFF);
        for (int64_t n = 1; n <= radius; ++n) {
            // Past the end the neighbours wrap to the start, unlike those before entry 0, where
            // entry 0 at distance 1 reads entry 1 on both sides.
            const uint32_t after = colors[(i + n) % count];
            const uint32_t before = colors[(i >= n ? i - n : n - i) % count];  // mirrored at 0
            r += (after >> 16 & 0xFF) + (before >> 16 & 0xFF);
            g += (after >> 8 & 0xFF) + (before >> 8 & 0xFF);
            b += (after & 0xFF) + (before & 0xFF);
        }
        smoothed[i] = static_cast<uint32_t>(r / divisor) << 16 | static_cast<uint32_t>(g / divisor) << 8 |
                      static_cast<uint32_t>(b / divisor);
    }
    std::free(raster->colors);
    raster->colors = smoothed;
    return true;
}

bool RASTER_equals(const RASTER *a, const RASTER *b) {
    if (!a || !b || !a->colors || !b->colors) { report(); return false; }
    if (a->count != b->count) return false;
    // Position and speed take no part, so two tables scrolled differently still compare equal.
    return std::memcmp(a->colors, b->colors, static_cast<size_t>(a->count) * sizeof(uint32_t)) == 0;
}

bool RASTER_copyInto(const RASTER *source, RASTER *destination) {
    if (!source || !destination || !source->colors || !destination->colors ||
        source->count != destination->count || source->count < 1) {
        report();
        return false;
    }
    // Copying a record onto itself skips memcpy, which must not be given overlapping blocks.
    if (source != destination)
        std::memcpy(destination->colors, source->colors, static_cast<size_t>(source->count) * sizeof(uint32_t));
    destination->position = source->position;
    destination->speed = source->speed;
    return true;
}

RASTER *RASTER_clone(const RASTER *source) {
    if (!source || !source->colors || source->count < 1) { report(); return nullptr; }
    // Built without RASTER_new: a clone must not consume a random value.
    RASTER *clone = new (std::nothrow) RASTER{};
    if (!clone || !RASTER_setCount(clone, source->count)) {
        delete clone;
        report();
        return nullptr;
    }
    // Cannot be refused here: both tables exist and RASTER_setCount has just made the counts
    // equal. It also replaces the position of 0 set there.
    RASTER_copyInto(source, clone);
    return clone;
}
