/*
 * Drives the pointer list through its functions and checks both their results and the raw count,
 * capacity and items fields. The tests fill their lists with a few distinct addresses, compare the
 * live elements as a vector, and release every list with LIST_delete, which also nulls the
 * caller's pointer. Several refused calls are followed by a check that the elements stayed as they
 * were.
 */
#include "core/list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
// Distinct non-null element references for the tests.
int32_t storage[8];
LIST_ITEM const p = &storage[0], q = &storage[1], r = &storage[2], s = &storage[3], t = &storage[4],
                x = &storage[5], y = &storage[6];

// Pushes one by one, so the capacity follows the doubling: two items leave it at 2, three give 4,
// five give 8. The caller owns the list and has to pass it to LIST_delete.
LIST *make(std::initializer_list<LIST_ITEM> items) {
    LIST *list = LIST_new();
    for (LIST_ITEM v : items) LIST_push(list, v);
    return list;
}

// Only the first count slots are copied; what lies between count and capacity has to be read
// through items.
std::vector<LIST_ITEM> elements(const LIST *list) { return std::vector<LIST_ITEM>(list->items, list->items + list->count); }
using V = std::vector<LIST_ITEM>;
}  // namespace

TEST(List, GrowsByDoublingAndKeepsOrder) {
    LIST *list = LIST_new();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->capacity, 2);
    const int32_t wantCapacity[] = {2, 2, 4, 4, 8};
    LIST_ITEM order[] = {p, q, r, s, t};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(LIST_push(list, order[i]), list);
        EXPECT_EQ(list->capacity, wantCapacity[i]);
    }
    EXPECT_EQ(elements(list), (V{p, q, r, s, t}));
    EXPECT_EQ(list->items[5], nullptr);  // fresh slots are zero
    LIST_delete(&list);
    EXPECT_EQ(list, nullptr);
}

TEST(List, GetRefusesOutsideTheElements) {
    LIST *list = make({p, q});
    EXPECT_EQ(LIST_get(list, 1), q);
    EXPECT_EQ(LIST_get(list, -1), nullptr);
    EXPECT_EQ(LIST_get(list, 2), nullptr);
    EXPECT_EQ(LIST_get(nullptr, 0), nullptr);
    LIST_delete(&list);
}

TEST(List, RemoveAtClosesTheGapAndClearsTheLastSlot) {
    LIST *list = make({p, q, r});
    // The result is the count that remains, so 0 is a success when the only element goes; a
    // refused index gives -1.
    EXPECT_EQ(LIST_removeAt(list, 1), 2);
    EXPECT_EQ(elements(list), (V{p, r}));
    EXPECT_EQ(list->items[2], nullptr);
    EXPECT_EQ(LIST_removeAt(list, 2), -1);
    EXPECT_EQ(elements(list), (V{p, r}));
    LIST_delete(&list);

    list = make({p});
    EXPECT_EQ(LIST_removeAt(list, 0), 0);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->items[0], nullptr);
    LIST_delete(&list);
}

TEST(List, InsertAtEitherEnd) {
    LIST *list = make({p, q});
    EXPECT_EQ(LIST_insert(list, r, 2), list);  // at count: an append
    EXPECT_EQ(LIST_insert(list, s, 0), list);
    EXPECT_EQ(elements(list), (V{s, p, q, r}));
    EXPECT_EQ(list->capacity, 4);
    // The count is 4 here, so 4 would be the last index accepted.
    EXPECT_EQ(LIST_insert(list, t, 5), nullptr);
    EXPECT_EQ(LIST_insert(list, t, -1), nullptr);
    EXPECT_EQ(elements(list), (V{s, p, q, r}));
    LIST_delete(&list);
}

