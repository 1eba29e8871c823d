/*
 * Checks MoveToTrash on real folders, both for the trash in the user's data folder and for the one
 * at the root of another volume. The tests write small files, move them, and then read the trash's
 * files and info folders directly. HomeTrash follows Qt's data location, so the tests empty and
 * fill whatever folder that points to.
 */
#include "platform/desktop/Trash.h"
#include "support/FileBytes.h"
#include "support/OwnVolume.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
QString HomeTrash() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash"; }

// Names that start with a dot are left out, since Hidden is not asked for, and a missing folder
// gives an empty list.
QStringList Entries(const QString& dir) { return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
} // namespace

TEST(MoveToTrash, PutsTheFileAndItsRecordInTheHomeTrashNeverReplacing) {
  // Starts from an empty trash, so that exactly two entries can be expected below.
  QDir(HomeTrash()).removeRecursively();
  QTemporaryDir tmp;
  QDir().mkpath(tmp.path() + "/one");
  QDir().mkpath(tmp.path() + "/two");
  // Same name but different contents, so a replaced file would show as a missing text.
  Write(tmp.path() + "/one/clip.mov", "first");
  Write(tmp.path() + "/two/clip.mov", "second");
  QString reason;
  ASSERT_TRUE(MoveToTrash(FolderItem(tmp.path() + "/one/clip.mov"), &reason)) << reason.toStdString();
  ASSERT_TRUE(MoveToTrash(FolderItem(tmp.path() + "/two/clip.mov"), &reason)) << reason.toStdString();
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/one/clip.mov"));
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/two/clip.mov"));
  const QStringList trashed = Entries(HomeTrash() + "/files");
  ASSERT_EQ(trashed.size(), 2);
  QByteArrayList contents;
  for (const QString& name : trashed) {
    contents.append(Read(HomeTrash() + "/files/" + name));
    // The record carries the trashed name, which for the second clip differs from clip.mov, plus
    // .trashinfo.
    EXPECT_TRUE(QFileInfo::exists(HomeTrash() + "/info/" + name + ".trashinfo")) << name.toStdString();
  }
  // The listing order does not tell which clip got which name, so only the set of contents is
  // compared.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (QByteArrayList{"first", "second"}));
  EXPECT_EQ(QFileInfo(HomeTrash() + "/files").permissions() & QFile::ReadOther, 0);
}

TEST(MoveToTrash, MakesAMissingDataFolderAndLeavesNothingInTheCurrentFolder) {
  const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // The parent of the trash goes too, so the move has to create the whole path.
  QDir(dataHome).removeRecursively();
  QTemporaryDir tmp;
  QTemporaryDir cwd;
  const QString before = QDir::currentPath();
  // An empty current folder reveals anything written through a relative path. It is changed back
  // before cwd is deleted.
  QDir::setCurrent(cwd.path());
  Write(tmp.path() + "/clip.mov", "x");
  EXPECT_TRUE(MoveToTrash(FolderItem(tmp.path() + "/clip.mov")));
  QDir::setCurrent(before);
  EXPECT_EQ(Entries(dataHome + "/Trash/files"), QStringList{"clip.mov"});
  EXPECT_TRUE(Entries(cwd.path()).isEmpty());
}

TEST(MoveToTrash, AMissingFileIsReported) {
  QTemporaryDir tmp;
  QString reason;
  EXPECT_FALSE(MoveToTrash(FolderItem(tmp.path() + "/gone.mov"), &reason));
  EXPECT_FALSE(reason.isEmpty());
}

// A volume's own trash: refused while .Trash-$uid is a plain file, used once it can be made.
TEST(MoveToTrash, AFileOnAnotherVolumeGoesToThatVolumesTrashOrStays) {
  const OwnVolume volume;
  if (!volume.Mounted()) GTEST_SKIP() << volume.Error().toStdString();
  // The numeric user id is part of the name: user 1000 gets .Trash-1000.
  const QString volumeTrash = volume.Path() + "/.Trash-" + QString::number(::getuid());
  QDir().mkpath(volume.Path() + "/movies");
  const QString clip = volume.Path() + "/movies/clip.mov";
  Write(clip, "x");

  // A plain file in this place keeps the folder from being made. The move must then fail with a
  // reason and leave the clip where it was.
  Write(volumeTrash, "not a folder");
  QString reason;
  EXPECT_FALSE(MoveToTrash(FolderItem(clip), &reason));
  EXPECT_FALSE(reason.isEmpty());
  EXPECT_EQ(Read(clip), "x");
  QFile::remove(volumeTrash);

  EXPECT_TRUE(MoveToTrash(FolderItem(clip), &reason)) << reason.toStdString();
  EXPECT_FALSE(QFileInfo::exists(clip));
  EXPECT_EQ(Read(volumeTrash + "/files/clip.mov"), "x");
  EXPECT_TRUE(QFileInfo::exists(volumeTrash + "/info/clip.mov.trashinfo"));
  EXPECT_TRUE(Entries(HomeTrash() + "/files").isEmpty()) << "nothing went to the home trash";
}
