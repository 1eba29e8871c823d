/*
 * Opens a movie with FFmpeg's libraries and copies its container, first video stream and first
 * audio stream into a plain struct. Whatever cannot be found keeps its default.
 */
#include "support/MediaProbe.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

ProbedMovie ProbeMovie(const QString& path) {
  ProbedMovie probed;
  AVFormatContext* format = nullptr;
  // On failure avformat_open_input frees the context itself, so only the later exits close it.
  if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) return probed;
  if (avformat_find_stream_info(format, nullptr) < 0) {
    avformat_close_input(&format);
    return probed;
  }
  probed.opened = true;
  probed.format = QString::fromLatin1(format->iformat->name);
  if (const AVDictionaryEntry* brand = av_dict_get(format->metadata, "major_brand", nullptr, 0))
    probed.majorBrand = QString::fromLatin1(brand->value);
  // The container's duration is in units of 1/AV_TIME_BASE second, so 2000000 means 2 s. An
  // unknown duration is negative and stays 0 here.
  if (format->duration > 0) probed.duration = double(format->duration) / AV_TIME_BASE;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* s = format->streams[i];
    const AVCodecParameters* p = s->codecpar;
    // The empty codec name marks that no video stream was taken yet, so later ones are passed
    // over.
    if (p->codec_type == AVMEDIA_TYPE_VIDEO && probed.videoCodec.isEmpty()) {
      probed.videoCodec = QString::fromLatin1(avcodec_get_name(p->codec_id));
      if (const char* profile = avcodec_profile_name(p->codec_id, p->profile)) probed.videoProfile = profile;
      probed.width = p->width;
      probed.height = p->height;
      probed.frames = int(s->nb_frames);
      // The stream counts in its own time base: 25600 ticks of 1/12800 s are 2 s, and 50 frames
      // over that give 25 per second.
      const double seconds = s->duration > 0 ? double(s->duration) * av_q2d(s->time_base) : 0;
      if (seconds > 0 && s->nb_frames > 1) probed.frameRate = double(s->nb_frames) / seconds;
    } else if (p->codec_type == AVMEDIA_TYPE_AUDIO && probed.audioCodec.isEmpty()) {
      probed.audioCodec = QString::fromLatin1(avcodec_get_name(p->codec_id));
      probed.sampleRate = p->sample_rate;
      probed.channels = p->ch_layout.nb_channels;
    }
  }
  avformat_close_input(&format);
  return probed;
}
