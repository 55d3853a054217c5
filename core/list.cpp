// list.cpp -- reference slots grown by doubling; every growth builds a fresh
// zero-filled array so a failed allocation leaves the old one untouched.
#include "core/list.h"

#include <cstdio>
#include <cstdlib>

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() {
    if (kReport) std::fputs("LIST error\n", stdout);
}

// Grows by doubling until at least `needed` slots exist.
bool ensure(LIST *list, int64_t needed) {
    // Callers pass a 64-bit sum, so a count near INT32_MAX is refused here and does not wrap to a
    // negative size.
    if (needed > INT32_MAX) {
        report();
        return false;
    }
    // Worked out in 64 bits because doubling 2^30 gives 2^31, which the clamp below brings back to
    // INT32_MAX. Needing 5 slots from a capacity of 2 goes 2, 4, 8.
    int64_t capacity = list->capacity > 0 ? list->capacity : 1;
    while (capacity < needed) capacity *= 2;
    if (capacity > INT32_MAX) capacity = INT32_MAX;
    if (capacity == list->capacity) return true;
    return LIST_reserve(list, static_cast<int32_t>(capacity));
}
}  // namespace

LIST *LIST_new() {
    LIST *list = static_cast<LIST *>(std::calloc(1, sizeof(LIST)));
    if (!list) {
        report();
        return nullptr;
    }
    // The zeroed record has capacity 0 and null items, so the reserve is an ordinary first growth.
    // If it fails, only the record exists and needs freeing.
    if (!LIST_reserve(list, 2)) {
        std::free(list);
        return nullptr;
    }
    return list;
}

void LIST_delete(LIST **list) {
    if (!list || !*list) {
        report();
        return;
    }
    std::free((*list)->items);
    std::free(*list);
    *list = nullptr;
}

bool LIST_reserve(LIST *list, int32_t capacity) {
    // A request below the current capacity is refused, so a list does not shrink; an equal one
    // succeeds without allocating.
    if (!list || capacity < list->capacity || capacity < list->count || capacity <= 0) {
        report();
        return false;
    }
    if (capacity == list->capacity && list->items) return true;
    LIST_ITEM *items = static_cast<LIST_ITEM *>(std::calloc(static_cast<size_t>(capacity), sizeof(LIST_ITEM)));
    if (!items) {
        report();
        return false;
    }
    // Only the elements in use are carried over. Old values left in slots past count are dropped
    // by a growth, and those slots read as null afterwards.
    for (int32_t i = list->count - 1; i >= 0; --i) items[i] = list->items[i];
    std::free(list->items);
    list->items = items;
    list->capacity = capacity;
    return true;
}

bool LIST_grow(LIST *list) {
    if (!list) {
        report();
        return false;
    }
    // Asking for one slot more than the capacity makes ensure take exactly one doubling, or the
    // clamped step near INT32_MAX. At INT32_MAX itself the request is refused.
    return ensure(list, int64_t{list->capacity} + 1);
}

LIST *LIST_push(LIST *list, LIST_ITEM value) {
    if (!list || !list->items) {
        report();
        return nullptr;
    }
    if (list->count >= list->capacity && !LIST_grow(list)) return nullptr;
    list->items[list->count++] = value;
    return list;
}

LIST_ITEM LIST_get(const LIST *list, int32_t index) {
    if (!list || !list->items || index < 0 || index >= list->count) {
        report();
        return nullptr;
    }
    return list->items[index];
}

int32_t LIST_removeAt(LIST *list, int32_t index) {
    if (!list || !list->items || index < 0 || index >= list->count) {
        report();
        return -1;
    }
    for (int32_t i = index; i < list->count - 1; ++i) list->items[i] = list->items[i + 1];
    // The vacated last slot is cleared, unlike in LIST_pop and LIST_removeRange, which only lower
    // count.
    list->items[--list->count] = nullptr;
    return list->count;
}

bool LIST_equals(const LIST *a, const LIST *b) {
    if (a == b) return true;
    if (!a || !b) return false;
    if (a->count != b->count) return false;
    for (int32_t i = 0; i < a->count; ++i)
        if (a->items[i] != b->items[i]) return false;
    return true;
}

