/*
 * Runs the commands of a thumbnail's contextual menu on files in temporary folders, and checks the
 * files on disk together with the movie list in Module1. A test usually loads a folder, puts
 * answers into the scripted dialogs and then calls ThumbContextualMenu_Action with the text of a
 * row. The command acts on the cell in currentCMMClickIndex, counted from the first movie of the
 * page, and does nothing when that is -1.
 */
#include "browser/GridHelpers.h"
#include "browser/PageMedia.h"
#include "browser/ProgressWindowSimple.h"
#include "platform/desktop/FinderLabel.h"
#include "playback/SingleWindow.h"
#include "support/EventLoop.h"
#include "support/FileBytes.h"
#include "support/Fixtures.h"
#include "support/OwnVolume.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Every file counts as a movie, so plain files make a quick list.
struct AllMovies {
  // Must be alive before the folder is loaded, because the test decides which files enter the
  // list; the destructor takes it out again however the test ends.
  AllMovies() {
    PageMedia::SetMovieFileTest([](const FolderItem& f) { return f.IsRegularFile(); });
  }
  ~AllMovies() { PageMedia::SetMovieFileTest(nullptr); }
};

// The browser with the folder's files loaded and cell `cell` contextually clicked.
MainWindow& Loaded(const QString& folder, int cell = 0) {
  MainWindow& w = OpenBrowserWithCells();
  w.LoadNewMovies(FolderItem(folder));
  // Set after the loading, so that the cell refers to the new list.
  w.currentCMMClickIndex = cell;
  return w;
}

// Scripted answers that also act while a question is up, as a user unplugging a stick would.
class ActingDialogs : public ScriptedDialogs {
public:
  std::function<void()> WhileAsked;
  bool AskYesNo(const QString& text, bool yesIsDefault) override {
    // Runs while the question is still open, before an answer is returned, so the command finds
    // the changed disk as soon as it goes on.
    if (WhileAsked) WhileAsked();
    return ScriptedDialogs::AskYesNo(text, yesIsDefault);
  }
};

ActingDialogs& InstallActingDialogs() {
  auto owned = std::make_unique<ActingDialogs>();
  // The reference is taken before the ownership moves away, and it holds only as long as these
  // dialogs stay installed.
  ActingDialogs& dialogs = *owned;
  InstallDialogs(std::move(owned));
  return dialogs;
}

bool ShmDiffers(const QString& dir) {
  struct stat a {
  }, b{};
  // Different device numbers mean different file systems. If either call fails the answer is
  // false, and the test that needs two volumes is skipped.
  return ::stat("/dev/shm", &b) == 0 && ::stat(QFile::encodeName(dir).constData(), &a) == 0 && a.st_dev != b.st_dev;
}
} // namespace

