// pngrec.cpp -- PNG encoding on a bounded pool of worker threads.
#include "recorder/pngrec.h"

#include "recorder/cores.h"
#include "recorder/pngfile.h"
#include "recorder/recarg.h"
#include "recorder/recpath.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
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

struct Job {
    int32_t frame;
    std::vector<uint8_t> bits;
};

}  // namespace

// Shared by the adding thread and the workers. `lock` guards the queue, the spares, the counters
// and the failure fields; dir, width, height and capacity are set before the first worker starts
// and stay fixed.
struct PNGREC {
    std::string dir;
    int32_t width = 0, height = 0;
    std::mutex lock;
    // One condition serves three kinds of waiter: workers wanting a job, PNGREC_add wanting room
    // and PNGREC_finish wanting silence. Hence notify_all, as waking one thread could wake the
    // wrong kind.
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
    // Read only by the calling thread, in frame(), so PNGREC_new's caller may set these while the
    // workers already run.
    int32_t every = 1;                  // the frames the recorder hands over: every K-th,
    std::set<int32_t> frameList;        // or only these when the list is not empty
};

namespace {

// A frame's file name in the folder.
std::string baseOf(int32_t frame) {
    char name[32];
    // Six digits are a minimum: frame 42 gives frame-000042.png and frame 1234567 gives
    // frame-1234567.png.
    std::snprintf(name, sizeof name, "frame-%06d.png", static_cast<int>(frame));
    return name;
}

std::string nameOf(const PNGREC *png, int32_t frame) { return png->dir + "/" + baseOf(frame); }

// Whether the recorder writes this frame: every K-th, or those of the list.
bool chosen(int32_t every, const std::set<int32_t> &frameList, int32_t frame) {
    // A list overrides `every`. With every 5 and no list, frames 5, 10 and 15 pass; a value of 0
    // or less counts as 1, which keeps the remainder defined.
    return frameList.empty() ? frame % (every > 0 ? every : 1) == 0 : frameList.count(frame) > 0;
}

// A worker's life: take the oldest job under the lock, encode and rename without it, then record
// the result under it again.
void work(PNGREC *png) {
    std::unique_lock<std::mutex> hold(png->lock);
    for (;;) {
        png->changed.wait(hold, [png] { return png->stopping || !png->queue.empty(); });
        // An empty queue here means stopping is set, so the workers leave only after draining what
        // was queued.
        if (png->queue.empty()) return;
        Job job = std::move(png->queue.front());
        png->queue.pop_front();
        // After a failure the remaining jobs are still taken but not written, so the queue empties
        // and PNGREC_finish can return.
        const bool skip = png->failed;
        // Counted under the same lock as the pop: otherwise PNGREC_finish could see an empty queue
        // and no busy worker while this frame is still unwritten.
        ++png->busy;
        hold.unlock();
        std::string why;
        if (!skip) {
            const std::string path = nameOf(png, job.frame);
            const std::string temp = RECPATH_tempIn(png->dir);
            // Held from before the file is made until it is renamed: a second
            // stop signal's removal waits for this frame rather than miss it.
            const int32_t held = RECPATH_hold(temp.c_str());
            // The compressor can fail without setting errno; clearing it keeps an old value out of
            // the message, and EIO stands in for zero.
            errno = 0;
            if (!PNGFILE_write(temp.c_str(), job.bits.data(), png->width, png->height)) {
                why = "cannot write " + path + ": " + std::strerror(errno ? errno : EIO);
                RECPATH_remove(temp.c_str());
            } else if (!RECPATH_rename(temp.c_str(), path.c_str())) {
                why = "cannot rename " + temp + ": " + std::strerror(errno);
                RECPATH_remove(temp.c_str());
            }
            RECPATH_release(held);
        }
        hold.lock();
        --png->busy;
        // The first failure to be recorded keeps its frame and text; later ones change nothing.
        if (!why.empty() && !png->failed) {
            png->failed = true;
            png->failedFrame = job.frame;
            png->error = why;
        }
        if (why.empty() && !skip) png->written.push_back(job.frame);
        // The buffer goes back even when its frame was skipped or failed, so PNGREC_add can fill
        // it again without a new allocation.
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
    // Only a missing folder is created; any other stat error, such as a denied search, is reported
    // as it is.
    if (stat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT || !RECPATH_makeFolder(folder.c_str()))
            return refuse("cannot create folder " + folder + ": " + std::strerror(errno));
    } else if (!S_ISDIR(info.st_mode)) {
        return refuse(folder + " is not a folder");
    }
    // A file made and removed shows that frames can be written there.
    const std::string probe = folder + "/.plovdemo-capture-probe";
    FILE *file = std::fopen(probe.c_str(), "wb");
    if (!file) return refuse("cannot write in " + folder + ": " + std::strerror(errno));
    std::fclose(file);
    RECPATH_remove(probe.c_str());

    PNGREC *png = new (std::nothrow) PNGREC{};
    if (!png) return refuse("out of memory");
    png->dir = folder;
    png->width = width;
    png->height = height;
    // Two bitmaps per worker: with 4 threads at most 8 are queued or being encoded, so one can
    // wait while another is compressed.
    if (threads == 0) threads = CORES_usable(8);
    png->capacity = 2 * threads;
    // Started last, because a worker reads the fields above as soon as it runs.
    for (int32_t i = 0; i < threads; ++i) png->workers.emplace_back(work, png);
    return png;
}

void PNGREC_delete(PNGREC **png) {
    if (!png || !*png) return;
    PNGREC *p = *png;
    {
        // Set under the lock so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up.
        std::lock_guard<std::mutex> hold(p->lock);
        p->stopping = true;
    }
    p->changed.notify_all();
    // Once all are joined no other thread touches the struct, so what follows reads `failed` and
    // `written` without the lock.
    for (std::thread &worker : p->workers) worker.join();
    // The frames are a run from the start: none after the first that failed,
    // though a worker may have written one while another failed.
    if (p->failed)
        for (int32_t frame : p->written)
            if (frame > p->failedFrame) RECPATH_remove(nameOf(p, frame).c_str());
    delete p;
    *png = nullptr;
}

// Blocks the caller while the pool is full, which is what bounds the memory; a failure also ends
// the wait, so the caller is not left hanging.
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
    // The copy of a whole bitmap is made without the lock so that workers can go on. The room
    // found above stays free only because a single thread adds frames.
    hold.unlock();
    // The size_t cast comes first, so the product is not computed in 32 bits; assign reuses a
    // spare's memory when it is large enough.
    copy.assign(bits, bits + static_cast<size_t>(png->width) * png->height * 3);
    hold.lock();
    png->queue.push_back({frame, std::move(copy)});
    png->changed.notify_all();
    return true;
}

