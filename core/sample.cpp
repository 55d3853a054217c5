// sample.cpp -- growable int32 array. Products and sums wrap in 32 bits the
// way the synthesis expects; they are computed through core/wrap.h so the
// wrap-around is defined behaviour.
#include "core/sample.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/wrap.h"

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() {
    if (kReport) std::fputs("SAMPLE error\n", stdout);
}

// Tells an array with storage from one emptied by SAMPLE_reserve(a, 0), whose items are null. Such
// an array is refused by most operations until SAMPLE_reserve or SAMPLE_setCount gives it storage
// again.
bool usable(const SAMPLE *a) { return a && a->items; }

int32_t commonCount(const SAMPLE *a, const SAMPLE *b) { return a->count < b->count ? a->count : b->count; }

// Capacity doubling without overflowing: at least one more slot.
int32_t grownCapacity(int32_t capacity) {
    // Below this limit the doubled value is at most 2147483644 and fits. Callers have already
    // refused a count of INT32_MAX, so the clamp still leaves room for one more item.
    if (capacity >= INT32_MAX / 2) return INT32_MAX;
    return capacity * 2;
}

// a[i] = op(a[i], b[i]) over the common length, last item first.
template <typename Op>
bool combine(SAMPLE *a, const SAMPLE *b, Op op) {
    if (!usable(a) || !usable(b)) {
        report();
        return false;
    }
    int32_t *x = a->items;
    const int32_t *y = b->items;
    // Items of a beyond b's count stay as they are. a and b may be the same array, since each
    // position is read before it is written and no other position is touched.
    for (int32_t i = commonCount(a, b) - 1; i >= 0; --i) x[i] = op(x[i], y[i]);
    return true;
}

// a[i] = op(a[i]) for every item, last first.
template <typename Op>
bool each(SAMPLE *a, Op op) {
    if (!usable(a)) {
        report();
        return false;
    }
    int32_t *x = a->items;
    for (int32_t i = a->count - 1; i >= 0; --i) x[i] = op(x[i]);
    return true;
}
}  // namespace

SAMPLE *SAMPLE_new() {
    SAMPLE *a = static_cast<SAMPLE *>(std::calloc(1, sizeof(SAMPLE)));
    if (!a) {
        report();
        return nullptr;
    }
    if (!SAMPLE_reserve(a, 32)) {
        std::free(a);
        return nullptr;
    }
    return a;
}

void SAMPLE_delete(SAMPLE **array) {
    if (!array || !*array) {
        report();
        return;
    }
    std::free((*array)->items);
    std::free(*array);
    *array = nullptr;
}

bool SAMPLE_reserve(SAMPLE *a, int32_t n) {
    if (!a || n < 0) {
        report();
        return false;
    }
    if (n == a->capacity) return true;
    // Zero releases the storage but keeps the record, so the array can be given storage again
    // later.
    if (n == 0) {
        std::free(a->items);
        a->items = nullptr;
        a->capacity = 0;
        a->count = 0;
        return true;
    }
    int32_t *items = static_cast<int32_t *>(std::calloc(static_cast<size_t>(n), sizeof(int32_t)));
    if (!items) {
        report();
        return false;
    }
    // Unlike a LIST, an array can shrink, losing its tail. The count is cut only once the
    // allocation has succeeded, so a failed call leaves the array as it was.
    if (n < a->count) a->count = n;
    if (a->count > 0) std::memcpy(items, a->items, static_cast<size_t>(a->count) * sizeof(int32_t));
    std::free(a->items);
    a->items = items;
    a->capacity = n;
    return true;
}

bool SAMPLE_setCount(SAMPLE *a, int32_t n) {
    if (!a || n < 0) {
        report();
        return false;
    }
    // Grows to exactly n, with the new slots zero. Raising the count within the capacity allocates
    // and clears nothing, so slots used earlier show their old values again.
    if (n > a->capacity && !SAMPLE_reserve(a, n)) return false;
    a->count = n;
    return true;
}

