// recout.cpp -- the table of the recorder's outputs and the loops over it.
#include "recorder/recout.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "recorder/hashrec.h"
#include "sound/loudness.h"
#include "recorder/pngrec.h"
#include "recorder/recpath.h"
#include "recorder/recstop.h"
#include "recorder/vidout.h"
#include "recorder/wavrec.h"

// A run opens those its command line asks for, in this order.
const RECOUT *const RECOUT_outputs[] = {
    &HASHREC_output,
    &WAVREC_output,
    &PNGREC_output,
    &VIDOUT_output,
};
// ask.names runs parallel to this table: the name at index i belongs to the output at index i, so
// a new output takes its slot from its place here.
const int32_t RECOUT_count = sizeof RECOUT_outputs / sizeof RECOUT_outputs[0];
static_assert(RECOUT_count <= RECOUT_max, "RECOUT_SET holds every output");

namespace {

// An output's failure: the run's end with its line, or after a stop signal
// (the run is ending anyway) that output's removal alone; false for the first.
bool lose(RECOUT_SET *set, int32_t i, const std::string &line, std::string *why) {
    if (RECSTOP_signal() == 0) {
        *why = line;
        return false;
    }
    // An output that failed to open has no object to remove. For the others the line was built
    // before this call, since error() needs the object that fail() deletes.
    if (set->outputs[i]) set->kinds[i]->fail(&set->outputs[i]);
    // Lines of several lost outputs are joined with "; " and the run goes on with those that
    // remain.
    set->lost += (set->lost.empty() ? "" : "; ") + line;
    return true;
}

}  // namespace

void RECOUT_none(RECOUT_ASK *ask) {
    // An empty name is what marks an output as not asked for throughout this code.
    for (std::string &name : ask->names) name.clear();
}

std::string RECOUT_name(const RECOUT_ASK &ask, const RECOUT *kind) {
    for (int32_t i = 0; i < RECOUT_count; ++i)
        if (RECOUT_outputs[i] == kind) return ask.names[i];
    return "";
}