TEST(ThumbContextualMenu, RowsInOrderAndNothingForTheEmptyRowOrNoCell) {
  MainWindow& w = OpenBrowserWithCells();
  w.ThumbContextualMenu_Open();
  // Opening the menu twice must not add its rows twice.
  w.ThumbContextualMenu_Open();
  EXPECT_EQ(w.ThumbContextualMenu().Rows(),
            (QStringList{"", "Open in Single Window", "Show in Finder", "-", "No Color Label", "Red", "Orange",
                         "Yellow", "Green", "Blue", "Purple", "Grey", "-", "Copy && Rename", "-", "Move && Rename", "-",
                         "Move to Trash"}));
  ScriptedDialogs& dialogs = ScriptedDialogs::Install();
  // Two ways of doing nothing: a real command without a cell, then a cell without a command.
  // Neither may ask or report anything.
  w.currentCMMClickIndex = -1;
  w.ThumbContextualMenu_Action("Move to Trash");
  w.currentCMMClickIndex = 0;
  w.ThumbContextualMenu_Action("");
  EXPECT_TRUE(dialogs.Questions.isEmpty());
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST(ThumbContextualMenu, LabelRowsWriteTheLabelOrReportARefusal) {
  QTemporaryDir tmp;
  MainWindow& w = OpenBrowserWithCells();
  // Redim takes the last index and not the size, so 29 makes room for the thirty movies, 0 to 29.
  Module1.MovieFolderitem.Redim(29);
  Module1.MovieFolderItemLabel.Redim(29);
  for (int i = 0; i < 30; ++i) {
    Write(tmp.path() + QString("/m%1.mov").arg(i), "x");
    Module1.MovieFolderitem(i) = FolderItem(tmp.path() + QString("/m%1.mov").arg(i));
  }
  ::mkfifo(QFile::encodeName(tmp.path() + "/pipe.mov").constData(), 0600);
  // A named pipe takes the place of movie 24, as a file whose label cannot be set.
  Module1.MovieFolderitem(24) = FolderItem(tmp.path() + "/pipe.mov");
  Module1.TotalMovies = 30;
  // The page starts at movie 20, so cell 3 is movie 23 and cell 4 is movie 24, the pipe. A command
  // that forgot the offset would label movie 3.
  Module1.FirstMovie = 20;
  Module1.lastFolder = FolderItem(tmp.path());
  ScriptedDialogs& dialogs = ScriptedDialogs::Install();

  w.currentCMMClickIndex = 3;
  w.ThumbContextualMenu_Action("Red");
  EXPECT_EQ(FinderLabelMBS(Module1.MovieFolderitem(23)), 6);
  EXPECT_EQ(Module1.MovieFolderItemLabel(23), 6);
  EXPECT_EQ(w.currentCMMClickIndex, -1);
  // The label command has set the index back to -1, so the cell has to be named again.
  w.currentCMMClickIndex = 3;
  w.ThumbContextualMenu_Action("No Color Label");
  EXPECT_EQ(FinderLabelMBS(Module1.MovieFolderitem(23)), 0);
  EXPECT_EQ(Module1.MovieFolderItemLabel(23), 0);

  w.currentCMMClickIndex = 4;
  w.ThumbContextualMenu_Action("Blue");
  // After a refusal the list keeps the old label, so it does not show a colour the file never got.
  EXPECT_EQ(Module1.MovieFolderItemLabel(24), 0);
  ASSERT_EQ(dialogs.Messages.size(), 1);
  EXPECT_TRUE(dialogs.Messages[0].contains("pipe.mov"));
  EXPECT_TRUE(dialogs.Messages.front().startsWith("The colour label could not be set." + Module1.CR + Module1.CR));
}

TEST(ThumbContextualMenu, CopyAndRenameCopiesUnderANewNameAndRefusesTakenNames) {
  QTemporaryDir tmp;
  Write(tmp.path() + "/a.mov", "movie a");
  Write(tmp.path() + "/b.mov", "movie b");
  AllMovies all;
  MainWindow& w = Loaded(tmp.path());
  ScriptedDialogs& dialogs = ScriptedDialogs::Install();

  w.ThumbContextualMenu_Action("Copy && Rename"); // cancelled
  ASSERT_EQ(dialogs.SaveOptions.size(), 1u);
  EXPECT_EQ(dialogs.SaveOptions[0].Title, "Copy & Rename");
  EXPECT_EQ(dialogs.SaveOptions[0].Prompt, "Enter a filename");
  EXPECT_EQ(dialogs.SaveOptions[0].ActionButtonCaption, "Copy");
  EXPECT_EQ(dialogs.SaveOptions[0].SuggestedName, "a.mov");
  EXPECT_TRUE(dialogs.SaveOptions[0].InitialFolder.IsNil());
  EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr);

  // The three answers are another movie's name, the movie's own name and a free name. The first
  // two are refused with a message each and leave both files whole; only the third makes a copy.
  dialogs.Files = {FolderItem(tmp.path() + "/b.mov"), FolderItem(tmp.path() + "/a.mov"),
                   FolderItem(tmp.path() + "/c.mov")};
  for (int i = 0; i < 3; ++i)
    w.ThumbContextualMenu_Action("Copy && Rename");
  EXPECT_EQ(dialogs.Messages.size(), 2);
  EXPECT_EQ(Read(tmp.path() + "/a.mov"), "movie a");
  EXPECT_EQ(Read(tmp.path() + "/b.mov"), "movie b");
  EXPECT_EQ(Read(tmp.path() + "/c.mov"), "movie a");
  EXPECT_EQ(Module1.TotalMovies, 2) << "the grid is not reloaded";
  EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr);
}

TEST(ThumbContextualMenu, MoveWithinTheVolumeRenamesAndTheCellFollows) {
  QTemporaryDir tmp;
  Write(tmp.path() + "/a.mov", "movie a");
  AllMovies all;
  MainWindow& w = Loaded(tmp.path());
  ScriptedDialogs& dialogs = ScriptedDialogs::Install();
  dialogs.Files = {FolderItem(tmp.path() + "/renamed.mov")};
  w.ThumbContextualMenu_Action("Move && Rename");
  // A move starts in the folder of the loaded movies, while a copy, in the test above, gives no
  // starting folder.
  EXPECT_EQ(dialogs.SaveOptions.at(0).InitialFolder, FolderItem(tmp.path()));
  EXPECT_EQ(dialogs.SaveOptions.at(0).ActionButtonCaption, "Move");
  EXPECT_EQ(Read(tmp.path() + "/renamed.mov"), "movie a");
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/a.mov"));
  // The entry in the list and the text under the cell change in place.
  EXPECT_EQ(Module1.MovieFolderitem(0).Name(), "renamed.mov");
  EXPECT_EQ(w.ThumbText(0).Text(), "renamed.mov");
  EXPECT_TRUE(dialogs.Questions.isEmpty());
  EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr);
}

