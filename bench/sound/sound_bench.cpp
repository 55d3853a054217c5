// Synthesis over 88200 items, each pattern builder over a 96-tone bank, and the
// four-pattern mix of a scene start (goal: well under 2 ms).
#include <benchmark/benchmark.h>

#include "bench/support/placement.h"
#include "core/list.h"
#include "core/random.h"
#include "core/sample.h"
#include "sound/music.h"
#include "sound/sound.h"

namespace {

// Two seconds at 44100 items a second, the same length as the longest tones in the bank below.
constexpr int32_t kItems = 88200;

SAMPLE *arrayOf(int32_t count) {
    SAMPLE *a = SAMPLE_new();
    SAMPLE_setCount(a, count);
    return a;
}

// Call after the timed loop, when the iteration count is final. kIsRate divides the count of
// billions of items by the elapsed seconds and kInvert turns that over, which leaves nanoseconds
// per item. For example, 1000 iterations of 88200 items are 0.0882 billion; in 0.0441 s the rate
// is 2, shown as 0.5 ns.
void perItem(benchmark::State &state, int64_t items) {
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["ns_per_item"] =
        benchmark::Counter(static_cast<double>(state.iterations() * items) / 1e9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SOUND_sine(benchmark::State &state) {
    SAMPLE *a = arrayOf(kItems);
    SOUND_sine(a, 1);  // the period table is built once, outside the timing
    for (auto _ : state) {
        SOUND_sine(a, 440);
        benchmark::ClobberMemory();
    }
    perItem(state, kItems);
    SAMPLE_delete(&a);
}
BENCHMARK(BM_SOUND_sine);

void BM_SOUND_square(benchmark::State &state) {
    SAMPLE *a = arrayOf(kItems);
    for (auto _ : state) {
        SOUND_square(a, 440);
        benchmark::ClobberMemory();
    }
    perItem(state, kItems);
    SAMPLE_delete(&a);
}
BENCHMARK(BM_SOUND_square);

void BM_SOUND_noise(benchmark::State &state) {
    SAMPLE *a = arrayOf(kItems);
    // Seeded once before the loop, so runs repeat the same sequence while successive iterations
    // draw on through it.
    RANDOM_seed(1);
    for (auto _ : state) {
        SOUND_noise(a, static_cast<int32_t>(state.range(0)));
        benchmark::ClobberMemory();
    }
    perItem(state, kItems);
    SAMPLE_delete(&a);
}
BENCHMARK(BM_SOUND_noise)->Arg(4000)->Arg(44100);

void BM_SOUND_decay(benchmark::State &state) {
    SAMPLE *a = arrayOf(static_cast<int32_t>(state.range(0)));
    // The sine is written only once, so each timed pass decays what the previous pass left.
    SOUND_sine(a, 440);
    for (auto _ : state) {
        SOUND_decay(a);
        benchmark::ClobberMemory();
    }
    perItem(state, state.range(0));
    SAMPLE_delete(&a);
}
BENCHMARK(BM_SOUND_decay)->Arg(kItems)->Arg(22050);

// 96 tones with the lengths of the show's bank: 48 of 22050, 12 of 11025,
// 24 of 44100 and 12 of 88200 items.
MUSIC *bank() {
    MUSIC *music = MUSIC_new();
    // Each row is a length and how many tones have it; the counts add up to 96. The two rows of
    // 44100 stay apart because row order decides which note gets which length.
    const int32_t kLengths[][2] = {{22050, 48}, {11025, 12}, {44100, 12}, {88200, 12}, {44100, 12}};
    int32_t tone = 0;
    for (const auto &group : kLengths) {
        for (int32_t k = 0; k < group[1]; k++, tone++) {
            SAMPLE *p = arrayOf(group[0]);
            // tone runs on across the groups, so the 88200-item group takes notes 72 to 83 and the
            // last group 84 to 95.
            SOUND_sine(p, SOUND_notes[tone]);
            SOUND_decay(p);
            MUSIC_addInstrument(music, p);
        }
    }
    return music;
}

// Times one pattern builder, passed in by the captures below. The bank is made outside the timing,
// and the single seeding lets successive iterations build different patterns in a repeatable
// order.
void builder(benchmark::State &state, void (*build)(MUSIC *)) {
    MUSIC *music = bank();
    RANDOM_seed(829760106);
    for (auto _ : state) {
        build(music);
        benchmark::ClobberMemory();
    }
    perItem(state, music->output->count);
    MUSIC_delete(&music);
}
BENCHMARK_CAPTURE(builder, MUSIC_patternSingle, MUSIC_patternSingle);
BENCHMARK_CAPTURE(builder, MUSIC_patternSingleDecayed, MUSIC_patternSingleDecayed);
BENCHMARK_CAPTURE(builder, MUSIC_patternBeats, MUSIC_patternBeats);
BENCHMARK_CAPTURE(builder, MUSIC_patternBeatsDecayed, MUSIC_patternBeatsDecayed);
BENCHMARK_CAPTURE(builder, MUSIC_patternSpaced, MUSIC_patternSpaced);

// A scene start's music: four random patterns added to the output, then / 4.
void mix(MUSIC *music, bool worst) {
    // Patterns are picked by index: four of the eight entries are MUSIC_patternBeats, so it comes
    // up about half the time and each other builder about one time in eight. Index 3 is the
    // decayed beats.
    static void (*const kBuilders[8])(MUSIC *) = {
        MUSIC_patternSingle, MUSIC_patternSingleDecayed, MUSIC_patternSpaced, MUSIC_patternBeatsDecayed,
        MUSIC_patternBeats, MUSIC_patternBeats, MUSIC_patternBeats, MUSIC_patternBeats,
    };
    MUSIC_tick(music);
    for (int32_t k = 0; k < 4; k++) {
        kBuilders[worst ? 3 : RANDOM_next30() % 8](music);
        // The pattern must be added before the next builder runs, since all builders share
        // music->pattern.
        SAMPLE_add(music->output, music->pattern);
    }
    // One division after the four adds rounds once per item. Whatever MUSIC_tick left in the
    // output is divided too.
    SAMPLE_divide(music->output, 4);
}

void BM_sceneStartMix(benchmark::State &state) {
    MUSIC *music = bank();
    RANDOM_seed(829760106);
    for (auto _ : state) {
        mix(music, false);
        benchmark::ClobberMemory();
    }
    // Reads the buffers' addresses, so it has to come before MUSIC_delete.
    BENCH_reportPlacement(state, music->output->items, music->pattern->items);
    MUSIC_delete(&music);
}
BENCHMARK(BM_sceneStartMix)->Unit(benchmark::kMicrosecond);

// Four decayed eight-beat patterns: the costliest scene start there is.
void BM_sceneStartMixWorst(benchmark::State &state) {
    MUSIC *music = bank();
    for (auto _ : state) {
        // Keeps the seed search out of the measured time. The search starts at 1 in every
        // iteration and so ends on the same seed.
        state.PauseTiming();
        uint32_t seed = 1;
        for (;; seed++) {  // every builder draws r6 sixth: find seeds with r6 % 4 == 3
            RANDOM_seed(seed);
            int32_t r6 = 0;
            for (int32_t i = 0; i < 6; i++) r6 = RANDOM_rand15();
            if (r6 % 4 == 3) break;
        }
        RANDOM_seed(seed);
        state.ResumeTiming();
        MUSIC_tick(music);
        for (int32_t k = 0; k < 4; k++) {
            // Reseeding before each builder makes all four see the same draws, with the sixth
            // giving remainder 3. Seeding only once would guarantee that for the first pattern
            // alone.
            RANDOM_seed(seed);
            MUSIC_patternBeatsDecayed(music);
            SAMPLE_add(music->output, music->pattern);
        }
        SAMPLE_divide(music->output, 4);
        benchmark::ClobberMemory();
    }
    BENCH_reportPlacement(state, music->output->items, music->pattern->items);
    MUSIC_delete(&music);
}
BENCHMARK(BM_sceneStartMixWorst)->Unit(benchmark::kMicrosecond);

}  // namespace
