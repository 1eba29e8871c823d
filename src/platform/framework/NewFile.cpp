/*
 * Creates a file that gets its final name only when the caller asks for it, and renames files
 * without replacing an existing one. Create opens the folder, clears old scratch files and opens
 * either an unnamed file or one under a hidden name; the caller writes through the descriptor,
 * then Link gives the name. Discard closes the file and removes a hidden name that is still in
 * use, and the destructor calls it. Where a file system lacks a call, a fallback takes over, and
 * process-wide flags can force those fallbacks.
 */
#include "platform/framework/NewFile.h"

#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<int> lacks{0};

bool lacking(int lack) { return (lacks.load(std::memory_order_relaxed) & lack) != 0; }

int renameFlag(int fromDir, const char* from, int toDir, const char* to) {
  if (lacking(FileSystemForTests::NoReplaceRename)) return EINVAL;
  return ::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int linkName(int fromDir, const char* from, int toDir, const char* to) {
  if (lacking(FileSystemForTests::NoLinks)) return EPERM;
  return ::linkat(fromDir, from, toDir, to, 0) == 0 ? 0 : errno;
}

// The errors of a file system that cannot do the call at all, as opposed to refusing this rename.
bool unsupportedRename(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }
// EPERM is what link gives for a directory or a file system without hard links, and EMLINK means
// the file can take no more links; a plain rename may still work.
bool unsupportedLink(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL || error == EMLINK;
}

constexpr time_t staleSeconds = 24 * 60 * 60;

bool letterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The hidden names this program gives its scratch files, and nothing else.
bool scratchName(const QByteArray& name) {
  if (name.startsWith(NewFile::CopyPrefix)) {
    const QByteArray rest = name.mid(qsizetype(qstrlen(NewFile::CopyPrefix)));
    if (rest.isEmpty()) return false;
    for (char c : rest)
      if (!(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z')) return false;
    return true;
  }
  if (name.startsWith(NewFile::ExportPrefix)) {
    const QByteArray rest = name.mid(qsizetype(qstrlen(NewFile::ExportPrefix)));
    // Six letters or digits plus a four-character ending make 10, as in aB3xY9.mov.
    if (rest.size() != 10 || (!rest.endsWith(".mov") && !rest.endsWith(".mp4"))) return false;
    for (int i = 0; i < 6; ++i)
      if (!letterOrDigit(rest[i])) return false;
    return true;
  }
  return false;
}

// Scratch files left by a run that was killed where no unnamed file could be made.
void removeStaleScratchFiles(int dirFd) {
  // The listing needs a descriptor of its own, since closedir closes it and dirFd must stay open.
  const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return;
  }
  const time_t now = ::time(nullptr);
  const uid_t me = ::geteuid();
  while (dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (!scratchName(name)) continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Age counts from the last write, so a scratch file still being written stays young; one
    // exactly 86400 seconds old is kept.
    if (S_ISREG(st.st_mode) && st.st_uid == me && now - st.st_mtim.tv_sec > staleSeconds)
      ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(dir);
}

} // namespace

int RenameWithoutReplacing(int fromDir, const char* from, int toDir, const char* to) {
  int error = renameFlag(fromDir, from, toDir, to);
  if (!unsupportedRename(error)) return error;
  error = linkName(fromDir, from, toDir, to);
  if (error == 0) {
    // Both names now refer to the file; if the old one can't be removed, the new one is taken away
    // again and the error returned.
    if (::unlinkat(fromDir, from, 0) == 0) return 0;
    error = errno;
    ::unlinkat(toDir, to, 0);
    return error;
  }
  if (!unsupportedLink(error)) return error;
  struct stat st {};
  // Not following links makes a dangling symbolic link count as taken.
  if (::fstatat(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return ::renameat(fromDir, from, toDir, to) == 0 ? 0 : errno;
}

NewFile::~NewFile() {
  Discard();
  if (dirFd_ >= 0) ::close(dirFd_);
}

int NewFile::Create(const QByteArray& folder, const QByteArray& prefix, const QByteArray& suffix) {
  // One Create per object once the folder has opened: dirFd_ stays open until the destructor, even
  // after Discard.
  if (dirFd_ >= 0 || fd_ >= 0) return EBUSY;
  dirFd_ = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0) return errno;
  removeStaleScratchFiles(dirFd_);
  if (!lacking(FileSystemForTests::NoUnnamedFiles)) {
    const int fd = ::openat(dirFd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
      fd_ = fd;
      unnamed_ = true;
      return 0;
    }
    // These errors mean unnamed files are not supported here, so a hidden name is tried; others,
    // such as a full disk, are returned.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Both forms must match scratchName, or files left behind would not be cleared: six characters
  // for an export, a base 36 number (0-9, a-z) for a copy.
  const bool exportName = prefix == ExportPrefix;
  for (int attempt = 0; attempt < 100; ++attempt) {
    QByteArray name = prefix;
    if (exportName) {
      // sizeof letters is 63 with the closing null, so the index runs from 0 to 61.
      for (int i = 0; i < 6; ++i)
        name += letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)];
    } else {
      name += QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    }
    name += suffix;
    const int fd = ::openat(dirFd_, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      const int error = errno;
      ::close(fd);
      ::unlinkat(dirFd_, name.constData(), 0);
      return error;
    }
    fd_ = fd;
    name_ = name;
    // Remembered so that Discard can tell this file from another that has since taken the name.
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return 0;
  }
  return EEXIST;
}

int NewFile::Link(const QByteArray& name) {
  if (fd_ < 0 || linked_) return EBADF;
  if (name.isEmpty() || name.contains('/') || name == "." || name == "..") return EINVAL;
  int error;
  if (unnamed_) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd_);
    error = ::linkat(AT_FDCWD, path, dirFd_, name.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    // Without /proc, the descriptor itself (which needs more privilege).
    if (error == ENOENT) error = ::linkat(fd_, "", dirFd_, name.constData(), AT_EMPTY_PATH) == 0 ? 0 : errno;
  } else {
    error = RenameWithoutReplacing(dirFd_, name_.constData(), dirFd_, name.constData());
  }
  if (error == 0) {
    linked_ = true;
    name_.clear();
  }
  return error;
}

void NewFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // An unnamed file goes when its last descriptor closes, and a linked one has no hidden name
  // left, so neither needs removing.
  if (name_.isEmpty() || dirFd_ < 0) return;
  struct stat st {};
  if (::fstatat(dirFd_, name_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == device_ &&
      st.st_ino == inode_)
    ::unlinkat(dirFd_, name_.constData(), 0);
  name_.clear();
}

long NewFile::NameMax() const {
  const long max = dirFd_ >= 0 ? ::fpathconf(dirFd_, _PC_NAME_MAX) : -1;
  return max > 0 ? max : NAME_MAX;
}

namespace FileSystemForTests {
void SetLacks(int value) { lacks.store(value, std::memory_order_relaxed); }
} // namespace FileSystemForTests
