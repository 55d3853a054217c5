// pngrec.cpp -- PNG encoding on a bounded pool of worker threads.
#include "recorder/pngrec.h"

#include "recorder/cores.h"
#include "recorder/recpath.h"

#include "platform/bitmap.h"

#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Measured on 120 s of the show: libpng's defaults (level 6, every filter
// tried on each row) cost 3.1 ms a frame; level 4 without filtering costs
// half as much for the same bytes (13.1 MB against 13.2 MB), because the
// show's large flat areas leave filters little to find. Level 1 would save
// another half at 45% more bytes.
constexpr int kLevel = 4;
constexpr int kFilter = PNG_FILTER_NONE;

struct Job {
    int32_t frame;
    std::vector<uint8_t> bits;
};

}  // namespace

struct PNGREC {
    std::string dir;
    int32_t width = 0, height = 0;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Job> queue;              // waiting, oldest first
    std::vector<std::vector<uint8_t>> spare;  // bitmaps to reuse
    int32_t busy = 0;                   // jobs a worker holds
    int32_t capacity = 0;               // queued + busy at most
    bool    stopping = false;
    bool    failed = false;
    std::string error;
    std::vector<std::thread> workers;
    int32_t failedFrame = 0;            // the first frame that could not be written
    std::vector<int32_t> written;       // frames whose files are in place, in the order they came
    int32_t every = 1;                  // the frames the recorder hands over: every K-th,
    std::set<int32_t> frameList;        // or only these when the list is not empty
};

namespace {

// libpng's own reason goes into the recorder's one line, never to stderr.
struct PngMessage {
    char text[128];
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    PngMessage *out = static_cast<PngMessage *>(png_get_error_ptr(png));
    if (out) std::snprintf(out->text, sizeof out->text, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Encodes one bitmap as PNG into `path`; false with errno set, and libpng's
// reason in `message` when it had one.
bool writePng(const char *path, const uint8_t *bits, int32_t width, int32_t height, PngMessage *message) {
    FILE *file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, message, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    // The bitmap's rows, top first, blue first (written as BGR).
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = const_cast<png_bytep>(BITMAP_row(bits, width, height, y));
    if (setjmp(png_jmpbuf(png))) {
        const int error = errno;
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        errno = error;
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, kLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kFilter);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    return std::fclose(file) == 0 && flushed;
}

std::string nameOf(const PNGREC *png, int32_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", static_cast<int>(frame));
    return png->dir + name;
}

void work(PNGREC *png) {
    std::unique_lock<std::mutex> hold(png->lock);
    for (;;) {
        png->changed.wait(hold, [png] { return png->stopping || !png->queue.empty(); });
        if (png->queue.empty()) return;
        Job job = std::move(png->queue.front());
        png->queue.pop_front();
        const bool skip = png->failed;
        ++png->busy;
        hold.unlock();
        std::string why;
        if (!skip) {
            const std::string path = nameOf(png, job.frame);
            const std::string temp = path + ".part";
            const int32_t held = RECPATH_hold(temp.c_str());
            PngMessage message{};
            errno = 0;
            if (!writePng(temp.c_str(), job.bits.data(), png->width, png->height, &message)) {
                why = "cannot write " + path + ": " + std::strerror(errno ? errno : EIO);
                if (message.text[0]) why += std::string(" (libpng: ") + message.text + ")";
                std::remove(temp.c_str());
            } else if (std::rename(temp.c_str(), path.c_str()) != 0) {
                why = "cannot rename " + temp + ": " + std::strerror(errno);
                std::remove(temp.c_str());
            }
            RECPATH_release(held);
        }
        hold.lock();
        --png->busy;
        if (!why.empty() && !png->failed) {
            png->failed = true;
            png->failedFrame = job.frame;
            png->error = why;
        }
        if (why.empty() && !skip) png->written.push_back(job.frame);
        png->spare.push_back(std::move(job.bits));
        png->changed.notify_all();
    }
}

}  // namespace

PNGREC *PNGREC_new(const char *dir, int32_t width, int32_t height, int32_t threads, char *why, int32_t whySize) {
    auto refuse = [why, whySize](const std::string &text) {
        if (why && whySize > 0) std::snprintf(why, static_cast<size_t>(whySize), "%s", text.c_str());
        return nullptr;
    };
    if (!dir || !*dir || width <= 0 || height <= 0 || threads < 0) return refuse("bad PNG options");
    std::string folder = dir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat info{};
    if (stat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT || mkdir(folder.c_str(), 0777) != 0)
            return refuse("cannot create folder " + folder + ": " + std::strerror(errno));
    } else if (!S_ISDIR(info.st_mode)) {
        return refuse(folder + " is not a folder");
    }
    // A file made and removed shows that frames can be written there.
    const std::string probe = folder + "/.plovdemo-capture-probe";
    FILE *file = std::fopen(probe.c_str(), "wb");
    if (!file) return refuse("cannot write in " + folder + ": " + std::strerror(errno));
    std::fclose(file);
    std::remove(probe.c_str());

