// flashcheck -- checks a recording for photosensitive flashing (image/flash.h):
// the recorder's PNG frames (a folder of frame-*.png, at --fps frames per
// second) or its lossless .mkv. Prints each second's transitions and the
// largest area they covered, then the verdict; exit status 0 when it passes,
// 1 when it flashes too often, 2 for a bad option or an unreadable input.
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include "image/flash.h"

#ifdef PLOVDEMO_VIDEO
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}
#endif

namespace {

// The 1..240 range quoted here is enforced separately in main and again in readVideo, so a change
// to it has to be made in all three places.
const char kHelp[] =
    "usage: flashcheck [--fps R] [--quiet] INPUT\n"
    "Checks a recording for flashes that can trigger seizures (WCAG 2.3.1): general\n"
    "flashes (pairs of opposing changes of at least 0.1 in relative luminance, the\n"
    "darker state below 0.8) and red flashes (a saturated red, R/(R+G+B) >= 0.8,\n"
    "whose (R-G-B) x 320 changes by more than 20), where more than a quarter of\n"
    "the frame changes together; more than three flashes in any one second fail.\n"
    "\n"
    "  INPUT       a folder of PNG frames (frame-*.png, read in name order, as\n"
    "              plovdemo-capture --png-dir writes them) or a lossless .mkv\n"
    "              (plovdemo-capture --video FILE.mkv)\n"
    "  --fps R     frames per second of a PNG folder, 1..240 (default 30); a\n"
    "              video's own rate otherwise\n"
    "  --quiet     the verdict line alone\n"
    "  --help      this text\n"
    "\n"
    "Exit status: 0 when it passes, 1 when it flashes too often, 2 for a bad\n"
    "option or an input that cannot be read.\n";

// State handed from main through a reader to take. rate has to be set before the first take, which
// passes it to FLASH_new. flash has no destructor behind it: main releases it on both the failing
// and the normal way out.
struct Frames {
    int32_t width = 0, height = 0, rate = 0;
    FLASH  *flash = nullptr;
    std::vector<uint32_t> pixels;  // one frame, reused
};

// Returns false so that a bool function can report and give up in one statement.
bool fail(const std::string &message) {
    std::fprintf(stderr, "flashcheck: %s\n", message.c_str());
    return false;
}

// Starts the analysis at the first frame's size; every later frame must match.
bool take(Frames *frames, int32_t width, int32_t height) {
    // A null flash marks the first frame, whose size becomes the reference for the rest.
    if (!frames->flash) {
        frames->width = width;
        frames->height = height;
        frames->flash = FLASH_new(width, height, frames->rate);
        if (!frames->flash) return fail("cannot analyse frames of " + std::to_string(width) + "x" + std::to_string(height));
    } else if (width != frames->width || height != frames->height) {
        return fail("the frames change size");
    }
    // Nothing here compares pixels with width x height; both callers resize it to exactly that
    // many words first.
    return FLASH_add(frames->flash, frames->pixels.data());
}

bool readPng(const std::string &path, Frames *frames) {
    png_image image{};
    // libpng's simplified reader refuses a structure without its version, so this precedes the
    // begin call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return fail("cannot read " + path + ": " + image.message);
    // The format has to be chosen between begin and finish: PNG_IMAGE_SIZE below depends on it.
    // RGB gives 3 bytes a pixel, so a 64x2 picture needs 384 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // Stride 0 asks for rows without padding, which the flat 3 * i indexing below relies on. With
    // no background colour given, transparent pixels blend onto the buffer, which starts as zeros,
    // so onto black.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return fail("cannot read " + path + ": " + image.message);
    }
    // Widened before multiplying, because the two 32-bit dimensions could overflow a 32-bit
    // product. Bytes 0x12, 0x34, 0x56 then pack into 0x123456.
    const size_t n = size_t{image.width} * image.height;
    frames->pixels.resize(n);
    for (size_t i = 0; i < n; ++i)
        frames->pixels[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    return take(frames, static_cast<int32_t>(image.width), static_cast<int32_t>(image.height));
}

bool readFolder(const std::string &folder, Frames *frames) {
    DIR *dir = opendir(folder.c_str());
    if (!dir) return fail("cannot open " + folder + ": " + std::strerror(errno));
    std::vector<std::string> names;
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The prefix takes 6 characters and the suffix 4, so a length over 10 demands something
        // between them. Tested first, it also keeps size() - 4 from wrapping on short names.
        if (name.size() > 10 && name.compare(0, 6, "frame-") == 0 && name.compare(name.size() - 4, 4, ".png") == 0)
            names.push_back(name);
    }
    closedir(dir);
    if (names.empty()) return fail("no frame-*.png in " + folder);
    // readdir promises no order, while the analysis depends on time order. The comparison is by
    // character: frame-10.png comes before frame-2.png, so frame numbers need leading zeros.
    std::sort(names.begin(), names.end());
    for (const std::string &name : names)
        if (!readPng(folder + "/" + name, frames)) return false;
    return true;
}

