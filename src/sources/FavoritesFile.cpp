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
  for (int64_t i = 0; i < *count; ++i) {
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

ReadOutcome ReadBytes(const FolderItem& file, QByteArray& data) {
  data.clear();
  const QByteArray path = QFile::encodeName(file.NativePath());
  struct stat info {};
  if (::lstat(path.constData(), &info) != 0) return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable;
  // Opened without blocking and checked again once open, so a FIFO swapped in meanwhile is never read.
  const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return ReadOutcome::Unreadable;
  }
  data.resize(static_cast<qsizetype>(std::min<qint64>(info.st_size, MaxFileBytes)));
  qsizetype filled = 0;
  while (filled < data.size()) {
    const ssize_t n = ::read(fd, data.data() + filled, static_cast<size_t>(data.size() - filled));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      data.clear();
      return ReadOutcome::Unreadable;
    }
    if (n == 0) break; // the file shrank meanwhile
    filled += n;
  }
  data.truncate(filled);
  ::close(fd);
  return ReadOutcome::Read;
}

} // namespace FavoritesFile
