/*
 * Checks that copies and moves leave no partial or scratch files behind, even when the process
 * dies in the middle. A disabled test serves as the child: the kill tests start it with arguments,
 * wait until it writes into the destination and kill it. Folder listings from before and after are
 * then compared. Lacking takes abilities away from the file system for as long as it lives, which
 * forces the other ways of making and naming a file.
 */
#include "platform/framework/FolderItem.h"
#include "platform/framework/NewFile.h"
#include "support/FileBytes.h"
#include "support/FolderListing.h"
#include "support/KillChild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A movie-sized source that takes a while to copy: sparse, so making it costs nothing.
void MakeBig(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Some real bytes at the start, with a hole up to 2 GB behind them.
  f.write("head");
  ASSERT_TRUE(f.resize(qint64(2) << 30));
}

// Sets both the access and the modification time back by this many seconds, on a link itself and
// not on its target.
void Age(const QString& path, time_t seconds) {
  const struct timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

} // namespace

// Run only by the tests below, in a child process that they kill.
TEST(KilledChild, DISABLED_CopyOrMove) {
  const QStringList args = ChildArgs();
  if (args.size() < 3) GTEST_SKIP() << "run by the kill tests";
  // value(3) gives an empty string when the fourth argument is absent, where args[3] would be out
  // of range.
  const Lacking lacking(args.value(3) == "named" ? FileSystemForTests::NoUnnamedFiles : 0);
  FolderItem from(args[1]);
  if (args[0] == "copy")
    from.CopyFileTo(FolderItem(args[2]));
  else
    from.MoveFileTo(FolderItem(args[2]));
}

TEST(KilledFileCommands, ACopyOrAMoveKilledInTheMiddleLeavesBothFoldersAsTheyWere) {
  QTemporaryDir disk(QDir::tempPath() + "/kavindo-kill-XXXXXX");
  QTemporaryDir shm("/dev/shm/kavindo-kill-XXXXXX");
  const QStringList roots = {disk.path(), shm.path()};
  int n = 0;
  for (const QString& root : roots) {
    // A copy stays under its own root, but a move goes to the other one. Within one file system a
    // move can be a single rename, with no middle in which to kill it.
    const QString other = roots[1 - roots.indexOf(root)];
    for (const QString command : {"copy", "move"}) {
      SCOPED_TRACE((command + " from " + root).toStdString());
      const QString source = root + QString("/src%1").arg(++n);
      // The counter gives each round its own folders: round 1 copies src1 to dst1 under the first
      // root, round 2 moves src2 to dst2 under the second.
      const QString destination = (command == "copy" ? root : other) + QString("/dst%1").arg(n);
      QDir().mkpath(source);
      QDir().mkpath(destination);
      MakeBig(source + "/big.mov");
      // A file already in the destination shows that the cleanup touches nothing but its own work.
      Write(destination + "/keep.txt", "kept");
      const QStringList sourceBefore = Listing(source), destinationBefore = Listing(destination);
      ASSERT_TRUE(KillChildWhileItWritesInto("KilledChild.DISABLED_CopyOrMove",
                                             {command, source + "/big.mov", destination + "/big copy.mov"},
                                             destination));
      EXPECT_EQ(Listing(source), sourceBefore);
      EXPECT_EQ(Listing(destination), destinationBefore);
    }
  }
}

