/*
 * Tests Finder labels and alias records against real files under the test home. The label tests
 * write through SetFinderLabelMBS and compare what FinderLabelMBS reads, in part also the raw
 * extended attribute. The alias tests take a record with recordOf while the item exists, then
 * rename, remove or remount it or damage the bytes, and ask resolve what the record still finds.
 * The list of mounted volumes is shared state that a test may replace, so the fixture puts it
 * back.
 */
#include "platform/desktop/FinderLabel.h"
#include "platform/desktop/MacAlias.h"
#include "platform/framework/Faults.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {
QString makeFile(const QString& path, const QByteArray& content = "movie") {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(content);
  return path;
}

QByteArray attribute(const QString& path) {
  char value[16] = {};
  const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), "user.kavindo.label", value, sizeof value);
  return n < 0 ? QByteArray("<none>") : QByteArray(value, static_cast<int>(n));
}

uint64_t deviceOf(const QString& path) {
  struct stat st;
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_dev;
}

// The item must exist, as Create gives 0 only on success. The record is turned from its string
// form into bytes so that tests can cut it or change single bytes.
QByteArray recordOf(const QString& path) {
  MacAliasMBS alias;
  EXPECT_EQ(alias.Create(FolderItem(), FolderItem(path)), 0);
  QByteArray bytes;
  EXPECT_TRUE(AliasRecordFromString(alias.GetRecord(), bytes));
  return bytes;
}

// Uses a new alias object each time, so nothing but the bytes can lead to the item. A nil
// FolderItem means not found.
FolderItem resolve(const QByteArray& bytes) {
  MacAliasMBS alias;
  alias.SetRecord(AliasRecordToString(bytes));
  return alias.Resolve(FolderItem(), 1);
}

struct AliasTest : testing::Test {
  // The volume lists set by the tests capture local variables by reference; one left in place
  // would be called after those are gone.
  void TearDown() override { MacAliasMBS::SetMountedVolumesForTests(nullptr); }
};
} // namespace

TEST(FinderLabel, WritesEveryLabelAsOneDigitAndRemovesItForNone) {
  const QString path = makeFile(TestEnvironment::Home() + "/labels/clip.mov");
  const FolderItem f(path);
  EXPECT_EQ(FinderLabelMBS(f), 0);
  for (int label = 1; label <= 7; ++label) {
    ASSERT_TRUE(SetFinderLabelMBS(f, label)) << label;
    EXPECT_EQ(FinderLabelMBS(f), label);
    EXPECT_EQ(attribute(path), QByteArray::number(label));
  }
  // Label 0 is stored as the absence of the attribute, not as the digit 0.
  EXPECT_TRUE(SetFinderLabelMBS(f, 0));
  EXPECT_EQ(FinderLabelMBS(f), 0);
  EXPECT_EQ(attribute(path), "<none>");
  EXPECT_TRUE(SetFinderLabelMBS(f, 0)) << "no label to remove is still label 0";

  EXPECT_TRUE(SetFinderLabelMBS(FolderItem(TestEnvironment::Home() + "/labels"), 4)) << "folders carry labels too";
  EXPECT_EQ(FinderLabelMBS(FolderItem(TestEnvironment::Home() + "/labels")), 4);
}

TEST(FinderLabel, ReportsAWriteThatWasNotStored) {
  const QString path = makeFile(TestEnvironment::Home() + "/refused/clip.mov");
  ASSERT_TRUE(SetFinderLabelMBS(FolderItem(path), 2));
  // The valid range is 0 to 7. A refused value must leave the earlier label 2 as it was.
  for (int label : {-1, 8, 100}) {
    EXPECT_FALSE(SetFinderLabelMBS(FolderItem(path), label)) << label;
    EXPECT_EQ(FinderLabelMBS(FolderItem(path)), 2);
  }

  // User attributes exist only on regular files and folders, so a FIFO refuses them.
  const QString fifo = TestEnvironment::Home() + "/refused/pipe";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_FALSE(SetFinderLabelMBS(FolderItem(fifo), 6));
  EXPECT_EQ(FinderLabelMBS(FolderItem(fifo)), 0);

  const FolderItem missing(TestEnvironment::Home() + "/refused/gone.mov");
  EXPECT_FALSE(SetFinderLabelMBS(missing, 3));
  // Clearing the label of an existing file without one succeeds, but on a missing file it reports
  // failure. Reading differs again: a missing file gives 0, a nil item throws.
  EXPECT_FALSE(SetFinderLabelMBS(missing, 0));
  EXPECT_EQ(FinderLabelMBS(missing), 0);
  EXPECT_THROW(FinderLabelMBS(FolderItem()), NilObjectException);
}

