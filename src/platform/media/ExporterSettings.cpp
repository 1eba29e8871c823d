/*
 * Turns exporter settings into their text form and back, for either the "mov" or the "mp4"
 * container. Write produces the text, Read takes it strictly and refuses it whole on the first
 * problem, and Salvage picks out of a damaged text whatever still reads. Both readers start from
 * the container's defaults and pass each key and value through takeSetting, so they share one set
 * of names and ranges. Each builds its result in a local copy and assigns the caller's settings
 * only on success.
 */
#include "platform/media/ExporterSettings.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <optional>

namespace {

// Read insists on this as the first line. Salvage does not look for it: there it is just a key
// that takeSetting does not know, and is skipped.
constexpr char kFormatLine[] = "kavindo-export=1";

// Digits only, so a sign, a space or a decimal point is refused, while leading zeros pass. Ten
// digits always fit a qlonglong, so 4294967296 is read in full and fails against high instead of
// wrapping round in an int.
std::optional<int> wholeNumber(const QByteArray& text, int low, int high) {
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

// Gives real numbers where the movie defaults have 0, because takeSetting refuses 0 for these keys
// in an mp4 text. Salvage falls back on them for each setting it cannot read.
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

namespace {

enum class Taken { Unknown, Yes, No };

// One key and its value into s, for the container's exporter: Unknown for a key that exporter does not
// read, No for a value it does not take.
Taken takeSetting(const QByteArray& key, const QByteArray& value, bool mp4, ExporterSettings& s) {
  // Both helpers write to out only once the value has passed, so a refused value leaves the
  // setting as it was.
  const auto number = [&](int low, int high, int& out) {
    const std::optional<int> v = wholeNumber(value, low, high);
    if (!v) return Taken::No;
    out = *v;
    return Taken::Yes;
  };
  const auto text = [&](std::initializer_list<const char*> allowed, QString& out) {
    if (!oneOf(value, allowed)) return Taken::No;
    out = QString::fromLatin1(value);
    return Taken::Yes;
  };
  if (key == "video.codec")
    return mp4 ? text({"h264"}, s.videoCodec) : text({"h264", "mpeg4", "mjpeg", "prores", "none"}, s.videoCodec);
  if (key == "audio.codec") return mp4 ? text({"aac"}, s.audioCodec) : text({"aac", "pcm", "none"}, s.audioCodec);
  // For mov the range starts at 0, which means the source's own size, rate or channels. That lets
  // a width of 8 through as well, which movieSettingsAgree then turns down.
  if (key == "video.width") return mp4 ? number(16, 4096, s.width) : number(0, 4096, s.width);
  if (key == "video.height") return mp4 ? number(16, 4096, s.height) : number(0, 4096, s.height);
  if (key == "video.max_fps") return mp4 ? number(1, 240, s.maxFps) : number(0, 240, s.maxFps);
  if (key == "audio.bitrate") return number(8000, 512000, s.audioBitrate);
  if (key == "audio.rate") return mp4 ? number(8000, 96000, s.audioRate) : number(0, 96000, s.audioRate);
  if (key == "audio.channels") return mp4 ? number(1, 2, s.audioChannels) : number(0, 8, s.audioChannels);
  // A key that belongs to the other container ends as Unknown, not No: video.quality in an mp4
  // text is passed over and does not make Read fail.
  if (mp4) {
    if (key == "video.profile") return text({"baseline", "main"}, s.videoProfile);
    // Nothing is stored, as "pad" is the one value taken and Write puts it out as a constant.
    if (key == "video.fit") return value == "pad" ? Taken::Yes : Taken::No;
    if (key == "video.bitrate") return number(1000, 100000000, s.videoBitrate);
  } else if (key == "video.quality") {
    return text({"low", "medium", "high", "best"}, s.videoQuality);
  }
  return Taken::Unknown;
}

// A size is both numbers or neither, and a rate is the source's or one a recorder uses.
bool movieSettingsAgree(const ExporterSettings& s) {
  if ((s.width == 0) != (s.height == 0)) return false;
  if (s.width != 0 && (s.width < 16 || s.height < 16)) return false;
  if (s.audioRate != 0 && s.audioRate < 8000) return false;
  return !(s.videoCodec == "none" && s.audioCodec == "none");
}

// damagedLines finds joined lines by these names, so a key added to Write and takeSetting has to
// be added here too, or a lost newline before it goes unnoticed.
const char* const SettingKeys[] = {"container",     "video.codec", "video.profile", "video.quality", "video.width",
                                   "video.height",  "video.fit",   "video.max_fps", "video.bitrate", "audio.codec",
                                   "audio.bitrate", "audio.rate",  "audio.channels"};

// The lines of a text whose newlines may be damaged: a line that holds another line's key, one byte
// after where its own text could end, is two lines.
QList<QByteArray> damagedLines(const QByteArray& text) {
  QList<QByteArray> lines;
  for (QByteArray line : text.split('\n')) {
    for (;;) {
      qsizetype cut = -1;
      for (const char* key : SettingKeys) {
        // Searching from 2 leaves out the line's own key at 0 and keeps at least one byte of text
        // before the damaged one. In "video.width=640?video.height=480" the second key is found at
        // 16; left(15) keeps "video.width=640", the byte at 15 is dropped, and the rest goes round
        // again.
        const qsizetype at = line.indexOf(QByteArray(key) + "=", 2);
        // The earliest key wins, whatever its place in SettingKeys, so that three or more joined
        // lines come apart in order.
        if (at > 0 && (cut < 0 || at < cut)) cut = at;
      }
      if (cut < 0) break;
      lines.append(line.left(cut - 1));
      line = line.mid(cut);
    }
    lines.append(line);
  }
  return lines;
}

} // namespace

bool ExporterSettings::Read(const QByteArray& text, const QString& container, ExporterSettings& settings) {
  // A text cut short inside its last line is refused here. The final newline also makes split
  // return an empty last element, which is removed below.
  if (!text.endsWith('\n')) return false;
  QList<QByteArray> lines = text.split('\n');
  lines.removeLast();
  if (lines.isEmpty() || lines.first() != kFormatLine) return false;
  QMap<QByteArray, QByteArray> values;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    const qsizetype eq = line.indexOf('=');
    // An empty line, a line without "=" or one with no key fails the whole text.
    if (eq <= 0) return false;
    const QByteArray key = line.left(eq);
    // A repeated key is refused even when both values are the same.
    if (values.contains(key)) return false;
    values.insert(key, line.mid(eq + 1));
  }
  if (values.value("container") != container.toLatin1()) return false;

  const bool mp4 = container == "mp4";
  // An mp4 text must name every setting its exporter reads, while a mov text needs only the codecs
  // and takes defaults for the rest.
  const QList<QByteArray> required =
      mp4 ? QList<QByteArray>{"video.codec",   "video.profile", "video.width",   "video.height",
                              "video.fit",     "video.max_fps", "video.bitrate", "audio.codec",
                              "audio.bitrate", "audio.rate",    "audio.channels"}
          : QList<QByteArray>{"video.codec", "audio.codec"};
  for (const QByteArray& key : required)
    if (!values.contains(key)) return false;

  ExporterSettings s = mp4 ? Mpeg4Defaults() : MovieDefaults();
  s.container = container;
  for (auto it = values.cbegin(); it != values.cend(); ++it)
    if (it.key() != "container" && takeSetting(it.key(), it.value(), mp4, s) == Taken::No) return false;
  // mp4 needs no such check: its ranges already exclude 0 and small sizes, and its codecs cannot
  // be "none".
  if (!mp4 && !movieSettingsAgree(s)) return false;
  settings = s;
  return true;
}

bool ExporterSettings::Salvage(const QByteArray& text, const QString& container, ExporterSettings& settings) {
  const bool mp4 = container == "mp4";
  const ExporterSettings defaults = mp4 ? Mpeg4Defaults() : MovieDefaults();
  ExporterSettings s = defaults;
  s.container = container;
  QSet<QByteArray> taken;
  QList<QByteArray> lines = damagedLines(text);
  // The text's last byte is its newline: a last line that has one more byte may have it in the newline's place.
  const bool lastCut = !text.endsWith('\n') && !lines.isEmpty();
  // The first copy of a key that reads well wins. A copy with a bad value is not marked as taken,
  // so a later good one still counts.
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Tries the line as it stands, then, for an unterminated last line, without its final byte:
    // "audio.channels=2?" fails and "audio.channels=2" is taken. For other lines the second try is
    // empty and is skipped. Below, break settles the line and continue moves on to the second try.
    for (const QByteArray& line :
         {lines[i], i + 1 == lines.size() && lastCut ? lines[i].left(lines[i].size() - 1) : QByteArray()}) {
      const qsizetype eq = line.indexOf('=');
      if (eq <= 0) continue;
      const QByteArray key = line.left(eq), value = line.mid(eq + 1);
      if (taken.contains(key)) break;
      if (key == "container") {
        if (value == container.toLatin1()) {
          taken.insert(key);
          break;
        }
        // Only a clearly readable name of the other container gives up; any other value counts as
        // damage.
        if (value == "mov" || value == "mp4") return false; // the other exporter's settings
        continue;
      }
      ExporterSettings tried = s;
      if (takeSetting(key, value, mp4, tried) == Taken::Yes) {
        s = tried;
        taken.insert(key);
        break;
      }
    }
  }
  // A readable container line alone is enough, and the result is then all defaults.
  if (taken.isEmpty()) return false;
  if (!mp4) {
    // What no longer agrees was damaged in part: the pair or the value goes back to the default.
    if ((s.width == 0) != (s.height == 0) || (s.width != 0 && (s.width < 16 || s.height < 16))) {
      // If the width reads as 1280 and the height is lost, the height is still 0, so both return
      // to 0 and the source's size is used.
      s.width = defaults.width;
      s.height = defaults.height;
    }
    if (s.audioRate != 0 && s.audioRate < 8000) s.audioRate = defaults.audioRate;
    // The video stays off and the sound comes back, so the movie has at least one track.
    if (s.videoCodec == "none" && s.audioCodec == "none") s.audioCodec = defaults.audioCodec;
  }
  settings = s;
  return true;
}

// Puts out every key that Read requires for the container, but checks no ranges: values outside
// those in takeSetting give a text that Read refuses.
QByteArray ExporterSettings::Write() const {
  QByteArray text = QByteArray(kFormatLine) + "\n";
  const auto line = [&](const char* key, const QByteArray& value) { text += key + QByteArray("=") + value + "\n"; };
  line("container", container.toLatin1());
  line("video.codec", videoCodec.toLatin1());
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
