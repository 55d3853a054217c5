// flash.cpp -- transitions per pixel, then per frame under the area rule,
// then counted in sliding one-second windows.
#include "image/flash.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace {
constexpr bool kReport = false;  // diagnostics switch of this module
void report() {
    if (kReport) std::fputs("FLASH error\n", stdout);
}

// The red difference of linear R, G, B: (R - G - B) x 320 where they are a
// saturated red, 0 anywhere else, so that every red transition has
// a saturated red at its upper end.
float redValue(float r, float g, float b) {
    const float sum = r + g + b;
    if (sum <= 0.0f || r < FLASH_redShare * sum) return 0.0f;
    return std::max(0.0f, r - g - b) * 320.0f;
}

// One pixel's value v against its state: +1 or -1 when a transition ends at
// this frame, else 0. A transition runs from the extreme since the last turn
// (or, before the first, the lowest or highest value seen) to v, and counts
// when it spans `step` (strictly more than it with `strict`) and its lower end
// is below `darker`.
int trackPixel(float v, float step, bool strict, float darker, float *peak, float *low, float *high,
               int8_t *direction) {
    auto spans = [&](float from, float to) { return strict ? to - from > step : to - from >= step; };
    switch (*direction) {
    case 1:
        if (v > *peak) *peak = v;
        else if (spans(v, *peak) && v < darker) { *direction = -1; *peak = v; return -1; }
        return 0;
    case -1:
        if (v < *peak) *peak = v;
        else if (spans(*peak, v) && *peak < darker) { *direction = 1; *peak = v; return 1; }
        return 0;
    default:
        if (spans(*low, v) && *low < darker) { *direction = 1; *peak = v; return 1; }
        if (spans(v, *high) && v < darker) { *direction = -1; *peak = v; return -1; }
        *low = std::min(*low, v);
        *high = std::max(*high, v);
        return 0;
    }
}

// The frame's event of one kind. Consecutive frames whose pixels change mostly
// the same way make one run of at most a tenth of a second (`longest`
// frames), so that a change spread over a few frames is counted as the one
// change it is, and a slow drift of a few pixels a frame is none; the run is
// an event, in its direction, once
// its share of the frame is over the area limit, if it opposes the last event
// (two changes the same way are not a pair). Else 0.
int8_t frameEvent(float up, float down, int32_t longest, FLASH_RUN *run, float *area) {
    if (up == 0.0f && down == 0.0f) return 0;
    const int8_t direction = up >= down ? 1 : -1;
    const float share = std::max(up, down);
    if (direction != run->direction || run->length >= longest) {
        run->direction = direction;
        run->length = 0;
        run->share = 0.0f;
        run->counted = false;
    }
    run->share += share;
    ++run->length;
    if (run->counted || run->share <= FLASH_areaLimit) return 0;
    run->counted = true;
    if (direction == run->lastEvent) return 0;
    run->lastEvent = direction;
    *area = std::max(*area, std::min(run->share, 1.0f));
    return direction;
}

int32_t worstIn(const std::vector<int8_t> &events, int32_t rate, size_t from, size_t to) {
    int32_t worst = 0, inWindow = 0;
    // Windows [start, start + rate) for every start in [from, to).
    for (size_t i = from; i < std::min(events.size(), from + static_cast<size_t>(rate)); ++i) inWindow += events[i] != 0;
    for (size_t start = from; start < to && start < events.size(); ++start) {
        worst = std::max(worst, inWindow);
        inWindow -= events[start] != 0;
        const size_t next = start + static_cast<size_t>(rate);
        if (next < events.size()) inWindow += events[next] != 0;
    }
    return worst;
}
}  // namespace

void FLASH_makeCurve(FLASH_CURVE *curve) {
    for (int i = 0; i < 256; ++i) {
        const double c = i / 255.0;
        const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        curve->linear[i] = static_cast<float>(linear);
        curve->linear16[i] = static_cast<uint16_t>(std::lround(linear * 65535.0));
    }
}

