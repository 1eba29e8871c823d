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

  static FolderItem Nil() { return FolderItem(); }

  bool IsNil() const { return path_.isEmpty(); }
  explicit operator bool() const { return !IsNil(); }
  bool operator==(const FolderItem& other) const { return path_ == other.path_; }

  QString NativePath() const;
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
};

// The user's folders the program writes into.
namespace SpecialFolder {
FolderItem Preferences(); // the user's configuration folder
FolderItem Temporary();
FolderItem Pictures();
} // namespace SpecialFolder