int32_t SAMPLE_get(const SAMPLE *a, int32_t i) {
    if (!usable(a) || i < 0 || i >= a->count) {
        report();
        return 0;
    }
    return a->items[i];
}

bool SAMPLE_set(SAMPLE *a, int32_t i, int32_t value) {
    if (!usable(a) || i < 0 || i >= a->count) {
        report();
        return false;
    }
    a->items[i] = value;
    return true;
}

bool SAMPLE_push(SAMPLE *a, int32_t value) {
    if (!usable(a) || a->count == INT32_MAX) {
        report();
        return false;
    }
    if (a->count >= a->capacity && !SAMPLE_reserve(a, grownCapacity(a->capacity))) return false;
    a->items[a->count++] = value;
    return true;
}

bool SAMPLE_clear(SAMPLE *a) {
    if (!usable(a)) {
        report();
        return false;
    }
    // Zeroes the items but keeps count and capacity; SAMPLE_setCount(a, 0) is the call that
    // empties an array.
    if (a->count > 0) std::memset(a->items, 0, static_cast<size_t>(a->count) * sizeof(int32_t));
    return true;
}

bool SAMPLE_copyRange(const SAMPLE *src, SAMPLE *dst, int32_t n, int32_t sp, int32_t dp) {
    if (!usable(src) || !usable(dst) || sp < 0 || dp < 0 ||
        int64_t{sp} + n > src->count || int64_t{dp} + n > dst->count) {
        report();
        return false;
    }
    // A zero or negative n that passed the bounds above counts as success and copies nothing; it
    // must stop here, before the cast to size_t would make a negative n huge.
    if (n <= 0) return true;
    // memmove gives the same result as copying last-to-first when the
    // destination starts inside the source range, first-to-last otherwise.
    std::memmove(dst->items + dp, src->items + sp, static_cast<size_t>(n) * sizeof(int32_t));
    return true;
}

bool SAMPLE_add(SAMPLE *a, const SAMPLE *b) { return combine(a, b, wrapAdd); }

bool SAMPLE_multiplyBy(SAMPLE *a, const SAMPLE *b) { return combine(a, b, wrapMul); }

bool SAMPLE_multiply(SAMPLE *a, int32_t k) {
    return each(a, [k](int32_t v) { return wrapMul(v, k); });
}

bool SAMPLE_divide(SAMPLE *a, int32_t k) {
    if (k == 0) {
        report();
        return false;
    }
    // INT32_MIN / -1 overflows; as a 32-bit register would, it stays INT32_MIN.
    if (k == -1) return each(a, wrapNeg);
    // The sign test matters because INT32_MIN also has a single bit set; it goes to the plain
    // division below.
    if (k > 0 && (k & (k - 1)) == 0) {
        // A power of two: a shift, with negative items first raised by k - 1 so
        // that they too round towards zero as `/` does (and no item can overflow).
        const int32_t bits = std::countr_zero(static_cast<uint32_t>(k));
        // v >> 31 is all ones for a negative item and 0 otherwise, so only negatives get the bias.
        // For -5 / 4: -5 + 3 = -2, and -2 >> 2 = -1, where a bare shift would give -2.
        const int32_t bias = k - 1;
        return each(a, [bits, bias](int32_t v) { return (v + ((v >> 31) & bias)) >> bits; });
    }
    return each(a, [k](int32_t v) { return v / k; });
}

bool SAMPLE_shiftRight(SAMPLE *a, int32_t n) {
    if (n > 32) {
        report();
        return false;
    }
    // Keeps the shift within 0..31, the range C++ defines for 32 bits. A count of 32 becomes 0 and
    // leaves the items alone; -1 becomes 31.
    const int32_t bits = n & 31;
    return each(a, [bits](int32_t v) { return v >> bits; });
}

bool SAMPLE_shiftLeft(SAMPLE *a, int32_t n) {
    if (n > 32) {
        report();
        return false;
    }
    return each(a, [n](int32_t v) { return wrapShl(v, n); });
}

