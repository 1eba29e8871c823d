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
    // Any nonzero byte reads as true, although Writer stores only 0 or 1.
    return v ? std::optional<bool>(*v != 0) : std::nullopt;
  }
  std::optional<QByteArray> ShortString() {
    const auto n = UInt(1);
    return n ? Bytes(static_cast<int64_t>(*n)) : std::nullopt;
  }
};
} // namespace

namespace PrefsFile {
namespace {
// Each setting with the field the file holds it in, in the file's order.
template <typename Visit> void forEachField(Visit&& visit) {
  visit(&Settings::left, &Stored::left);
  visit(&Settings::top, &Stored::top);
  visit(&Settings::width, &Stored::width);
  visit(&Settings::height, &Stored::height);
  visit(&Settings::automatic, &Stored::automatic);
  visit(&Settings::count, &Stored::count);
  visit(&Settings::autoCheckVersion, &Stored::autoCheckVersion);
  visit(&Settings::showMovieInfo, &Stored::showMovieInfo);
  visit(&Settings::extensions, &Stored::extensions);
  visit(&Settings::slideShowIsAuto, &Stored::slideShowIsAuto);
  visit(&Settings::crawlDeep, &Stored::crawlDeep);
  visit(&Settings::playOnRollover, &Stored::playOnRollover);
  visit(&Settings::moveFilesOnDrag, &Stored::moveFilesOnDrag);
  visit(&Settings::hideControlsWindow, &Stored::hideControlsWindow);
  visit(&Settings::stillDuration, &Stored::stillDuration);
  visit(&Settings::alias, &Stored::alias);
}
} // namespace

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
  // The size comes before the bytes so that Read knows how many to take; "nil" is stored as length
  // 3 and three bytes.
  w.Int(s.alias.size(), 4);
  w.Bytes(s.alias);
  return w.Data;
}

bool ReadBytes(const QByteArray& nativePath, QByteArray& data) {
  // MaximumLength is passed along as the limit on what is read.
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
  Settings after = before;
  forEachField([&](auto setting, auto stored) {
    if (s.*stored) after.*setting = *(s.*stored);
  });
  // Read with "Automatic" on, the count is dropped.
  after.count = s.count && !after.automatic ? *s.count : before.count;
  // Any duration the settings window can store reads back as stored; a negative one, which it cannot,
  // reads as the default.
  if (s.stillDuration && *s.stillDuration < 0) after.stillDuration = Settings().stillDuration;
  // Exactly the three bytes "nil": an empty record or "NIL" is a record.
  if (s.alias && *s.alias == QByteArrayLiteral("nil")) after.alias = before.alias;
  return after;
}

bool Unchanged(Settings now, const Settings& held, const std::vector<Settings>& opened) {
  forEachField([&](auto setting, auto) {
    for (const Settings& o : opened)
      if (now.*setting == o.*setting) now.*setting = held.*setting;
  });
  if (now.automatic && held.automatic) now.count = held.count;
  // Compared as written: what the file cannot tell apart (a count of 24.4 and 24) is no change.
  return Write(QString(), now) == Write(QString(), held);
}
} // namespace PrefsFile
