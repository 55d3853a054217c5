// Costs of the effects per frame, each beside a memcpy of the 256 KiB screen
// so that figures from different machines can be compared.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/placement.h"
#include "core/random.h"
#include "effects/ball3d.h"
#include "effects/distx.h"
#include "effects/disty.h"
#include "effects/raster.h"
#include "effects/sinedots.h"
#include "image/img.h"
#include "vector/font.h"
#include "vector/scroll.h"

namespace {
IMG *makeImage(int32_t width, int32_t height) {
    IMG *image = IMG_new();
    IMG_setSize(image, width, height);
    return image;
}

void BM_ScreenMemcpy(benchmark::State &state) { BENCH_memcpy(state); }
BENCHMARK(BM_ScreenMemcpy);

// The main scene's dot cloud: 16384 dots stepped and drawn on the screen.
void BM_SineDotsDraw(benchmark::State &state) {
    RANDOM_seed(829760106);
    IMG *screen = makeImage(256, 256);
    SINEDOTS *dots = SINEDOTS_new();
    SINEDOTS_setCount(dots, 16384);
    dots->color = 0x070000;
    for (auto _ : state) {
        SINEDOTS_step(dots);
        SINEDOTS_draw(dots, screen);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 16384);  // dots
    SINEDOTS_delete(&dots);
    IMG_delete(&screen);
}
BENCHMARK(BM_SineDotsDraw);

// The largest ball of the ball scene: 262144 pixel writes per draw.
void BM_Ball3dDraw(benchmark::State &state) {
    RANDOM_seed(829760106);
    IMG *screen = makeImage(256, 256);
    BALL3D *ball = BALL3D_new();
    ball->target = screen;
    ball->x = 128;
    ball->y = 128;
    ball->radius = 127;
    ball->color = 0x406080;
    ball->light[0] = ball->light[1] = ball->light[2] = 10;
    for (auto _ : state) {
        BALL3D_draw(ball);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 512 * 512);  // pixel writes
    BALL3D_delete(&ball);
    IMG_delete(&screen);
}
BENCHMARK(BM_Ball3dDraw);

// One frame of the bottom scroller: clear both strips, step and draw the text,
// colour it with the raster strip, then the two waves onto the screen.
void BM_ScrollerChain(benchmark::State &state) {
    RANDOM_seed(829760106);
    // A 16 x 16 glyph sheet with about half its pixels set, like a bold font.
    FONT *font = FONT_new();
    font->glyphs = makeImage(256, 256);
    font->cellWidth = font->cellHeight = 16;
    for (int32_t p = 0; p < 256 * 256; ++p) font->glyphs->pixels[p] = RANDOM_rand15() & 1 ? 0xFFFFFF : 0;
    IMG *text = makeImage(512, 16);
    IMG *bands = makeImage(512, 16);
    IMG *waved = makeImage(512, 16);
    IMG *screen = makeImage(256, 256);
    RASTER *raster = RASTER_new();
    RASTER_setCount(raster, 6144);
    for (int32_t i = 0; i < 6144; ++i) raster->colors[i] = static_cast<uint32_t>(RANDOM_next30()) & 0xFFFFFF;
    raster->speed = -0x20000;
    RASTER_step(raster);
    RASTER_drawRows(raster, bands);
    SCROLL *scroll = SCROLL_new();
    SCROLL_setText(scroll, "PRESS KEYS:  1: SCROLL  4: RASTERS  5: 30 F.P.S.  6: 60 F.P.S.  ", font, text);
    scroll->speed = 3;
    DISTX *horizontal = DISTX_new();
    horizontal->source = text;
    horizontal->amplitude = 32 + RANDOM_rand15() % 32;
    horizontal->x = -128;
    horizontal->wave.increment = 3;
    horizontal->wave.speed = 25;
    DISTY *vertical = DISTY_new();
    vertical->source = waved;
    vertical->amplitude = 32 + RANDOM_rand15() % 32;
    vertical->y = 160;
    vertical->wave.increment = 3;
    vertical->wave.speed = 25;
    for (auto _ : state) {
        IMG_clear(text, 0);
        IMG_clear(waved, 0);
        SCROLL_step(scroll);
        SCROLL_draw(scroll);
        IMG_and(bands, text);
        DISTX_draw(horizontal, waved);
        DISTX_step(horizontal);
        DISTY_draw(vertical, screen);
        DISTY_step(vertical);
        benchmark::ClobberMemory();
    }
    BENCH_reportPlacement(state, text->pixels, bands->pixels);  // IMG_and: bands into text
    DISTX_delete(&horizontal);
    DISTY_delete(&vertical);
    SCROLL_delete(&scroll);
    RASTER_delete(&raster);
    FONT_delete(&font);
    IMG_delete(&text);
    IMG_delete(&bands);
    IMG_delete(&waved);
    IMG_delete(&screen);
}
BENCHMARK(BM_ScrollerChain);
}  // namespace
