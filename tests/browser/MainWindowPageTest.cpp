/*
 * Drives the browser window's grid of movie cells and reads back geometry, visibility, captions
 * and the status line. Tests fill the shared Module1 list by hand or through LoadNewMovies, choose
 * an automatic or typed page size, then call DisplayMovies, which leaves its counts and cell sizes
 * in Module1. Cells the page does not need must end up parked outside the window. The later tests
 * start a second display or resize while the first is still running, and expect the grid to match
 * the later request.
 */
#include "GridHelpers.h"

#include "browser/PageMedia.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Fills the movie list with copies of one generated movie.
void ListCopies(const QString& source, const QString& dir, int count) {
  // Redim takes the last index, not the size: for 150 files it gets 149, which gives slots 0 to
  // 149.
  Module1.MovieFolderitem.Redim(count - 1);
  Module1.MovieFolderItemLabel.Redim(10000);
  for (int i = 0; i < count; ++i) {
    const QString path = QString("%1/m%2.mov").arg(dir).arg(i, 3, 10, QChar('0'));
    // Linking fails when the name is already there, so an existing path is accepted too; a test
    // that lists the same folder twice depends on that.
    ASSERT_TRUE(QFile::link(source, path) || QFile::exists(path));
    Module1.MovieFolderitem(i) = FolderItem(path);
  }
  Module1.TotalMovies = count;
}

// A parked cell has a hidden movie control with no movie in it, an empty caption, and all four
// controls at or past the right or bottom edge of the window at its current size.
bool Parked(MainWindow& w, int i) {
  const auto outside = [&](const Control& c) { return c.Left() >= w.Width() || c.Top() >= w.Height(); };
  return !w.ThumbMovie(i).Visible() && !PageMedia::HasMovie(w.ThumbMovie(i)) && w.ThumbText(i).Text().isEmpty() &&
         outside(w.ThumbMovie(i)) && outside(w.ThumbCanvas(i)) && outside(w.LabelCanvas(i)) && outside(w.ThumbText(i));
}
} // namespace

TEST(PageDisplay, SecondPageOfHundredAndFiftyMovies) {
  Fixtures fx;
  MainWindow& w = OpenBrowserWithCells();
  ListCopies(fx.MovH264Aac(), fx.Dir(), 150);
  w.AutoNumMovies().SetValue(true);
  // FirstMovie counts from zero, so 100 starts the page at movie 101. That leaves 50 of the 150
  // movies for a page with room for 100.
  Module1.FirstMovie = 100;
  w.DisplayMovies();

  EXPECT_EQ(Module1.numDisplayedMovies, 100);
  EXPECT_EQ(Module1.numActualDisplayedMovies, 50);
  EXPECT_EQ(Module1.numUnreadableMovs, 0);
  EXPECT_EQ(w.NumDisplayedMoviesText().Text(), "Movies #101-150 of 150 displayed");
  EXPECT_EQ(Module1.thMovieWidth, 32) << "sized for 100 cells";
  EXPECT_EQ(Module1.thMovieHeight, 40);
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(w.ThumbMovie(i).Visible()) << i;
    EXPECT_TRUE(PageMedia::HasMovie(w.ThumbMovie(i))) << i;
    EXPECT_EQ(w.ThumbText(i).Text(), Module1.MovieFolderitem(100 + i).Name()) << i;
  }
  // Cell 17 is in row 1, column 1, which means 16 cells to a row. It lies 42 pixels right of the
  // border and 67 + 55 = 122 from the top.
  EXPECT_EQ(w.ThumbMovie(17).Left(), Module1.leftBorder + 1 * (32 + 10));
  EXPECT_EQ(w.ThumbMovie(17).Top(), 67 + 1 * (40 + 15));
  EXPECT_EQ(w.ThumbCanvas(17).Top(), w.ThumbMovie(17).Top() - 1);
  // The surface is 16 pixels shorter than the movie control, 24 against 40, while the label
  // reaches 3 pixels past the movie on both sides, 38 against 32.
  EXPECT_EQ(w.ThumbCanvas(17).Height(), 40 - 16);
  EXPECT_EQ(w.LabelCanvas(17).Left(), w.ThumbMovie(17).Left() - 3);
  EXPECT_EQ(w.LabelCanvas(17).Width(), 32 + 6);
  for (int i = 50; i < 100; ++i)
    EXPECT_TRUE(Parked(w, i)) << i;
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());

  // A resize places the same movies again without reopening them.
  w.Event_Resizing();
  // During a resize the cell is hidden but keeps its movie, which tells it apart from a parked
  // cell and spares opening the file again.
  EXPECT_FALSE(w.ThumbMovie(0).Visible());
  EXPECT_TRUE(PageMedia::HasMovie(w.ThumbMovie(0)));
  w.Event_Resized();
  EXPECT_TRUE(w.ThumbMovie(0).Visible());
  EXPECT_EQ(Module1.numActualDisplayedMovies, 50);
}

