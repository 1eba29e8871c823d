#include "platform/media/MediaFile.h"

#include "platform/media/FirstBytes.h"
#include "platform/media/FrameColours.h"
#include "platform/media/MediaReading.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QTransform>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kOpenDeadlineMs = 3000;
// Beyond this a picture is refused before decoding: a few bytes can declare gigabytes of pixels, and
// one decode cannot be stopped by the deadlines, which are checked only between reads.
constexpr int64_t kMaxPixels = 64 * 1024 * 1024;
constexpr int kPosterDeadlineMs = 4000;
constexpr int kFirstProbeBytes = 4096;
constexpr int kSecondProbeBytes = 64 * 1024;
constexpr int kMaxProbeBytes = 1 << 20;

void quietLibraries() {
  static std::once_flag once;
  // Damaged files are expected; their complaints would only fill the terminal.
  std::call_once(once, [] {
#ifndef KAVINDO_FFMPEG_LOG
    av_log_set_level(AV_LOG_FATAL);
#endif
  });
}

// Formats that are not pictures or sound (text, subtitles, ANSI art, metadata), or that open other
// files or URLs named inside the file (playlists, manifests, scripts, image sequences).
bool refusedFormat(const char* name) {
  static const QSet<QByteArray> refused = {// playlists and anything that reads other files
                                           "hls", "applehttp", "concat", "dash", "imf", "image2", "sdp", "rtsp", "rtp",
                                           "avisynth", "vapoursynth", "ffmetadata", "webm_dash_manifest", "mpegtsraw",
                                           // ANSI and text art
                                           "tty", "bin", "xbin", "adf", "idf",
                                           // subtitles and captions
                                           "ass", "srt", "webvtt", "microdvd", "mpl2", "mpsub", "jacosub", "pjs",
                                           "realtext", "sami", "stl", "subviewer", "subviewer1", "vplayer", "aqtitle",
                                           "lrc", "scc", "sup", "vobsub", "tedcaptions", "dvbsub", "dvbtxt", "pgssub",
                                           "libaribb24", "data",
                                           // drawings: pictures, not movies
                                           "svg_pipe"};
  if (!name) return true;
  // A demuxer may answer to several comma-separated names.
  for (const QByteArray& part : QByteArray(name).split(',')) {
    if (refused.contains(part)) return true;
  }
  return false;
}

bool isStillFormat(const char* name) { return name && QByteArray(name).endsWith("_pipe"); }

// Opens only regular files, without blocking on a FIFO that might have replaced one.
int openRegular(const QByteArray& native, int64_t* size) {
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  *size = st.st_size;
  return fd;
}

ssize_t readAt(int fd, uint8_t* buffer, size_t count, off_t offset) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, buffer + done, count - done, offset + off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += size_t(n);
  }
  return ssize_t(done);
}

// FFmpeg's probe on the first bytes: the best format, or nullptr.
// The last part of a path, as bytes.
QByteArray fileNameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

