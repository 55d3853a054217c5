// The lossless video's integrity data as a decoder reads it: every slice of
// the picture carries a checksum, so a byte changed inside a packet is
// reported as damage, and an untouched file decodes without a complaint.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/recorder/record.h"

namespace {

// FFmpeg's error lines while a decode runs: the library reports damage
// through its log, not through the decode's result.
std::string logged;
void keepErrors(void *, int level, const char *format, va_list args) {
    if (level > AV_LOG_ERROR) return;
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    logged += line;
}

// Decodes every picture packet of the file, with one byte of packet
// `damaged` (-1: none) inverted in the middle of its data. The errors logged.
std::string decodeWithDamage(const std::string &path, int64_t damaged) {
    logged.clear();
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return "cannot open";
    avformat_find_stream_info(format, nullptr);
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec *codec = stream >= 0 ? avcodec_find_decoder(format->streams[stream]->codecpar->codec_id) : nullptr;
    AVCodecContext *decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder || avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) < 0) {
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
        return "cannot decode";
    }
    // A player that checks, as `ffmpeg -err_detect crccheck` does.
    decoder->err_recognition |= AV_EF_CRCCHECK;
    if (avcodec_open2(decoder, codec, nullptr) < 0) {
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
        return "cannot decode";
    }
    av_log_set_callback(keepErrors);
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    int64_t index = 0;
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream) {
            if (index++ == damaged && av_packet_make_writable(packet) >= 0) packet->data[packet->size / 2] ^= 0xFF;
            avcodec_send_packet(decoder, packet);
            while (avcodec_receive_frame(decoder, frame) >= 0) {}
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    while (avcodec_receive_frame(decoder, frame) >= 0) {}
    av_log_set_callback(av_log_default_callback);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return logged;
}

TEST(Video, LosslessSlicesReportAChangedByte) {
    const std::string mkv = RECORD_tempName("integrity.mkv");
    ASSERT_EQ(RECORD_capture("--quiet --seconds 3 --video " + mkv), 0);
    EXPECT_EQ(decodeWithDamage(mkv, -1), "");
    const std::string errors = decodeWithDamage(mkv, 60);
    std::remove(mkv.c_str());
    EXPECT_NE(errors.find("CRC"), std::string::npos) << "logged: '" << errors << "'";
}

}  // namespace
