#include "platform/framework/FolderItem.h"

#include "platform/framework/FaultLog.h"
#include "platform/framework/Faults.h"
#include "platform/framework/NewFile.h"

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
// The taken name is the file itself under other letter case, on a disk that ignores case.
bool sameFileOtherCase(const QByteArray& from, const QByteArray& to) {
  struct stat a {
  }, b{};
  // lstat compares a symbolic link as itself rather than as the file it points to.
  if (::lstat(from.constData(), &a) != 0 || ::lstat(to.constData(), &b) != 0) return false;
  const QString fromName = QFile::decodeName(from.mid(from.lastIndexOf('/') + 1));
  const QString toName = QFile::decodeName(to.mid(to.lastIndexOf('/') + 1));
  // Device and inode alone would also match two hard links with unrelated names, so the names must
  // agree apart from case.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && fromName.compare(toName, Qt::CaseInsensitive) == 0;
}
} // namespace

// An empty path makes a nil item. Unlike FromNative, this resolves dot parts: "/a/../b/" becomes
// "/b" here but "/a/../b" there.
FolderItem::FolderItem(const QString& path)
    : path_(path.isEmpty() ? QString() : QDir::cleanPath(path)), native_(QFile::encodeName(path_)) {}

FolderItem FolderItem::FromNative(const QByteArray& path) {
  FolderItem item;
  if (path.isEmpty()) return item;
  QByteArray clean = path;
  // Only trailing and repeated slashes are removed, so "//a///b/" becomes "/a/b" and a lone "/"
  // stays. Equality compares these bytes, so one path must not come in two spellings of its
  // slashes.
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
  // lstat also finds a symbolic link whose target is missing; Directory, IsRegularFile and Length
  // follow the link and ask about its target.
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
  // A file that cannot be examined gives 0, the same as an empty one.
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
  // Without a birth time the modification time stands in: the status-change time moves with every
  // rename or chmod and could come after it.
  return Date::FromQDateTime(born.isValid() ? born : info.lastModified());
}

FolderItem FolderItem::Parent() const {
  requireItem();
  if (native_ == "/") return FolderItem();
  const qsizetype slash = native_.lastIndexOf('/');
  if (slash < 0) return FolderItem(QStringLiteral("."));
  // For "/a" the text before the slash is empty, which would make a nil item, so the root is named
  // outright.
  return FromNative(slash == 0 ? QByteArray("/") : native_.left(slash));
}

FolderItem FolderItem::Child(const QString& name) const {
  requireItem();
  // A child is one name inside this folder, never a way out of it.
  if (name.isEmpty() || name == "." || name == ".." || name.contains('/')) return FolderItem();
  return FromNative(native_ + (native_.endsWith('/') ? "" : "/") + QFile::encodeName(name));
}

int FolderItem::Count() const {
  requireItem();
  // Each look makes a new list instead of changing the old one, so copies of this item that share
  // the old list keep their numbering.
  entries_ = std::make_shared<const std::vector<QString>>(SortedEntryNames(path_));
  return static_cast<int>(entries_->size());
}

FolderItem FolderItem::Item(int index) const {
  requireItem();
  if (!entries_) Count();
  if (index < 1 || index > static_cast<int>(entries_->size())) return FolderItem();
  return Child((*entries_)[static_cast<size_t>(index - 1)]);
}

namespace {
// Opened without blocking (a FIFO in a file's place never waits for a writer) and checked once open.
int openRegular(const QByteArray& path, int* error) {
  // O_NOCTTY keeps a terminal found at this path from becoming the process's controlling terminal.
  const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (error) *error = errno;
    return -1;
  }
  // The open descriptor is examined, not the path, so what is checked is what will be read even if
  // the name is given to another file meanwhile.
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = EINVAL;
    ::close(fd);
    return -1;
  }
  return fd;
}
} // namespace

std::unique_ptr<QFile> FolderItem::OpenRegularForReading() const {
  requireItem();
  const int fd = openRegular(native_, nullptr);
  if (fd < 0) return nullptr;
  auto file = std::make_unique<QFile>();
  // AutoCloseHandle passes the descriptor to the QFile only when open succeeds; after a failure it
  // is still ours to close.
  if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return nullptr;
  }
  return file;
}