const AVInputFormat* probeFormat(int fd, int64_t fileSize, const QByteArray& path) {
  if (fileSize <= 0) return nullptr;
  // Only the name's extension is a hint; the folder never reaches the probe.
  const QByteArray name = fileNameOf(path);
  QByteArray buffer;
  int wanted = kFirstProbeBytes;
  for (;;) {
    const int want = int(std::min<int64_t>(wanted, fileSize));
    buffer.resize(want + AVPROBE_PADDING_SIZE);
    const ssize_t got = readAt(fd, reinterpret_cast<uint8_t*>(buffer.data()), size_t(want), 0);
    if (got <= 0) return nullptr;
    memset(buffer.data() + got, 0, AVPROBE_PADDING_SIZE);
    AVProbeData pd{};
    pd.filename = name.constData();
    pd.buf = reinterpret_cast<unsigned char*>(buffer.data());
    pd.buf_size = int(got);
    int score = 0;
    const AVInputFormat* format = av_probe_input_format3(&pd, 1, &score);
    if (format && strcmp(format->name, "image2") == 0) {
      // The name alone chose the image-sequence reader; the content decides which picture it is.
      pd.filename = "";
      format = av_probe_input_format3(&pd, 1, &score);
    }
    const bool wholeFile = got >= fileSize;
    // As FFmpeg itself does, a weak guess on part of a file is no answer yet; a score of 1 is the
    // name's extension alone.
    if (format && (score > AVPROBE_SCORE_RETRY || (wholeFile && score > 1))) return format;
    if (wholeFile || wanted >= kMaxProbeBytes) return nullptr;
    const bool id3 = got >= 10 && memcmp(buffer.constData(), "ID3", 3) == 0;
    if (id3) {
      // A large tag (cover art) in front of MP3 audio: read past it.
      const auto* b = reinterpret_cast<const uint8_t*>(buffer.constData());
      const int tagLength = ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f)) + 10;
      wanted = std::min(kMaxProbeBytes, std::max(wanted * 2, tagLength + kFirstProbeBytes));
    } else if (wanted < kSecondProbeBytes) {
      wanted = kSecondProbeBytes;
    } else {
      return nullptr;
    }
  }
}

struct Source {
  int fd = -1;
  int64_t size = 0;
  QElapsedTimer clock;
  int deadlineMs = kOpenDeadlineMs;
  const std::atomic<bool>* stop = nullptr; // a long read's cancel request
  std::atomic<int64_t> position{0};
  bool expired() const { return clock.hasExpired(deadlineMs) || (stop && stop->load(std::memory_order_relaxed)); }
};

int readPacket(void* opaque, uint8_t* buffer, int size) {
  auto* source = static_cast<Source*>(opaque);
  if (source->expired()) return AVERROR_EXIT;
  for (;;) {
    const ssize_t n = ::read(source->fd, buffer, size_t(size));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return AVERROR(errno);
    if (n == 0) return AVERROR_EOF;
    source->position.fetch_add(n, std::memory_order_relaxed);
    return int(n);
  }
}

int64_t seekTo(void* opaque, int64_t offset, int whence) {
  auto* source = static_cast<Source*>(opaque);
  if (whence & AVSEEK_SIZE) return source->size;
  whence &= ~AVSEEK_FORCE;
  const off_t at = ::lseek(source->fd, off_t(offset), whence);
  if (at >= 0) source->position.store(at, std::memory_order_relaxed);
  return at < 0 ? AVERROR(errno) : int64_t(at);
}

int interrupted(void* opaque) { return static_cast<Source*>(opaque)->expired() ? 1 : 0; }

// Nothing inside a file may make us open another file or URL.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// One container opened from a local regular file through our own I/O, with a deadline.
class Container {
public:
  Container() = default;
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;
  ~Container() {
    avformat_close_input(&format_);
    if (io_) {
      av_freep(&io_->buffer);
      avio_context_free(&io_);
    }
    if (source_.fd >= 0) ::close(source_.fd);
  }

