#include "platform/framework/FolderItem.h"

#include "platform/framework/Faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int realNoReplaceRename(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
int (*noReplaceRename)(const char*, const char*) = realNoReplaceRename;

// For file systems without the flag: a new link fails on a taken name, as the flag would.
int linkThenUnlink(const char* from, const char* to) {
  if (::link(from, to) != 0) return errno;
  if (::unlink(from) != 0) {
    const int error = errno;
    ::unlink(to);
    return error;
  }
  return 0;
}

// The taken name is the file itself under other letter case, on a disk that ignores case.
bool sameFileOtherCase(const QString& from, const QString& to) {
  struct stat a {
  }, b{};
  if (::lstat(QFile::encodeName(from).constData(), &a) != 0 || ::lstat(QFile::encodeName(to).constData(), &b) != 0)
    return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino &&
         QFileInfo(from).fileName().compare(QFileInfo(to).fileName(), Qt::CaseInsensitive) == 0;
}
} // namespace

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
  // Without a birth time the modification time stands in: the status-change time moves with every
  // rename or chmod and could come after it.
  return Date::FromQDateTime(born.isValid() ? born : info.lastModified());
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

int FolderItem::ErrorCodeFor(int systemError, bool folderGone) {
  switch (systemError) {
  case ENOENT: return folderGone ? 100 : 101;
  case EACCES:
  case EPERM:
  case EROFS: return 102;
  case ENOMEM: return 103;
  case EBUSY:
  case ETXTBSY: return 104;
  case EEXIST:
  case ENOTEMPTY:
  case EISDIR:
  case ENOTDIR:
  case EINVAL:
  case ENAMETOOLONG: return 105;
  default: return systemError;
  }
}

void FolderItem::SetNoReplaceRenameForTests(int (*rename)(const char*, const char*)) {
  noReplaceRename = rename ? rename : realNoReplaceRename;
}

bool FolderItem::SetName(const QString& newName) {
  requireItem();
  lastErrorCode_ = 0;
  const QByteArray name = QFile::encodeName(newName);
  if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0') || name.size() > 255) {
    lastErrorCode_ = 105;
    return false;
  }
  if (name == QFile::encodeName(Name())) return true;
  const QString folder = QFileInfo(path_).path();
  const QString target = QDir::cleanPath(folder + "/" + newName);
  const QByteArray from = QFile::encodeName(path_);
  const QByteArray to = QFile::encodeName(target);
  int error = 0;
  if (noReplaceRename(from.constData(), to.constData()) != 0) {
    error = errno;
    if (error == EEXIST && sameFileOtherCase(path_, target))
      error = ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
    else if (error == EINVAL || error == ENOSYS)
      error = linkThenUnlink(from.constData(), to.constData());
  }
  if (error != 0) {
    struct stat st {};
    lastErrorCode_ = ErrorCodeFor(error, ::stat(QFile::encodeName(folder).constData(), &st) != 0);
    return false;
  }
  path_ = target;
  return true;
}

namespace SpecialFolder {
FolderItem Preferences() { return FolderItem(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)); }
FolderItem Temporary() { return FolderItem(QDir::tempPath()); }
FolderItem Pictures() { return FolderItem(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)); }
} // namespace SpecialFolder