bool FolderItem::ReadRegular(QByteArray& data, qint64 maxBytes, int* error) const {
  requireItem();
  data.clear();
  const int fd = openRegular(native_, error);
  if (fd < 0) return false;
  bool ok = true;
  char buffer[65536];
  while (data.size() < maxBytes) {
    // Never asks for more than is left: with maxBytes at 100000, a full first read of 65536 leaves
    // 34464 for the second. A longer file is cut there and still counts as a success.
    const ssize_t got = ::read(fd, buffer, size_t(std::min<qint64>(sizeof buffer, maxBytes - data.size())));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      if (error) *error = errno;
      ok = false;
    }
    // 0 is the end of the file and a negative count the error noted above; both end the loop, and
    // only the error discards the data.
    if (got <= 0) break;
    data.append(buffer, got);
  }
  ::close(fd);
  if (!ok) data.clear();
  return ok;
}

std::vector<FolderEntry> SortedEntries(DIR* dir) {
  std::vector<FolderEntry> entries;
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    QByteArray bytes(name);
    QString key = QFile::decodeName(bytes);
    entries.push_back({std::move(bytes), std::move(key), entry->d_type});
  }
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    const int folded = a.key.compare(b.key, Qt::CaseInsensitive);
    if (folded != 0) return folded < 0;
    return a.key != b.key ? a.key < b.key : a.name < b.name;
  });
  return entries;
}

std::vector<QString> SortedEntryNames(const QString& folderPath) {
  std::vector<QString> names;
  DIR* dir = opendir(QFile::encodeName(folderPath).constData());
  if (!dir) return names;
  for (FolderEntry& entry : SortedEntries(dir))
    names.push_back(std::move(entry.key));
  closedir(dir);
  return names;
}

bool FolderItem::WriteReplacing(const QByteArray& content) const {
  requireItem();
  QSaveFile out(QFile::decodeName(native_));
  // The caller tells the user that the write failed; the system's reason goes to the fault log. Qt's
  // own text often says only "Unknown error", so the errno of the failed call goes with it (none when
  // Qt refused without asking the system).
  errno = 0;
  const auto failed = [&] {
    const int error = errno;
    LogFault("writing " + out.fileName(), out.errorString(), error);
    return false;
  };
  if (!out.open(QIODevice::WriteOnly)) return failed();
  // Qt 6.4's commit succeeds after a failed flush, so the flush is checked on its own.
  if (out.write(content) != content.size() || !out.flush() || out.error() != QFileDevice::NoError) {
    failed();
    out.cancelWriting();
    return false;
  }
  return out.commit() || failed();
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

bool FolderItem::SetName(const QString& newName) {
  requireItem();
  lastErrorCode_ = 0;
  lastSystemError_ = 0;
  const QByteArray name = QFile::encodeName(newName);
  if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0') || name.size() > 255) {
    lastErrorCode_ = 105;
    return false;
  }
  const qsizetype slash = native_.lastIndexOf('/');
  if (name == native_.mid(slash + 1)) return true;
  const QByteArray folder = slash <= 0 ? QByteArray("/") : native_.left(slash);
  const QByteArray from = native_;
  const QByteArray to = (folder.endsWith('/') ? folder : folder + '/') + name;
  int error = RenameWithoutReplacing(AT_FDCWD, from.constData(), AT_FDCWD, to.constData());
  if (error == EEXIST && sameFileOtherCase(from, to))
    error = ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
  if (error != 0) {
    struct stat st {};
    lastErrorCode_ = ErrorCodeFor(error, ::stat(folder.constData(), &st) != 0);
    lastSystemError_ = error;
    return false;
  }
  *this = FromNative(to);
  return true;
}

namespace SpecialFolder {
// Qt gives an empty path when it cannot determine the location, and the item is then nil.
FolderItem Preferences() { return FolderItem(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)); }
FolderItem Temporary() { return FolderItem(QDir::tempPath()); }
FolderItem Pictures() { return FolderItem(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)); }
} // namespace SpecialFolder
