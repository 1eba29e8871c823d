#include "platform/media/QTComponentInformationMBS.h"

#include "platform/media/MediaFile.h"

#include <QSet>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// The layout of one entry of FFmpeg's codec tag tables: a codec id and its four-character code,
// ended by AV_CODEC_ID_NONE. The tables are public; their entry type is not.
struct TagEntry {
  enum AVCodecID id;
  unsigned int tag;
};

QString fourCharacters(unsigned tag) {
  QString text;
  for (int i = 0; i < 4; ++i)
    text += QChar::fromLatin1(char((tag >> (8 * i)) & 0xff));
  return text;
}

bool printable(unsigned tag) {
  for (int i = 0; i < 4; ++i) {
    const unsigned c = (tag >> (8 * i)) & 0xff;
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

} // namespace

std::vector<QTComponentInformationMBS::Component> QTComponentInformationMBS::List(const QString& type) {
  std::vector<Component> list;
  const bool video = type == QLatin1String("imdc");
  if (!video && type != QLatin1String("sdec")) return list;
  const AVMediaType kind = video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
  QSet<QString> seen;
  const auto add = [&](AVCodecID id, const QString& code) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
    if (!descriptor || descriptor->type != kind || code.isEmpty() || seen.contains(code)) return;
    const AVCodec* decoder = avcodec_find_decoder(id);
    if (!decoder) return;
    seen.insert(code);
    Component c;
    c.type = type;
    c.subType = code;
    c.manufacturer = QStringLiteral("FFmp");
    c.name = QString::fromUtf8(descriptor->long_name ? descriptor->long_name : descriptor->name);
    c.info = QStringLiteral("FFmpeg decoder %1 (libavcodec %2)")
                 .arg(QString::fromUtf8(decoder->name), QString::fromLatin1(AV_STRINGIFY(LIBAVCODEC_VERSION)));
    list.push_back(std::move(c));
  };
  // Every code a stream can show: the MOV tables', the AVI tables', then the made ones.
  const AVCodecTag* const tables[] = {video ? avformat_get_mov_video_tags() : avformat_get_mov_audio_tags(),
                                      video ? avformat_get_riff_video_tags() : avformat_get_riff_audio_tags()};
  for (const AVCodecTag* table : tables) {
    const auto* entry = reinterpret_cast<const TagEntry*>(table);
    // Bounded, in case the table were not what it should be.
    for (int i = 0; entry && i < 4096 && entry[i].id != AV_CODEC_ID_NONE; ++i)
      if (printable(entry[i].tag)) add(entry[i].id, fourCharacters(entry[i].tag));
  }
  void* state = nullptr;
  while (const AVCodec* decoder = av_codec_iterate(&state))
    if (av_codec_is_decoder(decoder) && decoder->type == kind)
      for (const QString& code : MediaFile::CodesForCodec(int(decoder->id), video))
        add(decoder->id, code);
  return list;
}

bool QTComponentInformationMBS::NextComponentOfType(const QString& type) {
  if (type != walkType_) {
    walkType_ = type;
    walk_ = List(type);
    next_ = 0;
  }
  if (next_ >= walk_.size()) {
    current_ = Component();
    return false;
  }
  current_ = walk_[next_++];
  return true;
}
