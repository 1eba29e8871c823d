#include "platform/framework/FolderItem.h"

#include "platform/framework/Faults.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <sys/stat.h>

FolderItem::FolderItem(const QString& path)
    : path_(path.isEmpty() ? QString() : QDir::cleanPath(path)), native_(QFile::encodeName(path_)) {}

FolderItem FolderItem::FromNative(const QByteArray& path) {
  FolderItem item;
  if (path.isEmpty()) return item;
  QByteArray clean = path;
  while (clean.size() > 1 && clean.endsWith('/'))
    clean.chop(1);
  while (clean.contains("//"))
    clean.replace("//", "/");
  item.native_ = clean;
  item.path_ = QFile::decodeName(clean);
  return item;
}

const QByteArray& FolderItem::NativeBytes() const {
  requireItem();
  return native_;
}
void FolderItem::requireItem() const {
  if (IsNil()) throw NilObjectException("FolderItem is nil");
}

QString FolderItem::NativePath() const {
  requireItem();
  return path_;
}

QString FolderItem::Name() const {
  requireItem();
  if (native_ == "/") return QStringLiteral("/");
  return QFile::decodeName(native_.mid(native_.lastIndexOf('/') + 1));
}

QUrl FolderItem::URL() const {
  requireItem();
  // The address carries the real bytes, percent-encoded, not the text shown.
  if (native_.startsWith('/')) return QUrl::fromEncoded("file://" + native_.toPercentEncoding("/"));
  return QUrl::fromLocalFile(path_);
}

bool FolderItem::Exists() const {
  requireItem();
  struct stat st;
  return ::lstat(native_.constData(), &st) == 0;
}

bool FolderItem::Directory() const {
  requireItem();
  struct stat st;
  return ::stat(native_.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FolderItem::IsRegularFile() const {
  requireItem();
  struct stat st;
  return ::stat(native_.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t FolderItem::Length() const {
  requireItem();
  struct stat st;
  return ::stat(native_.constData(), &st) == 0 ? int64_t(st.st_size) : 0;
}

Date FolderItem::ModificationDate() const {
  requireItem();
  struct stat st;
  if (::stat(native_.constData(), &st) != 0) return Date::FromQDateTime(QDateTime());
  return Date::FromQDateTime(
      QDateTime::fromMSecsSinceEpoch(int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000));
}

Date FolderItem::CreationDate() const {
  requireItem();
  const QFileInfo info(path_);
  const QDateTime born = info.birthTime();
  return Date::FromQDateTime(born.isValid() ? born : info.metadataChangeTime());
}

FolderItem FolderItem::Parent() const {
  requireItem();
  if (native_ == "/") return FolderItem();
  const qsizetype slash = native_.lastIndexOf('/');
  if (slash < 0) return FolderItem(QStringLiteral("."));
  return FromNative(slash == 0 ? QByteArray("/") : native_.left(slash));
}

FolderItem FolderItem::Child(const QString& name) const {
  requireItem();
  // A child is one name inside this folder, never a way out of it.
  if (name.isEmpty() || name == "." || name == ".." || name.contains('/')) return FolderItem();
  return FromNative(native_ + (native_.endsWith('/') ? "" : "/") + QFile::encodeName(name));
}

bool FolderItem::WriteReplacing(const QByteArray& content) const {
  requireItem();
  QSaveFile out(QFile::decodeName(native_));
  if (!out.open(QIODevice::WriteOnly)) return false;
  // Qt 6.4's commit succeeds after a failed flush, so the flush is checked on its own.
  if (out.write(content) != content.size() || !out.flush() || out.error() != QFileDevice::NoError) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

namespace SpecialFolder {
FolderItem Preferences() { return FolderItem(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)); }
FolderItem Temporary() { return FolderItem(QDir::tempPath()); }
FolderItem Pictures() { return FolderItem(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)); }
} // namespace SpecialFolder
