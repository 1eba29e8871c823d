/*
 * Checks how the movie grid is sized and how its outlines are painted while the window is being
 * resized. Each test opens the browser window, sets the count per page through the window's
 * controls, runs the sizing or painting code and reads the geometry back from the shared Module1
 * state. The throttle test passes its own tick values to the paint call, so its result does not
 * depend on the clock.
 */
#include "GridHelpers.h"

#include "platform/framework/Picture.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// The box must be off first: with it on, the count comes from the number of movies and the field
// is overwritten.
void TypeCount(MainWindow& w, const QString& text) {
  w.AutoNumMovies().SetValue(false);
  w.NumDisplayedMoviesField().SetText(text);
}

struct SizeCase {
  int width, height, cells;
  int thumbW, thumbH, cols, rows, left;
};
} // namespace

TEST(GridSizing, ThumbnailSizeColumnsRowsAndCentring) {
  MainWindow& w = OpenBrowserWithCells();
  // In the first row 20 cells get thumbnails of 92 by 85 in 6 columns and 4 rows, which is 24
  // places. A single cell stays at 404 by 319 even at 2560 by 1600, where 5 columns then fit, and
  // a count of 0 gives 0 rows.
  const SizeCase cases[] = {
      {852, 480, 20, 92, 85, 6, 4, 200},  {852, 480, 100, 32, 40, 16, 7, 170},  {852, 480, 7, 160, 136, 4, 2, 166},
      {852, 480, 1, 404, 319, 1, 1, 299}, {2560, 1600, 1, 404, 319, 5, 1, 325}, {852, 480, 0, 4, 19, 49, 0, 163},
  };
  for (const SizeCase& c : cases) {
    w.SetSize(c.width, c.height);
    ASSERT_EQ(w.Width(), c.width);
    ASSERT_EQ(w.Height(), c.height);
    TypeCount(w, QString::number(c.cells));
    w.CalcSize();
    SCOPED_TRACE(QString("%1x%2, %3 cells").arg(c.width).arg(c.height).arg(c.cells).toStdString());
    EXPECT_EQ(Module1.numDisplayedMovies, c.cells);
    EXPECT_EQ(Module1.thMovieWidth, c.thumbW);
    EXPECT_EQ(Module1.thMovieHeight, c.thumbH);
    EXPECT_EQ(Module1.NumOfRows, c.rows);
    EXPECT_EQ(Module1.NumOfCols, c.cols);
    EXPECT_EQ(Module1.leftBorder, c.left);
  }
}

TEST(GridSizing, PerPageCountRule) {
  MainWindow& w = OpenBrowserWithCells();
  struct Typed {
    const char* text;
    int count;
    const char* fieldAfter;
  };
  // The leading number counts, cut to a whole number and held between 0 and 100, so "99.9" gives
  // 99 and "12abc" gives 12. The field is rewritten just for a number that is too large: "250"
  // becomes "100", while "-5" counts as 0 and stays as typed.
  const Typed typed[] = {{"250", 100, "100"}, {"1e10", 100, "100"},   {"-5", 0, "-5"}, {"-1e10", 0, "-1e10"},
                         {"abc", 0, "abc"},   {"12abc", 12, "12abc"}, {" 7", 7, " 7"}, {"99.9", 99, "99.9"}};
  for (const Typed& t : typed) {
    TypeCount(w, t.text);
    w.ApplyPerPageCount();
    EXPECT_EQ(Module1.numDisplayedMovies, t.count) << t.text;
    EXPECT_EQ(w.NumDisplayedMoviesField().Text(), t.fieldAfter) << t.text;
  }

  w.AutoNumMovies().SetValue(true);
  for (int total : {0, 37, 150}) {
    Module1.TotalMovies = total;
    w.ApplyPerPageCount();
    EXPECT_EQ(Module1.numDisplayedMovies, std::min(total, 100));
    EXPECT_EQ(w.NumDisplayedMoviesField().Text(), QString::number(std::min(total, 100)));
  }
}