LIST *LIST_copy(const LIST *list) {
    if (!list || (list->count > 0 && !list->items)) {
        report();
        return nullptr;
    }
    // The copy starts at two slots and grows by its own pushes, so its capacity can differ from
    // the source's: 5 elements end in 8 slots.
    LIST *copy = LIST_new();
    if (!copy) return nullptr;
    for (int32_t i = 0; i < list->count; ++i) {
        if (!LIST_push(copy, list->items[i])) {
            LIST_delete(&copy);
            return nullptr;
        }
    }
    return copy;
}

LIST *LIST_copyRange(const LIST *list, int32_t from, int32_t to) {
    if (!list || !list->items || from < 0 || from >= to || to > list->count) {
        report();
        return nullptr;
    }
    LIST *copy = LIST_new();
    if (!copy) return nullptr;
    for (int32_t i = from; i < to; ++i) {
        if (!LIST_push(copy, list->items[i])) {
            LIST_delete(&copy);
            return nullptr;
        }
    }
    return copy;
}

LIST *LIST_setCount(LIST *list, int32_t n) {
    if (!list) return nullptr;
    if (n < 0) {
        report();
        return nullptr;
    }
    // Reserves exactly n slots, without doubling. Slots gained by this growth are null, while a
    // raise within the capacity brings back whatever they held, such as popped elements.
    if (n > list->capacity && !LIST_reserve(list, n)) return nullptr;
    list->count = n;
    return list;
}

LIST_ITEM LIST_pop(LIST *list) {
    if (!list || !list->items || list->count == 0) {
        report();
        return nullptr;
    }
    return list->items[--list->count];
}

LIST *LIST_insert(LIST *list, LIST_ITEM value, int32_t index) {
    if (!list || !list->items || index < 0 || index > list->count) {
        report();
        return nullptr;
    }
    if (!ensure(list, int64_t{list->count} + 1)) return nullptr;
    // Runs from the end down so that no element is overwritten before it has moved: inserting at 1
    // in A B C moves C to 3, then B to 2.
    for (int32_t i = list->count; i > index; --i) list->items[i] = list->items[i - 1];
    list->items[index] = value;
    ++list->count;
    return list;
}

LIST *LIST_set(LIST *list, LIST_ITEM value, int32_t index) {
    if (!list || !list->items || index < 0 || index >= list->count) {
        report();
        return nullptr;
    }
    list->items[index] = value;
    return list;
}

int32_t LIST_indexOf(const LIST *list, LIST_ITEM value) {
    // A null slot means "no element", so null cannot be searched for.
    if (!list || !value) {
        report();
        return -1;
    }
    for (int32_t i = 0; i < list->count; ++i)
        if (list->items[i] == value) return i;
    return -1;
}

LIST *LIST_removeRange(LIST *list, int32_t from, int32_t to) {
    if (!list || !list->items || from < 0 || from >= to || to > list->count) {
        report();
        return nullptr;
    }
    const int32_t n = to - from;
    // Moves downwards, so ascending order is the one that reads each slot before overwriting it.
    // Removing [1, 3) from five elements puts 3 and 4 into 1 and 2.
    for (int32_t i = to; i < list->count; ++i) list->items[i - n] = list->items[i];
    list->count -= n;
    return list;
}

LIST *LIST_insertRange(const LIST *source, LIST *destination, int32_t from, int32_t to, int32_t at) {
    if (!source || !destination || !source->items || !destination->items || from < 0 || from >= to ||
        to > source->count || at < 0 || at > destination->count) {
        report();
        return nullptr;
    }
    const int32_t n = to - from;
    if (source == destination) {
        // Inserting a list into itself: take the range out first, since the
        // move below would shift it.
        LIST *range = LIST_copyRange(source, from, to);
        if (!range) return nullptr;
        // The range is a separate list, so this call takes the plain path below and recurses no
        // further. The destination is still unchanged, so `at` keeps its meaning.
        LIST *result = LIST_insertRange(range, destination, 0, n, at);
        LIST_delete(&range);
        return result;
    }
    if (!ensure(destination, int64_t{destination->count} + n)) return nullptr;
    // Fetched only after ensure, which may have replaced the slot array.
    LIST_ITEM *items = destination->items;
    for (int32_t i = destination->count - 1; i >= at; --i) items[i + n] = items[i];
    for (int32_t i = n - 1; i >= 0; --i) items[at + i] = source->items[from + i];
    destination->count += n;
    return destination;
}