void FLASH_makeCells(int32_t width, int32_t height, FLASH_CELLS *cells) {
    cells->width = std::max(1, width / FLASH_cellsPerSide);
    cells->height = std::max(1, height / FLASH_cellsPerSide);
    cells->columns = (std::max(0, width) + cells->width - 1) / cells->width;
    cells->rows = (std::max(0, height) + cells->height - 1) / cells->height;
    cells->area.assign(static_cast<size_t>(cells->columns) * static_cast<size_t>(cells->rows), 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            ++cells->area[static_cast<size_t>(y / cells->height) * static_cast<size_t>(cells->columns) +
                          static_cast<size_t>(x / cells->width)];
}

FLASH *FLASH_new(int32_t width, int32_t height, int32_t rate) {
    if (width <= 0 || height <= 0 || rate <= 0 || int64_t{width} * height > (int64_t{1} << 28)) {
        report();
        return nullptr;
    }
    FLASH *flash = new (std::nothrow) FLASH{};
    if (!flash) {
        report();
        return nullptr;
    }
    flash->width = width;
    flash->height = height;
    flash->rate = rate;
    FLASH_makeCurve(&flash->curve);
    // The light of a cell is what flashes, so thin lines moving over a dark
    // ground (the logo scene's mesh) do not.
    FLASH_makeCells(width, height, &flash->cells);
    const size_t n = flash->cells.area.size();
    flash->sums.assign(3 * n, 0.0f);
    for (auto *v : {&flash->generalPeak, &flash->redPeak, &flash->generalLow, &flash->generalHigh, &flash->redLow,
                    &flash->redHigh})
        v->assign(n, 0.0f);
    flash->generalDirection.assign(n, 0);
    flash->redDirection.assign(n, 0);
    return flash;
}

void FLASH_delete(FLASH **flash) {
    if (!flash || !*flash) return;
    delete *flash;
    *flash = nullptr;
}

bool FLASH_add(FLASH *flash, const uint32_t *pixels) {
    if (!flash || !pixels) {
        report();
        return false;
    }
    const FLASH_CURVE *curve = &flash->curve;
    const FLASH_CELLS &grid = flash->cells;
    const size_t cells = grid.area.size();
    std::fill(flash->sums.begin(), flash->sums.end(), 0.0f);
    for (int32_t y = 0; y < flash->height; ++y) {
        const uint32_t *row = pixels + static_cast<size_t>(y) * static_cast<size_t>(flash->width);
        float *sums = flash->sums.data() + 3 * static_cast<size_t>(y / grid.height) * static_cast<size_t>(grid.columns);
        for (int32_t x = 0; x < flash->width; ++x) {
            float *cell = sums + 3 * (x / grid.width);
            cell[0] += curve->linear[(row[x] >> 16) & 0xFF];
            cell[1] += curve->linear[(row[x] >> 8) & 0xFF];
            cell[2] += curve->linear[row[x] & 0xFF];
        }
    }
    const bool first = flash->frames == 0;
    float generalUp = 0, generalDown = 0, redUp = 0, redDown = 0;  // pixels of the cells that changed
    for (size_t i = 0; i < cells; ++i) {
        const float area = static_cast<float>(grid.area[i]);
        const float r = flash->sums[3 * i] / area, g = flash->sums[3 * i + 1] / area, b = flash->sums[3 * i + 2] / area;
        const float luminance = 0.2126f * r + 0.7152f * g + 0.0722f * b;
        const float red = redValue(r, g, b);
        if (first) {
            flash->generalLow[i] = flash->generalHigh[i] = luminance;
            flash->redLow[i] = flash->redHigh[i] = red;
            continue;
        }
        const int dg = trackPixel(luminance, FLASH_generalStep, false, FLASH_darkerLimit, &flash->generalPeak[i],
                                  &flash->generalLow[i], &flash->generalHigh[i], &flash->generalDirection[i]);
        generalUp += dg > 0 ? area : 0.0f;
        generalDown += dg < 0 ? area : 0.0f;
        // A red transition has no darker-state limit.
        const int dr = trackPixel(red, FLASH_redStep, true, 1e30f, &flash->redPeak[i], &flash->redLow[i],
                                  &flash->redHigh[i], &flash->redDirection[i]);
        redUp += dr > 0 ? area : 0.0f;
        redDown += dr < 0 ? area : 0.0f;
    }
    const float n = static_cast<float>(flash->width) * static_cast<float>(flash->height);
    const int32_t longest = std::max(1, flash->rate / 10);
    float area = 0.0f;
    flash->generalEvents.push_back(frameEvent(generalUp / n, generalDown / n, longest, &flash->generalRun, &area));
    flash->redEvents.push_back(frameEvent(redUp / n, redDown / n, longest, &flash->redRun, &area));
    flash->eventArea.push_back(area);
    ++flash->frames;
    return true;
}

std::vector<FLASH_SECOND> FLASH_seconds(const FLASH *flash) {
    std::vector<FLASH_SECOND> seconds;
    if (!flash) return seconds;
    const size_t rate = static_cast<size_t>(flash->rate);
    for (size_t from = 0; from < flash->generalEvents.size(); from += rate) {
        const size_t to = std::min(flash->generalEvents.size(), from + rate);
        FLASH_SECOND s{0, 0, 0.0f, 0};
        for (size_t i = from; i < to; ++i) {
            s.general += flash->generalEvents[i] != 0;
            s.red += flash->redEvents[i] != 0;
            s.area = std::max(s.area, flash->eventArea[i]);
        }
        s.worstWindow = std::max(worstIn(flash->generalEvents, flash->rate, from, to),
                                 worstIn(flash->redEvents, flash->rate, from, to));
        seconds.push_back(s);
    }
    return seconds;
}

int32_t FLASH_worstGeneral(const FLASH *flash) {
    return flash ? worstIn(flash->generalEvents, flash->rate, 0, flash->generalEvents.size()) : 0;
}

int32_t FLASH_worstRed(const FLASH *flash) {
    return flash ? worstIn(flash->redEvents, flash->rate, 0, flash->redEvents.size()) : 0;
}

bool FLASH_passes(const FLASH *flash) {
    return FLASH_worstGeneral(flash) <= 2 * FLASH_flashLimit && FLASH_worstRed(flash) <= 2 * FLASH_flashLimit;
}