TEST(KilledFileCommands, WithoutUnnamedFilesTheScratchIsRemovedOnceStaleWhenTheFolderIsWrittenAgain) {
  QTemporaryDir tmp;
  const QString out = tmp.path() + "/out";
  QDir().mkpath(out);
  MakeBig(tmp.path() + "/big.mov");
  ASSERT_TRUE(KillChildWhileItWritesInto("KilledChild.DISABLED_CopyOrMove",
                                         {"copy", tmp.path() + "/big.mov", out + "/copy.mov", "named"}, out));
  // Where no unnamed file can be made, the kill leaves the hidden scratch file.
  const QStringList left = QDir(out).entryList(QDir::Files | QDir::Hidden);
  // The one file is the scratch; copy.mov itself must not exist yet.
  ASSERT_EQ(left.size(), 1);
  EXPECT_TRUE(left[0].startsWith(".kavindo-copy-")) << left[0].toStdString();
  // Two days back, which is old enough to count as stale.
  Age(out + "/" + left[0], 2 * 24 * 3600);

  // Beside it, what is not stale, not ours or not of our pattern stays.
  for (const char* name : {".kavindo-copy-fresh1", ".kavindo-copy-other", ".kavindo-copy-UPPER", "x.kavindo-copy-1",
                           ".scratchV_Export-Ab12Cd.mov", ".scratchV_Export-Ab12Cd.txt", "old.mov"})
    Write(out + "/" + name, "x");
  // All but .kavindo-copy-fresh1 are aged too, so youth is what saves that one and the others must
  // be spared for their owner or their name.
  for (const char* name : {".kavindo-copy-other", ".kavindo-copy-UPPER", "x.kavindo-copy-1",
                           ".scratchV_Export-Ab12Cd.mov", ".scratchV_Export-Ab12Cd.txt", "old.mov"})
    Age(out + "/" + QString(name), 2 * 24 * 3600);
  // Gives the file to another user, which takes privileges: without them the test stops here.
  ASSERT_EQ(::chown(QFile::encodeName(out + "/.kavindo-copy-other").constData(), ::geteuid() + 4242, -1), 0);

  Write(tmp.path() + "/small.mov", "small");
  // The second round copies with nothing lacking, so both ways of writing run against the same
  // folder. The flag's value goes into the name, which gives small4.mov and small0.mov.
  for (const int lacks : {int(FileSystemForTests::NoUnnamedFiles), 0}) {
    const Lacking lacking(lacks);
    FolderItem small(tmp.path() + "/small.mov");
    ASSERT_TRUE(small.CopyFileTo(FolderItem(out + QString("/small%1.mov").arg(lacks))));
  }
  // Two files are gone: the scratch of the killed copy and the aged .scratchV_Export-Ab12Cd.mov.
  // The same name with .txt does not fit the pattern and stays.
  EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList{".kavindo-copy-UPPER", ".kavindo-copy-fresh1", ".kavindo-copy-other",
                         ".scratchV_Export-Ab12Cd.txt", "old.mov", "small0.mov", "small4.mov", "x.kavindo-copy-1"}));
}

TEST(FileCommandsWithout, TheFlagLinksOrUnnamedFilesStillNeverReplaceAndLeaveNoScratch) {
  using namespace FileSystemForTests;
  for (const int lacks : {int(NoReplaceRename), NoReplaceRename | NoLinks, int(NoUnnamedFiles),
                          NoReplaceRename | NoLinks | NoUnnamedFiles}) {
    SCOPED_TRACE(lacks);
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    Write(dir + "/a.mov", "A");
    Write(dir + "/b.mov", "B");
    QDir().mkpath(dir + "/sub");
    const Lacking lacking(lacks);
    FolderItem a(dir + "/a.mov");
    EXPECT_FALSE(a.CopyFileTo(FolderItem(dir + "/b.mov")));
    // 105 is the code for a name that is taken, and it must be the same whichever way the file was
    // put in place.
    EXPECT_EQ(a.LastErrorCode(), 105);
    ASSERT_TRUE(a.CopyFileTo(FolderItem(dir + "/c.mov")));
    EXPECT_EQ(Read(dir + "/c.mov"), "A");
    FolderItem c(dir + "/c.mov");
    EXPECT_FALSE(c.MoveFileTo(FolderItem(dir + "/b.mov")));
    EXPECT_EQ(c.LastErrorCode(), 105);
    ASSERT_TRUE(c.MoveFileTo(FolderItem(dir + "/sub/d.mov")));
    EXPECT_EQ(Read(dir + "/sub/d.mov"), "A");
    EXPECT_EQ(Read(dir + "/b.mov"), "B");
    // Hidden entries are listed so that a forgotten scratch would show. c.mov is missing because
    // the move took it away.
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              (QStringList{"a.mov", "b.mov", "sub"}));
    EXPECT_EQ(QDir(dir + "/sub").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"d.mov"});
  }
}
