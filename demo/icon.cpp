// icon.cpp -- the program's icon from the compiled-in logo.
#include "demo/icon.h"

#include "assets/assets.h"
#include "image/img.h"

// Builds the program's icon in two forms. One copies the logo unscaled onto a square as wide as
// the logo, with equal margins above and below; the other enlarges or shrinks a single font cell.
// The caller owns the result, and the decoded source picture is released before returning.
IMG *ICON_new() {
    IMG *logo = IMG_decodePNM(ASSETS_logo, static_cast<size_t>(ASSETS_logoSize));
    if (!logo) return nullptr;
    IMG *icon = IMG_new();
    const int32_t side = logo->width;
    if (!icon || !IMG_setSize(icon, side, side) ||
        !IMG_blitOpaque(logo, icon, 0, 0, 0, (side - logo->height) / 2, logo->width, logo->height))
        IMG_delete(&icon);
    IMG_delete(&logo);
    return icon;
}

IMG *ICON_newSmall(int32_t side) {
    if (side < 8 || side > 128) return nullptr;
    IMG *font = IMG_decodePNM(ASSETS_font, static_cast<size_t>(ASSETS_fontSize));
    if (!font) return nullptr;
    constexpr int32_t kCell = 16, kCode = 'P';
    // 'P' is 80, so the cell starts at x 0, y 80.
    const int32_t cellX = kCode % 16 * kCell, cellY = kCode / 16 * kCell;
    IMG *icon = IMG_new();
    if (icon && IMG_setSize(icon, side, side)) {
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x)
                IMG_setPixel(icon, x, y, IMG_getPixel(font, cellX + x * kCell / side, cellY + y * kCell / side) ? 0xFFFFFFu : 0);
    } else {
        IMG_delete(&icon);
    }
    IMG_delete(&font);
    return icon;
}
