// list.h -- ordered array of reference slots grown by doubling from 2. The list
// never owns, copies or frees what its slots refer to; a null slot stands for
// "no element". Slots are pointer-wide so they can hold references on 64-bit
// hosts; small integers fit through intptr_t casts.
#pragma once
#include <cstdint>

typedef void *LIST_ITEM;

struct LIST {
    int32_t    capacity;  // slots allocated; never lowered
    int32_t    count;     // elements in use, 0 <= count <= capacity
    LIST_ITEM *items;     // capacity slots, zero-filled when allocated; owned (not the elements)
};

// Every refused call prints "LIST error\n" (switch off) and returns null / 0 /
// -1 / false with the list unchanged. Operations returning LIST * give the list
// back on success. Any growth replaces the slot array: pointers into items die.

LIST     *LIST_new();                                     // count 0, capacity 2
void      LIST_delete(LIST **list);                       // frees slots and record, not the elements
LIST     *LIST_push(LIST *list, LIST_ITEM value);
LIST_ITEM LIST_get(const LIST *list, int32_t index);      // null outside 0..count-1
int32_t   LIST_removeAt(LIST *list, int32_t index);       // new count; -1 when refused
bool      LIST_reserve(LIST *list, int32_t capacity);     // never below the current capacity
bool      LIST_grow(LIST *list);                          // doubles the capacity
LIST     *LIST_setCount(LIST *list, int32_t n);            // raised slots keep their old values
LIST_ITEM LIST_pop(LIST *list);                            // null when empty

// Library operations the show does not call.
bool      LIST_equals(const LIST *a, const LIST *b);       // same list, both null, or equal elements
LIST     *LIST_copy(const LIST *list);
LIST     *LIST_copyRange(const LIST *list, int32_t from, int32_t to);  // [from, to)
LIST     *LIST_insert(LIST *list, LIST_ITEM value, int32_t index);   // 0 <= index <= count
LIST     *LIST_set(LIST *list, LIST_ITEM value, int32_t index);
int32_t   LIST_indexOf(const LIST *list, LIST_ITEM value);          // -1 when absent; null value refused
LIST     *LIST_removeRange(LIST *list, int32_t from, int32_t to);   // [from, to)
// Inserts source[from, to) into destination before at; returns destination.
LIST     *LIST_insertRange(const LIST *source, LIST *destination, int32_t from, int32_t to, int32_t at);