bool SAMPLE_normalize(SAMPLE *a, int32_t target) {
    if (!usable(a)) {
        report();
        return false;
    }
    if (a->count == 0) return true;
    int64_t low = a->items[0], high = a->items[0];
    for (int32_t i = a->count - 1; i >= 0; --i) {
        if (a->items[i] < low) low = a->items[i];
        if (a->items[i] > high) high = a->items[i];
    }
    const int64_t m = (-low > high) ? -low : high;
    if (m == 0) return true;
    const int64_t factor = (int64_t{target} * (int64_t{1} << 32)) / m;
    // The product x * factor needs up to 95 bits; its bits 32 to 63 are
    // x * factorHigh + ((x * factorLow) >> 32) with factor = factorHigh *
    // 2^32 + factorLow, factorLow in [0, 2^32): two products that fit in 64
    // bits, on 32-bit machines too, which have no 128-bit integers.
    const int64_t factorHigh = factor >> 32;
    const int64_t factorLow = factor & 0xFFFFFFFF;
    int32_t *x = a->items;
    for (int32_t i = a->count - 1; i >= 0; --i) {
        const uint64_t bits =
            static_cast<uint64_t>(x[i] * factorHigh) + static_cast<uint64_t>((x[i] * factorLow) >> 32);
        x[i] = static_cast<int32_t>(static_cast<uint32_t>(bits));
    }
    return true;
}

namespace {
// new[(i + n) % count] = old[i], through one temporary copy.
bool rotate(SAMPLE *a, int32_t n) {
    const int32_t count = a->count;
    if (count == 0) return true;
    // Reduces n to 0..count-1, which the lengths below rely on; the empty array has returned
    // already, so the remainder is defined.
    n %= count;
    if (n == 0) return true;
    int32_t *old = static_cast<int32_t *>(std::malloc(static_cast<size_t>(count) * sizeof(int32_t)));
    if (!old) {
        report();
        return false;
    }
    std::memcpy(old, a->items, static_cast<size_t>(count) * sizeof(int32_t));
    // The head moves up by n, then the last n items wrap to the front. With count 5 and n 2, old
    // items 0..2 land in 2..4 and old items 3..4 in 0..1.
    std::memcpy(a->items + n, old, static_cast<size_t>(count - n) * sizeof(int32_t));
    std::memcpy(a->items, old + (count - n), static_cast<size_t>(n) * sizeof(int32_t));
    std::free(old);
    return true;
}
}  // namespace

bool SAMPLE_rotateRight(SAMPLE *a, int32_t n) {
    if (!usable(a) || n < 0) {
        report();
        return false;
    }
    return rotate(a, n);
}

bool SAMPLE_rotateLeft(SAMPLE *a, int32_t n) {
    if (!usable(a) || n < 0) {
        report();
        return false;
    }
    if (a->count == 0) return true;
    // Left by n is right by count - n: 5 items left by 7 is left by 2, so right by 3. The outer
    // remainder turns a full turn, count - 0, into 0.
    return rotate(a, (a->count - n % a->count) % a->count);
}

namespace {
// Walks from the last item to the first and takes an item as the new best
// when takes(item, best) holds: with <= (>=) the lowest index among equal
// extremes wins. -1 when empty.
template <typename Takes>
int32_t extremeIndex(const SAMPLE *a, Takes takes) {
    if (!usable(a)) {
        report();
        return -1;
    }
    // -1 marks that nothing is chosen yet, so the last item is taken without a comparison and
    // takes() is not given an invalid index.
    int32_t best = -1;
    for (int32_t i = a->count - 1; i >= 0; --i)
        if (best < 0 || takes(a->items[i], a->items[best])) best = i;
    return best;
}
}  // namespace

int32_t SAMPLE_indexOfMin(const SAMPLE *a) {
    return extremeIndex(a, [](int32_t item, int32_t best) { return item <= best; });
}