  bool Open(const QByteArray& path, int deadlineMs) {
    quietLibraries();
    source_.clock.start();
    source_.deadlineMs = deadlineMs;
    source_.fd = openRegular(path, &source_.size);
    if (source_.fd < 0) return false;
    const AVInputFormat* input = probeFormat(source_.fd, source_.size, path);
    if (!input || refusedFormat(input->name)) return false;
    formatName_ = input->name;
    if (::lseek(source_.fd, 0, SEEK_SET) != 0) return false;

    constexpr int kBufferSize = 64 * 1024;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    if (!buffer) return false;
    io_ = avio_alloc_context(buffer, kBufferSize, 0, &source_, readPacket, nullptr, seekTo);
    if (!io_) {
      av_free(buffer);
      return false;
    }
    format_ = avformat_alloc_context();
    if (!format_) return false;
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    format_->interrupt_callback.callback = interrupted;
    format_->interrupt_callback.opaque = &source_;
    format_->io_open = refuseNestedOpen;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "enable_drefs", "0", 0);
    av_dict_set(&options, "use_absolute_path", "0", 0);
    const QByteArray url = "file:" + fileNameOf(path);
    const int opened = avformat_open_input(&format_, url.constData(), input, &options);
    av_dict_free(&options);
    if (opened < 0) {
      format_ = nullptr; // freed by avformat_open_input
      return false;
    }
    return true;
  }

  // Reads stream info only when the headers left a codec parameter open, since it decodes.
  bool CompleteStreamInfo() {
    bool complete = true;
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
      const AVCodecParameters* p = format_->streams[i]->codecpar;
      if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
        if (p->codec_id == AV_CODEC_ID_NONE || p->width <= 0 || p->height <= 0) complete = false;
      } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
        if (p->codec_id == AV_CODEC_ID_NONE || p->sample_rate <= 0 || p->ch_layout.nb_channels <= 0) complete = false;
      } else if (p->codec_type == AVMEDIA_TYPE_UNKNOWN) {
        complete = false;
      }
    }
    if (format_->nb_streams == 0) complete = false;
    if (complete) return true;
    std::vector<AVDictionary*> options(format_->nb_streams, nullptr);
    for (AVDictionary*& o : options)
      av_dict_set_int(&o, "max_pixels", kMaxPixels, 0);
    const int found = avformat_find_stream_info(format_, options.empty() ? nullptr : options.data());
    for (AVDictionary*& o : options)
      av_dict_free(&o);
    return found >= 0 && !source_.expired();
  }

  AVFormatContext* Format() const { return format_; }
  const QByteArray& FormatName() const { return formatName_; }
  bool Expired() const { return source_.expired(); }
  Source& Input() { return source_; }

private:
  Source source_;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  QByteArray formatName_;
};

bool isCoverArt(const AVStream* stream) { return stream->disposition & AV_DISPOSITION_ATTACHED_PIC; }

// Degrees the picture is turned for display, from the stream's display matrix.
int rotationOf(const AVStream* stream) {
  size_t size = 0;
  const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (!matrix || size < 9 * sizeof(int32_t)) return 0;
  const double angle = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  if (std::isnan(angle)) return 0;
  int degrees = int(std::lround(-angle)) % 360;
  if (degrees < 0) degrees += 360;
  return (degrees + 45) / 90 * 90 % 360;
}

QString fourCharacters(uint32_t tag) {
  QString text;
  for (int i = 0; i < 4; ++i) {
    const char c = char((tag >> (8 * i)) & 0xff);
    if (c < 0x20 || c > 0x7e) return QString();
    text += QChar::fromLatin1(c);
  }
  return text;
}

QString mediaTypeOf(const AVCodecParameters* p) {
  switch (p->codec_type) {
  case AVMEDIA_TYPE_VIDEO: return QStringLiteral("vide");
  case AVMEDIA_TYPE_AUDIO: return QStringLiteral("soun");
  case AVMEDIA_TYPE_SUBTITLE: return QStringLiteral("sbtl");
  case AVMEDIA_TYPE_DATA:
    return p->codec_tag == MKTAG('t', 'm', 'c', 'd') ? QStringLiteral("tmcd") : QStringLiteral("meta");
  default: return QStringLiteral("data");
  }
}

QString codecTypeOf(const AVCodecParameters* p) {
  // Some containers keep small numeric codes (WAVE format tags) rather than four characters.
  const QString own = fourCharacters(p->codec_tag);
  if (!own.isEmpty()) return own;
  if (p->codec_type == AVMEDIA_TYPE_VIDEO || p->codec_type == AVMEDIA_TYPE_AUDIO)
    return MediaFile::CodeForCodec(int(p->codec_id), p->codec_type == AVMEDIA_TYPE_VIDEO);
  return QString();
}

