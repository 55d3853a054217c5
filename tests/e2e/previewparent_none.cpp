// previewparent_none.cpp -- the backends without a screensaver preview.
#include "tests/e2e/previewparent.h"

uint64_t PREVIEWPARENT_make(int32_t, int32_t) { return 0; }
