/*
 * Moves a file to the trash through Qt, then checks where it landed instead of relying on Qt's
 * success alone. The home trash's folders are made first; after the move, the new path must lie in
 * a trash's files folder and the old path must be gone. Otherwise the file is put back if possible
 * and the caller gets false with a reason.
 */
#include "platform/desktop/Trash.h"

#include "platform/framework/NewFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Without the home trash's folders Qt reports success and leaves the file in the current folder.
bool makeHomeTrash(QString& reason) {
  const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (dataHome.isEmpty()) {
    reason = QStringLiteral("No folder for the trash");
    return false;
  }
  for (const QString& sub : {QStringLiteral("/Trash/files"), QStringLiteral("/Trash/info")}) {
    const QString folder = dataHome + sub;
    if (!QDir().mkpath(folder)) {
      reason = QStringLiteral("The trash folder %1 could not be made").arg(folder);
      return false;
    }
    ::chmod(QFile::encodeName(dataHome + "/Trash").constData(), 0700);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
  }
  return true;
}

// A trash's files folder: <data home>/Trash/files, <top>/.Trash/<uid>/files or <top>/.Trash-<uid>/files.
bool inTrashFiles(const QString& trashedPath) {
  const QFileInfo trashed(trashedPath);
  const QDir files = trashed.absoluteDir();
  if (files.dirName() != QLatin1String("files")) return false;
  QDir trash = files;
  if (!trash.cdUp()) return false;
  const QString uid = QString::number(::getuid());
  const QString homeTrash =
      QFileInfo(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash").canonicalFilePath();
  // Canonical paths let a symlinked data home match. A missing path gives an empty one, so the
  // check keeps two missing folders from comparing equal.
  if (!homeTrash.isEmpty() && QFileInfo(trash.absolutePath()).canonicalFilePath() == homeTrash) return true;
  if (trash.dirName() == ".Trash-" + uid) return true;
  // For uid 1000, /media/disk/.Trash/1000/files/a.txt passes: the folder above files is 1000 and
  // the one above that is .Trash.
  if (trash.dirName() != uid) return false;
  QDir shared = trash;
  return shared.cdUp() && shared.dirName() == QLatin1String(".Trash");
}

// Only ENOENT counts as gone; another error, such as a denied folder, proves nothing about the
// file.
bool gone(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT;
}

// Puts a file that went somewhere else back, without replacing anything, with its stray record.
void putBack(const QString& wrongPlace, const QString& original) {
  const QByteArray from = QFile::encodeName(wrongPlace);
  const QByteArray to = QFile::encodeName(original);
  // If the original name is taken again, the rename fails and both the file and its record stay
  // where they are.
  if (RenameWithoutReplacing(AT_FDCWD, from.constData(), AT_FDCWD, to.constData()) != 0) return;
  const QFileInfo placed(wrongPlace);
  const QString info = placed.absoluteDir().absolutePath() + "/../info/" + placed.fileName() + ".trashinfo";
  if (QFileInfo(info).isFile()) QFile::remove(info);
}
} // namespace

bool MoveToTrash(const FolderItem& file, QString* reason) {
  QString why;
  const QString path = QFileInfo(file.NativePath()).absoluteFilePath();
  bool trashed = false;
  struct stat st {};
  // lstat looks at a symbolic link itself, so a dangling link still counts as present.
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
    why = QString::fromLocal8Bit(std::strerror(errno));
  } else if (makeHomeTrash(why)) {
    QFile qfile(path);
    if (!qfile.moveToTrash()) {
      why = qfile.errorString().isEmpty() ? QStringLiteral("The trash refused the file") : qfile.errorString();
    } else {
      // After a successful move, Qt's fileName() is the new path, no longer the original.
      const QString placed = qfile.fileName();
      if (inTrashFiles(placed) && gone(path)) {
        trashed = true;
      } else {
        if (!placed.isEmpty() && placed != path && !gone(placed)) putBack(placed, path);
        why = QStringLiteral("The file did not reach a trash");
      }
    }
  }
  if (reason) *reason = why;
  return trashed;
}
