// scene_logo.cpp -- the logo scene: a 64x64 net of points under two travelling
// waves, coloured from the palette by the frame clock, with the flying logo
// bouncing over it.
#include "demo/plovdemo.h"

#include "core/list.h"
#include "core/random.h"
#include "core/sine.h"
#include "demo/fps.h"
#include "vector/logofly.h"
#include "vector/obj2d.h"
#include "vector/seg2d.h"
#include "vector/vec2d.h"

// Animates a slanted net of line segments whose points rise and fall on the sum of two sines. A
// frame copies the master mesh into the working mesh, colours, places and draws the copy, and only
// then moves the master, so it shows the positions the previous update left. A scene start fades
// out the old picture, draws new wave settings and starts the music, while the segments are made
// once and kept for later runs.
OBJ2D  *masterMesh = nullptr;
OBJ2D  *workingMesh = nullptr;
int32_t phaseA = 0, speedA = 0, amplitudeA = 0, stepA = 0;
int32_t phaseB = 0, speedB = 0, amplitudeB = 0, stepB = 0;
int32_t meshX[meshGridSize][meshGridSize];
int32_t meshY[meshGridSize][meshGridSize];

void PLOVDEMO_setupMesh() {
    // Two segments per grid point make 2 * 64 * 64 = 8192 list entries; the index sums in
    // PLOVDEMO_drawMesh and PLOVDEMO_updateMesh rely on that count.
    if (!masterMesh) {
        masterMesh = OBJ2D_new();
        for (int32_t i = 0; i < meshRows; ++i)
            for (int32_t j = 0; j < meshColumns; ++j) {
                OBJ2D_addSegment(masterMesh, SEG2D_new());
                OBJ2D_addSegment(masterMesh, SEG2D_new());
            }
        workingMesh = OBJ2D_clone(masterMesh);
    }
    // Each run draws its own waves. The added constants keep speeds, amplitudes and steps above 0:
    // speedA is 3 to 18, the amplitudes 12 to 27, the steps 24 to 55. Reordering these draws
    // changes what a given seed produces.
    phaseA = RANDOM_rand15() & 1023;
    speedA = (RANDOM_rand15() & 15) + 3;
    amplitudeA = (RANDOM_rand15() & 15) + 12;
    stepA = (RANDOM_rand15() & 31) + 24;
    phaseB = RANDOM_rand15() & 1023;
    speedB = (RANDOM_rand15() & 31) + 3;
    amplitudeB = (RANDOM_rand15() & 15) + 12;
    stepB = (RANDOM_rand15() & 31) + 24;
}

void PLOVDEMO_drawMesh() {
    OBJ2D_copyInto(masterMesh, workingMesh);
    if (!workingMesh) return;
    const int64_t f = framePacer ? framePacer->frameCount : 0;
    LIST *segments = workingMesh->segments;
    for (int32_t i = 0; i < meshRows; ++i)
        for (int32_t j = 0; j < meshColumns; ++j) {
            // The index advances 10 per frame and 16 per step of i or j: frame 3 with i 1 and j 2
            // gives 30 + 16 + 32 = 78. With f in 64 bits, 10 * f cannot overflow.
            const uint32_t color =
                static_cast<uint32_t>(PLOVDEMO_paletteColor(10 * f + (i * meshColumns) / 4 + (j * meshColumns) / 4));
            // The colour numbering pairs rows 2i and 2i + 1 of the segment list.
            SEG2D *first = static_cast<SEG2D *>(LIST_get(segments, 2 * i * meshColumns + j));
            SEG2D *second = static_cast<SEG2D *>(LIST_get(segments, (2 * i + 1) * meshColumns + j));
            if (first && first->start) first->start->color = color;
            if (second && second->start) second->start->color = color;
        }
    workingMesh->angle = 0;
    PLOVDEMO_setPoint(workingMesh->scale, -1, 1);  // mirrored left to right
    // Before mirroring, the net reaches 384 + 384 = 768 to the right, so its origin goes 384 right
    // of the centre and the points run leftwards from there.
    PLOVDEMO_setPoint(workingMesh->position,
           width / 2 + (meshColumns * meshSpacing + meshRows * meshSpacing) / 2,
           height / 2 - (meshRows * meshSpacing) / 2);
    OBJ2D_draw(workingMesh, screen);
}

void PLOVDEMO_updateMesh() {
    if (!masterMesh) return;
    for (int32_t i = 0; i < meshRows; ++i)
        for (int32_t j = 0; j < meshColumns; ++j) {
            const int32_t waveA = SINE_table[(phaseA + stepA * i) & SINE_mask] * amplitudeA;
            const int32_t waveB = SINE_table[(phaseB + stepB * j) & SINE_mask] * amplitudeB;
            // Each row is shifted right by one spacing, which slants the net: row 10, column 20
            // lies at x 120 + 60 = 180 and y 60 plus the waves.
            meshX[i][j] = j * meshSpacing + i * meshSpacing;
            meshY[i][j] = i * meshSpacing + ((waveA + waveB) >> 15);
        }
    phaseA = (phaseA + speedA) & 1023;
    phaseB = (phaseB + speedB) & 1023;

    LIST *segments = masterMesh->segments;
    auto place = [segments](int32_t index, int32_t i0, int32_t j0, int32_t i1, int32_t j1) {
        SEG2D *segment = static_cast<SEG2D *>(LIST_get(segments, index));
        if (!segment || !segment->start || !segment->end) return;
        segment->start->x = meshX[i0][j0];
        segment->start->y = meshY[i0][j0];
        segment->end->x = meshX[i1][j1];
        segment->end->y = meshY[i1][j1];
    };
    // Segments along the rows fill entries 0 to 4095, those down the columns 4096 to 8191.
    const int32_t vertical = meshRows * meshColumns;
    for (int32_t i = 0; i < meshRows; ++i)
        for (int32_t j = 0; j < meshColumns; ++j) {
            // The last point of a row or column gets a segment of its own to itself.
            if (j < meshColumns - 1) place(i * meshColumns + j, i, j, i, j + 1);
            else place(i * meshColumns + j, i, j, i, j);
            if (i < meshRows - 1) place(vertical + i * meshColumns + j, i, j, i + 1, j);
            else place(vertical + i * meshColumns + j, i, j, i, j);
        }
}

void PLOVDEMO_startLogoScene() {
    PLOVDEMO_fadeOut();
    fadeStep = 0x080808;
    blurOn = 0;
    glowOn = 0;
    trailsOn = 0;
    clearMode = 0;
    PLOVDEMO_setupMesh();
    PLOVDEMO_startMusic();
}

void PLOVDEMO_logoFrame(int32_t) {
    PLOVDEMO_drawMesh();
    PLOVDEMO_updateMesh();
    PLOVDEMO_drawRate();
    LOGOFLY_draw(flyingLogo);
    LOGOFLY_step(flyingLogo);
    PLOVDEMO_present();
}

void PLOVDEMO_logoScene() { PLOVDEMO_runScene(PLOVDEMO_sceneById(sceneLogo)); }
