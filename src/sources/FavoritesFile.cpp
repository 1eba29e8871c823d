#include "sources/FavoritesFile.h"

#include "platform/framework/BinaryStream.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace FavoritesFile {

namespace {
// Every alias record the program writes begins with these bytes, 4 bytes after its record's start.
const QByteArray RecordMagic = QByteArrayLiteral("KVAL");

// Names are text and hold no NUL; a name that does ran into the next record's length.
bool runsIntoRecord(const QByteArray& name) { return name.contains('\0'); }

std::optional<int64_t> intAt(const QByteArray& data, qsizetype at) {
  if (at < 0 || at + 4 > data.size()) return std::nullopt;
  const QByteArray field = QByteArray::fromRawData(data.constData() + at, 4);
  BinaryReader r(field);
  return r.Int(4);
}

struct Record {
  Favorite favorite;
  qsizetype end = 0;
};

// The record at `at` as its lengths say, when they stay within the bytes and give a name.
std::optional<Record> recordAt(const QByteArray& data, qsizetype at) {
  if (at < 0 || at >= data.size()) return std::nullopt;
  const QByteArray rest = QByteArray::fromRawData(data.constData() + at, data.size() - at);
  BinaryReader r(rest);
  const auto aliasLength = r.Int(4);
  const auto alias = aliasLength ? r.Bytes(*aliasLength) : std::nullopt;
  const auto nameLength = alias ? r.Int(4) : std::nullopt;
  const auto name = nameLength ? r.Bytes(*nameLength) : std::nullopt;
  if (!name || runsIntoRecord(*name)) return std::nullopt;
  return Record{{QByteArray(alias->constData(), alias->size()), QString::fromUtf8(*name)}, at + r.Position()};
}

// A record that fills [start, end) but whose lengths do not fit: one of them is damaged. When the name
// length fits some alias length, the alias length was the damaged one and the name is as it stands;
// otherwise the name length was, and the name is the rest.
std::optional<Favorite> rebuilt(const QByteArray& data, qsizetype start, qsizetype end) {
  const qsizetype room = end - start - 8;
  if (room < 0) return std::nullopt;
  const auto take = [&](qsizetype aliasLength) {
    return Favorite{data.mid(start + 4, aliasLength),
                    QString::fromUtf8(data.mid(start + 8 + aliasLength, room - aliasLength))};
  };
  for (qsizetype aliasLength = 0; aliasLength <= room; ++aliasLength)
    if (intAt(data, start + 4 + aliasLength) == room - aliasLength) return take(aliasLength);
  const auto written = intAt(data, start);
  if (!written || *written < 0 || *written >= room) return std::nullopt;
  const QByteArray name = data.mid(start + 8 + *written, room - *written);
  if (name.isEmpty() || runsIntoRecord(name)) return std::nullopt;
  return take(*written);
}
} // namespace

Parsed Parse(const QByteArray& data) {
  Parsed parsed;
  BinaryReader r(data);
  const auto versionLength = r.UInt(1);
  const bool version = versionLength && r.Bytes(static_cast<int64_t>(*versionLength));
  const auto count = version ? r.Int(2) : std::nullopt;
  // A count the records do not bear out is damage: every whole record is a favorite the user saved,
  // whatever the count says.
  if (!count || *count < 0) parsed.damaged = true;
  // Past damage the next record is found by its alias record's magic, and reading goes on there.
  qsizetype magicFrom = 3 + 4; // no record starts before the shortest head
  const auto nextStart = [&](qsizetype failed) -> qsizetype {
    qsizetype k = data.indexOf(RecordMagic, magicFrom);
    if (k == failed + 4) k = data.indexOf(RecordMagic, k + 1);
    if (k < 0) return -1;
    magicFrom = k + 1;
    return k - 4;
  };
  const auto startsRecord = [&](qsizetype at) {
    return at == data.size() || recordAt(data, at) || data.mid(at + 4, 4) == RecordMagic;
  };
  qsizetype at = count ? r.Position() : nextStart(-1);
  while (at >= 0 && at < data.size() && static_cast<int>(parsed.favorites.size()) < MaxSaved) {
    const std::optional<Record> record = recordAt(data, at);
    if (record && startsRecord(record->end)) {
      parsed.favorites.push_back(record->favorite);
      at = record->end;
      magicFrom = std::max(magicFrom, at + 4);
      continue;
    }
    parsed.damaged = true;
    const qsizetype next = nextStart(at);
    if (next >= 0 && next <= at) {
      at = next; // the head's damage put the first record earlier than its length said
      continue;
    }
    // Bytes after the last record are its name's when the program wrote it: its own files end with a name.
    const bool trailing = record && next < 0 && !record->favorite.alias.startsWith(RecordMagic);
    const std::optional<Favorite> found = trailing ? std::nullopt : rebuilt(data, at, next < 0 ? data.size() : next);
    if (found)
      parsed.favorites.push_back(*found);
    else if (record)
      parsed.favorites.push_back(record->favorite);
    at = next;
  }
  if (at >= 0 && at < data.size()) parsed.damaged = true;
  if (!count || static_cast<int64_t>(parsed.favorites.size()) != *count) parsed.damaged = true;
  return parsed;
}

QByteArray Encode(const QString& version, const std::vector<Favorite>& favorites) {
  BinaryWriter w;
  w.ShortString(version);
  // The cap keeps the count within a signed 16-bit field: 40000 favorites give a count of 32767
  // and as many records.
  const int count = static_cast<int>(std::min<size_t>(favorites.size(), MaxSaved));
  w.Int(count, 2);
  for (int i = 0; i < count; ++i) {
    const Favorite& f = favorites[static_cast<size_t>(i)];
    const QByteArray name = f.name.toUtf8();
    w.Int(f.alias.size(), 4);
    w.Bytes(f.alias);
    w.Int(name.size(), 4);
    w.Bytes(name);
  }
  return w.Data;
}

FolderItem Folder() {
  const FolderItem preferences = SpecialFolder::Preferences();
  return preferences.IsNil() ? FolderItem() : preferences.Child(QStringLiteral("Kavindo"));
}

FolderItem Location() {
  const FolderItem folder = Folder();
  return folder.IsNil() ? FolderItem() : folder.Child(QStringLiteral("FavsFile"));
}

FolderItem DamagedCopyLocation() {
  const FolderItem folder = Folder();
  return folder.IsNil() ? FolderItem() : folder.Child(QStringLiteral("FavsFile.damaged"));
}

ReadOutcome ReadBytes(const FolderItem& file, QByteArray& data) {
  int error = 0;
  if (file.ReadRegular(data, MaxFileBytes, &error)) return ReadOutcome::Read;
  // Only ENOENT means there is no file yet; after any other error a caller must not take the list
  // for empty.
  return error == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable;
}

} // namespace FavoritesFile
