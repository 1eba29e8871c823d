/*
 * Checks renaming through FolderItem::SetName: what it renames, what it refuses and which error
 * code it leaves. A refused rename has to leave the disk and the item's own name as they were, so
 * the tests look at contents and listings as well as at the result. The second test repeats this
 * with parts of the file system's support taken away, and the last checks the table from system
 * errors to codes.
 */
#include "platform/framework/Faults.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/NewFile.h"
#include "support/FileBytes.h"
#include "support/FolderListing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {
QStringList Entries(const QString& dir) { return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
} // namespace

TEST(SetName, RenamesInPlaceNeverReplacingAndRefusesNamesOutsideTheFolder) {
  QTemporaryDir tmp;
  const QString dir = tmp.path() + "/movies";
  QDir().mkpath(dir);
  Write(dir + "/a.mov", "A");
  Write(dir + "/b.mov", "B");

  FolderItem a(dir + "/a.mov");
  EXPECT_TRUE(a.SetName("new a.mov"));
  EXPECT_EQ(a.LastErrorCode(), 0);
  EXPECT_EQ(a.Name(), "new a.mov") << "the item names the renamed file";
  EXPECT_EQ(Read(dir + "/new a.mov"), "A");

  EXPECT_TRUE(a.SetName("new a.mov")) << "its own name is nothing to do";
  EXPECT_EQ(a.LastErrorCode(), 0);

  // A plain rename would replace b.mov without a word, so both contents are checked afterwards.
  EXPECT_FALSE(a.SetName("b.mov"));
  EXPECT_EQ(a.LastErrorCode(), 105);
  EXPECT_EQ(a.Name(), "new a.mov");
  EXPECT_EQ(Read(dir + "/new a.mov"), "A");
  EXPECT_EQ(Read(dir + "/b.mov"), "B");

  const QStringList before = Entries(dir);
  // The parent is listed too, since "../x.mov" would land there.
  const QStringList parentBefore = Entries(tmp.path());
  // Each of these is no single name in this folder. 256 bytes is one more than a name may have,
  // and the zero character would cut the path short at "nul" in a system call.
  for (const QString& bad : {QString("a/b.mov"), QString("../x.mov"), QString("."), QString(".."), QString(),
                             QString(256, 'n'), QString("nul") + QChar(0) + "x.mov"}) {
    FolderItem b(dir + "/b.mov");
    EXPECT_FALSE(b.SetName(bad)) << bad.toStdString();
    EXPECT_EQ(b.LastErrorCode(), 105) << bad.toStdString();
  }
  EXPECT_EQ(Entries(dir), before) << "nothing moved";
  EXPECT_EQ(Entries(tmp.path()), parentBefore);

  FolderItem longest(dir + "/b.mov");
  EXPECT_TRUE(longest.SetName(QString(255, 'n'))) << "255 bytes is still one name";
  // Two bytes each: 128 of them make 256 bytes.
  FolderItem wide(dir + "/" + QString(255, 'n'));
  // The limit counts bytes, not characters: 128 characters look short enough but are 256 bytes in
  // UTF-8.
  EXPECT_FALSE(wide.SetName(QString(128, QChar(0xE9))));
  EXPECT_EQ(wide.LastErrorCode(), 105);

  FolderItem gone(dir + "/gone.mov");
  EXPECT_FALSE(gone.SetName("back.mov"));
  // 101 says that the file is missing from a folder that exists; the next case, with no folder
  // either, gives 100.
  EXPECT_EQ(gone.LastErrorCode(), 101);

  FolderItem orphan(tmp.path() + "/removed/clip.mov");
  EXPECT_FALSE(orphan.SetName("clip2.mov"));
  EXPECT_EQ(orphan.LastErrorCode(), 100) << "the folder itself is gone";

  // An item without a path is a fault in the caller, so it throws instead of returning false.
  EXPECT_THROW(FolderItem().SetName("x"), NilObjectException);
}

TEST(SetName, WithoutTheFlagALinkOrACheckStandsInAndATakenNameStillFails) {
  // The first round still has links to fall back on; the second has neither and must check the
  // name before it renames.
  for (const int lacks :
       {int(FileSystemForTests::NoReplaceRename), FileSystemForTests::NoReplaceRename | FileSystemForTests::NoLinks}) {
    SCOPED_TRACE(lacks);
    QTemporaryDir tmp;
    Write(tmp.filePath("a.mov"), "A");
    Write(tmp.filePath("b.mov"), "B");
    QDir().mkdir(tmp.filePath("folder"));
    QDir().mkdir(tmp.filePath("taken"));
    // Made after the files are, and in force until the end of the round.
    const Lacking lacking(lacks);

    FolderItem a(tmp.filePath("a.mov"));
    EXPECT_FALSE(a.SetName("b.mov"));
    EXPECT_EQ(a.LastErrorCode(), 105);
    EXPECT_EQ(Read(tmp.filePath("a.mov")), "A");
    EXPECT_EQ(Read(tmp.filePath("b.mov")), "B");

    EXPECT_TRUE(a.SetName("c.mov"));
    EXPECT_EQ(a.Name(), "c.mov");
    EXPECT_EQ(Read(tmp.filePath("c.mov")), "A");
    // A link gives the file a second name, so the old one must be removed for this to be a rename.
    EXPECT_FALSE(QFile::exists(tmp.filePath("a.mov")));

    // A folder cannot be linked: the checked rename moves it, and never onto a taken name.
    FolderItem folder(tmp.filePath("folder"));
    // "taken" is an empty folder, which a plain rename of a folder would silently replace.
    EXPECT_FALSE(folder.SetName("taken"));
    EXPECT_EQ(folder.LastErrorCode(), 105);
    EXPECT_FALSE(folder.SetName("b.mov"));
    EXPECT_EQ(folder.LastErrorCode(), 105);
    EXPECT_TRUE(folder.SetName("folder2"));
    EXPECT_TRUE(QFileInfo(tmp.filePath("folder2")).isDir());
    EXPECT_TRUE(QFileInfo(tmp.filePath("taken")).isDir());
    // Had the folder been moved into "taken", folder2 would be missing from this list.
    EXPECT_EQ(Entries(tmp.path()), (QStringList{"b.mov", "c.mov", "folder2", "taken"}));
  }
}

TEST(SetName, CodesForSystemErrors) {
  const struct {
    int error;
    // Splits ENOENT in two: 100 if the folder is gone, 101 if just the file is. Errors without a
    // code of their own keep the system's number, as EXDEV (18) and EIO (5) do.
    bool folderGone;
    int code;
  } cases[] = {
      {ENOENT, false, 101}, {ENOENT, true, 100},        {EACCES, false, 102}, {EPERM, false, 102},
      {EROFS, false, 102},  {ENOMEM, false, 103},       {EBUSY, false, 104},  {ETXTBSY, false, 104},
      {EEXIST, false, 105}, {ENOTEMPTY, false, 105},    {EISDIR, false, 105}, {ENOTDIR, false, 105},
      {EINVAL, false, 105}, {ENAMETOOLONG, false, 105}, {EXDEV, false, 18},   {EIO, false, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FolderItem::ErrorCodeFor(c.error, c.folderGone), c.code) << c.error;
}
