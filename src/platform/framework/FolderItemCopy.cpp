#include "platform/framework/Faults.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/NewFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr const char* labelAttribute = "user.kavindo.label";
// Small enough that a cancel is seen quickly, large enough that copy_file_range stays efficient.
constexpr size_t chunkBytes = size_t(32) << 20;

class Fd {
public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

private:
  int fd_;
};

bool folderGone(const QByteArray& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(QFileInfo(QFile::decodeName(path)).path()).constData(), &st) != 0;
}

// Returns 0 or an errno value. A cancel also returns 0 and shows only in cancelled, so callers
// must look at both.
int copyBytes(int from, int to, off_t size, const std::atomic<bool>* cancel, bool& cancelled) {
  off_t done = 0;
  bool plain = false;
  std::vector<char> buffer;
  while (done < size) {
    if (cancel && cancel->load()) {
      cancelled = true;
      return 0;
    }
    // A file of 70 MiB goes in requests of 32, 32 and 6 MiB when each is met in full; a shorter
    // transfer just means more rounds, with the cancel flag read before each.
    const size_t want = static_cast<size_t>(std::min<off_t>(size - done, off_t(chunkBytes)));
    if (!plain) {
      const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, want, 0);
      if (n > 0) {
        done += n;
        continue;
      }
      if (n == 0) return EIO; // the source shrank under us
      if (errno == EINTR) continue;
      if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
      // Null offsets made copy_file_range advance both descriptors' own positions, so read and
      // write carry on from the same point.
      plain = true;
      buffer.resize(size_t(1) << 20);
    }
    const ssize_t n = ::read(from, buffer.data(), std::min(want, buffer.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    // write may take only part of the buffer, so the rest is offered again from where it stopped.
    for (ssize_t written = 0; written < n;) {
      const ssize_t w = ::write(to, buffer.data() + written, size_t(n - written));
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      written += w;
    }
    done += n;
  }
  return 0;
}

// Copies the label when the source has one; a file system without user attributes keeps none.
int copyLabel(int from, int to) {
  char value[8];
  const ssize_t n = ::fgetxattr(from, labelAttribute, value, sizeof value);
  // A label that is absent, unreadable or longer than the eight-byte buffer is left out without
  // failing the copy.
  if (n <= 0) return 0;
  if (::fsetxattr(to, labelAttribute, value, size_t(n), 0) == 0) return 0;
  return errno == ENOTSUP ? 0 : errno;
}

// 0 or the errno of the first failure; the scratch file is gone unless the copy succeeded.
int copyFile(const QByteArray& source, const QByteArray& destination, const std::atomic<bool>* cancel,
             bool& cancelled) {
  Fd in(::open(source.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (in.get() < 0) return errno;
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  struct stat existing {};
  if (::lstat(destination.constData(), &existing) == 0) return EEXIST;
  const qsizetype slash = destination.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : destination.left(slash);
  const QByteArray name = destination.mid(slash + 1);
  NewFile scratch;
  if (const int error = scratch.Create(folder, NewFile::CopyPrefix, QByteArray())) return error;
  const int out = scratch.Descriptor();
  int error = copyBytes(in.get(), out, st.st_size, cancel, cancelled);
  if (!error && !cancelled) {
    struct stat copied {};
    if (::fsync(out) != 0)
      error = errno;
    else if (::fstat(out, &copied) != 0)
      error = errno;
    else if (copied.st_size != st.st_size)
      error = EIO;
    else if (::fchmod(out, st.st_mode & 07777) != 0)
      error = errno;
    else if (const int labelError = copyLabel(in.get(), out))
      error = labelError;
    else {
      const struct timespec times[2] = {st.st_atim, st.st_mtim};
      if (::futimens(out, times) != 0) error = errno;
    }
  }
  if (!error && !cancelled) error = scratch.Link(name);
  scratch.Discard();
  return error;
}
} // namespace

bool FolderItem::CopyFileTo(const FolderItem& destination, const std::atomic<bool>* cancel) {
  requireItem();
  destination.requireItem();
  lastErrorCode_ = 0;
  lastSystemError_ = 0;
  const QByteArray from = native_;
  const QByteArray to = destination.native_;
  bool cancelled = false;
  const int error = copyFile(from, to, cancel, cancelled);
  if (cancelled) {
    lastErrorCode_ = CancelledCode;
    return false;
  }
  if (error) {
    lastErrorCode_ = ErrorCodeFor(error, folderGone(to));
    lastSystemError_ = error;
    return false;
  }
  return true;
}

bool FolderItem::MoveFileTo(const FolderItem& destination, const std::atomic<bool>* cancel) {
  requireItem();
  destination.requireItem();
  lastErrorCode_ = 0;
  lastSystemError_ = 0;
  const QByteArray from = native_;
  const QByteArray to = destination.native_;
  const int error = RenameWithoutReplacing(AT_FDCWD, from.constData(), AT_FDCWD, to.constData());
  if (error == 0) {
    *this = FromNative(destination.native_);
    return true;
  }
  if (error != EXDEV) {
    lastErrorCode_ = ErrorCodeFor(error, folderGone(to));
    lastSystemError_ = error;
    return false;
  }
  if (!CopyFileTo(destination, cancel)) return false;
  lastErrorCode_ = DifferentVolumesCode;
  return false;
}

bool FolderItem::Delete() {
  requireItem();
  lastErrorCode_ = 0;
  lastSystemError_ = 0;
  const QByteArray path = native_;
  struct stat st {};
  int error = 0;
  if (::lstat(path.constData(), &st) != 0)
    error = errno;
  else if ((S_ISDIR(st.st_mode) ? ::rmdir(path.constData()) : ::unlink(path.constData())) != 0)
    error = errno;
  if (error) {
    lastErrorCode_ = ErrorCodeFor(error, folderGone(path));
    lastSystemError_ = error;
    return false;
  }
  return true;
}
