// icon.h -- the program's icon: the logo picture, white on black, centred on
// a black square as wide as the logo. The window shows it, and the build
// writes it as the picture the desktop's menus use.
#pragma once

struct IMG;

IMG *ICON_new();  // the caller's, freed with IMG_delete; null when the logo does not decode