// Display width for a stored width and sample aspect ratio.
int displayWidth(int width, AVRational sar) {
  if (sar.num <= 0 || sar.den <= 0) return width;
  return std::max(1, int(std::lround(double(width) * sar.num / sar.den)));
}

} // namespace

namespace MediaFile {

bool LooksLikeMovie(const QString& path) { return LooksLikeMovie(QFile::encodeName(path)); }

bool LooksLikeMovie(const QByteArray& path) {
  int64_t size = 0;
  const int fd = openRegular(path, &size);
  if (fd < 0) return false;
  // Most files of a folder are told by their signature or as text, far faster than the probe.
  uint8_t head[kFirstProbeBytes];
  const ssize_t got = size > 0 ? readAt(fd, head, sizeof head, 0) : 0;
  if (got <= 0) {
    ::close(fd);
    return false;
  }
  const FirstBytesKind kind = ClassifyFirstBytes(head, size_t(got));
  if (kind != FirstBytesKind::Unsure) {
    ::close(fd);
    return kind == FirstBytesKind::Media;
  }
  quietLibraries();
  const AVInputFormat* format = probeFormat(fd, size, path);
  ::close(fd);
  return format && !refusedFormat(format->name);
}

bool ProbeLooksLikeMovie(const QString& path) { return ProbeLooksLikeMovie(QFile::encodeName(path)); }

bool ProbeLooksLikeMovie(const QByteArray& path) {
  quietLibraries();
  int64_t size = 0;
  const int fd = openRegular(path, &size);
  if (fd < 0) return false;
  const AVInputFormat* format = probeFormat(fd, size, path);
  ::close(fd);
  return format && !refusedFormat(format->name);
}

bool ReadFacts(const QString& path, MovieFacts& facts) { return ReadFacts(QFile::encodeName(path), facts); }

bool ReadFacts(const QByteArray& path, MovieFacts& facts) {
  facts = MovieFacts();
  Container container;
  if (!container.Open(path, kOpenDeadlineMs) || !container.CompleteStreamInfo()) return false;
  const AVFormatContext* format = container.Format();
  const AVStream* video = nullptr;
  double longest = 0;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* stream = format->streams[i];
    const AVCodecParameters* p = stream->codecpar;
    if (isCoverArt(stream)) continue;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO && !video && p->width > 0 && p->height > 0) video = stream;
    if (p->codec_type == AVMEDIA_TYPE_AUDIO) facts.hasAudio = true;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
      longest = std::max(longest, double(stream->duration) * av_q2d(stream->time_base));
    facts.tracks.push_back({mediaTypeOf(p), codecTypeOf(p)});
  }
  if (video) {
    facts.hasVideo = true;
    const AVRational sar =
        av_guess_sample_aspect_ratio(const_cast<AVFormatContext*>(format), const_cast<AVStream*>(video), nullptr);
    int width = displayWidth(video->codecpar->width, sar);
    int height = video->codecpar->height;
    if (rotationOf(video) % 180 == 90) std::swap(width, height);
    facts.width = width;
    facts.height = height;
    const AVRational rate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) facts.frameRate = av_q2d(rate);
  }
  if (!facts.hasVideo && !facts.hasAudio) return false;
  facts.stillPicture = facts.hasVideo && !facts.hasAudio && isStillFormat(container.FormatName().constData());
  if (!facts.stillPicture) {
    double seconds =
        format->duration != AV_NOPTS_VALUE && format->duration > 0 ? double(format->duration) / AV_TIME_BASE : longest;
    facts.duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  } else {
    facts.frameRate = 0;
  }
  return true;
}

QImage DecodePoster(const QString& path, int maxWidth, int maxHeight) {
  return DecodePoster(QFile::encodeName(path), maxWidth, maxHeight);
}

