/*
 * Converts one media source into a QuickTime or MP4 file by decoding, reshaping and re-encoding it
 * with FFmpeg on the calling thread. Run builds a Job, the shared state of a conversion, and
 * convert opens the input, picks the streams, sets up decoders and encoders, then loops over
 * packets. Each packet goes through decodeAndEncode to videoFrame or audioFrame, and from there
 * through encode and writeEncoded to the muxer, which writes to the caller's descriptor through
 * writeOut and seekOut. At the end the stages are drained in the order the data flows, before the
 * trailer is written. Progress carries the cancel flag in and the counters and result out.
 */
#include "platform/media/Transcoder.h"

#include "platform/media/MediaReading.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Guards the set below, which conversions on worker threads read through findEncoder while another
// thread may change it.
QMutex hiddenLock;
QSet<QString>& hiddenEncoders() {
  static QSet<QString> hidden;
  return hidden;
}

const AVCodec* findEncoder(const char* name) {
  {
    // The lock covers only the set; it is released before FFmpeg is asked.
    QMutexLocker lock(&hiddenLock);
    if (hiddenEncoders().contains(QString::fromLatin1(name))) return nullptr;
  }
  return avcodec_find_encoder_by_name(name);
}

// Null for a codec name not listed, which setUpVideo then reports as a missing encoder.
const char* videoEncoderName(const QString& codec) {
  if (codec == "h264") return "libx264";
  if (codec == "mpeg4") return "mpeg4";
  if (codec == "mjpeg") return "mjpeg";
  if (codec == "prores") return "prores_ks";
  return nullptr;
}

const char* audioEncoderName(const QString& codec) {
  if (codec == "aac") return "aac";
  if (codec == "pcm") return "pcm_s16be";
  return nullptr;
}

// What FFmpeg hands back to the two callbacks below as their opaque pointer. The descriptor is
// borrowed: nothing here closes it, so it stays open for the caller after the conversion.
struct Output {
  int fd = -1;
};

// FFmpeg expects the whole buffer to be taken, so a short write is continued from where it
// stopped: if 100 of 300 bytes went out, the next write starts at offset 100 with 200 left. An
// interrupted write is simply repeated.
int writeOut(void* opaque, uint8_t* buffer, int size) {
  const int fd = static_cast<Output*>(opaque)->fd;
  int done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, buffer + done, size_t(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return AVERROR(errno);
    done += int(n);
  }
  return size;
}

// The muxer needs this to go back and fill in sizes once they are known, so the descriptor must be
// seekable.
int64_t seekOut(void* opaque, int64_t offset, int whence) {
  const int fd = static_cast<Output*>(opaque)->fd;
  // Here FFmpeg asks for the file size rather than a move, so the position is saved, the end
  // measured and the position put back; otherwise the next write would land in the wrong place.
  if (whence & AVSEEK_SIZE) {
    const off_t here = ::lseek(fd, 0, SEEK_CUR);
    const off_t end = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, here, SEEK_SET);
    return end < 0 ? AVERROR(errno) : int64_t(end);
  }
  // AVSEEK_FORCE is an FFmpeg hint that lseek does not know, so it is masked out of whence.
  const off_t at = ::lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : int64_t(at);
}

int evenAtLeast2(double value) { return std::max(2, int(std::lround(value / 2)) * 2); }

// Everything one conversion holds; freed however it ends.
struct Job {
  // Owns the input streams, so videoIn and audioIn are plain pointers into it. As a member it is
  // destroyed after the destructor body, when the decoders are already freed.
  MediaFile::ReadingContainer input;
  Output output;
  AVFormatContext* out = nullptr;
  AVIOContext* outIo = nullptr;
  AVStream* videoIn = nullptr;
  AVStream* audioIn = nullptr;
  AVCodecContext* videoDec = nullptr;
  AVCodecContext* audioDec = nullptr;
  AVCodecContext* videoEnc = nullptr;
  AVCodecContext* audioEnc = nullptr;
  AVStream* videoOut = nullptr;
  AVStream* audioOut = nullptr;
  SwsContext* scaler = nullptr;
  SwsContext* finisher = nullptr; // turned pictures: full-colour copy into the encoder's format
  SwrContext* resampler = nullptr;
  AVAudioFifo* fifo = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* decoded = nullptr;
  AVFrame* picture = nullptr; // what the video encoder gets
  AVFrame* turnedFrom = nullptr;
  AVFrame* turned = nullptr;
  AVFrame* sound = nullptr;

