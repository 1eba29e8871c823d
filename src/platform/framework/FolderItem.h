#pragma once

#include "platform/framework/Date.h"

#include <QString>
#include <QUrl>
#include <atomic>
#include <cstdint>
#include <dirent.h>
#include <memory>
#include <vector>

class QFile;

// A reference to a file or folder that may not exist yet, or nil. Asking a nil item anything raises
// NilObjectException, as a nil handle would.
class FolderItem {
public:
  FolderItem() = default; // nil
  explicit FolderItem(const QString& path);
  // From the file system's own bytes, which need not be UTF-8: the item keeps them as they are and
  // works on them; its texts show what cannot be read with replacement characters.
  static FolderItem FromNative(const QByteArray& path);

  static FolderItem Nil() { return FolderItem(); }

  bool IsNil() const { return native_.isEmpty(); }
  explicit operator bool() const { return !IsNil(); }
  bool operator==(const FolderItem& other) const { return native_ == other.native_; }

  // The path as text, for showing; NativeBytes for the file system.
  QString NativePath() const;
  const QByteArray& NativeBytes() const;
  QString Name() const;
  QUrl URL() const;
  bool Exists() const;
  bool Directory() const;
  bool IsRegularFile() const; // not a folder, FIFO, device or socket
  int64_t Length() const;
  Date ModificationDate() const;
  Date CreationDate() const;

  FolderItem Parent() const; // nil at the root
  FolderItem Child(const QString& name) const;

  // The folder's direct items in name order, case ignored, counted from 1. Count() takes a fresh look
  // at the folder (0 for anything but a folder); Item(j) answers from the last look and is nil outside
  // 1 to Count().
  int Count() const;
  FolderItem Item(int index) const;

  // The file opened for reading without waiting on it; null unless it is a regular file that opens, so a
  // FIFO in a file's place never blocks.
  std::unique_ptr<QFile> OpenRegularForReading() const;
  // The file's first maxBytes the same way; false when it is no regular file or a read fails, with the
  // system's error code in *error (ENOENT for a file that is not there).
  bool ReadRegular(QByteArray& data, qint64 maxBytes, int* error = nullptr) const;

  // Writes the whole file through a scratch file that replaces the old one only once complete;
  // false, with the old file whole, when anything fails.
  bool WriteReplacing(const QByteArray& content) const;

  // Renames the item in its folder, never replacing another file; afterwards the item names the
  // renamed file. A name that is not one plain name of at most 255 bytes is refused untouched (105).
  // The current name again is nothing to do. False with LastErrorCode() set on failure.
  bool SetName(const QString& newName);
  // 0 after a success; otherwise the code of the last failed operation (see ErrorCodeFor).
  int LastErrorCode() const { return lastErrorCode_; }
  // The system's errno behind LastErrorCode(); 0 when the system reported nothing (a refused name, a cancel).
  int LastSystemError() const { return lastSystemError_; }
  // The program's code for a system error: 100 folder gone, 101 not found, 102 access denied,
  // 103 out of memory, 104 in use, 105 invalid name or name taken; any other error its own number.
  static int ErrorCodeFor(int systemError, bool folderGone);
  // File copy, move and delete (FolderItemCopy.cpp). None of them ever replaces an existing file.
  // The code of a move that had to copy because the destination lies on another volume.
  static constexpr int DifferentVolumesCode = -1303;
  // The code of a copy stopped through its cancel flag.
  static constexpr int CancelledCode = -128;
  // Copies this regular file to destination, which must not exist, through a scratch file in its
  // folder that takes the name only once it is complete, synced and of the source's size, with the
  // source's modification time, permissions and colour label. Any failure leaves no scratch file.
  // May run on a worker thread; cancel, when given, is polled between chunks.
  bool CopyFileTo(const FolderItem& destination, const std::atomic<bool>* cancel = nullptr);
  // Renames the file to destination without replacing anything; afterwards the item names the moved
  // file. Onto another volume the file is copied as above and the move reports DifferentVolumesCode
  // with the source still in place, so the caller deletes it only after a whole copy.
  bool MoveFileTo(const FolderItem& destination, const std::atomic<bool>* cancel = nullptr);
  // Removes the file, or the empty folder, for good.
  bool Delete();

private:
  void requireItem() const;
  QString path_;
  mutable std::shared_ptr<const std::vector<QString>> entries_; // the names of the last look
  int lastErrorCode_ = 0;
  int lastSystemError_ = 0;
  QByteArray native_;
};

// One entry of a folder: its name as the file system holds it, and its type when the listing gives it
// (a DT_ value; DT_UNKNOWN when it does not).
struct FolderEntry {
  QByteArray name;
  QString key; // the name as text, for the order only
  unsigned char type;
};
// The entries of an open folder but "." and "..", sorted by name with case ignored: Linux lists a
// folder in no fixed order.
std::vector<FolderEntry> SortedEntries(DIR* dir);
// The same entries' names; empty for anything unreadable.
std::vector<QString> SortedEntryNames(const QString& folderPath);

// The user's folders the program writes into.
namespace SpecialFolder {
FolderItem Preferences(); // the user's configuration folder
FolderItem Temporary();
FolderItem Pictures();
} // namespace SpecialFolder