// Refuses bad combinations before anything is opened: first each output's own check, then each
// name alone and against the earlier ones, last the files against the PNG frames. The first
// refusal is returned, and "" means all passed.
std::string RECOUT_check(const RECOUT_ASK &ask) {
    for (int32_t i = 0; i < RECOUT_count; ++i) {
        const RECOUT *kind = RECOUT_outputs[i];
        // Runs for outputs without a name as well, which is how --every without --png-dir gets
        // caught.
        const std::string refused = kind->check ? kind->check(ask, ask.names[i]) : "";
        if (!refused.empty()) return refused;
    }
    // One key per table index, left empty for outputs not asked for; both the pairwise test and
    // the PNG test below use them.
    std::string keys[RECOUT_max];
    for (int32_t i = 0; i < RECOUT_count; ++i) {
        const RECOUT *kind = RECOUT_outputs[i];
        const std::string &name = ask.names[i];
        if (name.empty()) continue;  // not asked for (the command line refuses an empty name)
        // A failing stat refuses nothing here, as an output usually does not exist yet.
        struct stat info{};
        if (!kind->folder && stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return std::string(kind->option) + " " + name + " is a folder";
        if (kind->inPlace && !kind->inPlace(ask, name) && RECPATH_of(name).where != RECPATH_FILE)
            return std::string(kind->option) + " " + name + ": this kind of file must be a file, not written in place";
        if (RECPATH_isTempName(name))
            return std::string(kind->option) + " " + name + ": .plovdemo-*.part is the form of the recorder's temporaries";
        keys[i] = RECPATH_key(name);
        for (int32_t j = 0; j < i; ++j)
            if (keys[j] == keys[i])
                return std::string(RECOUT_outputs[j]->option) + " and " + kind->option + " name the same file " + name;
    }
    // A file output must not be a frame the PNG folder will get, by its name
    // there or, for a file that exists, by a link to it.
    const std::string pngDir = RECOUT_name(ask, &PNGREC_output);
    if (pngDir.empty()) return "";
    // Makes folder spellings comparable: "shots/" becomes "shots", "/" stays, and the empty folder
    // of a bare file name becomes ".".
    const auto keyOfFolder = [](std::string folder) {
        while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
        return RECPATH_key(folder.empty() ? "." : folder);
    };
    const std::string folderKey = keyOfFolder(pngDir);
    std::vector<std::string> frameKeys;  // of the frames already there that the run writes again
    // A folder that cannot be opened, for instance because it is still to be created, just leaves
    // the list empty; the comparison by name below still works.
    if (DIR *dir = opendir(pngDir.c_str())) {
        while (const dirent *entry = readdir(dir))
            if (PNGREC_writes(ask, entry->d_name)) frameKeys.push_back(RECPATH_key(pngDir + "/" + entry->d_name));
        closedir(dir);
    }
    for (int32_t i = 0; i < RECOUT_count; ++i) {
        const std::string &name = ask.names[i];
        if (name.empty() || RECOUT_outputs[i]->folder) continue;
        const std::string folder = RECPATH_folderOf(name), base = name.substr(folder.size());
        // With --png-dir shots --every 5, a file output named shots/frame-000010.png is refused,
        // but shots/frame-000011.png is not, since that frame is never written.
        const bool named = PNGREC_writes(ask, base) && keyOfFolder(folder) == folderKey;
        if (named || std::find(frameKeys.begin(), frameKeys.end(), keys[i]) != frameKeys.end())
            return std::string(RECOUT_outputs[i]->option) + " " + name + " is a frame --png-dir " + pngDir + " writes";
    }
    return "";
}

// Sets up the gain or the limiter, then opens the named outputs in table order. On a false return
// the outputs already opened have been failed, so the caller has nothing left to undo.
bool RECOUT_open(RECOUT_SET *set, const RECOUT_ASK &ask, std::string *why) {
    *set = RECOUT_SET{};
    if (ask.gainGiven) {
        // Fixed point with 16 fraction bits: 0 dB gives 65536 and +20 dB gives 655360.
        // RECOUT_samples takes 0 to mean that no gain was asked for.
        set->gain = std::llround(65536.0 * std::pow(10.0, ask.gainDb / 20.0));
        set->gainDb = ask.gainDb;
    }
    if (ask.limitGiven) {
        set->limiting = true;
        set->leftOut = LIMITER_delay;
        LIMITER_init(&set->limiter, ask.limitDb, RECOUT_ceilingDb - RECOUT_ceilingMargin, ask.sampleRate);
    }
    for (int32_t i = 0; i < RECOUT_count; ++i) {
        const RECOUT *kind = RECOUT_outputs[i];
        const std::string &name = ask.names[i];
        if (name.empty()) continue;
        if (!kind->open) {  // RECOUT_check refuses it first
            *why = std::string(kind->option) + " is not in this build";
            RECOUT_fail(set);
            return false;
        }
        char line[8192] = "";  // room for the longest path a system takes
        void *out = kind->open(ask, name, line, sizeof line);
        // The set is packed: its index counts the outputs asked for and is not the table's index.
        // A failed open still takes a slot with a null output, which the loops skip.
        set->kinds[set->count] = kind;
        set->outputs[set->count] = out;
        ++set->count;
        if (!out && !lose(set, set->count - 1, line, why)) {
            RECOUT_fail(set);
            return false;
        }
        set->takesSamples = set->takesSamples || kind->samples;
    }
    return true;
}

bool RECOUT_frame(RECOUT_SET *set, int32_t frame, int64_t millis, const uint8_t *bits, std::string *why) {
    for (int32_t i = 0; i < set->count; ++i) {
        const RECOUT *kind = set->kinds[i];
        // A false from lose ends the run with `why` set; a true, after a stop signal, lets the
        // remaining outputs still get this frame.
        if (kind->frame && set->outputs[i] && !kind->frame(set->outputs[i], frame, millis, bits) &&
            !lose(set, i, kind->error(set->outputs[i]), why))
            return false;
    }
    return true;
}

bool RECOUT_idle(RECOUT_SET *set, int64_t millis, std::string *why) {
    for (int32_t i = 0; i < set->count; ++i) {
        const RECOUT *kind = set->kinds[i];
        if (kind->idle && set->outputs[i] && !kind->idle(set->outputs[i], millis)) {
            *why = kind->error(set->outputs[i]);
            return false;
        }
    }
    return true;
}

namespace {

// Hands one stretch of samples to every output that takes them.
bool handOut(RECOUT_SET *set, const int16_t *samples, int32_t count, std::string *why) {
    // The meter hears what the outputs get, after gain or limiter; this is also how a run without
    // outputs can be measured.
    if (set->meter) LOUDNESS_add(set->meter, samples, count);
    for (int32_t i = 0; i < set->count; ++i) {
        const RECOUT *kind = set->kinds[i];
        if (kind->samples && set->outputs[i] && !kind->samples(set->outputs[i], samples, count) &&
            !lose(set, i, kind->error(set->outputs[i]), why))
            return false;
    }
    return true;
}

// Through the limiter, which runs LIMITER_delay samples behind: its first
// outputs are left out, and the end flushes as many (limit(set, nullptr, ...)).
bool limit(RECOUT_SET *set, const int16_t *samples, int32_t count, std::string *why) {
    constexpr int32_t kStretch = static_cast<int32_t>(sizeof set->scaled / sizeof set->scaled[0]);
    // Ensures that the flush of LIMITER_delay samples in RECOUT_finish fits into a single stretch.
    static_assert(kStretch >= LIMITER_delay);
    for (int32_t done = 0; done < count; done += kStretch) {
        const int32_t n = count - done < kStretch ? count - done : kStretch;
        if (samples) {
            LIMITER_run(&set->limiter, samples + done, set->scaled, n);
        } else {
            // The flush feeds silence, written into the scratch buffer and then limited in place.
            std::fill(set->scaled, set->scaled + n, int16_t{0});
            LIMITER_run(&set->limiter, set->scaled, set->scaled, n);
        }
        // leftOut carries over between calls. Were the delay 100, a first call of 60 samples would
        // hand out nothing and a second of 60 would skip 40 and hand out 20; the flush returns the
        // missing 100, so outputs get as many samples as came in.
        const int32_t skip = std::min(n, set->leftOut);
        set->leftOut -= skip;
        if (n > skip && !handOut(set, set->scaled + skip, n - skip, why)) return false;
    }
    return true;
}

}  // namespace

bool RECOUT_samples(RECOUT_SET *set, const int16_t *samples, int32_t count, std::string *why) {
    // The limiter takes precedence: its gain was set by LIMITER_init, and the plain gain is not
    // applied on top.
    if (set->limiting) return limit(set, samples, count, why);
    if (set->gain == 0) return handOut(set, samples, count, why);
    constexpr int32_t kStretch = static_cast<int32_t>(sizeof set->scaled / sizeof set->scaled[0]);
    for (int32_t done = 0; done < count; done += kStretch) {
        const int32_t n = count - done < kStretch ? count - done : kStretch;
        const int16_t *in = samples + done;
        int64_t clipped = 0;
        for (int32_t k = 0; k < n; ++k) {
            // At +20 dB a sample of 1000 becomes 10000, and -4000 becomes -40000, which is held at
            // -32768 and counted as clipped. The gain's 64-bit type keeps the product from
            // overflowing.
            const int64_t v = (in[k] * set->gain + 32768) >> 16;  // rounded, the shift floors
            const int64_t kept = v > 32767 ? 32767 : v < -32768 ? -32768 : v;
            clipped += kept != v;
            set->scaled[k] = static_cast<int16_t>(kept);
        }
        // Counted before the stretch is handed out, so RECOUT_gainLine covers a stretch that an
        // output then refuses.
        set->gained += n;
        set->clipped += clipped;
        if (!handOut(set, set->scaled, n, why)) return false;
    }
    return true;
}

// Gives "" when no gain was set; otherwise 5 clipped of 1000 samples reads as 0.500%, and a run
// without samples avoids the division by zero.
std::string RECOUT_gainLine(const RECOUT_SET *set) {
    if (set->gain == 0) return "";
    char line[160];
    std::snprintf(line, sizeof line, "--gain %.1f dB clipped %lld of %lld samples (%.3f%%)", set->gainDb,
                  static_cast<long long>(set->clipped), static_cast<long long>(set->gained),
                  set->gained > 0 ? 100.0 * static_cast<double>(set->clipped) / static_cast<double>(set->gained) : 0.0);
    return line;
}

// The latest position any open output wants for the cut, and never earlier than atMillis, which is
// compared here as a sample position.
int64_t RECOUT_cutSample(const RECOUT_SET *set, int64_t millis, int64_t atMillis) {
    int64_t sample = atMillis;
    for (int32_t i = 0; i < set->count; ++i)
        if (set->kinds[i]->cutSample && set->outputs[i])
            sample = std::max(sample, set->kinds[i]->cutSample(set->outputs[i], millis));
    return sample;
}

bool RECOUT_finish(RECOUT_SET *set, int64_t millis, bool cut, std::string *why) {
    // The limiter's last samples: the silence after the run as its look-ahead.
    if (set->limiting) {
        // Cleared first so that the flush happens once; it must come before the loop, as finished
        // outputs can take no more samples.
        set->limiting = false;
        if (!limit(set, nullptr, LIMITER_delay, why)) return false;
    }
    for (int32_t i = 0; i < set->count; ++i) {
        const RECOUT *kind = set->kinds[i];
        // An output that finishes as PNGREC_output does clears its slot, so a later RECOUT_fail
        // leaves its files alone and removes only what is still open.
        if (set->outputs[i] && !kind->finish(&set->outputs[i], millis, cut) &&
            !lose(set, i, kind->error(set->outputs[i]), why))
            return false;
    }
    return true;
}

void RECOUT_fail(RECOUT_SET *set) {
    // Slots already null, whether finished, lost or never opened, are passed over.
    for (int32_t i = 0; i < set->count; ++i)
        if (set->outputs[i]) set->kinds[i]->fail(&set->outputs[i]);
}
