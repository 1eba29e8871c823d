/*
 * Checks the order and the choice of files that WalkFolder hands to its callback. The walk helper
 * records a name and a path per call, and the tests compare these lists with small trees built in
 * a temporary folder. Links, a pipe, a loop and a name that is not UTF-8 are among the entries.
 */
#include "platform/framework/FolderWalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// The names given to file, and the paths of the items, in walk order.
struct Walked {
  QStringList names;
  QList<QByteArray> paths;
};

// Both the depth and the stop are passed as functions that the walk asks as it goes. A negative
// stopAfter never stops it; with 2, the answer turns true once two names are recorded.
Walked walk(const QString& dir, bool deep, int stopAfter = -1) {
  Walked walked;
  WalkFolder(
      FolderItem(dir), [deep] { return deep; }, [&] { return stopAfter >= 0 && walked.names.size() >= stopAfter; },
      [&](FolderItem file, const QString& name) {
        walked.names << name;
        walked.paths << file.NativeBytes();
      });
  return walked;
}
} // namespace

TEST(FolderWalk, BreadthFirstInNameOrderFilesOnlyAndEachFolderOnce) {
  QTemporaryDir dir;
  const QString top = dir.path();
  QDir(top).mkpath("b/deeper");
  QDir(top).mkpath("A");
  touch(top + "/c.mov");
  touch(top + "/B.mov");
  touch(top + "/A/one.mov");
  touch(top + "/b/two.mov");
  touch(top + "/b/deeper/three.mov");
  touch(top + "/target.mp4");
  // The pipe and the dangling link end in .mov like the movies, yet neither may be given: there is
  // no regular file behind them.
  ASSERT_EQ(::mkfifo(QFile::encodeName(top + "/pipe.mov").constData(), 0600), 0);
  ASSERT_EQ(::symlink("target.mp4", QFile::encodeName(top + "/link.mov").constData()), 0);
  ASSERT_EQ(::symlink("missing", QFile::encodeName(top + "/dangling.mov").constData()), 0);
  // A loop back to the top is walked once.
  ASSERT_EQ(::symlink("..", QFile::encodeName(top + "/A/up").constData()), 0);

  // A link is given as its target, by the target's name.
  EXPECT_EQ(walk(top, false).names, QStringList({"B.mov", "c.mov", "target.mp4", "target.mp4"}));
  // The files of a folder come before those of its subfolders. The first target.mp4 is link.mov,
  // sorted by the link's own name, so it stands after c.mov.
  const Walked deep = walk(top, true);
  EXPECT_EQ(deep.names, QStringList({"B.mov", "c.mov", "target.mp4", "target.mp4", "one.mov", "two.mov", "three.mov"}));
  EXPECT_TRUE(deep.paths[2].endsWith("/target.mp4"));
  EXPECT_EQ(walk(top, true, 2).names, QStringList({"B.mov", "c.mov"}));
  EXPECT_TRUE(walk(top + "/missing", true).names.isEmpty());
}

TEST(FolderWalk, ANameThatIsNotUtf8KeepsItsBytes) {
  QTemporaryDir dir;
  // 0xE9 before a space and 0xFF are not valid UTF-8, so a path that passed through QString could
  // come back with other bytes.
  const QByteArray name = QFile::encodeName(dir.path()) + "/caf\xE9 \xFF.mov";
  ::close(::open(name.constData(), O_WRONLY | O_CREAT, 0644));
  const Walked walked = walk(dir.path(), false);
  EXPECT_EQ(walked.paths, QList<QByteArray>({name}));
  ::unlink(name.constData()); // a name QTemporaryDir cannot spell
}