  // Video geometry: the picture fills inner x inner at (padX, padY) of the frame.
  int rotation = 0;
  int innerW = 0, innerH = 0, padX = 0, padY = 0;
  bool padded = false;
  AVRational rate{25, 1};
  // Last frame slot given to the video encoder; -1 means none yet, which convert also uses to tell
  // that no picture was decoded.
  int64_t lastVideoPts = -1;
  // Start time of the container in microseconds, taken off the video timestamps so that the output
  // begins near zero.
  int64_t startUs = 0;
  // Samples already sent to the audio encoder; it doubles as the timestamp of the next sound
  // frame.
  int64_t audioSamples = 0;
  bool still = false;

  // The free functions used without a check accept null, so a Job abandoned halfway through setup
  // is released the same way as a finished one.
  ~Job() {
    av_frame_free(&sound);
    av_frame_free(&turned);
    av_frame_free(&turnedFrom);
    av_frame_free(&picture);
    av_frame_free(&decoded);
    av_packet_free(&packet);
    if (fifo) av_audio_fifo_free(fifo);
    swr_free(&resampler);
    sws_freeContext(finisher);
    sws_freeContext(scaler);
    avcodec_free_context(&audioEnc);
    avcodec_free_context(&videoEnc);
    avcodec_free_context(&audioDec);
    avcodec_free_context(&videoDec);
    if (out) avformat_free_context(out);
    if (outIo) {
      // The buffer is freed through the context and not through the pointer first allocated,
      // because FFmpeg may have replaced it; avio_context_free leaves it alone.
      av_freep(&outIo->buffer);
      avio_context_free(&outIo);
    }
  }
};

// The context is stored in the Job before anything else can fail, so an early return leaves it to
// the destructor.
int openDecoder(AVStream* stream, AVCodecContext** context, bool video) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return AVERROR_DECODER_NOT_FOUND;
  *context = avcodec_alloc_context3(codec);
  if (!*context) return AVERROR(ENOMEM);
  int e = avcodec_parameters_to_context(*context, stream->codecpar);
  if (e < 0) return e;
  (*context)->pkt_timebase = stream->time_base;
  // A thread count of 0 lets FFmpeg choose by processor. Frame threading delays pictures, which is
  // why convert must drain the decoder at the end.
  if (video) {
    (*context)->thread_count = 0;
    (*context)->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  }
  return avcodec_open2(*context, codec, nullptr);
}

AVPixelFormat encoderPixelFormat(const QString& codec) {
  if (codec == "mjpeg") return AV_PIX_FMT_YUVJ420P;
  if (codec == "prores") return AV_PIX_FMT_YUV422P10LE;
  return AV_PIX_FMT_YUV420P;
}

