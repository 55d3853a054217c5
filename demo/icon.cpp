// icon.cpp -- the program's icon from the compiled-in logo.
#include "demo/icon.h"

#include "assets/assets.h"
#include "image/img.h"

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
