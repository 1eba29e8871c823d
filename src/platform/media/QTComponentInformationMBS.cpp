#include "platform/media/QTComponentInformationMBS.h"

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
  const auto* entry =
      reinterpret_cast<const TagEntry*>(video ? avformat_get_mov_video_tags() : avformat_get_mov_audio_tags());
  const AVMediaType kind = video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
  QSet<unsigned> seen;
  // Bounded, in case the table were not what it should be.
  for (int i = 0; entry && i < 4096 && entry[i].id != AV_CODEC_ID_NONE; ++i) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(entry[i].id);
    if (!descriptor) break;
    if (descriptor->type != kind || !printable(entry[i].tag) || seen.contains(entry[i].tag)) continue;
    const AVCodec* decoder = avcodec_find_decoder(entry[i].id);
    if (!decoder) continue;
    seen.insert(entry[i].tag);
    Component c;
    c.type = type;
    c.subType = fourCharacters(entry[i].tag);
    c.manufacturer = QStringLiteral("FFmp");
    c.name = QString::fromUtf8(descriptor->long_name ? descriptor->long_name : descriptor->name);
    c.info = QStringLiteral("FFmpeg decoder %1 (libavcodec %2)")
                 .arg(QString::fromUtf8(decoder->name), QString::fromLatin1(AV_STRINGIFY(LIBAVCODEC_VERSION)));
    list.push_back(std::move(c));
  }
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
