// sample.h -- growable array of signed 32-bit integers: sound at 44100 samples
// per second (full scale +-32767) and the palette (0x00RRGGBB items), with the
// element-wise arithmetic the synthesis needs. Element-wise passes walk from the
// last item to the first and allocate nothing.
#pragma once
#include <cstdint>

struct SAMPLE {
    int32_t  count;     // items in use, 0 <= count <= capacity
    int32_t  capacity;  // items allocated
    int32_t *items;     // capacity items, zero-filled when allocated; null exactly when capacity is 0; owned
};

// Every refused call prints "SAMPLE error\n" (switch off) and returns
// false / 0 / -1 / null with the array unchanged. Operations on items refuse an
// array without storage; two-array operations check both.

SAMPLE *SAMPLE_new();                          // count 0, capacity 32; null when memory runs out
void    SAMPLE_delete(SAMPLE **array);         // frees items and record, clears *array
bool    SAMPLE_reserve(SAMPLE *a, int32_t n);  // capacity exactly n (0 frees); count cut to n
bool    SAMPLE_setCount(SAMPLE *a, int32_t n); // grows to n if needed; raised slots keep old values
int32_t SAMPLE_get(const SAMPLE *a, int32_t i);              // 0 outside 0..count-1
bool    SAMPLE_set(SAMPLE *a, int32_t i, int32_t value);     // not called by the show; dropped outside 0..count-1
bool    SAMPLE_push(SAMPLE *a, int32_t value);               // not called by the show; doubles capacity when full
bool    SAMPLE_clear(SAMPLE *a);                             // items 0..count-1 become 0
// Copies n items src[sp..] -> dst[dp..]; overlapping ranges of one array copy correctly.
bool    SAMPLE_copyRange(const SAMPLE *src, SAMPLE *dst, int32_t n, int32_t sp, int32_t dp);  // not called by the show
bool    SAMPLE_add(SAMPLE *a, const SAMPLE *b);         // a[i] += b[i] over the common length, wrapping
bool    SAMPLE_multiplyBy(SAMPLE *a, const SAMPLE *b);  // not called by the show; a[i] *= b[i], low 32 bits kept
bool    SAMPLE_multiply(SAMPLE *a, int32_t k);          // every item *= k, low 32 bits kept
bool    SAMPLE_divide(SAMPLE *a, int32_t k);            // truncating; k = 0 is refused
bool    SAMPLE_shiftRight(SAMPLE *a, int32_t n);        // arithmetic by n & 31; n > 32 refused
bool    SAMPLE_normalize(SAMPLE *a, int32_t target);    // largest magnitude -> about target
bool    SAMPLE_rotateRight(SAMPLE *a, int32_t n);       // new[(i + n) % count] = old[i]; n < 0 refused
int32_t SAMPLE_min(const SAMPLE *a);                    // not called by the show; 0 for an empty array
int32_t SAMPLE_max(const SAMPLE *a);                    // not called by the show; 0 for an empty array
int32_t SAMPLE_indexOfMin(const SAMPLE *a);             // lowest index on ties; -1 when empty
int32_t SAMPLE_indexOfMax(const SAMPLE *a);             // lowest index on ties; -1 when empty
// Integer ramp over items min(x0,x1)..max(x0,x1); y0 always lands at the lower index.
bool    SAMPLE_line(SAMPLE *a, int32_t x0, int32_t y0, int32_t x1, int32_t y1);  // not called by the show

// Library operations the show does not call.
char   *SAMPLE_toText(const SAMPLE *a);                 // "SAMPLE { count\n item\n ... }\n"; free() it
SAMPLE *SAMPLE_fromText(const char *text);              // reads what SAMPLE_toText writes
bool    SAMPLE_equals(const SAMPLE *a, const SAMPLE *b);
SAMPLE *SAMPLE_clone(const SAMPLE *a);
bool    SAMPLE_insertAll(SAMPLE *a, const SAMPLE *b, int32_t position);  // b's items before position
int32_t SAMPLE_countMatches(const SAMPLE *a, const SAMPLE *b, int32_t offset);  // j with a[offset+j] == b[j]
int32_t SAMPLE_bestOffset(const SAMPLE *a, const SAMPLE *b);  // -b.count when nothing matches
bool    SAMPLE_rescale(SAMPLE *a, int32_t low, int32_t high); // min..max -> low..high, 32.32 fixed point
bool    SAMPLE_shiftLeft(SAMPLE *a, int32_t n);         // by n & 31; n > 32 refused
bool    SAMPLE_resample(SAMPLE *a, int32_t n);          // count and capacity become n > 0
bool    SAMPLE_rotateLeft(SAMPLE *a, int32_t n);        // new[i] = old[(i + n) % count]; n < 0 refused
bool    SAMPLE_addScaled(SAMPLE *a, const SAMPLE *b, int32_t num, int32_t den);  // a[i] += num*b[i]/den
bool    SAMPLE_addFixed(SAMPLE *a, const SAMPLE *b, int32_t k);  // a[i] += (k*b[i]) >> 16
bool    SAMPLE_reverse(SAMPLE *a);
int32_t SAMPLE_find(const SAMPLE *a, int32_t value, int32_t start);  // first index >= start, else -1
bool    SAMPLE_insert(SAMPLE *a, int32_t value, int32_t index);      // 0 <= index <= count
bool    SAMPLE_remove(SAMPLE *a, int32_t index);                     // closes the gap
