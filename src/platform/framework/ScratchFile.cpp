/*
 * Writes a file under a hidden name or none, then publishes it under a free name. Create opens it
 * through NewFile, the caller writes to the descriptor, and Commit syncs the contents before
 * linking a name, so a name never appears ahead of its data. Errors leave as negative errno
 * values.
 */
#include "platform/framework/ScratchFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The process's umask, read without changing it (other threads may be creating files).
mode_t currentUmask() {
  QFile status("/proc/self/status");
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("Umask:")) {
        bool ok = false;
        // The mask is octal text: "0022" gives 18, which is 022.
        const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok) return mode_t(mask & 0777);
      }
    }
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}
} // namespace

FolderItem ScratchFile::Item() const {
  if (file_.HiddenName().isEmpty()) return FolderItem();
  return FolderItem::FromNative(folder_ + "/" + file_.HiddenName());
}

int ScratchFile::Create(const FolderItem& folder, const QString& suffix) {
  folder_ = folder.NativeBytes();
  return -file_.Create(folder_, NewFile::ExportPrefix, QFile::encodeName(suffix));
}

int ScratchFile::Commit(const std::function<QByteArray(int, int)>& names, QByteArray* taken) {
  const int fd = file_.Descriptor();
  if (fd < 0) return -EBADF;
  // With a umask of 022 the mode becomes 0644.
  if (::fsync(fd) != 0 || ::fchmod(fd, 0666 & ~currentUmask()) != 0) return -errno;
  const int maxBytes = int(std::min<long>(file_.NameMax(), 4096));
  for (int n = 0; n < MaxNameTries; ++n) {
    const QByteArray name = names(n, maxBytes);
    // A Cancel or a quit heard while the names were tried removes the file.
    if (name.isEmpty() || file_.Descriptor() < 0) return -ECANCELED;
    const int error = file_.Link(name);
    // Only a taken name moves on to the next n; any other error ends the commit.
    if (error == EEXIST) continue;
    if (error != 0) return -error;
    ::fsync(file_.FolderDescriptor());
    file_.Discard();
    if (taken) *taken = name;
    return 0;
  }
  return -EEXIST;
}