TEST(FinderLabel, ReadsAForeignValueAsNoLabel) {
  const QString path = makeFile(TestEnvironment::Home() + "/foreign/clip.mov");
  // The value 12 starts with a valid digit, so a reader that looked at the first byte alone would
  // wrongly report label 1.
  for (const QByteArray& value : {QByteArray("8"), QByteArray("12"), QByteArray("x"), QByteArray("")}) {
    ::setxattr(QFile::encodeName(path).constData(), "user.kavindo.label", value.constData(), value.size(), 0);
    EXPECT_EQ(FinderLabelMBS(FolderItem(path)), 0) << value.constData();
  }
}

TEST_F(AliasTest, RoundTripsFilesAndFoldersThroughAString) {
  const QString file = makeFile(TestEnvironment::Home() + "/alias/Movies/clip one.mov");
  const QString folder = TestEnvironment::Home() + "/alias/Movies";
  for (const QString& path : {file, folder}) {
    const QByteArray bytes = recordOf(path);
    EXPECT_NE(bytes, "nil");
    EXPECT_TRUE(bytes.contains('\0')) << "records are bytes, zero included";
    MacAliasMBS alias;
    alias.SetRecord(AliasRecordToString(bytes));
    EXPECT_EQ(alias.GetRecord(), AliasRecordToString(bytes));
    EXPECT_EQ(resolve(bytes), FolderItem(path));
  }
  MacAliasMBS none;
  EXPECT_NE(none.Create(FolderItem(), FolderItem()), 0);
  EXPECT_NE(none.Create(FolderItem(), FolderItem(TestEnvironment::Home() + "/alias/absent.mov")), 0);
}

TEST_F(AliasTest, FindsAFolderOnADiskMountedElsewhere) {
  const QString home = TestEnvironment::Home() + "/mounts";
  const QString inside = makeFile(home + "/disk/Movies/clip.mov");
  const uint64_t device = deviceOf(inside);
  QString mountedAt = home + "/disk";
  MacAliasMBS::SetMountedVolumesForTests([&] {
    // The root entry gets a device number one higher than the real one, so the files match the
    // second entry alone. mountedAt is captured by reference; assigning it later moves the disk
    // without setting a new list.
    return std::vector<MountedVolume>{{"/", "/", "", device + 1}, {mountedAt, "/", "disk-uuid", device}};
  });
  const QByteArray folderRecord = recordOf(home + "/disk/Movies");
  const QByteArray fileRecord = recordOf(inside);

  // Renaming the folder stands for mounting the disk elsewhere. The recorded full path no longer
  // exists, so the item has to be found by its disk and its place on it.
  ASSERT_TRUE(QDir().rename(home + "/disk", home + "/elsewhere"));
  mountedAt = home + "/elsewhere";
  EXPECT_EQ(resolve(folderRecord), FolderItem(home + "/elsewhere/Movies"));
  EXPECT_EQ(resolve(fileRecord), FolderItem(home + "/elsewhere/Movies/clip.mov"));

  // A mount that shows only a folder of the disk.
  ASSERT_TRUE(QDir().rename(home + "/elsewhere/Movies", home + "/Movies-only"));
  MacAliasMBS::SetMountedVolumesForTests([&] {
    // On the disk the file is /Movies/clip.mov. This mount starts at /Movies, so that part is
    // taken off and clip.mov is joined to the mount point.
    return std::vector<MountedVolume>{{home + "/Movies-only", "/Movies", "disk-uuid", device}};
  });
  EXPECT_EQ(resolve(fileRecord), FolderItem(home + "/Movies-only/clip.mov"));

  // The file still exists in Movies-only, but with no volume listed it must not be found.
  MacAliasMBS::SetMountedVolumesForTests([] { return std::vector<MountedVolume>{}; });
  EXPECT_EQ(resolve(fileRecord), FolderItem()) << "disk not mounted";
}

TEST_F(AliasTest, FollowsAnItemRenamedInItsFolder) {
  const QString home = TestEnvironment::Home() + "/follow";
  const QString file = makeFile(home + "/Movies/clip.mov");
  QDir().mkpath(home + "/Movies/Old");
  const QByteArray fileRecord = recordOf(file);
  const QByteArray folderRecord = recordOf(home + "/Movies/Old");

  // A rename keeps the inode, so the file can still be recognised in its folder when its name no
  // longer fits.
  ASSERT_TRUE(QFile::rename(file, home + "/Movies/renamed.mov"));
  EXPECT_EQ(resolve(fileRecord), FolderItem(home + "/Movies/renamed.mov"));
  ASSERT_TRUE(QDir().rename(home + "/Movies/Old", home + "/Movies/New"));
  EXPECT_EQ(resolve(folderRecord), FolderItem(home + "/Movies/New"));
  // Another file given the old name is not the file; the renamed one still is.
  makeFile(home + "/Movies/clip.mov");
  EXPECT_EQ(resolve(fileRecord), FolderItem(home + "/Movies/renamed.mov"));
}

