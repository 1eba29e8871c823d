/*
 * Copies, moves and deletes real files through FolderItem in temporary folders, then inspects the
 * disk with separate helpers instead of asking the item. MakeSource sets up content, label, mode
 * and time, and Read, Label, Stat and Entries show what arrived and whether a folder holds
 * anything extra. A refused call returns false and leaves its reason in LastErrorCode of the item
 * it was called on, so the code is read before that item is used again.
 */
#include "platform/framework/FolderItem.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {
// Hidden and system entries are listed too, so a leftover scratch file with a dot name would show
// up. Sorting by name gives the comparisons a fixed order.
QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// A missing file, a missing attribute and a value longer than the 8-byte buffer all make getxattr
// return -1, and each comes back as an empty array, as an empty label does.
QByteArray Label(const QString& path) {
  char value[8] = {};
  const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), "user.kavindo.label", value, sizeof value);
  return n > 0 ? QByteArray(value, int(n)) : QByteArray();
}

// Some bytes of every value, larger than one copy chunk's worth of small reads.
QByteArray Content() {
  QByteArray bytes;
  // Alone, i * 7 would repeat every 256 bytes. The second term shifts the pattern by one every 251
  // bytes: byte 0 is 0, while byte 256 is 1792 + 1, whose low byte is 1. A block copied to the
  // wrong place therefore differs.
  for (int i = 0; i < 300000; ++i)
    bytes.append(char(i * 7 + i / 251));
  return bytes;
}

// A source with a label, its own permissions and an old modification time.
void MakeSource(const QString& path) {
  Write(path, Content());
  const QByteArray native = QFile::encodeName(path);
  ASSERT_EQ(::setxattr(native.constData(), "user.kavindo.label", "6", 1, 0), 0);
  ::chmod(native.constData(), 0640);
  // The first entry is the access time, the second the modification time. They are set after the
  // content is written, because writing would move the modification time to now.
  const struct timespec times[2] = {{1000000000, 0}, {1200000000, 500}};
  ::utimensat(AT_FDCWD, native.constData(), times, 0);
}

struct stat Stat(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st;
}

bool ShmIsAnotherFileSystem(const QString& dir) {
  // A device number belongs to one mounted file system, so different numbers mean that a plain
  // rename between the two folders cannot work.
  struct stat here = Stat(dir), shm = Stat("/dev/shm");
  return QFileInfo("/dev/shm").isDir() && here.st_dev != shm.st_dev;
}
} // namespace

TEST(CopyFileTo, CopiesBytesTimeModeAndLabelLeavingNoScratch) {
  QTemporaryDir tmp;
  const QString src = tmp.path() + "/clip.mov";
  MakeSource(src);
  QDir().mkpath(tmp.path() + "/out");
  FolderItem source(src);
  ASSERT_TRUE(source.CopyFileTo(FolderItem(tmp.path() + "/out/copy.mov")));
  EXPECT_EQ(source.LastErrorCode(), 0);
  EXPECT_EQ(Read(tmp.path() + "/out/copy.mov"), Content());
  EXPECT_EQ(Read(src), Content());
  const struct stat copied = Stat(tmp.path() + "/out/copy.mov");
  // Only whole seconds are compared; the 500 nanoseconds given to the source are not checked here.
  EXPECT_EQ(copied.st_mtim.tv_sec, 1200000000);
  EXPECT_EQ(copied.st_mode & 07777, 0640u);
  EXPECT_EQ(Label(tmp.path() + "/out/copy.mov"), "6");
  EXPECT_EQ(Entries(tmp.path() + "/out"), QStringList{"copy.mov"});
}

TEST(CopyFileTo, RefusesTakenNamesItsOwnNameAndWhatIsNotAFile) {
  QTemporaryDir tmp;
  const QString dir = tmp.path();
  Write(dir + "/a.mov", "A");
  Write(dir + "/b.mov", "B");
  ::mkfifo(QFile::encodeName(dir + "/pipe.mov").constData(), 0600);
  QDir().mkpath(dir + "/folder");
  struct Case {
    QString from, to;
    int code;
  };
  // Code 105 covers a taken target, the item's own name, a pipe and a folder. Code 101 is a source
  // that does not exist, and 100 a target whose parent folder is missing.
  const std::vector<Case> cases = {
      {"a.mov", "b.mov", 105}, {"a.mov", "a.mov", 105},     {"pipe.mov", "p2.mov", 105},
      {"folder", "f2", 105},   {"gone.mov", "g2.mov", 101}, {"a.mov", "no/such/x.mov", 100},
  };
  for (const Case& c : cases) {
    FolderItem from(dir + "/" + c.from);
    EXPECT_FALSE(from.CopyFileTo(FolderItem(dir + "/" + c.to))) << c.from.toStdString();
    EXPECT_EQ(from.LastErrorCode(), c.code) << c.from.toStdString();
  }
  EXPECT_EQ(Read(dir + "/a.mov"), "A");
  EXPECT_EQ(Read(dir + "/b.mov"), "B");
  // The listing also proves that no refused call left a target behind, such as p2.mov or the
  // folder "no".
  EXPECT_EQ(Entries(dir), (QStringList{"a.mov", "b.mov", "folder", "pipe.mov"}));
}