TEST(ThumbContextualMenu, MoveToAnotherVolumeAsksAfterTheCopyNoKeepsBothYesDeletesAndReloads) {
  QTemporaryDir tmp;
  if (!ShmDiffers(tmp.path())) GTEST_SKIP() << "/dev/shm is on the temporary folder's file system";
  QTemporaryDir shm("/dev/shm/kavindo-cmd-XXXXXX");
  Write(tmp.path() + "/a.mov", "movie a");
  Write(tmp.path() + "/b.mov", "movie b");
  AllMovies all;
  MainWindow& w = Loaded(tmp.path());
  ScriptedDialogs& dialogs = ScriptedDialogs::Install();
  // Both names lie on the other volume, where a move cannot be a plain rename: the file is copied
  // first, and the question decides whether the original goes.
  dialogs.Files = {FolderItem(shm.path() + "/kept.mov"), FolderItem(shm.path() + "/moved.mov")};
  w.ThumbContextualMenu_Action("Move && Rename"); // No is the default
  ASSERT_EQ(dialogs.Questions.size(), 1);
  EXPECT_EQ(dialogs.Questions[0],
            "The source and destination volumes are different. Are you sure you want to Move instead of Copy?");
  EXPECT_EQ(Read(tmp.path() + "/a.mov"), "movie a");
  EXPECT_EQ(Read(shm.path() + "/kept.mov"), "movie a");
  EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr);

  dialogs.Answers = {true};
  // The second move is for b.mov. With Yes the original is deleted and the list loaded again,
  // which leaves one movie.
  w.currentCMMClickIndex = 1;
  w.ThumbContextualMenu_Action("Move && Rename");
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/b.mov"));
  EXPECT_EQ(Read(shm.path() + "/moved.mov"), "movie b");
  EXPECT_EQ(Module1.TotalMovies, 1);
  EXPECT_EQ(Module1.FirstMovie, 0);
  // The reload's own notice of files that are no movies may come; no failure does.
  for (const QString& message : dialogs.Messages)
    EXPECT_TRUE(message.startsWith("Unreadable")) << message.toStdString();
}

// The copy on the other volume can go while the question is up (a stick pulled out, a folder removed):
// the original is deleted only when the copy is still there with its size, and otherwise stays.
TEST(ThumbContextualMenu, MoveToAnotherVolumeKeepsTheOriginalWhenTheCopyIsGoneOrCutShort) {
  const OwnVolume volume;
  if (!volume.Mounted()) GTEST_SKIP() << volume.Error().toStdString();
  // whileAsked does its damage to the copy while the question is up, and reason is the text that
  // must then end the message.
  struct Case {
    const char* name;
    std::function<void(const QString& folder)> whileAsked;
    QString reason;
  };
  const Case cases[] = {
      {"folder removed", [](const QString& folder) { QDir(folder).removeRecursively(); }, "The copy is missing."},
      {"copy removed", [](const QString& folder) { QFile::remove(folder + "/moved.mov"); }, "The copy is missing."},
      {"copy cut short", [](const QString& folder) { QFile::resize(folder + "/moved.mov", 3); },
       "The copy is not the size of the original."},
      {"folder in the copy's place",
       [](const QString& folder) {
         // A folder of the same name still exists at that path, so a check for mere existence
         // would pass and the original would be lost.
         QFile::remove(folder + "/moved.mov");
         QDir(folder).mkdir("moved.mov");
       },
       "The copy is missing."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir tmp;
    Write(tmp.path() + "/a.mov", "movie a");
    const QString folder = volume.Path() + "/stick";
    // Made anew for each case, since a case may have removed it.
    ASSERT_TRUE(QDir().mkpath(folder));
    AllMovies all;
    MainWindow& w = Loaded(tmp.path());
    ActingDialogs& dialogs = InstallActingDialogs();
    dialogs.Files = {FolderItem(folder + "/moved.mov")};
    dialogs.Answers = {true};
    bool copied = false;
    dialogs.WhileAsked = [&] {
      // Read before the damage is done, which shows that the copy was complete when the question
      // came. In the case cut short, 3 bytes are left of the 7 in "movie a".
      copied = Read(folder + "/moved.mov") == "movie a";
      c.whileAsked(folder);
    };
    w.ThumbContextualMenu_Action("Move && Rename");
    EXPECT_TRUE(copied);
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_EQ(Read(tmp.path() + "/a.mov"), "movie a");
    EXPECT_EQ(dialogs.Messages, QStringList{"The movie could not be moved; the original stays." + Module1.CR +
                                            Module1.CR + "moved.mov: " + c.reason});
    EXPECT_EQ(Module1.TotalMovies, 1);
    EXPECT_EQ(Module1.MovieFolderitem(0), FolderItem(tmp.path() + "/a.mov"));
    EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr);
    QDir(folder).removeRecursively();
    // The window is closed before the next case loads its own temporary folder, as this one is
    // removed at the end of the pass.
    MainWindow::CloseAll();
    RunEventLoop(20);
  }
}

