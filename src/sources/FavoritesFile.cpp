#include "sources/FavoritesFile.h"

#include "platform/framework/BinaryStream.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FavoritesFile {

Parsed Parse(const QByteArray& data) {
  Parsed parsed;
  BinaryReader r(data);
  const auto versionLength = r.UInt(1);
  if (!versionLength || !r.Bytes(static_cast<int64_t>(*versionLength))) {
    parsed.damaged = true;
    return parsed;
  }
  const auto count = r.Int(2);
  if (!count) {
    parsed.damaged = true;
    return parsed;
  }
  // A count the records do not bear out is damage: every whole record is a favorite the user saved,
  // whatever the count says.
  if (*count < 0) parsed.damaged = true;
  while (!r.AtEnd() && static_cast<int>(parsed.favorites.size()) < MaxSaved) {
    const auto aliasLength = r.Int(4);
    const auto alias = aliasLength ? r.Bytes(*aliasLength) : std::nullopt;
    const auto nameLength = alias ? r.Int(4) : std::nullopt;
    const auto name = nameLength ? r.Bytes(*nameLength) : std::nullopt;
    if (!name) {
      parsed.damaged = true;
      break;
    }
    parsed.favorites.push_back({*alias, QString::fromUtf8(*name)});
  }
  if (!r.AtEnd() || static_cast<int64_t>(parsed.favorites.size()) != *count) parsed.damaged = true;
  return parsed;
}

QByteArray Encode(const QString& version, const std::vector<Favorite>& favorites) {
  BinaryWriter w;
  w.ShortString(version);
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
  return error == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable;
}

} // namespace FavoritesFile
