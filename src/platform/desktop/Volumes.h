#pragma once

#include "platform/framework/FolderItem.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// One line of /proc/self/mountinfo, its fields unescaped.
struct MountInfoEntry {
  uint64_t device = 0; // major:minor of the file system
  QString root;        // the folder of the file system shown at mountPoint ("/" for all of it)
  QString mountPoint;
  QString fsType;
  QString source; // the device or server it comes from
};

// The mount table of this process, as the system gives it; empty when it cannot be read.
QByteArray SystemMountInfo();
// mountinfo escapes blanks, tabs, newlines and backslashes as octal.
QString UnescapeMountField(const QString& field);
// Every well-formed line of a mountinfo text, in its order.
std::vector<MountInfoEntry> ParseMountInfo(const QByteArray& mountinfo);
// The mount points of disks a user attaches (a block device mounted below /media, /run/media or /mnt),
// in mount order: a mount point mounted over counts once, at its last mount, and so does one file system
// shown at several places. Pseudo and network file systems never appear, so probing one cannot hang.
std::vector<QString> RemovableMountPoints(const QByteArray& mountinfo);

// The mounted volumes, from 0 to VolumeCount() - 1; Volume(i) is nil once i is past the end.
int VolumeCount();
FolderItem Volume(int index);
// Tests replace the list of volumes; null puts the system's back.
void SetVolumesForTests(std::function<std::vector<FolderItem>()> source);