TEST(ThumbContextualMenu, TrashAsksYesByDefaultAndReloadsNoChangesNothingOtherSourcesRefuse) {
  QTemporaryDir tmp;
  Write(tmp.path() + "/a.mov", "movie a");
  Write(tmp.path() + "/b.mov", "movie b");
  AllMovies all;
  MainWindow& w = Loaded(tmp.path());
  ScriptedDialogs& dialogs = ScriptedDialogs::Install();
  // Only the first question has an answer in the queue; the second gets the default, which is Yes
  // here, unlike for a move between volumes.
  dialogs.Answers = {false};
  w.ThumbContextualMenu_Action("Move to Trash");
  EXPECT_TRUE(QFileInfo::exists(tmp.path() + "/a.mov"));
  w.ThumbContextualMenu_Action("Move to Trash");
  EXPECT_EQ(dialogs.Questions.at(1),
            "Move to trash" + Module1.CR + Module1.CR + "Are you sure you want to move a.mov to the trash?");
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/a.mov"));
  // The desktop trash keeps the file itself under files and a note about its origin under info, so
  // both are checked.
  const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
  EXPECT_EQ(Read(trash + "/files/a.mov"), "movie a");
  EXPECT_TRUE(QFileInfo::exists(trash + "/info/a.mov.trashinfo"));
  EXPECT_EQ(Module1.TotalMovies, 1);

  // After the reload, cell 0 is b.mov, the one movie left.
  w.currentCMMClickIndex = 0;
  dialogs.Messages.clear(); // the reload's notice of files that are no movies
  // With both flags set the iPod message comes first; once that flag is cleared, the same two
  // commands give the iPhoto messages.
  Module1.iPodIsLoaded = true;
  Module1.iPhotoIsLoaded = true;
  w.ThumbContextualMenu_Action("Move to Trash");
  w.ThumbContextualMenu_Action("Move && Rename");
  Module1.iPodIsLoaded = false;
  w.ThumbContextualMenu_Action("Move to Trash");
  w.ThumbContextualMenu_Action("Move && Rename");
  EXPECT_EQ(dialogs.Messages, (QStringList{"Files can not be moved to the trash from an iPod.",
                                           "Files can not be moved from an iPod. They must be copied.",
                                           "Files can not be moved to the trash from the iPhoto Library.",
                                           "Files can not be moved from the iPhoto Library. They must be copied."}));
  // Still the two questions from above: the refusals come before anything is asked.
  EXPECT_EQ(dialogs.Questions.size(), 2);
  EXPECT_TRUE(QFileInfo::exists(tmp.path() + "/b.mov"));
}

TEST(ThumbContextualMenu, OpenInSingleWindowOpensOrReloadsItAndTheDoubleClickHelperClosesIt) {
  Fixtures fx;
  // Real movies are needed here, unlike in the tests above, because the single window plays them.
  fx.MovH264Aac("a.mov");
  fx.Mp4Mpeg4("b.mp4");
  MainWindow& w = Loaded(fx.Dir(), 0);
  ASSERT_EQ(Module1.TotalMovies, 2);
  w.ThumbContextualMenu_Action("Open in Single Window");
  ASSERT_NE(SingleWindow::Existing(), nullptr);
  EXPECT_TRUE(Module1.SingleWindowIsOpen);
  EXPECT_EQ(Module1.CurrentMovie, 0);
  EXPECT_TRUE(SingleWindow::Existing()->MoviePlayer1().IsPlaying());
  EXPECT_FALSE(w.ThumbMovie(0).IsPlaying());

  // Paused on purpose, so that the next command has to start the playback again and not just leave
  // it running.
  SingleWindow::Existing()->Event_KeyDown(" "); // paused
  w.currentCMMClickIndex = 1;
  w.ThumbContextualMenu_Action("Open in Single Window");
  EXPECT_EQ(Module1.CurrentMovie, 1);
  EXPECT_TRUE(SingleWindow::Existing()->IsPlaying);
  EXPECT_TRUE(SingleWindow::Existing()->MoviePlayer1().IsPlaying());
  EXPECT_TRUE(SingleWindow::Existing()->EditField1().Text().contains("b.mp4"));

  w.CloseSingleWindowIfOpen();
  EXPECT_FALSE(Module1.SingleWindowIsOpen);
  // The closed windows get their turn of the event loop before the fixtures, with the movies they
  // played, are destroyed at the end of the test.
  RunEventLoop(20);
  Window::CloseAll();
  RunEventLoop(20);
}