bool PNGREC_finish(PNGREC *png) {
    if (!png) return false;
    std::unique_lock<std::mutex> hold(png->lock);
    // Both conditions are needed: a job leaves the queue before it is written, and until then it
    // counts in `busy`.
    png->changed.wait(hold, [png] { return png->queue.empty() && png->busy == 0; });
    return !png->failed;
}

// The text belongs to `png` and ends with PNGREC_delete.
const char *PNGREC_error(const PNGREC *png) { return png ? png->error.c_str() : ""; }

namespace {

void *open(const RECOUT_ASK &ask, const std::string &name, char *why, int32_t whySize) {
    PNGREC *png = PNGREC_new(name.c_str(), ask.width, ask.height, 0, why, whySize);
    if (png) {
        png->every = ask.every > 0 ? ask.every : 1;
        png->frameList = ask.frameList;
    }
    return png;
}

bool frame(void *out, int32_t frame, int64_t, const uint8_t *bits) {
    PNGREC *png = static_cast<PNGREC *>(out);
    // A frame that is not chosen returns true, since false would tell RECOUT_frame that the output
    // failed.
    return !chosen(png->every, png->frameList, frame) || PNGREC_add(png, frame, bits);
}

bool finish(void **out, int64_t, bool) {
    PNGREC *png = static_cast<PNGREC *>(*out);
    // On failure *out stays set, because the caller still asks error() for the line and then calls
    // fail() to clean up.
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

bool PNGREC_writes(const RECOUT_ASK &ask, const std::string &base) {
    const size_t head = 6, tail = 4;  // "frame-", ".png"
    if (base.size() <= head + tail || base.compare(0, head, "frame-") != 0 ||
        base.compare(base.size() - tail, tail, ".png") != 0)
        return false;
    const std::string digits = base.substr(head, base.size() - head - tail);
    // Ten digits are as many as INT32_MAX has, and more could make stoll throw; the length test
    // above leaves at least one digit.
    if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const long long frame = std::stoll(digits);
    // Building the name again refuses other spellings of the number: frame-7.png and
    // frame-0000007.png both read as 7, but the recorder writes frame-000007.png.
    return frame >= 1 && frame <= INT32_MAX && baseOf(static_cast<int32_t>(frame)) == base &&
           chosen(ask.every, ask.frameList, static_cast<int32_t>(frame));
}

namespace {

const RECOUT_OPTION kSettings[] = {
    {"--every", "K", "with --png-dir: every K-th frame (default 1)",
     [](RECOUT_ASK *ask, const char *option, const std::string &value) {
         // Recorded apart from the value, since --every 1 equals the default and check() must
         // still refuse it without --png-dir.
         ask->pngChoiceGiven = true;
         return RECARG_int32(option, value, 1, INT32_MAX, &ask->every);
     }},
    {"--frame-list", "A,B,C", "with --png-dir: only these frames",
     [](RECOUT_ASK *ask, const char *option, const std::string &value) -> std::string {
         // An empty part, as in "3,,7", is refused as a bad number; a repeated frame collapses in
         // the set, and the order given does not matter.
         for (const std::string &frame : RECARG_split(value, ',')) {
             int32_t number = 0;
             const std::string refused = RECARG_int32(option, frame, 1, INT32_MAX, &number);
             if (!refused.empty()) return refused;
             ask->frameList.insert(number);
         }
         ask->pngChoiceGiven = true;
         return "";
     }},
    {nullptr, nullptr, nullptr, nullptr},
};

std::string check(const RECOUT_ASK &ask, const std::string &name) {
    return name.empty() && ask.pngChoiceGiven ? "--every and --frame-list go with --png-dir" : "";
}

}  // namespace

// The null entries are operations this output lacks; the loops in recout.cpp test for them before
// calling.
const RECOUT PNGREC_output = {
    "--png-dir", "DIR",
    "write presented frames as DIR/frame-NNNNNN.png (DIR is\n"
    "created if missing; its parent must exist)",
    "--gentle", kSettings, true, nullptr, check,
    open, frame, nullptr, nullptr, finish, nullptr, error, fail};