TEST_F(AliasTest, AMissingFileResolvesToNil) {
  const QString path = makeFile(TestEnvironment::Home() + "/missing/clip.mov");
  const QByteArray bytes = recordOf(path);
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_EQ(resolve(bytes), FolderItem());
  // Puts a folder at the very path of the removed file, so a check for mere existence would
  // wrongly succeed.
  QDir().mkpath(path);
  EXPECT_EQ(resolve(bytes), FolderItem()) << "a folder in place of the file is not the file";
}

TEST_F(AliasTest, ADamagedRecordResolvesToNilWithoutAFault) {
  const QString path = makeFile(TestEnvironment::Home() + "/damaged/clip.mov");
  const QByteArray good = recordOf(path);
  ASSERT_EQ(resolve(good), FolderItem(path));

  std::vector<QByteArray> bad = {QByteArray(), QByteArray("nil"), QByteArray("KVAL"), QByteArray(5000, '\xff'),
                                 good + "x"};
  // Adds every shorter prefix of the record, from empty to one byte short.
  for (qsizetype cut = 0; cut < good.size(); ++cut)
    bad.push_back(good.left(cut));
  for (qsizetype at = 0; at < good.size(); ++at) {
    QByteArray flipped = good;
    // XOR with a non-zero value always changes the byte. The file still stands at its path, yet
    // its damaged record must give nil; a folder's record is treated differently, as the next test
    // shows.
    flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
    bad.push_back(flipped);
  }
  QByteArray hugeLength = good;
  hugeLength[6] = hugeLength[7] = hugeLength[8] = hugeLength[9] = '\xff';
  bad.push_back(hugeLength);
  for (const QByteArray& record : bad)
    EXPECT_EQ(resolve(record), FolderItem()) << record.toHex().constData();

  MacAliasMBS alias;
  alias.SetRecord(QString::fromUtf8("KVAL→"));
  EXPECT_EQ(alias.Resolve(FolderItem(), 1), FolderItem()) << "a character above 0xFF is no byte";
}

// One damaged byte anywhere in a folder's record, a length or the checksum included: the folder that
// still stands at the recorded path is found. Gone, or a file in its place, it is not.
TEST_F(AliasTest, AFolderRecordWithOneDamagedByteFindsTheFolderAtItsPath) {
  const QString folder = TestEnvironment::Home() + "/damaged folder/Trip 2026";
  QDir().mkpath(folder);
  // A file system with a UUID, so that every field of the record holds bytes.
  MacAliasMBS::SetMountedVolumesForTests([&] {
    // Uses the folder's real device number, so that this entry is the one its record is made from.
    return std::vector<MountedVolume>{{"/", "/", "0a1b2c3d-uuid", deviceOf(folder)}};
  });
  const QByteArray good = recordOf(folder);
  ASSERT_EQ(resolve(good), FolderItem(folder));

  // Each byte is changed in four ways, all bits, some, the lowest and the highest, so a record of
  // n bytes gives 4n damaged ones.
  std::vector<QByteArray> damaged;
  for (qsizetype at = 0; at < good.size(); ++at)
    for (const uint8_t change : {0xFF, 0x5A, 0x01, 0x80}) {
      QByteArray bytes = good;
      bytes[at] = static_cast<char>(static_cast<uint8_t>(bytes[at]) ^ change);
      damaged.push_back(bytes);
    }
  for (const QByteArray& bytes : damaged)
    EXPECT_EQ(resolve(bytes), FolderItem(folder)) << bytes.toHex().constData();

  // An intact record would follow a folder renamed beside its old place; a damaged one must not.
  ASSERT_TRUE(QDir().rename(folder, folder + " moved"));
  for (const QByteArray& bytes : damaged)
    EXPECT_EQ(resolve(bytes), FolderItem()) << "only the recorded path is trusted " << bytes.toHex().constData();
  // The rename has freed the path, so a plain file can now take the folder's place.
  makeFile(folder);
  for (const QByteArray& bytes : damaged)
    EXPECT_EQ(resolve(bytes), FolderItem()) << "a file is not the folder " << bytes.toHex().constData();
}