QImage DecodePoster(const QByteArray& path, int maxWidth, int maxHeight) {
  Container container;
  if (!container.Open(path, kPosterDeadlineMs)) return QImage();
  // Some containers (FLV) declare their streams only once packets are read, as the facts found them.
  container.CompleteStreamInfo();
  AVFormatContext* format = container.Format();
  AVStream* video = nullptr;
  const AVCodec* codec = nullptr;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    AVStream* stream = format->streams[i];
    if (!video && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !isCoverArt(stream)) {
      codec = avcodec_find_decoder(stream->codecpar->codec_id);
      if (codec) {
        video = stream;
        continue;
      }
    }
    stream->discard = AVDISCARD_ALL;
  }
  if (!video) return QImage();

  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  QImage result;
  auto cleanup = [&] {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
  };
  if (!decoder || !packet || !frame || avcodec_parameters_to_context(decoder, video->codecpar) < 0) {
    cleanup();
    return QImage();
  }
  if (int64_t(decoder->width) * decoder->height > kMaxPixels) {
    cleanup();
    return QImage();
  }
  decoder->max_pixels = kMaxPixels;
  // One frame decodes fastest on one thread; the pool gives the parallelism.
  decoder->thread_count = 1;
  // The picture is scaled down to a poster, where the deblocking and the exactness the fast paths
  // give up cannot be seen.
  decoder->skip_loop_filter = AVDISCARD_ALL;
  decoder->flags2 |= AV_CODEC_FLAG2_FAST;
  if (avcodec_open2(decoder, codec, nullptr) < 0) {
    cleanup();
    return QImage();
  }

  // The first keyframe, then a drain so the decoder gives it up without waiting for more.
  bool got = false;
  bool sentKey = false;
  int skipped = 0;
  constexpr int kMaxSkipped = 250; // streams without keyframe flags decode from their first packet
  while (!got && !container.Expired()) {
    const int read = av_read_frame(format, packet);
    if (read < 0) break;
    if (packet->stream_index != video->index) {
      av_packet_unref(packet);
      continue;
    }
    const bool key = packet->flags & AV_PKT_FLAG_KEY;
    if (!sentKey && !key && skipped < kMaxSkipped) {
      ++skipped;
      av_packet_unref(packet);
      continue;
    }
    const int sent = avcodec_send_packet(decoder, packet);
    av_packet_unref(packet);
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
      if (sent == AVERROR_INVALIDDATA) continue;
      break;
    }
    sentKey = true;
    const int received = avcodec_receive_frame(decoder, frame);
    if (received == 0)
      got = true;
    else if (received != AVERROR(EAGAIN))
      break;
    else if (key) {
      avcodec_send_packet(decoder, nullptr);
      got = avcodec_receive_frame(decoder, frame) == 0;
      if (!got) break;
    }
  }
  if (!got && sentKey && !container.Expired()) {
    avcodec_send_packet(decoder, nullptr);
    got = avcodec_receive_frame(decoder, frame) == 0;
  }

  if (got && frame->width > 0 && frame->height > 0 && frame->format >= 0) {
    const AVRational sar =
        frame->sample_aspect_ratio.num > 0 ? frame->sample_aspect_ratio : video->codecpar->sample_aspect_ratio;
    const int rotation = rotationOf(video);
    const bool turned = rotation % 180 == 90;
    const double shownWidth = displayWidth(frame->width, sar);
    const double shownHeight = frame->height;
    // Fit the picture as it is shown (turned or not) into the box.
    const double boxW = turned ? maxHeight : maxWidth;
    const double boxH = turned ? maxWidth : maxHeight;
    const double scale = std::min({1.0, boxW / shownWidth, boxH / shownHeight});
    const int outW = std::max(1, int(std::lround(shownWidth * scale)));
    const int outH = std::max(1, int(std::lround(shownHeight * scale)));
    const auto* desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    const bool alpha = desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA);
    QImage image(outW, outH, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    SwsContext* scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), outW, outH,
                                        AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    FrameColours::SetUpScaler(scaler, frame);
    // The scaler writes whole blocks of pixels, past the end of a row a few pixels wide: it gets a
    // frame with FFmpeg's own alignment and padding, and the picture is copied out of it.
    AVFrame* scaled = av_frame_alloc();
    if (scaled) {
      scaled->format = AV_PIX_FMT_RGB32;
      scaled->width = outW;
      scaled->height = outH;
    }
    if (scaler && scaled && !image.isNull() && av_frame_get_buffer(scaled, 0) == 0) {
      const int rows =
          sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, scaled->data, scaled->linesize);
      if (rows == outH) {
        av_image_copy_plane(image.bits(), int(image.bytesPerLine()), scaled->data[0], scaled->linesize[0], outW * 4,
                            outH);
        FrameColours::ToShownPrimaries(frame, image);
        result = rotation ? image.transformed(QTransform().rotate(rotation)) : image;
      }
    }
    av_frame_free(&scaled);
    sws_freeContext(scaler);
  }
  cleanup();
  return result;
}

