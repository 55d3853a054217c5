// hashrec.cpp -- the frame hash file.
#include "recorder/hashrec.h"

#include "core/fnv.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace {

// Returns false so that a caller can set the message and fail in one statement. An errno of 0 is
// reported as EIO, so the line never ends in a success text.
bool fail(HASHREC *hashes) {
    hashes->error = "cannot write " + hashes->path.name + ": " + std::strerror(errno ? errno : EIO);
    return false;
}

}  // namespace

// A null path or a failed allocation returns null with `why` untouched; only a file that cannot be
// created fills it.
HASHREC *HASHREC_open(const char *path, char *why, int32_t whySize) {
    if (!path) return nullptr;
    HASHREC *hashes = new (std::nothrow) HASHREC{};
    if (!hashes) return nullptr;
    hashes->path = RECPATH_of(path);
    hashes->soundHash = FNV_start;
    // Binary, so that every build writes the same bytes: Windows' text mode
    // would end each line with a carriage return.
    hashes->file = RECPATH_open(&hashes->path, "wb");
    if (!hashes->file) {
        if (why && whySize > 0)
            std::snprintf(why, static_cast<size_t>(whySize), "cannot create %s: %s",
                          hashes->path.name.c_str(), std::strerror(errno));
        // This also sets `hashes` to null, so the return below hands back null. It comes after the
        // message because closing and discarding may change errno.
        HASHREC_delete(&hashes);
    }
    return hashes;
}

void HASHREC_delete(HASHREC **hashes) {
    if (!hashes || !*hashes) return;
    HASHREC *h = *hashes;
    if (h->file && h->file != stdout) std::fclose(h->file);
    // Until HASHREC_finish has committed the path, deleting means giving the output up.
    if (!h->finished) RECPATH_discard(&h->path);
    delete h;
    *hashes = nullptr;
}

bool HASHREC_frame(HASHREC *hashes, int32_t frame, const uint8_t *bits, size_t bytes) {
    if (!hashes || !hashes->file || !bits) return false;
    // The result is not checked here: a failed write leaves the stream's error flag set, which
    // HASHREC_finish reads.
    std::fprintf(hashes->file, "%d %016llx\n", static_cast<int>(frame),
                 static_cast<unsigned long long>(FNV_hash(bits, bytes)));
    return true;
}

bool HASHREC_samples(HASHREC *hashes, const int16_t *samples, int32_t count) {
    if (!hashes || count < 0 || (count > 0 && !samples)) return false;
    // The hash carries on from the previous block, so only the order of the samples counts, not
    // how they are split into blocks.
    hashes->soundHash = FNV_addSamples(hashes->soundHash, samples, static_cast<size_t>(count));
    hashes->soundSamples += count;
    return true;
}

bool HASHREC_finish(HASHREC *hashes) {
    if (!hashes || !hashes->file) return false;
    // Written even when no sample came: the count is then 0 and the hash is still FNV_start.
    std::fprintf(hashes->file, "sound %lld %016llx\n", static_cast<long long>(hashes->soundSamples),
                 static_cast<unsigned long long>(hashes->soundHash));
    // The flush brings out errors still held in the buffer; ferror catches those of earlier lines.
    const bool written = std::fflush(hashes->file) == 0 && !std::ferror(hashes->file);
    FILE *file = hashes->file;
    // Cleared before the close, so HASHREC_delete cannot close the stream again and a second
    // finish returns false.
    hashes->file = nullptr;
    const bool closed = file == stdout || std::fclose(file) == 0;
    // The commit is tried only after a whole write and a good close.
    if (!closed || !written || !RECPATH_commit(&hashes->path)) return fail(hashes);
    hashes->finished = true;
    return true;
}

namespace {

void *open(const RECOUT_ASK &ask, const std::string &name, char *why, int32_t whySize) {
    HASHREC *hashes = HASHREC_open(name.c_str(), why, whySize);
    // Three bytes a pixel with no row padding: 4 x 2 pixels give 24 bytes. The cast makes the
    // product size_t.
    if (hashes) hashes->frameBytes = static_cast<size_t>(ask.width) * ask.height * 3;
    return hashes;
}

bool frame(void *out, int32_t frame, int64_t, const uint8_t *bits) {
    HASHREC *hashes = static_cast<HASHREC *>(out);
    return HASHREC_frame(hashes, frame, bits, hashes->frameBytes);
}

bool samples(void *out, const int16_t *samples, int32_t count) {
    return HASHREC_samples(static_cast<HASHREC *>(out), samples, count);
}

bool finish(void **out, int64_t, bool) {
    HASHREC *hashes = static_cast<HASHREC *>(*out);
    // On failure `*out` stays set, so error() can still read the message and fail() can release
    // it.
    if (!HASHREC_finish(hashes)) return false;
    HASHREC_delete(&hashes);
    *out = nullptr;
    return true;
}

std::string error(const void *out) { return static_cast<const HASHREC *>(out)->error; }

void fail(void **out) {
    HASHREC *hashes = static_cast<HASHREC *>(*out);
    HASHREC_delete(&hashes);
    *out = nullptr;
}

}  // namespace

const RECOUT HASHREC_output = {
    "--frame-hashes", "FILE",
    "one line per presented frame, \"FRAME HASH\", then one\n"
    "line \"sound SAMPLES HASH\" for the sound --wav would\n"
    "write; HASH is FNV-1a 64 (16 hex digits) of the frame's\n"
    "24-bit bottom-up bitmap, blue first, and of the 16-bit\n"
    "little-endian samples",
    "--loudness", nullptr, false, nullptr, nullptr,
    open, frame, nullptr, samples, finish, nullptr, error, fail};