#ifdef PLOVDEMO_VIDEO
// One decoded picture into 0x00RRGGBB pixels: the recorder's .mkv holds one
// 0x00RRGGBB word per pixel; planar G, B, R is FFV1's other RGB layout.
bool unpack(const AVFrame *f, Frames *frames) {
    const size_t w = static_cast<size_t>(f->width), h = static_cast<size_t>(f->height);
    frames->pixels.resize(w * h);
    uint32_t *out = frames->pixels.data();
    // 0RGB32 is defined as a native-endian word, so rows can be copied unchanged. They go one at a
    // time because linesize may include padding after the w * 4 bytes of picture.
    if (f->format == AV_PIX_FMT_0RGB32) {
        for (size_t y = 0; y < h; ++y)
            std::memcpy(out + y * w, f->data[0] + y * static_cast<size_t>(f->linesize[0]), w * 4);
    } else if (f->format == AV_PIX_FMT_GBRP) {
        for (size_t y = 0; y < h; ++y)
            for (size_t x = 0; x < w; ++x)
                out[y * w + x] = uint32_t{f->data[2][y * static_cast<size_t>(f->linesize[2]) + x]} << 16 |
                                 uint32_t{f->data[0][y * static_cast<size_t>(f->linesize[0]) + x]} << 8 |
                                 f->data[1][y * static_cast<size_t>(f->linesize[1]) + x];
    } else {
        // The lookup gives null for a format FFmpeg cannot name, hence the fallback text.
        const char *name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(f->format));
        return fail(std::string("cannot read pictures in ") + (name ? name : "this format") + ": record a lossless .mkv");
    }
    // The top byte of a 0RGB word is unspecified: 0xFF123456 becomes 0x123456.
    for (size_t i = 0; i < w * h; ++i) out[i] &= 0xFFFFFF;
    return take(frames, f->width, f->height);
}

// Once the file is open, every failure leaves through a break or a false ok, so the frees at the
// end run on all paths. ok stays false until the decoder and the rate are ready.
bool readVideo(const std::string &path, bool rateGiven, Frames *frames) {
    // "file:" so that a name with a colon is never taken for a protocol.
    const std::string url = "file:" + path;
    AVFormatContext *format = nullptr;
    // A failed open frees the context itself, and nothing else is allocated yet, so a plain return
    // leaks nothing.
    if (avformat_open_input(&format, url.c_str(), nullptr, nullptr) < 0) return fail("cannot open " + path);
    bool ok = false;
    AVCodecContext *codec = nullptr;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    do {
        if (!packet || !frame || avformat_find_stream_info(format, nullptr) < 0) { fail("cannot read " + path); break; }
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream < 0) { fail(path + " has no picture"); break; }
        const AVStream *s = format->streams[stream];
        const AVCodec *decoder = avcodec_find_decoder(s->codecpar->codec_id);
        codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        if (!codec || avcodec_parameters_to_context(codec, s->codecpar) < 0 || avcodec_open2(codec, decoder, nullptr) < 0) {
            fail("cannot decode the picture of " + path);
            break;
        }
        // A rate given with --fps is already in frames->rate and overrides the file's own.
        if (!rateGiven) {
            const AVRational r = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
            // Rounds to the nearest whole rate: 30000/1001 gives (30000 + 500) / 1001 = 30. A zero
            // denominator gives 0, which the range check below refuses.
            frames->rate = r.den > 0 ? static_cast<int32_t>((r.num + r.den / 2) / r.den) : 0;
            if (frames->rate < 1 || frames->rate > 240) { fail(path + " gives no frame rate: give --fps"); break; }
        }
        ok = true;
        // A decoder may hold pictures back, so when the packets run out a null packet, sent once,
        // makes it release them. The loop then runs on without reading until the decoder reports
        // its end.
        bool draining = false;
        while (ok) {
            if (!draining) {
                const int read = av_read_frame(format, packet);
                if (read < 0) {
                    draining = true;
                    avcodec_send_packet(codec, nullptr);
                } else {
                    if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
                    av_packet_unref(packet);
                }
            }
            int got;
            // One packet can yield no picture, one or several, so the decoder is emptied before
            // the next packet is sent.
            while ((got = avcodec_receive_frame(codec, frame)) == 0) {
                ok = unpack(frame, frames);
                av_frame_unref(frame);
                // Leaves with got at 0, so neither test below fires and the outer loop ends on ok.
                if (!ok) break;
            }
            // The decoder's end is the successful way out, with ok still true. EAGAIN only means
            // that it wants another packet.
            if (got == AVERROR_EOF) break;
            if (got != AVERROR(EAGAIN) && got < 0) ok = fail("cannot decode the picture of " + path);
        }
    } while (false);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return ok;
}
#endif