int32_t SAMPLE_indexOfMax(const SAMPLE *a) {
    return extremeIndex(a, [](int32_t item, int32_t best) { return item >= best; });
}

int32_t SAMPLE_min(const SAMPLE *a) {
    const int32_t i = SAMPLE_indexOfMin(a);
    // 0 stands both for a real minimum of 0 and for an empty or refused array; SAMPLE_indexOfMin
    // tells them apart with -1. SAMPLE_max works alike.
    return i < 0 ? 0 : a->items[i];
}

int32_t SAMPLE_max(const SAMPLE *a) {
    const int32_t i = SAMPLE_indexOfMax(a);
    return i < 0 ? 0 : a->items[i];
}

bool SAMPLE_line(SAMPLE *a, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (x0 > x1) {
        const int32_t t = x0;
        x0 = x1;
        x1 = t;
    }
    if (!a || x0 < 0 || x1 >= a->count) {
        report();
        return false;
    }
    // 64 bits: the distance between two int32 values does not fit in 32.
    const int64_t dx = int64_t{x1} - x0;
    int64_t dv = int64_t{y1} - y0;
    // Direction of the level, -1, 0 or 1; dv itself becomes a distance, so both loops handle
    // rising and falling lines alike.
    const int64_t step = (dv > 0) - (dv < 0);
    if (dv < 0) dv = -dv;
    int64_t v = y0;
    int32_t *items = a->items;
    if (dx == 0) {
        // A single item: the y-major loop below would never end here, since
        // its error term shrinks by dx.
        items[x0] = y0;
        return true;
    }
    if (dx > dv) {
        // More items than levels: the level moves by at most one step per item, when the error
        // runs out. Four positions across and two levels up from 0 write 0, 1, 1, 2, 2; starting
        // at half of dx centres the steps.
        int64_t err = dx >> 1;
        for (int32_t x = x0; x <= x1; ++x) {
            items[x] = static_cast<int32_t>(v);
            err -= dv;
            if (err <= 0) {
                err += dx;
                v += step;
            }
        }
    } else {
        // At least as many levels as positions: the inner loop climbs several levels between two
        // items, and each item keeps the level at which the line enters its position. Levels 0 to
        // 5 over three items write 0, 1, 4.
        int64_t err = dv >> 1;
        for (int32_t x = x0; x <= x1; ++x) {
            items[x] = static_cast<int32_t>(v);
            while (err > 0) {
                v += step;
                err -= dx;
            }
            err += dv;
        }
    }
    return true;
}

char *SAMPLE_toText(const SAMPLE *a) {
    if (!a || (a->count > 0 && !a->items)) {
        report();
        return nullptr;
    }
    // "SAMPLE { " + count + "\n" + count * (11 chars + "\n") + "}\n" + NUL.
    const size_t size = 9 + 12 + static_cast<size_t>(a->count) * 12 + 3;
    // The text belongs to the caller, who releases it with std::free.
    char *text = static_cast<char *>(std::malloc(size));
    if (!text) {
        report();
        return nullptr;
    }
    size_t used = 0;
    if (a->count == 0) {
        used += static_cast<size_t>(std::snprintf(text, size, "SAMPLE { 0 }\n"));
        return text;
    }
    used += static_cast<size_t>(std::snprintf(text + used, size - used, "SAMPLE { %d\n", a->count));
    for (int32_t i = 0; i < a->count; ++i)
        used += static_cast<size_t>(std::snprintf(text + used, size - used, "%d\n", a->items[i]));
    std::snprintf(text + used, size - used, "}\n");
    return text;
}

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of digits at *p, saturating at INT64 range well beyond int32.
int64_t readDigits(const char *&p) {
    int64_t value = 0;
    while (isDigit(*p)) {
        // Once the value reaches 2^40 further digits are skipped, not added, so it cannot
        // overflow. The pointer still moves past them, leaving the caller after the whole number.
        if (value < (int64_t{1} << 40)) value = value * 10 + (*p - '0');
        ++p;
    }
    return value;
}
}  // namespace

