/*
 * Turns export settings into a line-based key=value text and back. Read checks the framing,
 * collects the pairs into a map, then validates them under one of two rule sets, a strict one for
 * mp4 and a looser one for other containers. It works on a copy that starts from the defaults, so
 * the caller's settings change only when the whole text is accepted. Write emits the keys Read
 * requires for its container but does not check the values.
 */
#include "platform/media/ExporterSettings.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <optional>

namespace {

constexpr char kFormatLine[] = "kavindo-export=1";

std::optional<int> wholeNumber(const QByteArray& text, int low, int high) {
  // Ten digits always fit in 64 bits, so an oversized number such as 4294967296 is parsed exactly
  // and then refused by the range instead of wrapping. The digit test also refuses signs and
  // spaces.
  if (text.isEmpty() || text.size() > 10) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok);
  if (!ok || value < low || value > high) return std::nullopt;
  return int(value);
}

bool oneOf(const QByteArray& value, std::initializer_list<const char*> allowed) {
  for (const char* a : allowed)
    if (value == a) return true;
  return false;
}

} // namespace

ExporterSettings ExporterSettings::MovieDefaults() { return ExporterSettings(); }

ExporterSettings ExporterSettings::Mpeg4Defaults() {
  ExporterSettings s;
  s.container = "mp4";
  s.videoProfile = "main";
  s.width = 640;
  s.height = 480;
  s.maxFps = 30;
  s.videoBitrate = 1500000;
  s.audioRate = 44100;
  s.audioChannels = 2;
  return s;
}

bool ExporterSettings::Read(const QByteArray& text, const QString& container, ExporterSettings& settings) {
  // The final newline shows that the last line is complete; text cut off in the middle of a line
  // is refused.
  if (!text.endsWith('\n')) return false;
  QList<QByteArray> lines = text.split('\n');
  // Splitting after the final newline leaves one empty item at the end, which would otherwise fail
  // as a line without a key.
  lines.removeLast();
  if (lines.isEmpty() || lines.first() != kFormatLine) return false;
  QMap<QByteArray, QByteArray> values;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    const qsizetype eq = line.indexOf('=');
    // Refuses a blank line, a line without an equals sign and an empty key. Only the first sign
    // separates, so a=b=c gives key a with value b=c.
    if (eq <= 0) return false;
    const QByteArray key = line.left(eq);
    // A repeated key is an error; neither value wins.
    if (values.contains(key)) return false;
    values.insert(key, line.mid(eq + 1));
  }
  if (values.value("container") != container.toLatin1()) return false;

  const bool mp4 = container == "mp4";
  const QList<QByteArray> required =
      mp4 ? QList<QByteArray>{"video.codec",   "video.profile", "video.width",   "video.height",
                              "video.fit",     "video.max_fps", "video.bitrate", "audio.codec",
                              "audio.bitrate", "audio.rate",    "audio.channels"}
          : QList<QByteArray>{"video.codec", "audio.codec"};
  // Keys outside this list are optional or ignored: an unknown key does not make the text invalid.
  for (const QByteArray& key : required)
    if (!values.contains(key)) return false;

  ExporterSettings s = mp4 ? Mpeg4Defaults() : MovieDefaults();
  s.container = container;
  // An absent key succeeds and leaves the default in place, while a present but malformed or
  // out-of-range one fails the whole read. For mp4 the required list has already ruled out
  // absence.
  const auto number = [&](const char* key, int low, int high, int& out) {
    if (!values.contains(key)) return true;
    const std::optional<int> v = wholeNumber(values.value(key), low, high);
    if (!v) return false;
    out = *v;
    return true;
  };

  const QByteArray video = values.value("video.codec");
  const QByteArray audio = values.value("audio.codec");
  if (mp4) {
    if (video != "h264" || audio != "aac") return false;
    const QByteArray profile = values.value("video.profile");
    if (!oneOf(profile, {"baseline", "main"}) || values.value("video.fit") != "pad") return false;
    s.videoProfile = QString::fromLatin1(profile);
    if (!number("video.width", 16, 4096, s.width) || !number("video.height", 16, 4096, s.height) ||
        !number("video.max_fps", 1, 240, s.maxFps) || !number("video.bitrate", 1000, 100000000, s.videoBitrate) ||
        !number("audio.bitrate", 8000, 512000, s.audioBitrate) || !number("audio.rate", 8000, 96000, s.audioRate) ||
        !number("audio.channels", 1, 2, s.audioChannels))
      return false;
  } else {
    if (!oneOf(video, {"h264", "mpeg4", "mjpeg", "prores", "none"}) || !oneOf(audio, {"aac", "pcm", "none"}))
      return false;
    // An export needs at least one of picture and sound.
    if (video == "none" && audio == "none") return false;
    if (values.contains("video.quality")) {
      const QByteArray quality = values.value("video.quality");
      if (!oneOf(quality, {"low", "medium", "high", "best"})) return false;
      s.videoQuality = QString::fromLatin1(quality);
    }
    if (!number("video.width", 0, 4096, s.width) || !number("video.height", 0, 4096, s.height) ||
        !number("video.max_fps", 0, 240, s.maxFps) || !number("audio.bitrate", 8000, 512000, s.audioBitrate) ||
        !number("audio.rate", 0, 96000, s.audioRate) || !number("audio.channels", 0, 8, s.audioChannels))
      return false;
    // A size is both numbers or neither, and a rate is the source's or one a recorder uses.
    if ((s.width == 0) != (s.height == 0)) return false;
    // The range above admits 0 for an unset size, so it also lets 1 to 15 through. A size of 8 by
    // 480 passes there and is refused here.
    if (s.width != 0 && (s.width < 16 || s.height < 16)) return false;
    // Likewise, 0 is allowed but 1 to 7999 is not.
    if (s.audioRate != 0 && s.audioRate < 8000) return false;
  }
  s.videoCodec = QString::fromLatin1(video);
  s.audioCodec = QString::fromLatin1(audio);
  // Reached only after every check, so a failed read leaves the caller's object untouched.
  settings = s;
  return true;
}

QByteArray ExporterSettings::Write() const {
  QByteArray text = QByteArray(kFormatLine) + "\n";
  const auto line = [&](const char* key, const QByteArray& value) { text += key + QByteArray("=") + value + "\n"; };
  line("container", container.toLatin1());
  line("video.codec", videoCodec.toLatin1());
  // Quality is written only for the other containers, and profile, fit and video bitrate only for
  // mp4. The fit is a constant because Read accepts no other value.
  if (container == "mp4") {
    line("video.profile", videoProfile.toLatin1());
    line("video.width", QByteArray::number(width));
    line("video.height", QByteArray::number(height));
    line("video.fit", "pad");
    line("video.max_fps", QByteArray::number(maxFps));
    line("video.bitrate", QByteArray::number(videoBitrate));
  } else {
    line("video.quality", videoQuality.toLatin1());
    line("video.width", QByteArray::number(width));
    line("video.height", QByteArray::number(height));
    line("video.max_fps", QByteArray::number(maxFps));
  }
  line("audio.codec", audioCodec.toLatin1());
  line("audio.bitrate", QByteArray::number(audioBitrate));
  line("audio.rate", QByteArray::number(audioRate));
  line("audio.channels", QByteArray::number(audioChannels));
  return text;
}
