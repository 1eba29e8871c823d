/*
 * Checks how FolderItem lists a folder's direct children by position, and that
 * OpenRegularForReading gives a reader for a regular file and an empty result for a pipe, a folder
 * or a missing path.
 */
#include "platform/framework/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(FolderItemItems, CountsDirectItemsAndGivesThemInNameOrderWithCaseIgnored) {
  QTemporaryDir dir;
  for (const char* name : {"b.mov", "A.mov", "c", "a.mov"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Two folders are made but only "sub" is a direct item: four files and one folder give the count
  // of 5.
  QDir(dir.path()).mkpath("sub/deeper");
  const FolderItem folder(dir.path());
  ASSERT_EQ(folder.Count(), 5);
  QStringList names;
  // Positions start at 1, so 0 and 6 both lie outside the five items and give nil.
  for (int j = 1; j <= 5; ++j)
    names << folder.Item(j).Name();
  EXPECT_EQ(names, QStringList({"A.mov", "a.mov", "b.mov", "c", "sub"}));
  EXPECT_TRUE(folder.Item(0).IsNil());
  EXPECT_TRUE(folder.Item(6).IsNil());

  // Count looks again; a file holds no items.
  QFile(dir.filePath("c")).remove();
  EXPECT_EQ(folder.Count(), 4);
  // Items are numbered by position: with "c" gone, "sub" moves from 5 to 4.
  EXPECT_EQ(folder.Item(4).Name(), "sub");
  EXPECT_EQ(FolderItem(dir.filePath("a.mov")).Count(), 0);
  EXPECT_EQ(FolderItem(dir.filePath("missing")).Count(), 0);
}

TEST(FolderItemItems, OnlyARegularFileOpensForReadingAndAFifoNeverBlocks) {
  QTemporaryDir dir;
  QFile f(dir.filePath("album.xml"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<plist/>");
  f.close();
  // A plain open of a pipe for reading waits for a writer, and none ever comes here, so a blocking
  // open would hang the test.
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.xml")).constData(), 0600), 0);

  const auto file = FolderItem(f.fileName()).OpenRegularForReading();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->readAll(), "<plist/>");
  EXPECT_FALSE(FolderItem(dir.filePath("pipe.xml")).OpenRegularForReading());
  EXPECT_FALSE(FolderItem(dir.path()).OpenRegularForReading());
  EXPECT_FALSE(FolderItem(dir.filePath("missing.xml")).OpenRegularForReading());
}