TEST(PageDisplay, EmptyListStatusLines) {
  MainWindow& w = OpenBrowserWithCells();
  w.AutoNumMovies().SetValue(true);
  w.DisplayMovies();
  EXPECT_EQ(Module1.numActualDisplayedMovies, 0);
  EXPECT_EQ(w.NumDisplayedMoviesText().Text(), "Press the Load button above to select a folder of movies");
  for (int i = 0; i < 100; ++i)
    EXPECT_TRUE(Parked(w, i)) << i;

  w.AutoNumMovies().SetValue(false);
  w.NumDisplayedMoviesField().SetText("20");
  w.DisplayMovies();
  // The range runs from FirstMovie + 1 to the last movie shown, so an empty list reads 1-0. The
  // hint to load a folder belongs to the automatic mode.
  EXPECT_EQ(w.NumDisplayedMoviesText().Text(), "Movies #1-0 of 0 displayed");
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST(PageDisplay, AFolderWithoutMoviesSaysSo) {
  Fixtures fx;
  fx.Text("notes.txt");
  QDir().mkpath(fx.Path("empty"));
  const QString none = "No movies were found in this folder";
  ScriptedDialogs& dialogs = ScriptedDialogs::Install();
  MainWindow& w = OpenBrowserWithCells();
  // After a folder was loaded and held no movies, both modes must give the same line, unlike the
  // list that was never loaded, where the mode decides the text.
  for (const bool automatic : {true, false}) {
    w.AutoNumMovies().SetValue(automatic);
    if (!automatic) w.NumDisplayedMoviesField().SetText("20");
    for (const QString& folder : {fx.Dir(), fx.Path("empty")}) {
      w.LoadNewMovies(FolderItem(folder));
      EXPECT_EQ(Module1.TotalMovies, 0);
      EXPECT_EQ(Module1.numActualDisplayedMovies, 0);
      EXPECT_EQ(w.NumDisplayedMoviesText().Text(), none) << automatic << folder.toStdString();
    }
    // A resize lays the empty page out again and keeps saying so.
    w.SetSize(w.Width() + 40, w.Height());
    // The layout can still be under way when SetSize returns, so the text is read only once
    // IsResizing has cleared.
    ASSERT_TRUE(WaitUntil([&] { return !w.IsResizing; }));
    EXPECT_EQ(w.NumDisplayedMoviesText().Text(), none);
  }
  // Once movies are there, the count is back.
  fx.MovH264Aac("clip.mov");
  w.LoadNewMovies(FolderItem(fx.Dir()));
  EXPECT_EQ(w.NumDisplayedMoviesText().Text(), "Movies #1-1 of 1 displayed");
  EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join("|").toStdString();
  w.Close();
  RunEventLoop();
}

TEST(PageDisplay, UnreadableFilesAreShownByNameAndReportedOnce) {
  Fixtures fx;
  MainWindow& w = OpenBrowserWithCells();
  const QString files[] = {fx.MovH264Aac("good.mov"), fx.Empty("empty.mov"), fx.TruncatedMov("cut.mov")};
  Module1.MovieFolderitem.Redim(2);
  for (int i = 0; i < 3; ++i)
    Module1.MovieFolderitem(i) = FolderItem(files[i]);
  Module1.TotalMovies = 3;
  w.AutoNumMovies().SetValue(true);
  w.DisplayMovies();

  // An unreadable file counts in both numbers: it keeps its cell and caption, so 3 cells are
  // filled and 2 of them hold no movie.
  EXPECT_EQ(Module1.numUnreadableMovs, 2);
  EXPECT_EQ(Module1.numActualDisplayedMovies, 3);
  EXPECT_EQ(w.ThumbText(1).Text(), "empty.mov");
  EXPECT_EQ(w.ThumbText(2).Text(), "cut.mov");
  EXPECT_TRUE(w.ThumbMovie(2).Visible());
  EXPECT_FALSE(PageMedia::HasMovie(w.ThumbMovie(1)));
  const QString cr = QString(QChar(13));
  ASSERT_EQ(ScriptedDialogs::Current().Messages.size(), 1);
  EXPECT_EQ(ScriptedDialogs::Current().Messages[0],
            "Unreadable Movie Files" + cr + cr +
                "Kavindo found 2 movie files that it could not read. These files may be damaged or may be videos "
                "that were purchased through the iTunes Music Store." +
                cr + cr +
                "Videos purchased through the iTunes Music store are digitally protected files that Kavindo can "
                "not open. All files Kavindo can not open will be displayed as blue boxes with the control bar at "
                "the top of the blue box. All other movie files will be shown properly.");
}

TEST(PageDisplay, SoundOnlyMovieSitsBelowItsSurface) {
  Fixtures fx;
  MainWindow& w = OpenBrowserWithCells();
  Module1.MovieFolderitem.Redim(1);
  Module1.MovieFolderitem(0) = FolderItem(fx.MovH264Aac());
  Module1.MovieFolderitem(1) = FolderItem(fx.AudioOnlyM4a());
  Module1.TotalMovies = 2;
  w.AutoNumMovies().SetValue(true);
  w.DisplayMovies();

  EXPECT_EQ(w.ThumbMovie(0).Top(), w.ThumbCanvas(0).Top() + 1);
  // With sound only, the movie control starts at the bottom edge of the surface instead of 1 pixel
  // below its top. The label stays 3 pixels above the movie, so it moves down too.
  EXPECT_EQ(w.ThumbMovie(1).Top(), w.ThumbCanvas(1).Top() + w.ThumbCanvas(1).Height());
  EXPECT_EQ(w.LabelCanvas(1).Top(), w.ThumbMovie(1).Top() - 3);
  EXPECT_EQ(w.ThumbMovie(1).Left(), w.ThumbCanvas(1).Left());
}

TEST(PageDisplay, APageRequestedDuringADisplayRunsAfterItNeverInsideIt) {
  Fixtures fx;
  MainWindow& w = OpenBrowserWithCells();
  ListCopies(fx.MovH264Aac(), fx.Dir(), 150);
  w.AutoNumMovies().SetValue(true);
  Module1.FirstMovie = 0;
  bool requested = false;
  // A zero timer fires as soon as DisplayMovies lets the event loop run, so this request arrives
  // while the first page is being filled. Carried out on the spot, it would have its cells
  // overwritten when the outer call went on.
  QTimer::singleShot(0, [&] {
    requested = true;
    Module1.FirstMovie = 100;
    w.DisplayMovies();
  });
  w.DisplayMovies();
  if (!requested) GTEST_SKIP() << "the page display never yielded";
  EXPECT_EQ(Module1.numActualDisplayedMovies, 50);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(w.ThumbText(i).Text(), Module1.MovieFolderitem(100 + i).Name()) << i;
  for (int i = 50; i < 100; ++i)
    EXPECT_TRUE(Parked(w, i)) << i;
}

TEST(PageDisplay, AResizeWhileTheUnreadableMessageIsUpIsLaidOutAfterIt) {
  Fixtures fx;
  MainWindow& w = OpenBrowserWithCells();
  w.SetSize(852, 480);
  Module1.MovieFolderitem.Redim(1);
  Module1.MovieFolderitem(0) = FolderItem(fx.MovH264Aac("good.mov"));
  Module1.MovieFolderitem(1) = FolderItem(fx.Empty("empty.mov"));
  Module1.TotalMovies = 2;
  w.AutoNumMovies().SetValue(true);
  // The callback runs while DisplayMovies waits on its message, so both resize events arrive
  // inside the display. The new size has to be laid out afterwards, with IsResizing cleared at the
  // end.
  ScriptedDialogs::Current().WhileMessageShown = [&](const QString&) {
    w.Event_Resizing();
    w.SetSize(1400, 900);
    w.Event_Resized();
  };
  w.DisplayMovies();
  ScriptedDialogs::Current().WhileMessageShown = nullptr;

  ASSERT_EQ(ScriptedDialogs::Current().Messages.size(), 1);
  EXPECT_FALSE(w.IsResizing);
  EXPECT_EQ(Module1.numActualDisplayedMovies, 2);
  const int left = Module1.leftBorder;
  const int width = Module1.thMovieWidth;
  // CalcSize works out border and cell width for 1400 by 900. A difference from the saved values
  // would show that the cells were placed for the old size.
  w.CalcSize(); // the geometry of the new size
  EXPECT_EQ(Module1.leftBorder, left);
  EXPECT_EQ(Module1.thMovieWidth, width);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(w.ThumbMovie(i).Visible()) << i;
    EXPECT_TRUE(w.ThumbText(i).Visible()) << i;
    EXPECT_EQ(w.ThumbMovie(i).Left(), Module1.leftBorder + i * (width + Module1.xSpacer)) << i;
    EXPECT_EQ(w.ThumbMovie(i).Width(), width) << i;
  }
}