QStringList CodesForCodec(int codecId, bool video) {
  const AVCodecID id = AVCodecID(codecId);
  QStringList codes;
  const AVCodecTag* const mov = video ? avformat_get_mov_video_tags() : avformat_get_mov_audio_tags();
  const AVCodecTag* const riff = video ? avformat_get_riff_video_tags() : avformat_get_riff_audio_tags();
  for (const AVCodecTag* table : {mov, riff}) {
    const AVCodecTag* const one[] = {table, nullptr};
    unsigned tag = 0;
    if (av_codec_get_tag2(one, id, &tag)) {
      const QString code = fourCharacters(tag);
      if (!code.isEmpty() && !codes.contains(code)) codes.append(code);
    }
  }
  if (codes.isEmpty()) {
    // No table names it (Vorbis, Theora, FLV video): a code from the codec's own name.
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
    if (!descriptor || !descriptor->name) return codes;
    QString made;
    for (const char* c = descriptor->name; *c && made.size() < 4; ++c)
      if ((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9')) made += QChar::fromLatin1(*c);
    if (made.isEmpty()) return codes;
    codes.append(made.leftJustified(4, ' '));
  }
  return codes;
}

QString CodeForCodec(int codecId, bool video) {
  const QStringList codes = CodesForCodec(codecId, video);
  return codes.isEmpty() ? QString() : codes.front();
}

} // namespace MediaFile

namespace MediaFile {
QThreadPool& Workers() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    // Workers must be idle before the application (and the event thread's objects) goes away.
    qAddPostRoutine([] {
      MediaFile::Workers().clear();
      MediaFile::Workers().waitForDone();
    });
    return p;
  }();
  return *pool;
}

struct ReadingContainer::Impl {
  Container container;
};

ReadingContainer::ReadingContainer() : impl_(std::make_unique<Impl>()) {}
ReadingContainer::~ReadingContainer() = default;

bool ReadingContainer::Open(const QByteArray& path, const std::atomic<bool>* stop) {
  Source& input = impl_->container.Input();
  input.stop = stop;
  if (!impl_->container.Open(path, kOpenDeadlineMs) || !impl_->container.CompleteStreamInfo()) return false;
  // A conversion reads for as long as it takes; only the open is timed.
  input.deadlineMs = -1;
  return true;
}

AVFormatContext* ReadingContainer::Format() const { return impl_->container.Format(); }
int64_t ReadingContainer::Size() const { return impl_->container.Input().size; }
int64_t ReadingContainer::BytesRead() const {
  return impl_->container.Input().position.load(std::memory_order_relaxed);
}
bool ReadingContainer::IsStill() const { return isStillFormat(impl_->container.FormatName().constData()); }
bool ReadingContainer::IsCoverArt(const AVStream* stream) { return isCoverArt(stream); }
int ReadingContainer::Rotation(const AVStream* stream) { return rotationOf(stream); }

} // namespace MediaFile
