// icon.h -- the program's icon: the logo picture, white on black, centred on
// a black square as wide as the logo. The window shows it, and the build
// writes it as the picture the desktop's menus use.
#pragma once
#include <cstdint>

struct IMG;

IMG *ICON_new();  // the caller's, freed with IMG_delete; null when the logo does not decode

// The small icons of a desktop's menus and task bars (16 to 48 pixels), where
// the logo's letters would blur into grey: the bitmap font's P, white on
// black, scaled to side x side pixels (nearest, so its 2-pixel strokes stay
// sharp). The caller's; null when the font does not decode or side is not 8 to 128.
IMG *ICON_newSmall(int32_t side);
