// assets.h -- the pictures, fonts and drawings compiled into the program.
// Their sources are the text files beside this header; tools/assetc turns them
// into these arrays when the program is built.
#pragma once
#include <cstdint>
extern const uint8_t ASSETS_logo[];     extern const int32_t ASSETS_logoSize;    // PNM P4 128x64, the show's name
extern const uint8_t ASSETS_font[];     extern const int32_t ASSETS_fontSize;    // PNM P4 256x256, 16x16 cells, codes 0-255
extern const char    ASSETS_wireFont[];                                           // vector object text, 256 blocks, NUL-terminated
extern const char    ASSETS_icons[];                                              // vector object text, 87 blocks, NUL-terminated
extern const uint8_t ASSETS_cursor[];   extern const int32_t ASSETS_cursorSize;  // PNM P6 16x16, maxval 255, background 0
