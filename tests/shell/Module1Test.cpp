/*
 * Checks the empty state the program starts from and the helpers for numbering a file name,
 * showing an item's folder and excluding files by extension. The helpers are static, but
 * ExtensionGood reads its words from the global Module1, so its test resets that state and sets
 * the words before each call.
 */
#include "shell/Module1.h"
#include "platform/desktop/FileManager.h"
#include "platform/framework/Faults.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

TEST(Module1, StartsEmpty) {
  const ModuleState fresh;
  EXPECT_EQ(fresh.TotalMovies, 0);
  EXPECT_EQ(fresh.MovieFolderitem.Ubound(), -1);
  EXPECT_EQ(fresh.MovieFolderItemLabel.Ubound(), -1);
  EXPECT_TRUE(fresh.lastFolder.IsNil());
  EXPECT_FALSE(fresh.iPodIsLoaded);
  EXPECT_FALSE(fresh.iPhotoIsLoaded);
  EXPECT_EQ(fresh.aFavsAlias.Ubound(1), -1);
  // An upper bound of -1 means empty, so this array has no rows yet but two columns, and
  // CodecsVideo has one row of four.
  EXPECT_EQ(fresh.aFavsAlias.Ubound(2), 1);
  EXPECT_EQ(fresh.CodecsVideo.Ubound(1), 0);
  EXPECT_EQ(fresh.CodecsVideo.Ubound(2), 3);
  EXPECT_EQ(fresh.CodecsAudio.Ubound(1), 0);
  EXPECT_THROW(fresh.MovieFolderitem(0), OutOfBoundsException);
}

TEST(Module1, IncrementFileNamePutsTheNumberBeforeTheLastExtension) {
  // The number goes before the last dot even when nothing stands before or after it: .mov gives
  // -1.mov and clip. gives clip-2. with its dot. A name without a dot gets it at the end.
  struct Case {
    const char* name;
    int n;
    const char* result;
  } cases[] = {{"clip.mov", 2, "clip-2.mov"},
               {"a.b.mov", 2, "a.b-2.mov"},
               {"clip", 3, "clip-3"},
               {".mov", 1, "-1.mov"},
               {"clip.", 2, "clip-2."},
               {"a..mov", 4, "a.-4.mov"},
               {"", 1, "-1"},
               {"Ünïcødé film.mp4", 10, "Ünïcødé film-10.mp4"}};
  for (const Case& c : cases)
    EXPECT_EQ(ModuleState::IncrementFileName(QString::fromUtf8(c.name), c.n), QString::fromUtf8(c.result)) << c.name;
}

TEST(Module1, ShowFolderitemOpensOnlyTheFolderWhenNoFileManagerAnswers) {
  Fixtures files;
  const QString clip = files.Text("a movie; rm -rf $HOME.mov");
  QList<QUrl> opened;
  SetUrlOpener([&](const QUrl& url) {
    opened.append(url);
    return true;
  });
  ModuleState::ShowFolderitem(FolderItem(clip));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(files.Dir()));

  opened.clear();
  EXPECT_THROW(ModuleState::ShowFolderitem(FolderItem()), NilObjectException);
  // The root has no parent folder to open, so it fails in the same way as a nil item.
  EXPECT_THROW(ModuleState::ShowFolderitem(FolderItem("/")), NilObjectException);
  EXPECT_TRUE(opened.isEmpty()) << "nothing is sent for a nil item";
  // The opener is global and refers to the local list, so it must not outlive this test.
  SetUrlOpener(nullptr);
}

TEST(ExtensionGood, ExcludedWordsWithOrWithoutTheirDot) {
  Module1 = ModuleState();
  struct Case {
    const char* words;
    const char* name;
    bool good;
  };
  // Only the part after the last dot counts, so jpg.mov passes while JPG is excluded; a name
  // without a dot is compared whole, which excludes PNG. Doubled or trailing spaces must not yield
  // an empty word, or file. with its empty extension would be excluded.
  const Case cases[] = {
      {"JPG TXT PNG", "a.mov", true},
      {"JPG TXT PNG", "b.jpg", false},
      {"JPG TXT PNG", "B.JpG", false},
      {"JPG TXT PNG", "PNG", false},
      {"JPG TXT PNG", "x.tar.txt", false},
      {".AVI", "clip.avi", false},
      {"AVI", "clip.AVI", false},
      {"JPG", "jpg.mov", true},
      {"", "file.", true},
      {"JPG  TXT ", "file.", true},
      {"JPG  TXT ", "a.txt", false},
      {"MOV", "noext", true},
  };
  for (const Case& c : cases) {
    Module1.ExtensionsString = c.words;
    EXPECT_EQ(ModuleState::ExtensionGood(c.name), c.good) << c.words << " / " << c.name;
  }
}
