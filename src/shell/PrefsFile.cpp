#include "shell/PrefsFile.h"

#include "platform/framework/FolderItem.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/framework/Basics.h"
#include "platform/framework/BinaryStream.h"

#include <algorithm>

namespace {
// Values beyond a 16-bit field are clamped, never wrapped.
int clamp16(double value) { return CInt(std::clamp(value, -32768.0, 32767.0)); }

class Writer : public BinaryWriter {
public:
  void Int16(double value) { Int(clamp16(value), 2); }
  void Bool(bool value) { Int(value ? 1 : 0, 1); }
};

class Reader : public BinaryReader {
public:
  using BinaryReader::BinaryReader;
  std::optional<int> Int16() {
    const auto v = Int(2);
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
  }
  std::optional<bool> Bool() {
    const auto v = UInt(1);
    return v ? std::optional<bool>(*v != 0) : std::nullopt;
  }
  std::optional<QByteArray> ShortString() {
    const auto n = UInt(1);
    return n ? Bytes(static_cast<int64_t>(*n)) : std::nullopt;
  }
};
} // namespace

namespace PrefsFile {
QByteArray Write(const QString& version, const Settings& s) {
  Writer w;
  w.ShortString(version);
  w.Int16(s.left);
  w.Int16(s.top);
  w.Int16(s.width);
  w.Int16(s.height);
  w.Bool(s.automatic);
  w.Int16(s.count);
  w.Bool(s.autoCheckVersion);
  w.Bool(s.showMovieInfo);
  w.ShortString(s.extensions);
  w.Bool(s.slideShowIsAuto);
  w.Bool(s.crawlDeep);
  w.Bool(s.playOnRollover);
  w.Bool(s.moveFilesOnDrag);
  w.Bool(s.hideControlsWindow);
  w.Int16(s.stillDuration);
  w.Int(s.alias.size(), 4);
  w.Bytes(s.alias);
  return w.Data;
}

bool ReadBytes(const QByteArray& nativePath, QByteArray& data) {
  return FolderItem::FromNative(nativePath).ReadRegular(data, MaximumLength);
}

Stored Read(const QByteArray& data) {
  Stored s;
  Reader r(data);
  const auto cut = [&s] {
    s.damaged = true;
    return s;
  };
  if (!r.ShortString()) return cut();
  if (!(s.left = r.Int16()) || !(s.top = r.Int16()) || !(s.width = r.Int16()) || !(s.height = r.Int16())) return cut();
  if (!(s.automatic = r.Bool()) || !(s.count = r.Int16()) || !(s.autoCheckVersion = r.Bool())) return cut();

  // Each group may be missing as a whole; what one cut short held before the cut is still the user's.
  if (r.AtEnd()) return s;
  if (!(s.showMovieInfo = r.Bool())) return cut();
  const auto extensions = r.ShortString();
  if (!extensions) return cut();
  s.extensions = QString::fromUtf8(*extensions);
  if (!(s.slideShowIsAuto = r.Bool()) || !(s.crawlDeep = r.Bool())) return cut();

  if (r.AtEnd()) return s;
  if (!(s.playOnRollover = r.Bool())) return cut();

  if (r.AtEnd()) return s;
  if (!(s.moveFilesOnDrag = r.Bool()) || !(s.hideControlsWindow = r.Bool())) return cut();

  if (r.AtEnd()) return s;
  if (!(s.stillDuration = r.Int16())) return cut();
  const auto length = r.UInt(4);
  if (!length || !(s.alias = r.Bytes(static_cast<int64_t>(*length)))) return cut();
  if (!r.AtEnd()) s.damaged = true;
  return s;
}

Settings ReadOver(Settings before, const Stored& s) {
  Settings& after = before;
  after.left = s.left.value_or(after.left);
  after.top = s.top.value_or(after.top);
  after.width = s.width.value_or(after.width);
  after.height = s.height.value_or(after.height);
  after.automatic = s.automatic.value_or(after.automatic);
  if (s.count && !after.automatic) after.count = *s.count;
  after.autoCheckVersion = s.autoCheckVersion.value_or(after.autoCheckVersion);
  after.showMovieInfo = s.showMovieInfo.value_or(after.showMovieInfo);
  after.extensions = s.extensions.value_or(after.extensions);
  after.slideShowIsAuto = s.slideShowIsAuto.value_or(after.slideShowIsAuto);
  after.crawlDeep = s.crawlDeep.value_or(after.crawlDeep);
  after.playOnRollover = s.playOnRollover.value_or(after.playOnRollover);
  after.moveFilesOnDrag = s.moveFilesOnDrag.value_or(after.moveFilesOnDrag);
  after.hideControlsWindow = s.hideControlsWindow.value_or(after.hideControlsWindow);
  // Any duration the settings window can store reads back as stored; a negative one, which it cannot,
  // reads as the default.
  if (s.stillDuration) after.stillDuration = *s.stillDuration >= 0 ? *s.stillDuration : Settings().stillDuration;
  // Exactly the three bytes "nil": an empty record or "NIL" is a record.
  if (s.alias && *s.alias != QByteArrayLiteral("nil")) after.alias = *s.alias;
  return after;
}

bool Unchanged(Settings now, const Settings& held, const std::vector<Settings>& opened) {
  const auto asOpened = [&](auto member) {
    for (const Settings& o : opened)
      if (now.*member == o.*member) now.*member = held.*member;
  };
  asOpened(&Settings::left);
  asOpened(&Settings::top);
  asOpened(&Settings::width);
  asOpened(&Settings::height);
  asOpened(&Settings::automatic);
  asOpened(&Settings::count);
  asOpened(&Settings::autoCheckVersion);
  asOpened(&Settings::showMovieInfo);
  asOpened(&Settings::extensions);
  asOpened(&Settings::slideShowIsAuto);
  asOpened(&Settings::crawlDeep);
  asOpened(&Settings::playOnRollover);
  asOpened(&Settings::moveFilesOnDrag);
  asOpened(&Settings::hideControlsWindow);
  asOpened(&Settings::stillDuration);
  asOpened(&Settings::alias);
  if (now.automatic && held.automatic) now.count = held.count;
  // Compared as written: what the file cannot tell apart (a count of 24.4 and 24) is no change.
  return Write(QString(), now) == Write(QString(), held);
}
} // namespace PrefsFile
