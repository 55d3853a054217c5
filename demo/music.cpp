// music.cpp -- a scene start's second of music: four patterns drawn from the
// tone bank mixed over what is left of the previous second, handed to the
// sound output to loop.
#include "demo/plovdemo.h"

#include "core/list.h"
#include "core/random.h"
#include "core/sample.h"
#include "sound/music.h"
#include "sound/winsnd.h"

MUSIC *music = nullptr;

void PLOVDEMO_startMusic() {
    if (musicOff || !music) return;
    MUSIC_tick(music);
    for (int32_t pass = 0; pass < 4; ++pass) {
        PLOVDEMO_varyMusic();
        SAMPLE_add(music->output, music->pattern);
    }
    // The previous second survives at a quarter and dies away over later scenes.
    SAMPLE_divide(music->output, 4);
    if (sound && sound->queue && sound->queue->count < 4) LIST_push(sound->queue, music->output);
    WINSND_update(sound);
}

void PLOVDEMO_varyMusic() {
    if (!music || !sound || musicOff) return;
    if (music->period <= 0 || music->tick % music->period != 0) return;
    switch (RANDOM_next30() % 8) {
    case 0: MUSIC_patternSingle(music); break;
    case 1: MUSIC_patternSingleDecayed(music); break;
    case 2: MUSIC_patternSpaced(music); break;
    case 3: MUSIC_patternBeatsDecayed(music); break;
    default: MUSIC_patternBeats(music); break;
    }
}
