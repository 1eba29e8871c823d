#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// "Kavindo Prefs": integers big-endian and signed, Booleans one byte, short strings a length byte and
// UTF-8 bytes. Fields 1-8 are the fixed part; four optional groups follow, each read only when whole.
namespace PrefsFile {
// A preferences file is a few hundred bytes; nothing beyond this is read.
constexpr qint64 MaximumLength = 1 << 20;

// Every setting the file keeps, at its default value.
struct Settings {
  int left = 30;
  int top = 50;
  int width = 852;
  int height = 480;
  bool automatic = true;
  double count = 0; // as typed; clamped to 16 bits when written
  bool autoCheckVersion = true;
  bool showMovieInfo = true;
  QString extensions = QStringLiteral("JPG TXT PSD PICT TIF PDF PNG RTF GIF");
  bool slideShowIsAuto = true;
  bool crawlDeep = true;
  bool playOnRollover = true;
  bool moveFilesOnDrag = false;
  bool hideControlsWindow = false;
  int stillDuration = 3;
  QByteArray alias = QByteArrayLiteral("nil"); // the alias record's bytes; "nil" for none
  bool operator==(const Settings&) const = default;
};

// The file for these settings, headed by the program's version text. Numbers beyond 16 bits are
// clamped, never wrapped; short strings are cut to 255 bytes at a character boundary.
QByteArray Write(const QString& version, const Settings& settings);

// What a file holds, field by field: every field read whole, up to the first that is not.
struct Stored {
  std::optional<int> left, top, width, height;
  std::optional<bool> automatic;
  std::optional<int> count;
  std::optional<bool> autoCheckVersion;
  std::optional<bool> showMovieInfo;
  std::optional<QString> extensions;
  std::optional<bool> slideShowIsAuto, crawlDeep;
  std::optional<bool> playOnRollover;
  std::optional<bool> moveFilesOnDrag, hideControlsWindow;
  std::optional<int> stillDuration;
  std::optional<QByteArray> alias;
  // The bytes end inside the fixed part, inside a group or inside a field, or go on past the last one.
  // A file that ends after a group, as older versions wrote it, is whole.
  bool damaged = false;
};

// The settings reading the file over `before` gives: a field it does not hold keeps its value there, the
// count counts only with "Automatic" off, a negative still duration is the default, and the record "nil"
// keeps the one before.
Settings ReadOver(Settings before, const Stored& stored);

// The settings `now` would read back as `held`, so writing them would change nothing the next start sees.
// A value equal to one in `opened` (what the opening made of the file: a frame mended to fit a screen or
// placed by the window system, a count cut to the grid) counts as the file's. With "Automatic" on, the
// count is never read and does not count.
bool Unchanged(Settings now, const Settings& held, const std::vector<Settings>& opened);

// The file's bytes, up to MaximumLength, only when it is a regular file: opened without blocking, so a
// FIFO or a device put in its place never holds up the start. False when it cannot be read.
bool ReadBytes(const QByteArray& nativePath, QByteArray& data);

// Reads as much as the bytes hold; damaged or cut-short data yields fewer fields, never a fault.
Stored Read(const QByteArray& data);
} // namespace PrefsFile