TEST(CopyFileTo, AFailedWriteOrACancelLeavesNoScratchAndTheSourceWhole) {
  QTemporaryDir tmp;
  const QString src = tmp.path() + "/clip.mov";
  Write(src, Content());
  QDir().mkpath(tmp.path() + "/out");
  FolderItem source(src);
  {
    // The content is 300000 bytes, far over the limit of 1000, so the copy cannot finish. The
    // block ends the guard's life before the next copy, which must stop for another reason.
    const FileSizeLimit limit(1000);
    EXPECT_FALSE(source.CopyFileTo(FolderItem(tmp.path() + "/out/copy.mov")));
  }
  EXPECT_EQ(source.LastErrorCode(), EFBIG);
  // The flag is set before the call, so the outcome does not depend on how fast the copy runs.
  const std::atomic<bool> cancel{true};
  EXPECT_FALSE(source.CopyFileTo(FolderItem(tmp.path() + "/out/copy.mov"), &cancel));
  EXPECT_EQ(source.LastErrorCode(), FolderItem::CancelledCode);
  EXPECT_TRUE(Entries(tmp.path() + "/out").isEmpty());
  EXPECT_EQ(Read(src), Content());
}

TEST(MoveFileTo, RenamesWithinTheVolumeNeverReplacing) {
  QTemporaryDir tmp;
  const QString dir = tmp.path();
  Write(dir + "/a.mov", "A");
  Write(dir + "/b.mov", "B");
  QDir().mkpath(dir + "/sub");
  FolderItem a(dir + "/a.mov");
  EXPECT_FALSE(a.MoveFileTo(FolderItem(dir + "/b.mov")));
  EXPECT_EQ(a.LastErrorCode(), 105);
  EXPECT_FALSE(a.MoveFileTo(FolderItem(dir + "/a.mov")));
  EXPECT_EQ(a.LastErrorCode(), 105);
  ASSERT_TRUE(a.MoveFileTo(FolderItem(dir + "/sub/moved.mov")));
  EXPECT_EQ(a.LastErrorCode(), 0);
  // After a successful move the item itself names the new place; after the refused ones it still
  // named the old, or this move would have had no source.
  EXPECT_EQ(a.NativePath(), dir + "/sub/moved.mov");
  EXPECT_EQ(Read(dir + "/sub/moved.mov"), "A");
  EXPECT_EQ(Read(dir + "/b.mov"), "B");
  EXPECT_FALSE(QFileInfo::exists(dir + "/a.mov"));
}

TEST(MoveFileTo, ToAnotherVolumeCopiesAndReportsItWithTheSourceInPlace) {
  QTemporaryDir tmp;
  if (!ShmIsAnotherFileSystem(tmp.path())) GTEST_SKIP() << "/dev/shm is on the temporary folder's file system";
  QTemporaryDir shm("/dev/shm/kavindo-move-XXXXXX");
  MakeSource(tmp.path() + "/clip.mov");
  FolderItem clip(tmp.path() + "/clip.mov");
  // False does not mean that the copy failed here. The target is complete, and
  // DifferentVolumesCode tells the caller that the source still exists and that the item still
  // points to it.
  EXPECT_FALSE(clip.MoveFileTo(FolderItem(shm.path() + "/moved.mov")));
  EXPECT_EQ(clip.LastErrorCode(), FolderItem::DifferentVolumesCode);
  EXPECT_EQ(clip.NativePath(), tmp.path() + "/clip.mov");
  EXPECT_EQ(Read(tmp.path() + "/clip.mov"), Content());
  EXPECT_EQ(Read(shm.path() + "/moved.mov"), Content());
  EXPECT_EQ(Label(shm.path() + "/moved.mov"), "6");
  EXPECT_EQ(Entries(shm.path()), QStringList{"moved.mov"});
}

TEST(Delete, RemovesAFileOrAnEmptyFolderAndReportsWhatItCannot) {
  QTemporaryDir tmp;
  Write(tmp.path() + "/a.mov", "A");
  QDir().mkpath(tmp.path() + "/full/x");
  FolderItem a(tmp.path() + "/a.mov");
  EXPECT_TRUE(a.Delete());
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/a.mov"));
  // The item outlives its file, so a second Delete finds nothing and reports 101. A folder that
  // still has content gives 105 further down.
  EXPECT_FALSE(a.Delete());
  EXPECT_EQ(a.LastErrorCode(), 101);
  FolderItem full(tmp.path() + "/full");
  EXPECT_FALSE(full.Delete());
  EXPECT_EQ(full.LastErrorCode(), 105);
  EXPECT_TRUE(QFileInfo(tmp.path() + "/full/x").isDir());
}
