#pragma once

#include "platform/framework/FolderItem.h"

#include <QByteArray>
#include <QString>
#include <vector>

// "FavsFile": a length byte and the version text, a 16-bit count N, then N records of a 32-bit length
// and the alias record's bytes, a 32-bit length and the display name's UTF-8. Integers big-endian.
namespace FavoritesFile {

struct Favorite {
  QByteArray alias;
  QString name;
  bool operator==(const Favorite&) const = default;
};

// The count field is 16 bits wide: favorites past this many are not saved.
constexpr int MaxSaved = 32767;
// Far beyond any real list; a larger file is read only this far.
constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

struct Parsed {
  std::vector<Favorite> favorites; // the complete records, in file order
  bool damaged = false;            // a field cut short, an impossible length, or a count that is not the records'
};

// What the bytes hold; never reads past them. Every whole record counts, also past a count that is
// negative or too small; such a count, or bytes that are no whole record, make the file damaged. Past a
// damaged record reading goes on at the next alias record's magic, and the damaged one is rebuilt from
// the bytes between when one of its lengths alone is wrong.
Parsed Parse(const QByteArray& data);
// The whole file for these favorites, at most MaxSaved of them, N saying how many were written.
QByteArray Encode(const QString& version, const std::vector<Favorite>& favorites);

// The folder beside the preferences file, and the file in it.
FolderItem Folder();
FolderItem Location();
// Beside the file: the bytes of a damaged file, kept before the first write over it.
FolderItem DamagedCopyLocation();

enum class ReadOutcome { Missing, Read, Unreadable };
// The file's first MaxFileBytes. A FIFO, a device or a folder in the file's place is Unreadable and is
// never waited on.
ReadOutcome ReadBytes(const FolderItem& file, QByteArray& data);

} // namespace FavoritesFile
