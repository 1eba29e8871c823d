#pragma once

#include <QFile>
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// A file's best video stream opened with FFmpeg alone, for the benchmarks' references; everything is
// freed with the object. Closing waits for frames still decoding on the decoder's other threads.
struct VideoDecoder {
  AVFormatContext* format = nullptr;
  const AVStream* stream = nullptr;
  int index = -1;
  AVCodecContext* decoder = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();

  VideoDecoder() = default;
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;
  ~VideoDecoder() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
  }

  // Reads the headers only (no stream probing).
  bool Open(const QString& path, int threads, AVDiscard skipLoopFilter = AVDISCARD_DEFAULT) {
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) return false;
    index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return false;
    stream = format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder || !packet || !frame || avcodec_parameters_to_context(decoder, stream->codecpar) < 0) return false;
    decoder->thread_count = threads;
    decoder->skip_loop_filter = skipLoopFilter;
    return avcodec_open2(decoder, codec, nullptr) >= 0;
  }
};
