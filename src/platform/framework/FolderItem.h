#pragma once

#include "platform/framework/Date.h"

#include <QString>
#include <QUrl>
#include <cstdint>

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

  // Writes the whole file through a scratch file that replaces the old one only once complete;
  // false, with the old file whole, when anything fails.
  bool WriteReplacing(const QByteArray& content) const;

private:
  void requireItem() const;
  QString path_;
  QByteArray native_;
};

// The user's folders the program writes into.
namespace SpecialFolder {
FolderItem Preferences(); // the user's configuration folder
FolderItem Temporary();
FolderItem Pictures();
} // namespace SpecialFolder
