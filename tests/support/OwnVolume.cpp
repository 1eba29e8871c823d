/*
 * Mounts a small tmpfs in a new folder so that a test has a separate file system. Without the
 * right to mount, it keeps the reason in error_ instead.
 */
#include "support/OwnVolume.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

OwnVolume::OwnVolume() {
  QTemporaryDir folder(TestEnvironment::Home() + "/volume-XXXXXX");
  // The folder must outlast this local object, as it serves as the mount point until the
  // destructor removes it.
  folder.setAutoRemove(false);
  path_ = folder.path();
  if (path_.isEmpty()) {
    error_ = "no folder to mount it at";
    return;
  }
  if (::mount("kavindo-test", QFile::encodeName(path_).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
              "size=16m,mode=0755") != 0) {
    error_ = QString("no file system of its own can be mounted here: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

OwnVolume::~OwnVolume() {
  // Unmounts before the folder is removed; MNT_DETACH works even while files there are open.
  if (mounted_) ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
  if (!path_.isEmpty()) QDir(path_).removeRecursively();
}
