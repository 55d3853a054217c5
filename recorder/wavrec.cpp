// wavrec.cpp -- streamed WAV output.
#include "recorder/wavrec.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/host.h"

namespace {

// Stores the low byte first, as RIFF wants, whatever the machine's own byte order: 0x1234 becomes
// 34 12. Bits above the low 16 are dropped.
void put16(uint8_t *out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t *out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out + 2, value >> 16);
}

void header(uint8_t out[44], int32_t rate, uint32_t dataBytes) {
    std::memcpy(out, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so it is 44 - 8 = 36 plus the samples. With
    // dataBytes at WAVREC_maxDataBytes the sum is exactly 0xFFFFFFFF, the last value that does not
    // wrap.
    put32(out + 4, 36 + dataBytes);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    put32(out + 16, 16);
    put16(out + 20, 1);  // PCM
    put16(out + 22, 1);  // mono
    put32(out + 24, static_cast<uint32_t>(rate));
    // Bytes per second at 2 bytes a sample: a rate of 44100 gives 88200.
    put32(out + 28, static_cast<uint32_t>(rate) * 2);
    put16(out + 32, 2);
    put16(out + 34, 16);
    std::memcpy(out + 36, "data", 4);
    put32(out + 40, dataBytes);
}

bool fail(WAVREC *wav, const char *what) {
    std::snprintf(wav->error, sizeof wav->error, "%s", what);
    return false;
}

}  // namespace

WAVREC *WAVREC_open(const char *path, int32_t rate, char *why, int32_t whySize) {
    if (!path || rate <= 0) return nullptr;
    WAVREC *wav = new (std::nothrow) WAVREC{};
    if (!wav) return nullptr;
    wav->path = RECPATH_of(path);
    wav->rate = rate;
    wav->file = RECPATH_open(&wav->path, "wb");
    uint8_t bytes[44];
    // A regular file starts with length 0 and gets its real length in WAVREC_finish; other targets
    // start with the largest length, as they may not be able to seek back.
    header(bytes, rate, wav->path.where == RECPATH_FILE ? 0 : static_cast<uint32_t>(WAVREC_maxDataBytes));
    if (!wav->file || std::fwrite(bytes, 1, 44, wav->file) != 44) {
        // errno and the name are read before WAVREC_delete, which frees the record and leaves wav
        // null, the value then returned.
        if (why && whySize > 0)
            std::snprintf(why, static_cast<size_t>(whySize), "cannot create %s: %s",
                          wav->path.name.c_str(), std::strerror(errno));
        WAVREC_delete(&wav);
    }
    return wav;
}

void WAVREC_delete(WAVREC **wav) {
    if (!wav || !*wav) return;
    WAVREC *w = *wav;
    // Standard output stays open for the rest of the process.
    if (w->file && w->file != stdout) std::fclose(w->file);
    if (!w->finished) RECPATH_discard(&w->path);
    delete w;
    *wav = nullptr;
}

bool WAVREC_write(WAVREC *wav, const int16_t *samples, int32_t count) {
    if (!wav || !wav->file || count < 0 || (count > 0 && !samples)) return false;
    // Tested in 64 bits before anything is written, so a refused call leaves both the file and
    // dataBytes as they were.
    if (wav->dataBytes + 2LL * count > WAVREC_maxDataBytes) return fail(wav, "too long for a WAV file");
    uint8_t bytes[8192];
    for (int32_t at = 0; at < count;) {
        // Pieces of up to 4096 samples fill the 8192-byte buffer: 10000 samples go out as 4096,
        // 4096 and 1808.
        const int32_t n = count - at < 4096 ? count - at : 4096;
        for (int32_t i = 0; i < n; ++i) put16(bytes + 2 * i, static_cast<uint16_t>(samples[at + i]));
        if (std::fwrite(bytes, 2, static_cast<size_t>(n), wav->file) != static_cast<size_t>(n))
            return fail(wav, std::strerror(errno));
        at += n;
    }
    wav->dataBytes += 2LL * count;
    return true;
}

bool WAVREC_finish(WAVREC *wav) {
    if (!wav || !wav->file) return false;
    uint8_t bytes[44];
    header(bytes, wav->rate, static_cast<uint32_t>(wav->dataBytes));
    // Pushes out the buffered samples first, so that a failed write shows before the header is
    // touched.
    if (std::fflush(wav->file) != 0) return fail(wav, std::strerror(errno));
    // A pipe cannot go back to the header: its first one stays.
    const bool seeks = std::fseek(wav->file, 0, SEEK_SET) == 0;
    // A regular file still says length 0 here, so failing to seek is an error for it alone.
    if (!seeks && wav->path.where == RECPATH_FILE) return fail(wav, std::strerror(errno));
    if (seeks && (std::fwrite(bytes, 1, 44, wav->file) != 44 || std::fflush(wav->file) != 0))
        return fail(wav, std::strerror(errno));
    FILE *file = wav->file;
    // Cleared before closing, so that WAVREC_delete does not close the stream again when fclose
    // fails.
    wav->file = nullptr;
    if (file != stdout && std::fclose(file) != 0) return fail(wav, std::strerror(errno));
    if (!RECPATH_commit(&wav->path)) return fail(wav, std::strerror(errno));
    // Set only after the commit: a failure in any step above leaves WAVREC_delete to discard the
    // path.
    wav->finished = true;
    return true;
}

namespace {

// A --seconds run is known to be too long for a WAV before it starts.
std::string check(const RECOUT_ASK &ask, const std::string &name) {
    // One second is added to the limit as margin. At 44100 Hz, 60000 ms counts as 61000 ms:
    // 2690100 samples, 5380200 bytes.
    if (!name.empty() && ask.secondsGiven &&
        (ask.millisLimit + 1000) * HOST_soundRate / 1000 * 2 > WAVREC_maxDataBytes)
        return "--seconds too long for a WAV file (at most about 13.5 hours)";
    return "";
}

void *open(const RECOUT_ASK &ask, const std::string &name, char *why, int32_t whySize) {
    return WAVREC_open(name.c_str(), ask.sampleRate, why, whySize);
}

bool samples(void *out, const int16_t *samples, int32_t count) {
    return WAVREC_write(static_cast<WAVREC *>(out), samples, count);
}

// On failure *out keeps the record, so that error can still read its message and fail can release
// it.
bool finish(void **out, int64_t, bool) {
    WAVREC *wav = static_cast<WAVREC *>(*out);
    if (!WAVREC_finish(wav)) return false;
    WAVREC_delete(&wav);
    *out = nullptr;
    return true;
}

std::string error(const void *out) {
    const WAVREC *wav = static_cast<const WAVREC *>(out);
    return "cannot write " + wav->path.name + ": " + wav->error;
}

// Frees a record that WAVREC_finish did not complete, which also discards its path.
void fail(void **out) {
    WAVREC *wav = static_cast<WAVREC *>(*out);
    WAVREC_delete(&wav);
    *out = nullptr;
}

}  // namespace

const RECOUT WAVREC_output = {
    "--wav", "FILE",
    "write the sound that played, following the virtual clock:\n"
    "each looping start restarts its second from the first\n"
    "sample; silence before the first start and after a stop;\n"
    "at most about 13.5 hours (the limit of a WAV file)",
    "--png-dir", nullptr, false, nullptr, check,
    open, nullptr, nullptr, samples, finish, nullptr, error, fail};
