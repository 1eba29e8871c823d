/*
 * Converts settings to the preferences byte layout and back without touching windows or shared
 * state. Write takes a complete Settings, while Read returns a Stored whose empty fields tell the
 * caller what the data lacked. The two must keep the same field order, because nothing in the data
 * names a field.
 */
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
  if (!r.ShortString()) return s;
  // Short-circuit evaluation stops at the first missing number, leaving it and the later fields
  // empty.
  if (!(s.left = r.Int16()) || !(s.top = r.Int16()) || !(s.width = r.Int16()) || !(s.height = r.Int16())) return s;
  if (!(s.automatic = r.Bool()) || !(s.count = r.Int16()) || !(s.autoCheckVersion = r.Bool())) return s;

  if (r.AtEnd()) return s;
  const auto showInfo = r.Bool();
  const auto extensions = r.ShortString();
  const auto slideAuto = r.Bool();
  const auto deep = r.Bool();
  // All four values are needed; returning here also leaves the later groups empty.
  if (!showInfo || !extensions || !slideAuto || !deep) return s;
  s.group1 = Stored::Group1{*showInfo, QString::fromUtf8(*extensions), *slideAuto, *deep};

  if (r.AtEnd()) return s;
  // This group is a single Boolean, so it needs no struct of its own.
  if (!(s.playOnRollover = r.Bool())) return s;

  if (r.AtEnd()) return s;
  const auto move = r.Bool();
  const auto hide = r.Bool();
  if (!move || !hide) return s;
  s.group3 = std::make_pair(*move, *hide);

  if (r.AtEnd()) return s;
  const auto still = r.Int16();
  const auto length = r.UInt(4);
  if (!still || !length) return s;
  const auto alias = r.Bytes(static_cast<int64_t>(*length));
  // If the stated number of bytes cannot be read, the still duration is dropped along with the
  // alias.
  if (!alias) return s;
  s.group4 = Stored::Group4{*still, *alias};
  return s;
}
} // namespace PrefsFile
