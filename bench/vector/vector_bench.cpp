// Drawing a vector object: the logo scene's waving mesh, 64 x 64 grid points
// joined by 8192 segments, mirrored onto a 256 x 256 screen; beside it a plain
// copy of the same screen for scale.
#include <benchmark/benchmark.h>

#include "bench/support/placement.h"
#include "core/sine.h"
#include "image/img.h"
#include "vector/obj2d.h"
#include "vector/seg2d.h"
#include "vector/vec2d.h"

namespace {

constexpr int32_t kRows = 64, kColumns = 64, kSpacing = 6;

// The sheared, waved grid with its horizontal and vertical segments (the last
// of each row and column degenerate), coloured in bands.
OBJ2D *makeMesh() {
    OBJ2D *mesh = OBJ2D_new();
    auto x = [](int32_t i, int32_t j) { return j * kSpacing + i * kSpacing; };
    auto y = [](int32_t i, int32_t j) {
        return i * kSpacing + ((SINE_table[(100 + 30 * i) & SINE_mask] * 20 +
                                SINE_table[(300 + 40 * j) & SINE_mask] * 16) >> 15);
    };
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t i = 0; i < kRows; ++i)
            for (int32_t j = 0; j < kColumns; ++j) {
                const int32_t i2 = pass == 1 && i < kRows - 1 ? i + 1 : i;
                const int32_t j2 = pass == 0 && j < kColumns - 1 ? j + 1 : j;
                SEG2D *segment = SEG2D_new();
                *segment->start = VEC2D{x(i, j), y(i, j), 0x010203u * static_cast<uint32_t>(i + j + 1)};
                *segment->end = VEC2D{x(i2, j2), y(i2, j2), 0};
                OBJ2D_addSegment(mesh, segment);
            }
    mesh->scale->x = -1;
    *mesh->position = VEC2D{512, -64, 0};
    return mesh;
}

void BM_Obj2dDrawMesh(benchmark::State &state) {
    OBJ2D *mesh = makeMesh();
    IMG *screen = IMG_new();
    IMG_setSize(screen, 256, 256);
    for (auto _ : state) {
        OBJ2D_draw(mesh, screen);
        benchmark::DoNotOptimize(screen->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 8192);  // segments
    IMG_delete(&screen);
    OBJ2D_delete(&mesh);
}
BENCHMARK(BM_Obj2dDrawMesh);

void BM_MemcpyScreen(benchmark::State &state) { BENCH_memcpy(state); }
BENCHMARK(BM_MemcpyScreen);

}  // namespace
