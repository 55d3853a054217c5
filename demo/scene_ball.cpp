// scene_ball.cpp -- the ball scene: shaded balls of random place, size and
// colour piling up on a fading picture under the logo picture, lit by a light
// that swings on three sines.
#include "demo/plovdemo.h"

#include "core/random.h"
#include "core/sine.h"
#include "core/wrap.h"
#include "effects/ball3d.h"
#include "image/img.h"

BALL3D *ball = nullptr;

void PLOVDEMO_startBallScene() {
    IMG_clear(screen, static_cast<uint32_t>(RANDOM_next30()) & 0x1F1F1Fu);
    fadeStep = static_cast<uint32_t>((RANDOM_rand15() & 15) + 8) * 0x010101u;
    blurOn = 0;
    glowOn = 0;
    trailsOn = 1;
    clearMode = 3;
    if (!ball) {
        ball = BALL3D_new();
        if (ball) {
            ball->target = screen;
            ball->light[0] = 10;
            ball->light[1] = 10;
            ball->light[2] = 10;
        }
    }
    PLOVDEMO_startMusic();
}

void PLOVDEMO_ballFrame(int32_t n) {
    const uint32_t color = static_cast<uint32_t>(RANDOM_next30()) & 0x7F7F7Fu;
    const int32_t x = RANDOM_next30() % width;
    const int32_t y = RANDOM_next30() % height;
    const int32_t radius = (RANDOM_next30() % width) / 2;
    if (ball) {
        ball->color = color;
        ball->x = x;
        ball->y = y;
        ball->radius = radius;
        BALL3D_draw(ball);
        // The light for the next frame swings on three sines.
        ball->light[0] = (SINE_table[wrapMul(5, n) & 1023] * 10) >> 15;
        ball->light[1] = (SINE_table[wrapMul(3, n) & 1023] * 10) >> 15;
        ball->light[2] = (SINE_table[wrapMul(7, n) & 1023] * 10) >> 15;
    }
    if (logoPicture)
        IMG_blit(logoPicture, screen, 0, 0, (width - logoPicture->width) / 2, 64,
                 logoPicture->width, logoPicture->height);
    PLOVDEMO_drawPointer();
    PLOVDEMO_drawRate();
    PLOVDEMO_present();
}

void PLOVDEMO_ballScene() { PLOVDEMO_runScene(PLOVDEMO_sceneById(sceneBall)); }
