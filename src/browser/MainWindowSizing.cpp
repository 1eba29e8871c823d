#include "browser/MainWindow.h"

#include "platform/framework/Basics.h"
#include "platform/framework/Picture.h"
#include "shell/Module1.h"

#include <algorithm>

void MainWindow::SetGridConstants() {
  Module1.NumOfCols = 4;
  Module1.NumOfRows = 5;
  Module1.leftBorder = 160;
  // Keeps the border as it was before centring, since CalcSize overwrites leftBorder with the
  // centred value.
  Module1.oldLeftBorder = 160;
  Module1.topBorder = 67;
  Module1.bottomBorder = 10;
  Module1.thMovieWidth = 160;
  Module1.thMovieHeight = 120;
  Module1.xSpacer = 10;
  Module1.ySpacer = 15;
  Module1.maxNumPlayers = 100;
  Module1.TextSpacerPad = 0;
}

void MainWindow::ApplyPerPageCount() {
  const int maxPlayers = Module1.maxNumPlayers;
  if (AutoNumMovies().Value()) {
    // With 250 movies and 100 players the automatic count is 100, and the field shows it.
    Module1.numDisplayedMovies = std::min(Module1.TotalMovies, maxPlayers);
    NumDisplayedMoviesField().SetText(QString::number(Module1.numDisplayedMovies));
    return;
  }
  // Clamped as a real number first, so neither "1e10" nor "-5" can address a cell outside the grid.
  const double typed = Val(NumDisplayedMoviesField().Text());
  if (typed > maxPlayers) {
    Module1.numDisplayedMovies = maxPlayers;
    NumDisplayedMoviesField().SetText(QString::number(maxPlayers));
  } else {
    Module1.numDisplayedMovies = std::max(0, CInt(typed));
  }
}

void MainWindow::CalcColRow() {
  // Counts whole cells right of the uncentred border: width 800 less 160 leaves 640, and cells of
  // 148 plus 10 give 4 columns. Ten movies then need 2 full rows and a third for the remainder.
  Module1.NumOfCols = IntDiv(Width() - Module1.leftBorder, Module1.thMovieWidth + Module1.xSpacer);
  Module1.NumOfRows = IntDiv(Module1.numDisplayedMovies, Module1.NumOfCols);
  if (IntMod(Module1.numDisplayedMovies, Module1.NumOfCols) > 0) Module1.NumOfRows += 1;
}

// Pure arithmetic: it runs inside a paint event and must not yield.
void MainWindow::CalcSize() {
  // Starts again from the uncentred border. Otherwise each call would centre on top of the last
  // result and the grid would drift.
  Module1.leftBorder = Module1.oldLeftBorder;
  ApplyPerPageCount();

  const int W = Width();
  const int H = Height();
  const int64_t freeWidth = W - Module1.leftBorder - Module1.xSpacer;
  const int64_t freeHeight = H - Module1.topBorder - Module1.bottomBorder - Module1.ySpacer;
  int64_t areaPerCell = 0;
  if (Module1.numDisplayedMovies != 0) areaPerCell = (freeWidth * freeHeight) / Module1.numDisplayedMovies;

  // Finds the first k whose cell, 4k wide and 3k + 16 high, is larger than one movie's share of
  // the free area. In an 800 by 600 window with 10 movies the share is 32004, so k stops at 50. It
  // can end no higher than maxNumPlayers + 1.
  int k = 1;
  while (k <= Module1.maxNumPlayers) {
    if (areaPerCell < int64_t(4 * k) * (3 * k + 16)) break;
    ++k;
  }

  bool found = false;
  // The share ignores the gaps and the unfilled places, so k shrinks until the rows really fit. In
  // the same example 50 gives 4 rows and a height of 801, while 37 gives 3 rows and 503, which is
  // below 600.
  while (k >= 1) {
    Module1.thMovieWidth = 4 * k;
    Module1.thMovieHeight = 3 * k + 16;
    CalcColRow();
    const int64_t gridHeight =
        int64_t(Module1.thMovieHeight + Module1.ySpacer) * Module1.NumOfRows + Module1.topBorder + Module1.bottomBorder;
    if (gridHeight < H) {
      found = true;
      break;
    }
    --k;
  }

  // The width left over is split evenly on both sides: (800 - 158 * 4 + 160) / 2 moves the border
  // from 160 to 164. If no k fits, the smallest cells stay and the border is not centred.
  if (found) {
    const double centred =
        (double(W) - double(Module1.thMovieWidth + Module1.xSpacer) * Module1.NumOfCols + Module1.leftBorder) / 2.0;
    Module1.leftBorder = CInt(centred);
  }
}

void MainWindow::Event_Resizing() {
  // Open lays the page out for the size it then has.
  if (!gridSet_) return;
  if (ThumbMovie(0).Visible()) {
    const int cells = std::min(Module1.numDisplayedMovies, ThumbMovieArray().Count());
    for (int i = 0; i < cells; ++i) {
      ThumbMovie(i).SetVisible(false);
      ThumbText(i).SetVisible(false);
      ThumbCanvas(i).SetVisible(false);
    }
  }
  IsResizing = true;
  // The label frames paint nothing during the resize, not even their background, so every outline of
  // the background canvas shows through them.
  for (int i = 0; i < LabelCanvasArray().Count(); ++i)
    LabelCanvas(i).EraseBackground = false;
  BackgroundCanvas().Refresh();
}

// Called after the cells are placed. DisplayMovies calls it too, because a resize that ends during
// a page display is finished there.
void MainWindow::EndLiveResize() {
  IsResizing = false;
  for (int i = 0; i < LabelCanvasArray().Count(); ++i)
    LabelCanvas(i).EraseBackground = true;
}

void MainWindow::BackgroundCanvas_Paint(Graphics& g) { PaintResizeOutlines(g, Ticks()); }

void MainWindow::PaintResizeOutlines(Graphics& g, int now) {
  if (!IsResizing) return;
  // However often the window asks for a repaint, the size is computed at most once per 6 ticks.
  if (now > ResizeTicks + 5) {
    ResizeTicks = now;
    CalcSize();
  }
  const int cells = ThumbMovieArray().Count();
  for (int r = 0; r < Module1.NumOfRows; ++r) {
    for (int c = 0; c < Module1.NumOfCols; ++c) {
      const int i = c + r * Module1.NumOfCols;
      // The same limits as in placeCells, so an outline appears only where a cell will be shown.
      if (i < cells && i < Module1.TotalMovies - Module1.FirstMovie && i < Module1.numDisplayedMovies) {
        const int x = Module1.leftBorder + c * (Module1.thMovieWidth + Module1.xSpacer);
        const int y = Module1.topBorder + r * (Module1.thMovieHeight + Module1.ySpacer);
        g.DrawRect(x, y, Module1.thMovieWidth, Module1.thMovieHeight);
      }
    }
  }
}

void MainWindow::Event_Resized() {
  if (!gridSet_) return;
  // A page display under way lays the cells out for the new size when it is done.
  if (pageDisplayRunning_) {
    resizeAfterPageDisplay_ = true;
    return;
  }
  const BusyScope busy(*this);
  CalcSize();
  ResizeMoviesDown();
  EndLiveResize();
  const int cells = std::min(Module1.numDisplayedMovies, LabelCanvasArray().Count());
  for (int i = 0; i < cells; ++i) {
    LabelCanvas(i).Refresh();
    YieldToEventLoop();
  }
}
