#pragma once

#include "platform/framework/FolderItem.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// Alias records travel in strings with one character per byte (Latin-1), so that any byte, zero
// included, survives. A string holding a character above 0xFF is no record.
QString AliasRecordToString(const QByteArray& bytes);
// False (and empty bytes) when the string cannot be a record.
bool AliasRecordFromString(const QString& record, QByteArray& bytes);

// A mounted file system as the alias resolver sees it.
struct MountedVolume {
  QString mountPoint; // where it is mounted now
  QString root;       // the folder of the file system shown at mountPoint ("/" for all of it)
  QString uuid;       // empty when the file system has none
  uint64_t device = 0;
};

// A persistent reference to a file or folder: its absolute path, device and inode, and the UUID of its
// file system with the path inside it, so that a folder on a removable disk mounted elsewhere is still
// found. Callers pass a nil relative path.
class MacAliasMBS {
public:
  // 0 when the alias was made; -1 for a nil or missing target.
  int Create(const FolderItem& relPath, const FolderItem& target);
  QString GetRecord() const;
  void SetRecord(const QString& record);
  // The file the record refers to, or nil; a damaged record is nil, never a fault. Mode 1 resolves
  // without asking the user.
  FolderItem Resolve(const FolderItem& relPath, int mode) const;
  // Where the target was when the alias was made, found or not; nil for a damaged record.
  FolderItem RecordedTarget() const;

  // The mounted file systems, from the system; tests replace the list.
  static std::vector<MountedVolume> MountedVolumes();
  static void SetMountedVolumesForTests(std::function<std::vector<MountedVolume>()> source);

private:
  QByteArray record_;
};
