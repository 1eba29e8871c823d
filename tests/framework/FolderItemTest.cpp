/*
 * Builds paths from bytes that are not valid UTF-8 and checks that FolderItem keeps them unchanged
 * for access, navigation, comparison and URLs, while Name gives displayable text.
 */
#include "platform/framework/FolderItem.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(FolderItem, ABytePathIsKeptAsItIsAndShownWithReplacementCharacters) {
  QTemporaryDir dir;
  const QByteArray root = QFile::encodeName(dir.path());
  const QByteArray folder = root + "/f\xf6lder";
  ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
  const QByteArray movie = folder + "/caf\xe9.mov";
  {
    FILE* f = std::fopen(movie.constData(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("four", f);
    std::fclose(f);
  }

  const FolderItem item = FolderItem::FromNative(movie);
  EXPECT_EQ(item.NativeBytes(), movie);
  EXPECT_EQ(item.Name(), QString("caf") + QChar(0xFFFD) + ".mov");
  EXPECT_TRUE(item.Exists());
  EXPECT_TRUE(item.IsRegularFile());
  EXPECT_FALSE(item.Directory());
  EXPECT_EQ(item.Length(), 4);
  EXPECT_EQ(item.Parent().NativeBytes(), folder);
  EXPECT_TRUE(item.Parent().Directory());
  EXPECT_EQ(item.Parent().Child("other.mov").NativeBytes(), folder + "/other.mov");
  // The doubled and the trailing slash are dropped, so different spellings of one path compare
  // equal.
  EXPECT_EQ(FolderItem::FromNative(root + "//f\xf6lder/"), item.Parent());
  // Both bad bytes display as U+FFFD, so equality has to compare the bytes and not the shown
  // names.
  EXPECT_FALSE(FolderItem::FromNative(root + "/caf\xe9.mov") == FolderItem::FromNative(root + "/caf\xe8.mov"))
      << "two names that show alike stay two items";
  // Each raw byte is escaped by itself: 0xE9 becomes %E9, where the UTF-8 form of that letter
  // would give %C3%A9.
  EXPECT_TRUE(item.URL().toString(QUrl::FullyEncoded).endsWith("/f%F6lder/caf%E9.mov"));

  // A text path and its bytes name the same item.
  EXPECT_EQ(FolderItem(dir.path() + "/plain.mov"), FolderItem::FromNative(root + "/plain.mov"));
  EXPECT_EQ(FolderItem::FromNative("/").Name(), "/");
  // The root is where walking up through Parent ends, with a nil item.
  EXPECT_TRUE(FolderItem::FromNative("/").Parent().IsNil());
  EXPECT_TRUE(FolderItem::FromNative(QByteArray()).IsNil());
}
