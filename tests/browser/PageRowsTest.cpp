/*
 * Opens the rename window on pages of different sizes and checks its rows: one per movie shown,
 * each with a poster, the old name, a field for the new name and a line. The tests load movies
 * into the browser first, because the rename window takes its page and posters from the browser's
 * cells. Scrolling moves the controls themselves by a negative offset, so positions are checked
 * control by control. Resizes and poster faults finish later in the event loop, so those tests
 * wait before they check.
 */
#include "RowsHelpers.h"

#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"

#include <QScrollBar>

namespace {
QScrollBar* Bar(PageRowsWindow& w) { return static_cast<QScrollBar*>(w.ScrollBar1().Widget()); }

// Every row's controls stand where the rows were built, moved by the pane's offset.
void ExpectRowsAt(BatchRenameWindow& w, int rows, int offset) {
  // Rows are 70 apart. With offset -20, row 3 has its name and poster at 42 + 210 - 20 = 232, its
  // field at 262 and its line at 291.
  for (int i = 0; i < rows; ++i) {
    EXPECT_EQ(w.OldNameText(i).Top(), 42 + 70 * i + offset) << i;
    EXPECT_EQ(w.PosterFrameCanvas(i).Top(), 42 + 70 * i + offset) << i;
    EXPECT_EQ(w.NewNameField(i).Top(), 72 + 70 * i + offset) << i;
    EXPECT_EQ(w.Separator1(i).Top(), 101 + 70 * i + offset) << i;
  }
}

// The resize ends later, from the event loop. A timeout here leaves only this helper, so the
// calling test still runs on.
void FinishResize(PageRowsWindow& w) {
  ASSERT_TRUE(WaitUntil([&] { return !w.windowIsResizing; }));
}
} // namespace