TEST(List, Ranges) {
    LIST *list = make({p, q, r, s, t});
    // Ranges exclude their end: 1 to 3 takes out q and r.
    EXPECT_EQ(LIST_removeRange(list, 1, 3), list);
    EXPECT_EQ(elements(list), (V{p, s, t}));
    EXPECT_EQ(LIST_removeRange(list, 2, 2), nullptr);  // empty range
    EXPECT_EQ(LIST_removeRange(list, 1, 4), nullptr);
    EXPECT_EQ(elements(list), (V{p, s, t}));

    LIST *part = LIST_copyRange(list, 1, 3);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(elements(part), (V{s, t}));
    EXPECT_EQ(LIST_copyRange(list, 2, 1), nullptr);
    LIST_delete(&part);
    LIST_delete(&list);

    LIST *source = make({x, y}), *dest = make({p, q});
    // Slots 0 and 1 of source go in before slot 1 of dest; the four elements then fill the
    // capacity of 4 exactly.
    EXPECT_EQ(LIST_insertRange(source, dest, 0, 2, 1), dest);
    EXPECT_EQ(elements(dest), (V{p, x, y, q}));
    EXPECT_EQ(dest->capacity, 4);
    EXPECT_EQ(LIST_insertRange(source, dest, 0, 3, 0), nullptr);
    EXPECT_EQ(LIST_insertRange(source, dest, 0, 1, 5), nullptr);
    // Six elements do not fit in 4 slots, so the storage has to grow while it is also the source;
    // x and y must still arrive intact if the slots move.
    EXPECT_EQ(LIST_insertRange(dest, dest, 1, 3, 4), dest);  // a list into itself
    EXPECT_EQ(elements(dest), (V{p, x, y, q, x, y}));
    LIST_delete(&source);
    LIST_delete(&dest);
}

TEST(List, SearchPopSet) {
    LIST *list = make({p, q, p});
    EXPECT_EQ(LIST_indexOf(list, p), 0);
    EXPECT_EQ(LIST_indexOf(list, r), -1);
    EXPECT_EQ(LIST_indexOf(list, nullptr), -1);
    EXPECT_EQ(LIST_set(list, r, 1), list);
    EXPECT_EQ(LIST_set(list, r, 3), nullptr);
    EXPECT_EQ(LIST_pop(list), p);
    EXPECT_EQ(list->items[2], p);  // the slot keeps its value
    EXPECT_EQ(LIST_pop(list), r);
    EXPECT_EQ(LIST_pop(list), p);
    EXPECT_EQ(LIST_pop(list), nullptr);
    EXPECT_EQ(list->count, 0);
    LIST_delete(&list);
}

TEST(List, EqualityAndCopies) {
    LIST *list = make({p, q, r});
    EXPECT_TRUE(LIST_equals(list, list));
    EXPECT_TRUE(LIST_equals(nullptr, nullptr));
    EXPECT_FALSE(LIST_equals(list, nullptr));
    LIST *copy = LIST_copy(list);
    ASSERT_NE(copy, nullptr);
    // Three pushes doubled the source to 4, and the copy has the same 4 rather than the 3 it
    // needs.
    EXPECT_EQ(copy->capacity, 4);
    EXPECT_TRUE(LIST_equals(list, copy));
    // Were the slots shared, this write would show in both lists and they would still be equal.
    LIST_set(copy, s, 2);
    EXPECT_FALSE(LIST_equals(list, copy));
    LIST_delete(&copy);

    LIST *empty = LIST_new();
    copy = LIST_copy(empty);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(LIST_equals(empty, copy));
    LIST_delete(&copy);
    LIST_delete(&empty);
    EXPECT_EQ(LIST_copy(nullptr), nullptr);
    LIST_delete(&list);
}

TEST(List, SetCountAndReserve) {
    LIST *list = LIST_new();
    // Raising the count past the capacity sizes the storage to exactly 10; doubling from 2 would
    // have given 16.
    EXPECT_EQ(LIST_setCount(list, 10), list);
    EXPECT_EQ(list->capacity, 10);
    EXPECT_EQ(elements(list), V(10, nullptr));
    LIST_set(list, p, 9);
    LIST_setCount(list, 3);
    LIST_setCount(list, 10);
    EXPECT_EQ(LIST_get(list, 9), p);  // lowering the count leaves slots in place
    EXPECT_EQ(LIST_setCount(nullptr, 3), nullptr);
    EXPECT_FALSE(LIST_reserve(list, 4));  // storage never shrinks
    EXPECT_EQ(list->capacity, 10);
    EXPECT_TRUE(LIST_grow(list));
    EXPECT_EQ(list->capacity, 20);
    EXPECT_EQ(LIST_get(list, 9), p);
    LIST_delete(&list);
    LIST_delete(&list);  // already null: refused, no crash
    LIST_delete(nullptr);
}