namespace {
// Outline corners drawn at the places of the given cells of the current geometry.
std::vector<bool> OutlinesDrawn(MainWindow& w, int now, int cells) {
  QImage image(w.Width(), w.Height(), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The painter has to be gone before the pixels are read, hence the inner block.
    QPainter painter(&image);
    Graphics g(painter, image.width(), image.height());
    g.ForeColor = Qt::black;
    w.PaintResizeOutlines(g, now);
  }
  std::vector<bool> drawn;
  for (int i = 0; i < cells; ++i) {
    // Cells fill row by row: with 6 columns, cell 8 lies in column 2 of row 1. The lower limit of
    // 1 avoids a division by zero when the geometry has no columns.
    const int c = i % std::max(1, Module1.NumOfCols), r = i / std::max(1, Module1.NumOfCols);
    const int x = Module1.leftBorder + c * (Module1.thMovieWidth + Module1.xSpacer);
    const int y = Module1.topBorder + r * (Module1.thMovieHeight + Module1.ySpacer);
    drawn.push_back(image.rect().contains(x, y) && image.pixelColor(x, y) == Qt::black);
  }
  return drawn;
}
} // namespace

TEST(GridSizing, LiveResizeDrawsOutlinesOfTheRemainingMoviesAndThrottlesTheCalculation) {
  MainWindow& w = OpenBrowserWithCells();
  w.SetSize(852, 480);
  TypeCount(w, "50");
  Module1.TotalMovies = 10;

  w.IsResizing = false;
  w.CalcSize();
  EXPECT_FALSE(OutlinesDrawn(w, 10000, 1)[0]) << "nothing is drawn outside a resize";

  w.Event_Resizing();
  EXPECT_TRUE(w.IsResizing);
  // Puts the last calculation 1000 ticks before the paint, so the throttle cannot hold this one
  // back.
  w.ResizeTicks = 0;
  const std::vector<bool> drawn = OutlinesDrawn(w, 1000, 50);
  EXPECT_EQ(w.ResizeTicks, 1000);
  EXPECT_EQ(Module1.numDisplayedMovies, 50) << "sized for the typed count";
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(drawn[size_t(i)], i < 10) << "cell " << i;

  // A repaint 3 ticks later keeps the geometry; 6 ticks after the calculation it recomputes.
  const int widthBefore = Module1.thMovieWidth;
  TypeCount(w, "1");
  OutlinesDrawn(w, 1003, 1);
  EXPECT_EQ(w.ResizeTicks, 1000);
  EXPECT_EQ(Module1.thMovieWidth, widthBefore);
  // Exactly 5 ticks is still too soon, so the wait has to be longer than 5.
  OutlinesDrawn(w, 1005, 1);
  EXPECT_EQ(Module1.thMovieWidth, widthBefore);
  OutlinesDrawn(w, 1006, 1);
  EXPECT_EQ(w.ResizeTicks, 1006);
  EXPECT_EQ(Module1.thMovieWidth, 404);

  // A count of 0 draws nothing.
  TypeCount(w, "0");
  const std::vector<bool> none = OutlinesDrawn(w, 2000, 1);
  EXPECT_FALSE(none[0]);

  w.Event_Resized();
  EXPECT_FALSE(w.IsResizing);
}

TEST(GridSizing, LiveResizeOutlinesShowThroughTheLabelFrames) {
  MainWindow& w = OpenBrowserWithCells();
  w.SetSize(852, 480);
  w.AutoNumMovies().SetValue(true);
  Module1.TotalMovies = 10;
  w.Event_Resized(); // the frames of the page's cells in place
  const int x = Module1.leftBorder;
  const int y = Module1.topBorder;
  // The frame must be visible and start left of and above the cell. Otherwise it would not cover
  // the sampled corner, and the checks below would prove nothing about it.
  ASSERT_TRUE(w.LabelCanvas(0).Visible());
  ASSERT_LT(w.LabelCanvas(0).Left(), x);
  ASSERT_LT(w.LabelCanvas(0).Top(), y);

  w.Event_Resizing();
  // The grab takes no tick value, so the last calculation is set far enough back to count as
  // expired at a clock reading of 0 or more.
  w.ResizeTicks = -1000;
  const QImage during = w.Content()->grab().toImage();
  const QColor background = w.Content()->palette().window().color();
  EXPECT_NE(during.pixelColor(x, y), background) << "the corner of cell 0's outline, under its label frame";
  EXPECT_NE(during.pixelColor(x + Module1.thMovieWidth / 2, y), background);

  w.Event_Resized();
  EXPECT_TRUE(w.LabelCanvas(0).EraseBackground) << "the frames paint again after the resize";
}
