/*
 * Reads the kernel's mount table and picks from it the disks a user attaches. The text goes from
 * SystemMountInfo through ParseMountInfo to RemovableMountPoints, which filters by source, type
 * and location without touching the mounts themselves. VolumeCount and Volume build the list anew
 * at each call, from the system or from the replacement source, so an index holds only while the
 * mounts stay the same.
 */
#include "platform/desktop/Volumes.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <sys/sysmacros.h>

namespace {
std::function<std::vector<FolderItem>()>& volumeSource() {
  static std::function<std::vector<FolderItem>()> source;
  return source;
}

bool isBelow(const QString& path, const QString& folder) {
  // The folder is passed with its closing slash, so /media/ itself and /mediaother are both
  // refused.
  return path.startsWith(folder) && path.size() > folder.size();
}

// FUSE file systems other than fuseblk reach a program or a server, not a disk.
bool isNetworkOrPseudo(const QString& type) {
  static const QSet<QString> network = {"nfs", "nfs4", "cifs",  "smb3",      "smbfs",  "ceph",  "9p",
                                        "afs", "coda", "ncpfs", "glusterfs", "lustre", "davfs", "sshfs"};
  if (network.contains(type)) return true;
  return type == "fuse" || (type.startsWith("fuse.") && type != "fuseblk");
}

std::vector<FolderItem> systemVolumes() {
  std::vector<FolderItem> volumes;
  for (const QString& point : RemovableMountPoints(SystemMountInfo()))
    volumes.emplace_back(point);
  return volumes;
}

std::vector<FolderItem> currentVolumes() { return volumeSource() ? volumeSource()() : systemVolumes(); }
} // namespace

QByteArray SystemMountInfo() {
  QFile mountinfo(QStringLiteral("/proc/self/mountinfo"));
  if (!mountinfo.open(QIODevice::ReadOnly)) return QByteArray();
  return mountinfo.readAll();
}

QString UnescapeMountField(const QString& field) {
  QString out;
  for (qsizetype i = 0; i < field.size(); ++i) {
    // A full escape needs three characters after the backslash. In My\040Disk, octal 040 is 32, a
    // blank, so the result is "My Disk"; anything that is not octal is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      bool ok = false;
      const int code = field.mid(i + 1, 3).toInt(&ok, 8);
      if (ok) {
        out += QChar(code);
        // Together with the loop's own step this passes all four characters of the escape.
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

std::vector<MountInfoEntry> ParseMountInfo(const QByteArray& mountinfo) {
  std::vector<MountInfoEntry> entries;
  for (const QByteArray& rawLine : mountinfo.split('\n')) {
    // Splitting must come before unescaping: a blank inside a path is still \040 here and cannot
    // break a field in two.
    const QStringList fields = QString::fromLocal8Bit(rawLine).split(' ');
    if (fields.size() < 5) continue;
    const QStringList majorMinor = fields[2].split(':');
    if (majorMinor.size() != 2) continue;
    MountInfoEntry e;
    e.device = makedev(majorMinor[0].toUInt(), majorMinor[1].toUInt());
    e.root = UnescapeMountField(fields[3]);
    e.mountPoint = UnescapeMountField(fields[4]);
    // Optional fields come before the lone "-"; type and source follow it.
    const qsizetype dash = fields.indexOf(QStringLiteral("-"), 6);
    // A line without these fields is kept with empty type and source, which RemovableMountPoints
    // then drops because the source is no /dev/ path.
    if (dash >= 0 && dash + 2 < fields.size()) {
      e.fsType = UnescapeMountField(fields[dash + 1]);
      e.source = UnescapeMountField(fields[dash + 2]);
    }
    entries.push_back(e);
  }
  return entries;
}

std::vector<QString> RemovableMountPoints(const QByteArray& mountinfo) {
  const std::vector<MountInfoEntry> all = ParseMountInfo(mountinfo);
  // A later mount on the same point hides the earlier one.
  std::vector<const MountInfoEntry*> visible;
  for (size_t i = 0; i < all.size(); ++i) {
    bool hidden = false;
    for (size_t later = i + 1; later < all.size() && !hidden; ++later)
      hidden = all[later].mountPoint == all[i].mountPoint;
    if (!hidden) visible.push_back(&all[i]);
  }

  std::vector<const MountInfoEntry*> disks;
  for (const MountInfoEntry* e : visible) {
    if (!e->source.startsWith("/dev/") || isNetworkOrPseudo(e->fsType)) continue;
    const QString& point = e->mountPoint;
    if (!isBelow(point, "/media/") && !isBelow(point, "/run/media/") && !isBelow(point, "/mnt/")) continue;
    disks.push_back(e);
  }

  // One file system shown at several places: the place that shows all of it, else the first.
  std::vector<QString> points;
  QSet<uint64_t> taken;
  for (const MountInfoEntry* e : disks) {
    if (taken.contains(e->device)) continue;
    const MountInfoEntry* chosen = e;
    // If /media/a shows only the folder /sub of a device and /mnt/b shows all of it, the result is
    // /mnt/b, at the place in the order where /media/a stood.
    if (e->root != "/")
      for (const MountInfoEntry* other : disks)
        if (other->device == e->device && other->root == "/") {
          chosen = other;
          break;
        }
    taken.insert(e->device);
    points.push_back(chosen->mountPoint);
  }
  return points;
}

int VolumeCount() { return static_cast<int>(currentVolumes().size()); }

FolderItem Volume(int index) {
  // One copy of the list serves both the range check and the access, so a disk removed in between
  // cannot put the index out of range.
  const std::vector<FolderItem> volumes = currentVolumes();
  if (index < 0 || index >= static_cast<int>(volumes.size())) return FolderItem();
  return volumes[static_cast<size_t>(index)];
}

void SetVolumesForTests(std::function<std::vector<FolderItem>()> source) { volumeSource() = std::move(source); }