SAMPLE *SAMPLE_fromText(const char *text) {
    if (!text) {
        report();
        return nullptr;
    }
    // Text before the word is ignored, and so is whatever lies between it and the brace.
    const char *p = std::strstr(text, "SAMPLE");
    if (!p) {
        report();
        return nullptr;
    }
    p = std::strchr(p + 6, '{');
    if (!p) {
        report();
        return nullptr;
    }
    ++p;
    while (*p && !isDigit(*p)) ++p;
    if (!*p) {
        report();
        return nullptr;
    }
    const int64_t count = readDigits(p);
    if (count > INT32_MAX) {
        report();
        return nullptr;
    }
    SAMPLE *a = SAMPLE_new();
    if (!a) return nullptr;
    // The array grows by pushes, so a large announced count costs memory only for numbers actually
    // present in the text.
    for (int64_t k = 0; k < count; ++k) {
        while (*p && !isDigit(*p)) ++p;
        if (!*p) {
            // Fewer numbers than announced: not an array this module wrote.
            SAMPLE_delete(&a);
            report();
            return nullptr;
        }
        // p is already beyond the brace, so p[-1] lies inside the text. The sign must touch its
        // number: "- 5" reads as 5.
        const bool negative = p[-1] == '-';
        int64_t value = readDigits(p);
        if (negative) value = -value;
        // Keeps the low 32 bits of a number outside the int32 range: 4294967297 is stored as 1.
        if (!SAMPLE_push(a, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))))) {
            SAMPLE_delete(&a);
            return nullptr;
        }
    }
    // Reading stops after the announced count; further numbers or a missing closing brace make no
    // difference.
    return a;
}

bool SAMPLE_equals(const SAMPLE *a, const SAMPLE *b) {
    if (!a || !b) {
        report();
        return false;
    }
    // Capacity plays no part, so arrays with different histories can be equal. Two null pointers
    // are refused above, unlike in LIST_equals.
    if (a->count != b->count) return false;
    if (a->count == 0) return true;
    if (!a->items || !b->items) return false;
    return std::memcmp(a->items, b->items, static_cast<size_t>(a->count) * sizeof(int32_t)) == 0;
}

SAMPLE *SAMPLE_clone(const SAMPLE *a) {
    if (!a || (a->count > 0 && !a->items)) {
        report();
        return nullptr;
    }
    SAMPLE *copy = SAMPLE_new();
    if (!copy) return nullptr;
    // Up to 32 items fit the storage from SAMPLE_new; a longer source gets exactly its count, not
    // its capacity.
    if (!SAMPLE_setCount(copy, a->count)) {
        SAMPLE_delete(&copy);
        return nullptr;
    }
    if (a->count > 0) std::memcpy(copy->items, a->items, static_cast<size_t>(a->count) * sizeof(int32_t));
    return copy;
}

bool SAMPLE_insertAll(SAMPLE *a, const SAMPLE *b, int32_t position) {
    if (!usable(a) || !usable(b) || position < 0 || position > a->count ||
        int64_t{a->count} + b->count > INT32_MAX) {
        report();
        return false;
    }
    const int32_t n = b->count;
    if (n == 0) return true;
    // b may be a itself: keep its items aside before moving a's.
    int32_t *copy = static_cast<int32_t *>(std::malloc(static_cast<size_t>(n) * sizeof(int32_t)));
    if (!copy) {
        report();
        return false;
    }
    std::memcpy(copy, b->items, static_cast<size_t>(n) * sizeof(int32_t));
    const int32_t oldCount = a->count;
    // The 64-bit test above keeps this sum within int32. Reserving may free the old items, which
    // are also b's when b is a, so from here on the data comes from the copy.
    if (oldCount + n > a->capacity && !SAMPLE_reserve(a, oldCount + n)) {
        std::free(copy);
        return false;
    }
    // Opens the gap with memmove because the tail may overlap its new place: inserting 8, 9 at 1
    // into 1, 2, 3 moves 2, 3 to positions 3 and 4.
    std::memmove(a->items + position + n, a->items + position,
                 static_cast<size_t>(oldCount - position) * sizeof(int32_t));
    std::memcpy(a->items + position, copy, static_cast<size_t>(n) * sizeof(int32_t));
    a->count = oldCount + n;
    std::free(copy);
    return true;
}