// A resize or a page display run from inside the yields of a placement waits for it: every cell is
// counted and placed once.
TEST(PageDisplay, APlacementAskedForDuringAnotherRunsAfterIt) {
  Fixtures fx;
  const QString source = fx.MovH264Aac();
  for (const bool innerIsPage : {false, true}) {
    SCOPED_TRACE(innerIsPage ? "page display inside a resize" : "resize inside a resize");
    MainWindow& w = OpenBrowserWithCells();
    w.SetSize(852, 480);
    ListCopies(source, fx.Dir(), 50);
    w.AutoNumMovies().SetValue(true);
    w.DisplayMovies();
    bool ran = false;
    QTimer::singleShot(0, [&] {
      ran = true;
      w.SetSize(1000, 700);
      if (innerIsPage)
        w.DisplayMovies();
      else
        w.Event_Resized();
    });
    QThread::msleep(20); // so the first yield inside the resize runs the timer
    w.Event_Resized();
    ASSERT_TRUE(ran);
    // If the inner placement ran in the middle of the outer one, cells could be counted twice and
    // the total would pass 50.
    EXPECT_EQ(Module1.numActualDisplayedMovies, 50);
    const int width = Module1.thMovieWidth;
    w.CalcSize();
    EXPECT_EQ(Module1.thMovieWidth, width) << "laid out for the size of the later request";
    for (int i = 0; i < 50; ++i)
      EXPECT_TRUE(w.ThumbMovie(i).Visible()) << i;
    for (int i = 50; i < 100; ++i)
      EXPECT_TRUE(Parked(w, i)) << i;
    w.Close();
    RunEventLoop();
  }
}