// Works out the frame geometry and rate, opens the encoder, adds its stream and allocates the
// frames videoFrame reuses. job.out must exist already.
int setUpVideo(Job& job, const ExporterSettings& settings) {
  AVStream* in = job.videoIn;
  const AVCodec* codec = findEncoder(videoEncoderName(settings.videoCodec));
  if (!codec) return AVERROR_ENCODER_NOT_FOUND;
  job.rotation = MediaFile::ReadingContainer::Rotation(in);
  const AVRational sar = av_guess_sample_aspect_ratio(job.input.Format(), in, nullptr);
  double shownW = in->codecpar->width;
  // Pixels need not be square: 720 x 576 with an aspect of 16:15 is shown as 768 x 576. The output
  // has square pixels, so the shown width is what counts.
  if (sar.num > 0 && sar.den > 0) shownW = shownW * sar.num / sar.den;
  double shownH = in->codecpar->height;
  // A quarter turn swaps the sides before the fit, so from here on all sizes are those of the
  // upright picture.
  if (job.rotation % 180 == 90) std::swap(shownW, shownH);

  int frameW = settings.width > 0 ? settings.width : evenAtLeast2(shownW);
  int frameH = settings.height > 0 ? settings.height : evenAtLeast2(shownH);
  frameW = evenAtLeast2(frameW);
  frameH = evenAtLeast2(frameH);
  // Fitted inside the frame with its shape kept; the rest is black.
  const double scale = std::min(frameW / shownW, frameH / shownH);
  // For a 640 x 480 source in a 1920 x 1080 frame the scale is min(3, 2.25), so the picture
  // becomes 1440 x 1080. The min with the frame keeps rounding up from pushing it over the edge.
  job.innerW = std::min(frameW, evenAtLeast2(shownW * scale));
  job.innerH = std::min(frameH, evenAtLeast2(shownH * scale));
  // Dividing by 4 and doubling keeps the offset even, so it falls on a whole chroma sample. 480
  // spare columns give 240; 6 spare ones give 2 on the left, leaving 4 on the right.
  job.padX = (frameW - job.innerW) / 4 * 2;
  job.padY = (frameH - job.innerH) / 4 * 2;
  job.padded = job.innerW != frameW || job.innerH != frameH;

  // The average rate is preferred, then FFmpeg's guessed base rate. If neither is usable, or the
  // value is above 1000, 25 is taken; the cap applies after that.
  AVRational source = in->avg_frame_rate.num > 0 && in->avg_frame_rate.den > 0 ? in->avg_frame_rate : in->r_frame_rate;
  if (source.num <= 0 || source.den <= 0 || av_q2d(source) > 1000) source = AVRational{25, 1};
  if (settings.maxFps > 0 && av_q2d(source) > settings.maxFps) source = AVRational{settings.maxFps, 1};
  // The inverse of the rate becomes the encoder's time base, and MPEG-4 video allows no
  // denominator above 65535 there.
  av_reduce(&source.num, &source.den, source.num, source.den, 65535);
  job.rate = source;

  AVCodecContext* enc = avcodec_alloc_context3(codec);
  if (!enc) return AVERROR(ENOMEM);
  job.videoEnc = enc;
  enc->width = frameW;
  enc->height = frameH;
  enc->sample_aspect_ratio = AVRational{1, 1};
  enc->pix_fmt = encoderPixelFormat(settings.videoCodec);
  // One tick is one frame, so a video pts is simply the number of a frame slot; videoFrame relies
  // on this.
  enc->time_base = av_inv_q(job.rate);
  enc->framerate = job.rate;
  enc->thread_count = 0;
  if (settings.videoCodec == "mjpeg") enc->color_range = AVCOL_RANGE_JPEG;
  // MOV and MP4 keep the codec headers in the file header and not in the stream, so the encoder
  // has to deliver them when it is opened.
  if (job.out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  const QString& quality = settings.videoQuality;
  // Index into the quality tables below; a name that is not low, high or best counts as step 1.
  const int step = quality == "low" ? 0 : quality == "high" ? 2 : quality == "best" ? 3 : 1;
  if (settings.videoCodec == "h264") {
    if (settings.container == "mp4") {
      enc->bit_rate = settings.videoBitrate;
      if (!settings.videoProfile.isEmpty())
        av_opt_set(enc->priv_data, "profile", settings.videoProfile.toLatin1().constData(), 0);
    } else {
      // For x264 a lower crf means better quality and a larger file. Only the mov container goes
      // this way; mp4 uses the configured bit rate.
      static const char* const crf[] = {"28", "23", "20", "17"};
      av_opt_set(enc->priv_data, "crf", crf[step], 0);
    }
  } else if (settings.videoCodec == "mpeg4" || settings.videoCodec == "mjpeg") {
    static const int qscale[] = {10, 5, 3, 2};
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    // Fixed-quantiser mode takes the value in lambda units, 118 to a step: step 1 has qscale 5, so
    // 590.
    enc->global_quality = FF_QP2LAMBDA * qscale[step];
  } else if (settings.videoCodec == "prores") {
    static const char* const profile[] = {"proxy", "lt", "standard", "hq"};
    av_opt_set(enc->priv_data, "profile", profile[step], 0);
  }
  int e = avcodec_open2(enc, codec, nullptr);
  if (e < 0) return e;
  job.videoOut = avformat_new_stream(job.out, nullptr);
  if (!job.videoOut) return AVERROR(ENOMEM);
  job.videoOut->time_base = enc->time_base;
  job.videoOut->avg_frame_rate = job.rate;
  // Must follow avcodec_open2, which creates the header data copied here into the stream.
  e = avcodec_parameters_from_context(job.videoOut->codecpar, enc);
  if (e < 0) return e;

  job.picture = av_frame_alloc();
  if (!job.picture) return AVERROR(ENOMEM);
  job.picture->format = enc->pix_fmt;
  job.picture->width = frameW;
  job.picture->height = frameH;
  job.picture->color_range = enc->color_range;
  e = av_frame_get_buffer(job.picture, 0);
  if (e < 0) return e;
  if (job.rotation) {
    job.turnedFrom = av_frame_alloc();
    job.turned = av_frame_alloc();
    if (!job.turnedFrom || !job.turned) return AVERROR(ENOMEM);
    const bool sideways = job.rotation % 180 == 90;
    job.turnedFrom->format = job.turned->format = AV_PIX_FMT_YUV444P;
    // Holds the picture scaled but not yet turned, so a quarter turn needs the sides swapped: for
    // an inner 608 x 1080 this frame is 1080 x 608. In 4:4:4 all three planes have the same size,
    // and turnPlanes can treat them alike.
    job.turnedFrom->width = sideways ? job.innerH : job.innerW;
    job.turnedFrom->height = sideways ? job.innerW : job.innerH;
    job.turned->width = job.innerW;
    job.turned->height = job.innerH;
    if ((e = av_frame_get_buffer(job.turnedFrom, 0)) < 0 || (e = av_frame_get_buffer(job.turned, 0)) < 0) return e;
  }
  return 0;
}

// Needs the audio decoder open, since its rate, layout and sample format are the resampler's input
// side and the defaults for the output.
int setUpAudio(Job& job, const ExporterSettings& settings) {
  const AVCodec* codec = findEncoder(audioEncoderName(settings.audioCodec));
  if (!codec) return AVERROR_ENCODER_NOT_FOUND;
  AVCodecContext* dec = job.audioDec;
  AVCodecContext* enc = avcodec_alloc_context3(codec);
  if (!enc) return AVERROR(ENOMEM);
  job.audioEnc = enc;
  int rate = settings.audioRate > 0 ? settings.audioRate : dec->sample_rate;
  if (codec->supported_samplerates) {
    // The nearest rate the encoder takes.
    int best = codec->supported_samplerates[0];
    // The list ends with a zero. On a tie the rate listed first stays; 50000 between 48000 and
    // 64000 becomes 48000.
    for (const int* r = codec->supported_samplerates; *r; ++r)
      if (std::abs(*r - rate) < std::abs(best - rate)) best = *r;
    rate = best;
  }
  const int channels =
      settings.audioChannels > 0 ? settings.audioChannels : std::clamp(dec->ch_layout.nb_channels, 1, 8);
  av_channel_layout_default(&enc->ch_layout, channels);
  enc->sample_rate = rate;
  enc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  // One tick is one sample, matching the sample count drainFifo uses as pts.
  enc->time_base = AVRational{1, rate};
  if (settings.audioCodec == "aac") enc->bit_rate = settings.audioBitrate;
  if (job.out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int e = avcodec_open2(enc, codec, nullptr);
  if (e < 0) return e;
  job.audioOut = avformat_new_stream(job.out, nullptr);
  if (!job.audioOut) return AVERROR(ENOMEM);
  job.audioOut->time_base = enc->time_base;
  e = avcodec_parameters_from_context(job.audioOut->codecpar, enc);
  if (e < 0) return e;

  AVChannelLayout inLayout{};
  // A source may give only a channel count without saying which speakers they are. The resampler
  // needs a real layout, so the default one for that count is assumed.
  if (dec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || dec->ch_layout.nb_channels <= 0)
    av_channel_layout_default(&inLayout, std::max(1, dec->ch_layout.nb_channels));
  else
    av_channel_layout_copy(&inLayout, &dec->ch_layout);
  e = swr_alloc_set_opts2(&job.resampler, &enc->ch_layout, enc->sample_fmt, enc->sample_rate, &inLayout,
                          dec->sample_fmt, dec->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&inLayout);
  if (e < 0) return e;
  if ((e = swr_init(job.resampler)) < 0) return e;
  // 4096 samples is only the starting size; the queue grows when more is written.
  job.fifo = av_audio_fifo_alloc(enc->sample_fmt, channels, 4096);
  job.sound = av_frame_alloc();
  if (!job.fifo || !job.sound) return AVERROR(ENOMEM);
  return 0;
}

// Passes on every packet the encoder has ready. EAGAIN means it wants more input and EOF that it
// is fully drained; both are a normal end here.
int writeEncoded(Job& job, AVCodecContext* enc, AVStream* stream, Transcoder::Progress& progress) {
  for (;;) {
    int e = avcodec_receive_packet(enc, job.packet);
    if (e == AVERROR(EAGAIN) || e == AVERROR_EOF) return 0;
    if (e < 0) return e;
    // The muxer may have replaced the stream's time base while writing the header, so the
    // encoder's ticks are converted to whatever it is now.
    av_packet_rescale_ts(job.packet, enc->time_base, stream->time_base);
    job.packet->stream_index = stream->index;
    const int64_t endUs =
        av_rescale_q(job.packet->pts + job.packet->duration, stream->time_base, AVRational{1, 1000000});
    // Only a later end is stored. Packets come in decoding order and from two streams, so their
    // times can step back, and the reported position must not.
    if (job.packet->pts != AV_NOPTS_VALUE && endUs > progress.outputUs.load(std::memory_order_relaxed))
      progress.outputUs.store(endUs, std::memory_order_relaxed);
    // Takes over the packet's data and leaves the packet blank, so the same one can be used for
    // the next round.
    e = av_interleaved_write_frame(job.out, job.packet);
    if (e < 0) return e;
    // Output is buffered, so a failed write, such as on a full disk, may show up only in the I/O
    // context.
    if (job.out->pb->error < 0) return job.out->pb->error;
  }
}

// A null frame tells the encoder that no more will come, and the packets it held back then come
// out.
int encode(Job& job, AVCodecContext* enc, AVStream* stream, AVFrame* frame, Transcoder::Progress& progress) {
  const int e = avcodec_send_frame(enc, frame);
  if (e < 0 && e != AVERROR_EOF) return e;
  return writeEncoded(job, enc, stream, progress);
}

// Plane p of a frame at pixel (x, y), for a planar format.
uint8_t* planeAt(AVFrame* frame, int p, int x, int y) {
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
  // Bytes from one sample to the next. In 10-bit 4:2:2 this is 2, so x = 240 in a chroma plane is
  // sample 120 and byte offset 240.
  int step = 1;
  for (int c = 0; c < desc->nb_components; ++c)
    if (desc->comp[c].plane == p) step = desc->comp[c].step;
  const bool chroma = p == 1 || p == 2;
  const int px = chroma ? x >> desc->log2_chroma_w : x;
  const int py = chroma ? y >> desc->log2_chroma_h : y;
  return frame->data[p] + ptrdiff_t(py) * frame->linesize[p] + ptrdiff_t(px) * step;
}

// Black over the rectangle of the frame at (x, y); both even, as the bars are in 4:2:0.
void fillBlack(AVFrame* frame, int x, int y, int width, int height) {
  // Bars of no size are normal: a picture as high as the frame has none above or below.
  if (width <= 0 || height <= 0) return;
  uint8_t* planes[4] = {};
  ptrdiff_t strides[4] = {};
  for (int p = 0; p < 4 && frame->data[p]; ++p) {
    planes[p] = planeAt(frame, p, x, y);
    strides[p] = frame->linesize[p];
  }
  av_image_fill_black(planes, strides, AVPixelFormat(frame->format), frame->color_range, width, height);
}

// Everything of the frame around the picture, and nothing of the picture.
void fillBars(const Job& job, AVFrame* frame) {
  // With a 1440 x 1080 picture in 1920 x 1080, the first two calls have height 0 and the others
  // blacken columns 0 to 239 and 1680 to 1919.
  const int w = frame->width, h = frame->height;
  fillBlack(frame, 0, 0, w, job.padY);
  fillBlack(frame, 0, job.padY + job.innerH, w, h - job.padY - job.innerH);
  fillBlack(frame, 0, job.padY, job.padX, job.innerH);
  fillBlack(frame, job.padX + job.innerW, job.padY, w - job.padX - job.innerW, job.innerH);
}

// Turns clockwise by copying, for each target pixel, the source pixel that ends up there. For 90
// the bottom left corner of the source becomes the top left; a value other than 90 and 180 is
// handled as 270. It assumes one byte per sample, three equal planes, and a target already sized
// for the turned picture.
void turnPlanes(const AVFrame* from, AVFrame* to, int degrees) {
  const int w = from->width, h = from->height;
  for (int p = 0; p < 3; ++p) {
    const uint8_t* src = from->data[p];
    const int sl = from->linesize[p];
    for (int r = 0; r < to->height; ++r) {
      uint8_t* row = to->data[p] + ptrdiff_t(r) * to->linesize[p];
      for (int c = 0; c < to->width; ++c) {
        int sr, sc;
        if (degrees == 90) {
          sr = h - 1 - c;
          sc = r;
        } else if (degrees == 180) {
          sr = h - 1 - r;
          sc = w - 1 - c;
        } else {
          sr = c;
          sc = w - 1 - r;
        }
        row[c] = src[ptrdiff_t(sr) * sl + sc];
      }
    }
  }
}

// Writes the scaled picture at (x, y) of a larger frame by offsetting the plane pointers while
// keeping the frame's line sizes. The size written is the one the scaler was set up with, and
// height must match it.
int scaleInto(SwsContext* scaler, const AVFrame* from, AVFrame* to, int x, int y, int height) {
  uint8_t* planes[4] = {};
  int strides[4] = {};
  for (int p = 0; p < 4 && to->data[p]; ++p) {
    planes[p] = planeAt(to, p, x, y);
    strides[p] = to->linesize[p];
  }
  const int rows = sws_scale(scaler, from->data, from->linesize, 0, from->height, planes, strides);
  return rows == height ? 0 : AVERROR(EINVAL);
}

int videoFrame(Job& job, AVFrame* frame, Transcoder::Progress& progress) {
  // Time of the frame from the container's start; a frame that lands on a slot already taken is
  // dropped, which is how a faster source meets the rate cap.
  int64_t pts;
  const int64_t at = frame->best_effort_timestamp;
  if (job.still || at == AV_NOPTS_VALUE) {
    // Without a usable time the frame takes the next slot; for a still that is slot 0.
    pts = job.lastVideoPts + 1;
  } else {
    const int64_t us = av_rescale_q(at, job.videoIn->time_base, AVRational{1, 1000000}) - job.startUs;
    pts = av_rescale_q(std::max<int64_t>(0, us), AVRational{1, 1000000}, job.videoEnc->time_base);
  }
  // With 60 frames a second capped to 30, frames at 0, 16667, 33333 and 50000 µs round to slots 0,
  // 1, 1 and 2, so the third is dropped. Encoders also need timestamps that rise.
  if (pts <= job.lastVideoPts) return 0;
  if (job.still && job.lastVideoPts >= 0) return 0;
  job.lastVideoPts = pts;

  AVFrame* pic = job.picture;
  if (!job.rotation && !job.padded && frame->width == pic->width && frame->height == pic->height &&
      frame->format == pic->format &&
      (frame->color_range == AVCOL_RANGE_JPEG) == (pic->color_range == AVCOL_RANGE_JPEG)) {
    // Already the encoder's picture: no copy.
    frame->pts = pts;
    frame->pict_type = AV_PICTURE_TYPE_NONE; // the source's keyframes are not the output's
    frame->sample_aspect_ratio = AVRational{1, 1};
    return encode(job, job.videoEnc, job.videoOut, frame, progress);
  }
  // The encoder may still hold a reference to the picture sent last. This gives the frame a fresh
  // buffer in that case, so drawing the new picture does not alter the queued one.
  int e = av_frame_make_writable(pic);
  if (e < 0) return e;
  const AVPixelFormat fromFormat = AVPixelFormat(frame->format);
  if (!job.rotation) {
    // Reuses the scaler while size and format stay the same and rebuilds it when the source
    // changes them midway.
    job.scaler = sws_getCachedContext(job.scaler, frame->width, frame->height, fromFormat, job.innerW, job.innerH,
                                      AVPixelFormat(pic->format), SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!job.scaler) return AVERROR(EINVAL);
    if ((e = scaleInto(job.scaler, frame, pic, job.padX, job.padY, job.innerH)) < 0) return e;
  } else {
    AVFrame* from = job.turnedFrom;
    job.scaler = sws_getCachedContext(job.scaler, frame->width, frame->height, fromFormat, from->width, from->height,
                                      AV_PIX_FMT_YUV444P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    // The turned picture already has its final size, so this pass only changes the pixel format
    // and places it in the frame.
    job.finisher = sws_getCachedContext(job.finisher, job.innerW, job.innerH, AV_PIX_FMT_YUV444P, job.innerW,
                                        job.innerH, AVPixelFormat(pic->format), SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!job.scaler || !job.finisher) return AVERROR(EINVAL);
    if ((e = scaleInto(job.scaler, frame, from, 0, 0, from->height)) < 0) return e;
    turnPlanes(from, job.turned, job.rotation);
    if ((e = scaleInto(job.finisher, job.turned, pic, job.padX, job.padY, job.innerH)) < 0) return e;
  }
  // The bars go in after the picture, so nothing the scaler wrote beside it shows.
  if (job.padded) fillBars(job, pic);
  pic->pts = pts;
  return encode(job, job.videoEnc, job.videoOut, pic, progress);
}

// Sends whole encoder frames from the queue; with flush, also the last short one.
int drainFifo(Job& job, bool flush, Transcoder::Progress& progress) {
  AVCodecContext* enc = job.audioEnc;
  // PCM encoders report 0 because they take any length, so 1024 is used. With 2500 samples queued,
  // two frames of 1024 go out and 452 wait; a flush sends those as a short frame.
  const int frameSize = enc->frame_size > 0 ? enc->frame_size : 1024;
  while (av_audio_fifo_size(job.fifo) >= frameSize || (flush && av_audio_fifo_size(job.fifo) > 0)) {
    const int count = std::min(frameSize, av_audio_fifo_size(job.fifo));
    // The buffer is dropped and allocated anew for each frame, since the encoder may still refer
    // to the previous one.
    av_frame_unref(job.sound);
    job.sound->nb_samples = count;
    job.sound->format = enc->sample_fmt;
    job.sound->sample_rate = enc->sample_rate;
    int e = av_channel_layout_copy(&job.sound->ch_layout, &enc->ch_layout);
    if (e < 0 || (e = av_frame_get_buffer(job.sound, 0)) < 0) return e;
    if (av_audio_fifo_read(job.fifo, reinterpret_cast<void**>(job.sound->data), count) != count) return AVERROR(EIO);
    job.sound->pts = job.audioSamples;
    job.audioSamples += count;
    if ((e = encode(job, enc, job.audioOut, job.sound, progress)) < 0) return e;
  }
  return 0;
}

// Resamples one decoded frame into the queue. A null frame ends the sound: it fetches what the
// resampler held back and then empties the queue completely.
int audioFrame(Job& job, AVFrame* frame, Transcoder::Progress& progress) {
  AVCodecContext* enc = job.audioEnc;
  // An upper bound that includes samples still inside the resampler. If there is nothing to fetch
  // at the end, the queue must still be flushed or its last samples would be lost.
  const int room = swr_get_out_samples(job.resampler, frame ? frame->nb_samples : 0);
  if (room <= 0) return frame ? 0 : drainFifo(job, true, progress);
  uint8_t** planes = nullptr;
  int e = av_samples_alloc_array_and_samples(&planes, nullptr, enc->ch_layout.nb_channels, room, enc->sample_fmt, 0);
  if (e < 0) return e;
  const int got =
      swr_convert(job.resampler, planes, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                  frame ? frame->nb_samples : 0);
  if (got > 0 && av_audio_fifo_write(job.fifo, reinterpret_cast<void**>(planes), got) < got)
    e = AVERROR(ENOMEM);
  else if (got < 0)
    e = got;
  // Two allocations: the samples all hang on the first plane pointer, and the pointer array is
  // separate.
  av_freep(&planes[0]);
  av_freep(&planes);
  if (e < 0) return e;
  return drainFifo(job, frame == nullptr, progress);
}

// Returns 0 to go on, a negative error, or Cancelled, so callers compare with 0 and not only for
// negative values. A null packet drains the decoder.
int decodeAndEncode(Job& job, AVCodecContext* dec, const AVPacket* packet, Transcoder::Progress& progress) {
  int e = avcodec_send_packet(dec, packet);
  // A packet the decoder rejects as damaged is skipped, so one bad spot does not end the
  // conversion.
  if (e < 0 && e != AVERROR_EOF) return e == AVERROR_INVALIDDATA ? 0 : e;
  for (;;) {
    e = avcodec_receive_frame(dec, job.decoded);
    if (e == AVERROR(EAGAIN) || e == AVERROR_EOF) return 0;
    if (e < 0) return e;
    e = dec == job.videoDec ? videoFrame(job, job.decoded, progress) : audioFrame(job, job.decoded, progress);
    av_frame_unref(job.decoded);
    if (e < 0) return e;
    if (progress.cancel.load(std::memory_order_relaxed)) return Transcoder::Cancelled;
  }
}

int convert(Job& job, const QByteArray& source, const ExporterSettings& settings, Transcoder::Progress& progress) {
  // The reader gets the address of the cancel flag, so opening can fail because of a cancel; that
  // case is told apart from an unreadable file.
  if (!job.input.Open(source, &progress.cancel))
    return progress.cancel.load() ? Transcoder::Cancelled : AVERROR_INVALIDDATA;
  AVFormatContext* in = job.input.Format();
  job.still = job.input.IsStill();
  for (unsigned i = 0; i < in->nb_streams; ++i) {
    AVStream* s = in->streams[i];
    const AVMediaType type = s->codecpar->codec_type;
    // The first suitable stream of each kind is taken and the others are discarded. Cover art is
    // passed over because it would otherwise be taken for the video.
    if (type == AVMEDIA_TYPE_VIDEO && !job.videoIn && settings.HasVideo() &&
        !MediaFile::ReadingContainer::IsCoverArt(s) && s->codecpar->width > 0 && s->codecpar->height > 0)
      job.videoIn = s;
    else if (type == AVMEDIA_TYPE_AUDIO && !job.audioIn && settings.HasAudio() && !job.still)
      job.audioIn = s;
    else
      s->discard = AVDISCARD_ALL;
  }
  if (!job.videoIn && !job.audioIn) return AVERROR_STREAM_NOT_FOUND;
  progress.sizeBytes = job.input.Size();
  if (!job.still && in->duration != AV_NOPTS_VALUE && in->duration > 0)
    progress.durationUs = av_rescale_q(in->duration, AV_TIME_BASE_Q, AVRational{1, 1000000});
  job.startUs =
      in->start_time != AV_NOPTS_VALUE ? av_rescale_q(in->start_time, AV_TIME_BASE_Q, AVRational{1, 1000000}) : 0;

  int e;
  // Decoders come before encoders because setUpAudio reads the decoder's format.
  if (job.videoIn && (e = openDecoder(job.videoIn, &job.videoDec, true)) < 0) return e;
  if (job.audioIn && (e = openDecoder(job.audioIn, &job.audioDec, false)) < 0) return e;

  e = avformat_alloc_output_context2(&job.out, nullptr, settings.container == "mp4" ? "mp4" : "mov", nullptr);
  if (e < 0) return e;
  constexpr int kBufferSize = 256 * 1024;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
  if (!buffer) return AVERROR(ENOMEM);
  job.outIo = avio_alloc_context(buffer, kBufferSize, 1, &job.output, nullptr, writeOut, seekOut);
  if (!job.outIo) {
    // The I/O context owns the buffer only once it exists; until then it has to be freed here.
    av_free(buffer);
    return AVERROR(ENOMEM);
  }
  job.out->pb = job.outIo;
  job.out->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (job.videoIn && (e = setUpVideo(job, settings)) < 0) return e;
  if (job.audioIn && (e = setUpAudio(job, settings)) < 0) return e;
  job.packet = av_packet_alloc();
  job.decoded = av_frame_alloc();
  if (!job.packet || !job.decoded) return AVERROR(ENOMEM);
  // Needs every output stream in place, so both encoders are set up first.
  if ((e = avformat_write_header(job.out, nullptr)) < 0) return e;

  AVPacket* read = av_packet_alloc();
  if (!read) return AVERROR(ENOMEM);
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> holder(read, [](AVPacket* p) { av_packet_free(&p); });
  for (;;) {
    if (progress.cancel.load(std::memory_order_relaxed)) return Transcoder::Cancelled;
    e = av_read_frame(in, read);
    progress.bytesRead.store(job.input.BytesRead(), std::memory_order_relaxed);
    if (e == AVERROR_EOF) break;
    if (e < 0) return progress.cancel.load() ? Transcoder::Cancelled : e;
    AVCodecContext* dec = nullptr;
    if (job.videoIn && read->stream_index == job.videoIn->index) dec = job.videoDec;
    if (job.audioIn && read->stream_index == job.audioIn->index) dec = job.audioDec;
    if (dec) e = decodeAndEncode(job, dec, read, progress);
    // For a packet of another stream e is still 0 from the read, so the loop goes on.
    av_packet_unref(read);
    if (e != 0) return e;
    // One picture is enough for a still, so the rest of the input is not read.
    if (job.still && job.lastVideoPts >= 0) break;
  }
  if (progress.cancel.load()) return Transcoder::Cancelled;
  // The order follows the data: decoders give up their last frames, the resampler and queue
  // theirs, and only then are the encoders ended. An encoder ended earlier would refuse the late
  // frames.
  if (job.videoDec && (e = decodeAndEncode(job, job.videoDec, nullptr, progress)) != 0) return e;
  if (job.audioDec && (e = decodeAndEncode(job, job.audioDec, nullptr, progress)) != 0) return e;
  if (job.audioEnc && (e = audioFrame(job, nullptr, progress)) < 0) return e;
  if (job.videoEnc && (e = encode(job, job.videoEnc, job.videoOut, nullptr, progress)) < 0) return e;
  if (job.audioEnc && (e = encode(job, job.audioEnc, job.audioOut, nullptr, progress)) < 0) return e;
  if (job.videoEnc && job.lastVideoPts < 0) return AVERROR_INVALIDDATA; // not one picture decoded
  // Completes the index without which the file cannot be played. Cancelled and failed conversions
  // return before this point.
  if ((e = av_write_trailer(job.out)) < 0) return e;
  avio_flush(job.out->pb);
  if (job.out->pb->error < 0) return job.out->pb->error;
  // Synced here, on the worker, so that naming the file afterwards does not hold up the event thread.
  if (::fsync(job.output.fd) != 0 && errno != EINVAL && errno != EROFS) return AVERROR(errno);
  return 0;
}

} // namespace

namespace Transcoder {

// Blocks until the conversion ends. progress must outlive the call, as the reader inside the Job
// was given the address of its cancel flag.
int Run(const QByteArray& source, int outFd, const ExporterSettings& settings, Progress& progress) {
  auto job = std::make_unique<Job>();
  job->output.fd = outFd;
  const int result = convert(*job, source, settings, progress);
  // The caller may go on now: freeing the encoders waits for their threads, and writes nothing.
  progress.result.store(result, std::memory_order_relaxed);
  // The release order makes the result stored just before visible to a thread that sees this flag
  // with an acquire load.
  progress.resultReady.store(true, std::memory_order_release);
  job.reset();
  return result;
}

bool EncoderAvailable(const char* name) { return findEncoder(name) != nullptr; }

void HideEncoderForTesting(const QString& name) {
  QMutexLocker lock(&hiddenLock);
  hiddenEncoders().insert(name);
}

void ShowHiddenEncodersForTesting() {
  QMutexLocker lock(&hiddenLock);
  hiddenEncoders().clear();
}

} // namespace Transcoder
