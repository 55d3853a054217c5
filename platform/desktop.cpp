// desktop.cpp -- the desktop backends' one rule for the window's scale.
#include "platform/desktop.h"

#include <algorithm>
#include <cstdio>

// A side of 0 or less returns 1 before it can reach the division.
int32_t DESKTOP_autoScale(int32_t pictureSide, int32_t screenWidth, int32_t screenHeight) {
    if (pictureSide <= 0) return 1;
    // Multiplying before dividing keeps precision, in 64 bits so it cannot overflow: a 1280x1024
    // screen and a 256 side give 4096 / 5 = 819, then 3.
    const int64_t fits = int64_t{std::min(screenWidth, screenHeight)} * 4 / 5 / pictureSide;
    return static_cast<int32_t>(std::clamp<int64_t>(fits, 1, DESKTOP_SCALE_MAX));
}

int32_t DESKTOP_fitScale(int32_t asked, int32_t pictureWidth, int32_t pictureHeight, int32_t frameWidth,
                         int32_t frameHeight, int32_t screenWidth, int32_t screenHeight, char *note,
                         int32_t noteSize) {
    if (note && noteSize > 0) note[0] = '\0';
    // DESKTOP_SCALE_AUTO (0) becomes 1 here, so automatic scaling has to be resolved with
    // DESKTOP_autoScale first.
    const int32_t want = std::clamp(asked, int32_t{1}, DESKTOP_SCALE_MAX);
    // With a 256x256 picture, an 8x28 frame and a 1280x1024 screen, 4 needs 1052 rows and drops to
    // 3; 1 is kept even if it does not fit.
    int32_t scale = want;
    // In 64 bits: a screen size near the limits of int32_t cannot wrap.
    while (scale > 1 && (int64_t{pictureWidth} * scale + frameWidth > screenWidth ||
                         int64_t{pictureHeight} * scale + frameHeight > screenHeight))
        --scale;
    // Compared with the clamped want, so asking for 20 and getting 8 leaves the note empty.
    if (scale != want && note && noteSize > 0)
        std::snprintf(note, static_cast<size_t>(noteSize),
                      "plovdemo: warning: --scale %d does not fit the %dx%d screen: the window takes scale %d\n",
                      static_cast<int>(want), static_cast<int>(screenWidth), static_cast<int>(screenHeight),
                      static_cast<int>(scale));
    return scale;
}
