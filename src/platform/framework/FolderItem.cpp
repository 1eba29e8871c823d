#include "platform/framework/FolderItem.h"

#include "platform/framework/Faults.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FolderItem::FolderItem(const QString& path) : path_(path.isEmpty() ? QString() : QDir::cleanPath(path)) {}

void FolderItem::requireItem() const {
  if (IsNil()) throw NilObjectException("FolderItem is nil");
}

QString FolderItem::NativePath() const {
  requireItem();
  return path_;
}

QString FolderItem::Name() const {
  requireItem();
  return path_ == "/" ? QStringLiteral("/") : QFileInfo(path_).fileName();
}

QUrl FolderItem::URL() const {
  requireItem();
  return QUrl::fromLocalFile(path_);
}

bool FolderItem::Exists() const {
  requireItem();
  struct stat st;
  return ::lstat(QFile::encodeName(path_).constData(), &st) == 0;
}

bool FolderItem::Directory() const {
  requireItem();
  return QFileInfo(path_).isDir();
}

bool FolderItem::IsRegularFile() const {
  requireItem();
  struct stat st;
  return ::stat(QFile::encodeName(path_).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t FolderItem::Length() const {
  requireItem();
  return QFileInfo(path_).size();
}

Date FolderItem::ModificationDate() const {
  requireItem();
  return Date::FromQDateTime(QFileInfo(path_).lastModified());
}

Date FolderItem::CreationDate() const {
  requireItem();
  const QFileInfo info(path_);
  const QDateTime born = info.birthTime();
  return Date::FromQDateTime(born.isValid() ? born : info.metadataChangeTime());
}

FolderItem FolderItem::Parent() const {
  requireItem();
  if (path_ == "/") return FolderItem();
  return FolderItem(QFileInfo(path_).path());
}

FolderItem FolderItem::Child(const QString& name) const {
  requireItem();
  // A child is one name inside this folder, never a way out of it.
  if (name.isEmpty() || name == "." || name == ".." || name.contains('/')) return FolderItem();
  return FolderItem(path_ + (path_.endsWith('/') ? "" : "/") + name);
}

int FolderItem::Count() const {
  requireItem();
  entries_ = std::make_shared<const std::vector<QString>>(SortedEntryNames(path_));
  return static_cast<int>(entries_->size());
}

FolderItem FolderItem::Item(int index) const {
  requireItem();
  if (!entries_) Count();
  if (index < 1 || index > static_cast<int>(entries_->size())) return FolderItem();
  return Child((*entries_)[static_cast<size_t>(index - 1)]);
}

std::unique_ptr<QFile> FolderItem::OpenRegularForReading() const {
  requireItem();
  const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  auto file = std::make_unique<QFile>();
  if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return nullptr;
  }
  return file;
}

std::vector<QString> SortedEntryNames(const QString& folderPath) {
  std::vector<QString> names;
  DIR* dir = opendir(QFile::encodeName(folderPath).constData());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    const QString name = QFile::decodeName(entry->d_name);
    if (name == "." || name == "..") continue;
    names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
  });
  return names;
}

bool FolderItem::WriteReplacing(const QByteArray& content) const {
  requireItem();
  QSaveFile out(path_);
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