// The length test comes first so that the subtraction cannot wrap. Case counts: a name ending in
// .MKV is taken for a folder.
bool endsWith(const std::string &text, const char *tail) {
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

}  // namespace

int main(int argc, char **argv) {
    Frames frames;
    // The default for folders; readVideo replaces it with the file's rate unless --fps was given.
    frames.rate = 30;
    bool quiet = false;
    [[maybe_unused]] bool rateGiven = false;  // read only where a video can be the input
    std::string input;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (word == "--quiet") {
            quiet = true;
        } else if (word == "--fps" || word.compare(0, 6, "--fps=") == 0) {
            // Accepts both "--fps 30" and "--fps=30". A trailing "--fps" yields an empty value,
            // which is refused below.
            const std::string value = word == "--fps" ? (i + 1 < argc ? argv[++i] : "") : word.substr(6);
            char *end = nullptr;
            // strtol reports overflow only through errno and never clears it.
            errno = 0;
            const long rate = std::strtol(value.c_str(), &end, 10);
            // The *end test catches "30x". An empty value would pass that test, so it is checked
            // on its own, and strtol itself would accept a leading '+' or space.
            if (value.empty() || *end != '\0' || errno != 0 || rate < 1 || rate > 240 || value[0] == '+' || value[0] == ' ') {
                std::fprintf(stderr, "flashcheck: --fps wants 1 to 240, not '%s'\n", value.c_str());
                return 2;
            }
            frames.rate = static_cast<int32_t>(rate);
            rateGiven = true;
        } else if (!word.empty() && word[0] == '-') {
            // An input whose name begins with a dash has to be written with a path, such as
            // ./-name.
            std::fprintf(stderr, "flashcheck: unknown option '%s' (see flashcheck --help)\n", word.c_str());
            return 2;
        } else if (!input.empty()) {
            std::fprintf(stderr, "flashcheck: one input only, not '%s' too\n", word.c_str());
            return 2;
        } else {
            input = word;
        }
    }
    if (input.empty()) {
        std::fputs("flashcheck: no input (see flashcheck --help)\n", stderr);
        return 2;
    }
    bool read = false;
    if (endsWith(input, ".mkv")) {
#ifdef PLOVDEMO_VIDEO
        read = readVideo(input, rateGiven, &frames);
#else
        read = fail("this build reads PNG folders only (built without FFmpeg)");
#endif
    } else {
        read = readFolder(input, &frames);
    }
    if (!read) {
        // An earlier frame may already have started the analysis before a later one failed.
        FLASH_delete(&frames.flash);
        return 2;
    }
    const std::vector<FLASH_SECOND> seconds = FLASH_seconds(frames.flash);
    if (!quiet) {
        for (size_t s = 0; s < seconds.size(); ++s)
            std::printf("second %zu: %d general, %d red transitions, largest area %.0f%%, worst window from here %d\n",
                        s, seconds[s].general, seconds[s].red, 100.0 * seconds[s].area, seconds[s].worstWindow);
    }
    // The worst counts cover any one-second window, so they can exceed every figure in the
    // per-second lines' transition columns.
    const int32_t general = FLASH_worstGeneral(frames.flash), red = FLASH_worstRed(frames.flash);
    const bool passes = FLASH_passes(frames.flash);
    // Two transitions make one flash, and the larger kind counts rather than the sum: 7 general
    // and 4 red print as 3.5 flashes. This reads flash->frames, so the delete has to follow.
    std::printf("%s: %d frames at %d fps; at most %d general and %d red transitions in one second (%.1f flashes; "
                "the limit is %d)\n",
                passes ? "pass" : "FAIL", frames.flash->frames, frames.rate, general, red,
                std::max(general, red) / 2.0, FLASH_flashLimit);
    FLASH_delete(&frames.flash);
    return passes ? 0 : 1;
}
