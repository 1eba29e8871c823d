/*
 * Checks that a scratch file whose commit is called off leaves neither a file nor an open
 * descriptor in its folder.
 */
#include "platform/framework/ScratchFile.h"
#include "support/Fixtures.h"
#include "support/OpenFiles.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Names in a folder, hidden ones included, sorted.
QStringList Names(const QString& folder) {
  // System entries are included so that special files and dangling links would be seen as well.
  QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
  names.sort();
  return names;
}
} // namespace

TEST(ScratchFile, ACommitStoppedWhileNamesAreTriedLeavesNothing) {
  Fixtures fx;
  const QString folder = fx.Path("out");
  QDir().mkpath(folder);
  ::close(::open(QFile::encodeName(folder + "/taken.mov").constData(), O_WRONLY | O_CREAT, 0644));
  ScratchFile scratch;
  ASSERT_EQ(scratch.Create(FolderItem(folder), ".mov"), 0);
  ASSERT_EQ(::write(scratch.Descriptor(), "data", 4), 4);
  int tries = 0;
  // Commit asks for a name again as long as the last one is taken. Tries 0, 1 and 2 get
  // "taken.mov", and try 3 gets an empty name, which calls the commit off: four calls and
  // -ECANCELED.
  const int result = scratch.Commit(
      [&](int n, int) -> QByteArray {
        ++tries;
        return n < 3 ? QByteArray("taken.mov") : QByteArray();
      },
      nullptr);
  EXPECT_EQ(result, -ECANCELED);
  EXPECT_EQ(tries, 4);
  scratch.Remove();
  EXPECT_EQ(Names(folder), QStringList({"taken.mov"}));
  // The file has no name left to list, so a descriptor still open would be the only sign of it.
  EXPECT_EQ(DescriptorsInto(folder), 0);
}