int32_t SAMPLE_countMatches(const SAMPLE *a, const SAMPLE *b, int32_t offset) {
    if (!usable(a) || !usable(b)) {
        report();
        return 0;
    }
    int32_t matches = 0;
    for (int32_t j = 0; j < b->count; ++j) {
        // b is laid over a with its first item at `offset`. Negative positions are skipped, and
        // the loop can stop at a's end because i only rises. For a = 1, 2, 3 and b = 2, 3, offset
        // 1 gives 2 matches.
        const int64_t i = int64_t{offset} + j;
        if (i < 0) continue;
        if (i >= a->count) break;
        if (a->items[i] == b->items[j]) ++matches;
    }
    return matches;
}

int32_t SAMPLE_bestOffset(const SAMPLE *a, const SAMPLE *b) {
    if (!usable(a) || !usable(b)) {
        report();
        return 0;
    }
    // The starting answer places b wholly before a, so -b->count means that no offset matched
    // anything.
    int32_t best = -b->count, bestMatches = 0;
    for (int32_t offset = 1 - b->count; offset <= a->count - 1; ++offset) {
        const int32_t matches = SAMPLE_countMatches(a, b, offset);
        // Strictly greater, so among equally good offsets the lowest wins. The loop tries each
        // offset at which the arrays overlap by at least one item, so the work grows with the
        // product of the lengths.
        if (matches > bestMatches) {
            bestMatches = matches;
            best = offset;
        }
    }
    return best;
}

bool SAMPLE_rescale(SAMPLE *a, int32_t low, int32_t high) {
    if (!usable(a)) {
        report();
        return false;
    }
    if (a->count == 0) return true;
    const int64_t lo = SAMPLE_min(a), hi = SAMPLE_max(a);
    int32_t *x = a->items;
    if (hi == lo) {
        for (int32_t i = a->count - 1; i >= 0; --i) x[i] = low;
        return true;
    }
    // A 32.32 slope, ((high - low) << 32) / (hi - lo) rounded towards zero,
    // of up to 65 bits with its sign: kept as slopeHigh * 2^32 + slopeLow,
    // slopeLow in [0, 2^32). The scaled offset ((x - lo) * slope) >> 32 is
    // then needed modulo 2^32 only: (x - lo) * slopeHigh + (((x - lo) *
    // slopeLow) >> 32), two products of 64 bits, on 32-bit machines too.
    const int64_t span = int64_t{high} - low;
    const uint64_t quotient = (static_cast<uint64_t>(span < 0 ? -span : span) << 32) / static_cast<uint64_t>(hi - lo);
    uint64_t slopeHigh = quotient >> 32, slopeLow = quotient & 0xFFFFFFFF;
    if (span < 0) {  // -quotient, floored into the same two parts
        slopeHigh = 0 - slopeHigh - (slopeLow != 0 ? 1 : 0);
        slopeLow = (0 - slopeLow) & 0xFFFFFFFF;
    }
    for (int32_t i = a->count - 1; i >= 0; --i) {
        const uint64_t offset = static_cast<uint64_t>(x[i] - lo);  // in [0, 2^32)
        const uint64_t scaled = offset * slopeHigh + ((offset * slopeLow) >> 32);
        x[i] = static_cast<int32_t>(static_cast<uint32_t>(scaled) + static_cast<uint32_t>(low));
    }
    return true;
}