TEST(PageRows, OnePageOfOneMovieMakesNoControl) {
  Fixtures fx;
  CopyMovie(fx.MovH264Aac(), fx.Path("one"), {"only.mov"});
  LoadIntoBrowser(fx.Path("one"));
  BatchRenameWindow& w = OpenRenameWindow();
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(w.Title(), "Rename Window");
  EXPECT_EQ(w.Arr<Control>("NewNameField").Count(), 1);
  EXPECT_EQ(w.Arr<Control>("PosterFrameCanvas").Count(), 1);
  // A single row leaves this at 0; for the larger pages the tests expect 94 + 70 * (rows - 1).
  EXPECT_EQ(w.lastPosterHeight, 0);
  EXPECT_FALSE(w.ScrollBar1().Visible());
  EXPECT_EQ(w.OldNameText(0).Text(), "only.mov");
  EXPECT_TRUE(w.OKButton().Enabled());
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST(PageRows, ThirdPageOfTwentyShowsItsMoviesWithTheirCellsPosters) {
  Fixtures fx;
  const QString dir = fx.Path("sixty");
  CopyMovie(fx.MovH264Aac(), dir, Numbered(60));
  const auto solid = [&](const QString& colour) {
    return fx.Make(colour + ".mov", {"-f", "lavfi", "-i", "color=c=" + colour + ":size=160x120:rate=25:duration=1",
                                     "-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "ultrafast"});
  };
  // QFile::copy does not overwrite, so the numbered copies must go first.
  QFile::remove(dir + "/m040.mov");
  QFile::remove(dir + "/m059.mov");
  QFile::copy(solid("red"), dir + "/m040.mov");
  QFile::copy(solid("blue"), dir + "/m059.mov");

  MainWindow& browser = LoadIntoBrowser(dir, 20);
  // Counted from 0, the third page of 20 covers movies 40 to 59, so the red clip is in row 0 and
  // the blue one in row 19.
  Module1.FirstMovie = 40;
  browser.DisplayMovies();
  ASSERT_EQ(Module1.numActualDisplayedMovies, 20);

  BatchRenameWindow& w = OpenRenameWindow();
  EXPECT_EQ(w.Arr<Control>("OldNameText").Count(), 20);
  EXPECT_EQ(w.OldNameText(0).Text(), "m040.mov");
  EXPECT_EQ(w.OldNameText(1).Text(), "m041.mov");
  EXPECT_EQ(w.OldNameText(19).Text(), "m059.mov");
  EXPECT_EQ(w.lastPosterHeight, 94 + 70 * 19);
  EXPECT_GT(ShareOf(PaintedPoster(w, 0), Qt::red), 0.9);
  EXPECT_GT(ShareOf(PaintedPoster(w, 19), Qt::blue), 0.9);
  const QImage between = PaintedPoster(w, 1);
  // A row between the two must show neither its neighbour's red nor the colour used when there is
  // no poster.
  EXPECT_LT(ShareOf(between, Qt::red), 0.5);
  EXPECT_LT(ShareOf(between, MoviePlayer::NoMovieColor()), 0.5) << "a poster, not the stand-in";
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST(PageRows, TheBarAppearsOnlyWhenTheRowsDoNotFit) {
  Fixtures fx;
  const QString movie = fx.MovH264Aac();
  const struct {
    int rows;
    bool bar;
    // The rows take 24 + 70 * n and the pane is 551 high. Seven rows need 514 and fit; eight need
    // 584, which is 33 too many; a hundred need 7024, leaving 6473 to scroll.
    int maximum;
  } cases[] = {{7, false, 100}, {8, true, 33}, {100, true, 6473}};
  for (const auto& c : cases) {
    const QString dir = fx.Path(QString::number(c.rows));
    CopyMovie(movie, dir, Numbered(c.rows));
    LoadIntoBrowser(dir);
    BatchRenameWindow& w = OpenRenameWindow();
    EXPECT_EQ(w.Arr<Control>("NewNameField").Count(), c.rows);
    EXPECT_EQ(w.ScrollBar1().Visible(), c.bar) << c.rows;
    EXPECT_EQ(w.ScrollBar1().Maximum(), c.maximum) << c.rows;
    EXPECT_EQ(w.ScrollBar1().Value(), 0);
    ExpectRowsAt(w, c.rows, 0);
    EXPECT_EQ(w.lastPosterHeight, 94 + 70 * (c.rows - 1));
    w.Close();
    RunEventLoop();
  }
}

TEST(PageRows, ScrollingMovesTheRowsAndAResizeKeepsThePosition) {
  Fixtures fx;
  CopyMovie(fx.MovH264Aac(), fx.Path("all"), Numbered(100));
  LoadIntoBrowser(fx.Path("all"));
  BatchRenameWindow& w = OpenRenameWindow();

  Bar(w)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(w.scrollposition, -20);
  ExpectRowsAt(w, 100, -20);

  // The thumb dragged: the rows follow while it moves.
  Bar(w)->setSliderDown(true);
  Bar(w)->setSliderPosition(1000);
  // Offsets are the bar's value negated, so position 1000 puts row 0 at -958 before the thumb is
  // let go.
  EXPECT_EQ(w.OldNameText(0).Top(), 42 - 1000);
  Bar(w)->setSliderPosition(3236);
  Bar(w)->setSliderDown(false);
  ExpectRowsAt(w, 100, -3236);
  EXPECT_EQ(w.oldScrollPosition, -3236);

  w.SetSize(589, 500);
  EXPECT_TRUE(w.windowIsResizing);
  // The position is set aside as a positive value while the bar goes back to 0, and is restored
  // once the resize has finished.
  EXPECT_EQ(w.scrollPositionResize, 3236);
  EXPECT_EQ(w.ScrollBar1().Value(), 0) << "back at the top while the size changes";
  FinishResize(w);
  EXPECT_EQ(w.BackGroundCanvas().Height(), 551 - 124);
  EXPECT_EQ(w.ScrollBar1().Value(), 3236);
  // The pane lost 124 and is 427 high, so the range grows from 6473 to 6597 and the old position
  // 3236 still lies within it.
  EXPECT_EQ(w.ScrollBar1().Maximum(), 7024 - 427);
  EXPECT_TRUE(w.ScrollBar1().Visible());
  ExpectRowsAt(w, 100, -3236);
  EXPECT_EQ(w.NewNameField(50).Width(), 414) << "the fields keep the window's width";

  w.SetSize(700, 500);
  FinishResize(w);
  // Going from 589 to 700 adds 111, which widens the name and the field; the poster keeps its
  // width and place.
  EXPECT_EQ(w.NewNameField(50).Width(), 414 + 111);
  EXPECT_EQ(w.OldNameText(99).Width(), 412 + 111);
  EXPECT_EQ(w.PosterFrameCanvas(99).Width(), 80);
  EXPECT_EQ(w.PosterFrameCanvas(99).Left(), 40);
  ExpectRowsAt(w, 100, -3236);
}

TEST(PageRows, EnlargedUntilEveryRowFitsTheRowsStandWhereTheyWereBuilt) {
  Fixtures fx;
  CopyMovie(fx.MovH264Aac(), fx.Path("eight"), Numbered(8));
  LoadIntoBrowser(fx.Path("eight"));
  BatchRenameWindow& w = OpenRenameWindow();
  w.ScrollBar1().SetValue(33);
  ExpectRowsAt(w, 8, -33);

  w.SetSize(589, 700);
  FinishResize(w);
  // The pane grows to 627 and the eight rows need 584, so the old offset of -33 no longer applies
  // and the rows return to the top.
  ExpectRowsAt(w, 8, 0);
  EXPECT_EQ(w.scrollposition, 0);
  EXPECT_EQ(w.oldScrollPosition, 0);
  EXPECT_TRUE(w.ScrollBar1().Visible()) << "shown after every resize";
  Bar(w)->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_FALSE(w.ScrollBar1().Visible()) << "and hidden at the next change";
  ExpectRowsAt(w, 8, 0);
}

TEST(PageRows, RowsBeyondThePaneAreClipped) {
  Fixtures fx;
  CopyMovie(fx.MovH264Aac(), fx.Path("nine"), Numbered(9));
  LoadIntoBrowser(fx.Path("nine"));
  BatchRenameWindow& w = OpenRenameWindow();
  // Row 7's line and row 8's poster and name lie under the pane's bottom edge (574), over the strip
  // between the explanation and the buttons.
  ASSERT_EQ(w.Separator1(7).Top(), 591);
  ASSERT_EQ(w.OldNameText(8).Top(), 602);
  const QImage strip = w.Content()->grab(QRect(290, 579, 120, 45)).toImage();
  const QColor background = strip.pixelColor(0, 0);
  // The strip spans y 579 to 623, where both rows would show if they were not clipped. One pixel
  // unlike the corner is enough to fail.
  EXPECT_EQ(ShareOf(strip, background), 1.0);
}

TEST(PageRows, WithoutAMovieSourceTheWindowClosesAtOnce) {
  OpenBrowserWithCells();
  Module1.numDisplayedMovies = 5;
  MainWindow::Instance().RenameButton_Action();
  BatchRenameWindow* w = BatchRenameWindow::Existing();
  // The window may be gone already, or closed and hidden while its deletion waits for the event
  // loop. Both count here, but after the loop it must be gone.
  EXPECT_TRUE(w == nullptr || (w->IsClosed() && !w->Visible()));
  RunEventLoop();
  EXPECT_EQ(BatchRenameWindow::Existing(), nullptr);
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST(PageRows, ASoundOnlyMovieSaysItHasNoVideoTrack) {
  Fixtures fx;
  QDir().mkpath(fx.Path("sound"));
  fx.AudioOnlyM4a("sound/song.m4a");
  LoadIntoBrowser(fx.Path("sound"));
  BatchRenameWindow& w = OpenRenameWindow();
  const QImage poster = PaintedPoster(w, 0);
  ASSERT_EQ(poster.size(), QSize(80, 52));
  EXPECT_GT(ShareOf(poster, Qt::black), 0.7);
  // Grows to the smallest rectangle around the bright pixels, which gives the text's position
  // without comparing letter shapes.
  QRect ink;
  for (int y = 0; y < poster.height(); ++y)
    for (int x = 0; x < poster.width(); ++x)
      if (poster.pixelColor(x, y).lightness() > 200) ink |= QRect(x, y, 1, 1);
  ASSERT_FALSE(ink.isEmpty()) << "white text";
  EXPECT_NEAR(ink.center().x(), 40, 2) << "centred across the width";
  EXPECT_NEAR(ink.bottom(), 47, 2) << "on its baseline, size 10";
  EXPECT_LT(ink.width(), 80) << "on one line, within the frame";
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST(PageRows, APosterPaintNeverShowsAMessageBoxInsideThePaint) {
  Fixtures fx;
  CopyMovie(fx.MovH264Aac(), fx.Path("two"), {"a.mov", "b.mov"});
  MainWindow& browser = LoadIntoBrowser(fx.Path("two"));
  BatchRenameWindow& w = OpenRenameWindow();

  // A released cell shows the stand-in, and that is no fault.
  PageMedia::Release(browser.ThumbMovie(0));
  EXPECT_EQ(ShareOf(PaintedPoster(w, 0), MoviePlayer::NoMovieColor()), 1.0);
  RunEventLoop();
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());

  // A movie whose poster cannot be had any more: the stand-in, and the message once, after the paint.
  {
    // The block closes the file, so the damaged bytes are written out before a poster is asked
    // for.
    QFile damaged(fx.Path("two/b.mov"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(5000, 'x'));
  }
  PosterService::ClearCache();
  QWidget* poster = w.PosterFrameCanvas(1).Widget();
  // Each try paints again, because painting is what asks for the poster, and the message comes
  // only later, from the event loop.
  ASSERT_TRUE(WaitUntil(
      [&] {
        poster->grab();
        return !ScriptedDialogs::Current().Messages.isEmpty();
      },
      20000));
  for (int i = 0; i < 3; ++i)
    poster->grab();
  RunEventLoop();
  EXPECT_EQ(ScriptedDialogs::Current().Messages, QStringList{"NilObject in Rename Poster Paint"});
  EXPECT_EQ(ShareOf(poster->grab().toImage(), MoviePlayer::NoMovieColor()), 1.0);
}

TEST(PageRows, WithNoCellShownRowZeroIsHidden) {
  Fixtures fx;
  CopyMovie(fx.MovH264Aac(), fx.Path("three"), Numbered(3));
  MainWindow& browser = LoadIntoBrowser(fx.Path("three"), 2);
  // Past the end of the list: the page count stays 2 while no cell is shown.
  Module1.FirstMovie = 4;
  browser.DisplayMovies();
  ASSERT_EQ(Module1.numActualDisplayedMovies, 0);
  ASSERT_GT(Module1.numDisplayedMovies, 0);
  BatchRenameWindow& w = OpenRenameWindow();
  EXPECT_FALSE(w.NewNameField(0).Visible());
  EXPECT_FALSE(w.OldNameText(0).Visible());
  EXPECT_FALSE(w.PosterFrameCanvas(0).Visible());
  EXPECT_FALSE(w.Separator1(0).Visible());
  EXPECT_FALSE(w.ScrollBar1().Visible());
  // With row 0 hidden there is no movie to rename, and OK must still close the window without a
  // message.
  w.OKButton().Push();
  RunEventLoop();
  EXPECT_EQ(BatchRenameWindow::Existing(), nullptr);
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}
