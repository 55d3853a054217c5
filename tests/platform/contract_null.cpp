// The template backend's driver of the contract test. The null host has no
// user and nothing to look at: every driver service answers that it cannot
// (the pointer's is null, so its case is not registered),
// so the window's placement, the cursor count, the present's clear, the clock
// and the sound checks run, and the cases that need a user say so and skip.
// A port's driver starts from here and answers each service as its host can.
#include "tests/platform/contract.h"

namespace {

void reset() {}
bool press(int32_t) { return false; }
bool drag() { return false; }
bool shown(int32_t, int32_t, uint32_t *) { return false; }

constexpr CONTRACT_DRIVER kDriver{"null", reset, press, drag, nullptr, shown};  // no pointer to place

}  // namespace

const CONTRACT_DRIVER *CONTRACT_driver() { return &kDriver; }