bool SAMPLE_resample(SAMPLE *a, int32_t n) {
    // Asking for the present length also returns false, with the array untouched.
    if (!usable(a) || n <= 0 || n == a->count || a->count == 0) {
        report();
        return false;
    }
    int32_t *items = static_cast<int32_t *>(std::calloc(static_cast<size_t>(n), sizeof(int32_t)));
    if (!items) {
        report();
        return false;
    }
    // Error-accumulator stepping: output j takes input floor(j * count / n),
    // so items are dropped or repeated at evenly spread positions.
    const int32_t count = a->count;
    // Going from 3 items to 5, the outputs take inputs 0, 0, 1, 1, 2. The index reaches count only
    // after the last output, so it is not read there.
    int32_t source = 0;
    int64_t err = 0;
    for (int32_t j = 0; j < n; ++j) {
        items[j] = a->items[source];
        err += count;
        while (err >= n) {
            err -= n;
            ++source;
        }
    }
    std::free(a->items);
    a->items = items;
    a->count = n;
    // The new array has no spare room, so the next push has to grow it.
    a->capacity = n;
    return true;
}

bool SAMPLE_addScaled(SAMPLE *a, const SAMPLE *b, int32_t num, int32_t den) {
    if (den == 0) {
        report();
        return false;
    }
    return combine(a, b, [num, den](int32_t x, int32_t y) {
        // The scaled term is formed in 32 bits, as the array's other products.
        const int32_t product = wrapMul(num, y);
        // The division rounds towards zero: 3/2 of 5 adds 15 / 2 = 7. A divisor of -1 is negated
        // instead, since INT32_MIN / -1 overflows.
        return wrapAdd(x, den == -1 ? wrapNeg(product) : product / den);
    });
}

bool SAMPLE_addFixed(SAMPLE *a, const SAMPLE *b, int32_t k) {
    // k carries 16 fraction bits: 32768 is one half, so 100 adds 50. The product wraps before the
    // shift, so the scaled value is exact only while k * y fits in int32: 65536 times 32768 wraps
    // and adds -32768. Negative products round down.
    return combine(a, b, [k](int32_t x, int32_t y) { return wrapAdd(x, wrapMul(k, y) >> 16); });
}

bool SAMPLE_reverse(SAMPLE *a) {
    if (!usable(a)) {
        report();
        return false;
    }
    for (int32_t i = 0, j = a->count - 1; i < j; ++i, --j) {
        const int32_t t = a->items[i];
        a->items[i] = a->items[j];
        a->items[j] = t;
    }
    return true;
}

int32_t SAMPLE_find(const SAMPLE *a, int32_t value, int32_t start) {
    if (!usable(a)) {
        report();
        return -1;
    }
    // A start outside the array, including any start in an empty one, is an ordinary "not found"
    // and is not reported.
    if (start < 0 || start >= a->count) return -1;
    for (int32_t i = start; i < a->count; ++i)
        if (a->items[i] == value) return i;
    return -1;
}

bool SAMPLE_insert(SAMPLE *a, int32_t value, int32_t index) {
    if (!usable(a) || index < 0 || index > a->count || a->count == INT32_MAX) {
        report();
        return false;
    }
    if (a->count >= a->capacity && !SAMPLE_reserve(a, grownCapacity(a->capacity))) return false;
    // Runs after the reserve, which may have replaced items. With index equal to count it moves
    // nothing and the insert is an append.
    std::memmove(a->items + index + 1, a->items + index, static_cast<size_t>(a->count - index) * sizeof(int32_t));
    a->items[index] = value;
    ++a->count;
    return true;
}

bool SAMPLE_remove(SAMPLE *a, int32_t index) {
    if (!usable(a) || index < 0 || index >= a->count) {
        report();
        return false;
    }
    // Closes the gap by one place; removing the last item moves nothing. The capacity stays, and
    // the old last slot keeps its value beyond count.
    std::memmove(a->items + index, a->items + index + 1, static_cast<size_t>(a->count - index - 1) * sizeof(int32_t));
    --a->count;
    return true;
}
