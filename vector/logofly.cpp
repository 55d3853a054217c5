// logofly.cpp -- the bouncing word: letter heights from the sine wave, drawn with a line font.
#include "vector/logofly.h"

#include <cstdio>
#include <new>

#include "core/random.h"
#include "core/sine.h"
#include "core/wrap.h"
#include "vector/lfont.h"
#include "vector/vec2d.h"

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() { if (kReport) std::fputs("LOGOFLY error\n", stdout); }

constexpr int32_t kMaxLetters = 40;
constexpr int32_t kHalfMask = SINE_mask >> 1;  // keeps the wave in its positive half
}  // namespace

LOGOFLY *LOGOFLY_new() {
    LOGOFLY *logo = new (std::nothrow) LOGOFLY{};
    if (!logo) { report(); return nullptr; }
    logo->reserved1 = logo->reserved2 = logo->reserved3 = 256;
    return LOGOFLY_randomize(logo);
}

void LOGOFLY_delete(LOGOFLY **logo) {
    if (!logo || !*logo) { report(); return; }
    delete *logo;
    *logo = nullptr;
}

LOGOFLY *LOGOFLY_randomize(LOGOFLY *logo) {
    if (!logo) { report(); return nullptr; }
    logo->phase = 0;
    logo->phaseSpeed = RANDOM_next30() % 24 + 8;
    logo->phaseStep = RANDOM_next30() % 8 + 1;
    logo->amplitude = RANDOM_next30() % 100 + 16;
    logo->color = 0xFFFFFF;
    logo->text = "PLOV";
    return logo;
}

LOGOFLY *LOGOFLY_draw(LOGOFLY *logo) {
    if (!logo || !logo->font || !logo->target || !logo->text || !logo->font->position ||
        !logo->font->scale) {
        report();
        return nullptr;
    }
    LFONT *font = logo->font;
    font->angle = 0;
    font->scale->x = 1;
    font->scale->y = 1;
    font->position->x = logo->x;
    // The table is indexed within its bounds even when phase was set out of range.
    int32_t p = logo->phase & SINE_mask;
    // Every letter takes the one colour, and the whole font is left in it;
    // only the glyphs drawn are recoloured now.
    if (logo->text[0]) LFONT_setColorWhenDrawn(font, logo->color);
    for (int32_t i = 0; i < kMaxLetters && logo->text[i]; ++i) {
        font->character = static_cast<signed char>(logo->text[i]);
        const int64_t lift = (static_cast<int64_t>(SINE_table[p]) * logo->amplitude) >> 15;
        font->position->y = static_cast<int32_t>(logo->y - lift);
        LFONT_drawChar(font);
        p = wrapAdd(p, logo->phaseStep) & kHalfMask;
    }
    return logo;
}

LOGOFLY *LOGOFLY_step(LOGOFLY *logo) {
    if (!logo) { report(); return nullptr; }
    logo->phase = wrapAdd(logo->phase, logo->phaseSpeed) & kHalfMask;
    return logo;
}

LOGOFLY *LOGOFLY_stepFull(LOGOFLY *logo) {
    if (!logo) { report(); return nullptr; }
    logo->phase = wrapAdd(logo->phase, logo->phaseSpeed) & SINE_mask;
    return logo;
}

bool LOGOFLY_equals(const LOGOFLY *a, const LOGOFLY *b) {
    if (!a || !b) { report(); return false; }
    return a->phase == b->phase && a->phaseSpeed == b->phaseSpeed &&
           a->phaseStep == b->phaseStep && a->amplitude == b->amplitude;
}

namespace {
// What both copies take: the wave, the word after the font, font, target and colour.
void copyLook(const LOGOFLY *source, LOGOFLY *destination) {
    destination->phase = source->phase;
    destination->phaseSpeed = source->phaseSpeed;
    destination->phaseStep = source->phaseStep;
    destination->amplitude = source->amplitude;
    destination->reserved4 = source->reserved4;
    destination->font = source->font;
    destination->target = source->target;
    destination->color = source->color;
}
}  // namespace

LOGOFLY *LOGOFLY_copyInto(const LOGOFLY *source, LOGOFLY *destination) {
    if (!source || !destination) { report(); return nullptr; }
    copyLook(source, destination);
    destination->x = source->x;
    destination->y = source->y;
    destination->reserved0 = source->reserved0;
    return destination;
}

LOGOFLY *LOGOFLY_clone(const LOGOFLY *logo) {
    if (!logo) { report(); return nullptr; }
    LOGOFLY *copy = LOGOFLY_new();
    if (copy) copyLook(logo, copy);
    return copy;
}