    PNGREC *png = new (std::nothrow) PNGREC{};
    if (!png) return refuse("out of memory");
    png->dir = folder;
    png->width = width;
    png->height = height;
    if (threads == 0) threads = CORES_usable(8);
    png->capacity = 2 * threads;
    for (int32_t i = 0; i < threads; ++i) png->workers.emplace_back(work, png);
    return png;
}

void PNGREC_delete(PNGREC **png) {
    if (!png || !*png) return;
    PNGREC *p = *png;
    {
        std::lock_guard<std::mutex> hold(p->lock);
        p->stopping = true;
    }
    p->changed.notify_all();
    for (std::thread &worker : p->workers) worker.join();
    // The frames are a run from the start: none after the first that failed,
    // though a worker may have written one while another failed.
    if (p->failed)
        for (int32_t frame : p->written)
            if (frame > p->failedFrame) std::remove(nameOf(p, frame).c_str());
    delete p;
    *png = nullptr;
}

bool PNGREC_add(PNGREC *png, int32_t frame, const uint8_t *bits) {
    if (!png || !bits) return false;
    std::unique_lock<std::mutex> hold(png->lock);
    png->changed.wait(hold, [png] {
        return png->failed || static_cast<int32_t>(png->queue.size()) + png->busy < png->capacity;
    });
    if (png->failed) return false;
    std::vector<uint8_t> copy;
    if (!png->spare.empty()) {
        copy = std::move(png->spare.back());
        png->spare.pop_back();
    }
    hold.unlock();
    copy.assign(bits, bits + static_cast<size_t>(png->width) * png->height * 3);
    hold.lock();
    png->queue.push_back({frame, std::move(copy)});
    png->changed.notify_all();
    return true;
}

bool PNGREC_finish(PNGREC *png) {
    if (!png) return false;
    std::unique_lock<std::mutex> hold(png->lock);
    png->changed.wait(hold, [png] { return png->queue.empty() && png->busy == 0; });
    return !png->failed;
}

const char *PNGREC_error(const PNGREC *png) { return png ? png->error.c_str() : ""; }

namespace {

void *open(const RECOUT_ASK &ask, char *why, int32_t whySize) {
    PNGREC *png = PNGREC_new(ask.pngDir.c_str(), ask.width, ask.height, 0, why, whySize);
    if (png) {
        png->every = ask.every > 0 ? ask.every : 1;
        png->frameList = ask.frameList;
    }
    return png;
}

bool frame(void *out, int32_t frame, int64_t, const uint8_t *bits) {
    PNGREC *png = static_cast<PNGREC *>(out);
    const bool chosen = png->frameList.empty() ? frame % png->every == 0 : png->frameList.count(frame) > 0;
    return !chosen || PNGREC_add(png, frame, bits);
}

bool finish(void **out, int64_t, bool) {
    PNGREC *png = static_cast<PNGREC *>(*out);
    if (!PNGREC_finish(png)) return false;
    PNGREC_delete(&png);
    *out = nullptr;
    return true;
}

std::string error(const void *out) { return PNGREC_error(static_cast<const PNGREC *>(out)); }

void fail(void **out) {
    PNGREC *png = static_cast<PNGREC *>(*out);
    PNGREC_delete(&png);
    *out = nullptr;
}

}  // namespace

const RECOUT PNGREC_output = {"--png-dir", &RECOUT_ASK::pngDir, true, nullptr,
                              open, frame, nullptr, finish, nullptr, error, fail};
