/*
 * Builds the pool of thumbnail cells, fills them with one page of the movie list and lays them out
 * in a grid. A page display empties the cells, opens the page's files into the players, then has
 * CalcSize work out cell sizes before ResizeMoviesDown places them. A cell is four controls
 * sharing one index, which is col + row * NumOfCols in the grid and FirstMovie + index in the
 * list. These steps yield to the event loop, so requests that arrive meanwhile are recorded in
 * flags and run afterwards.
 */
#include "browser/LoadingProgress.h"
#include "browser/MainWindow.h"
#include "browser/PageMedia.h"

#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Runtime.h"
#include "shell/Module1.h"

#include <algorithm>

namespace {
QString UnreadableMessage(int count) {
  const QString cr = Chr(13);
  return "Unreadable Movie Files" + cr + cr + "Kavindo found " + QString::number(count) +
         " movie files that it could not read. These files may be damaged or may be videos that were purchased "
         "through the iTunes Music Store." +
         cr + cr +
         "Videos purchased through the iTunes Music store are digitally protected files that Kavindo can not "
         "open. All files Kavindo can not open will be displayed as blue boxes with the control bar at the top "
         "of the blue box. All other movie files will be shown properly.";
}
} // namespace

// maxNumPlayers must be set first. The loop starts at 1, so for 100 players it adds 99 of each
// control. A close during a yield leaves fewer, so other loops are also bounded by the array's
// count.
void MainWindow::CreateThumbnailCells() {
  // Made in this order, the label frame lies beneath the player and the mouse surface above it.
  for (int i = 1; i < Module1.maxNumPlayers && !IsClosed(); ++i) {
    LabelCanvasArray().Add();
    MoviePlayer& player = ThumbMovieArray().Add();
    Canvas& surface = ThumbCanvasArray().Add();
    ThumbTextArray().Add();
    surface.SetBounds(player.Left(), player.Top() - 1, surface.Width(), surface.Height());
    YieldToEventLoop();
  }
}

void MainWindow::DisplayMovies() {
  // Paging keeps firing while a page display yields: the later request runs after this one, never inside it.
  if (pageDisplayRunning_) {
    pageDisplayAgain_ = true;
    return;
  }
  const BusyScope busy(*this);
  const ScopedFlag running(pageDisplayRunning_);
  do {
    // Cleared before the work, so a request made during this pass's yields stays set and earns
    // another pass.
    pageDisplayAgain_ = false;
    Module1.numUnreadableMovs = 0;
    ApplyPerPageCount();

    const int cells = ThumbMovieArray().Count();
    for (int i = 0; i < Module1.maxNumPlayers && i < cells; ++i) {
      LoadingProgress::RepaintBar();
      HideMovies(i);
    }

    // A short last page stops early: with FirstMovie 40, TotalMovies 45 and 20 per page, this
    // holds movies 40 to 44, and files[i] belongs to cell i.
    std::vector<FolderItem> files;
    for (int i = 0; i < Module1.numDisplayedMovies && i < cells; ++i) {
      if (Module1.FirstMovie + i >= Module1.TotalMovies) break;
      files.push_back(Module1.MovieFolderitem(Module1.FirstMovie + i));
    }
    const std::vector<bool> opened =
        PageMedia::OpenInto(files, [this](int i) -> MoviePlayer& { return ThumbMovie(i); });
    if (IsClosed()) return;
    for (int i = 0; i < static_cast<int>(files.size()); ++i) {
      LoadingProgress::RepaintBar();
      if (!opened[static_cast<size_t>(i)]) Module1.numUnreadableMovs += 1;
      ThumbText(i).SetText(files[static_cast<size_t>(i)].Name());
      YieldToEventLoop();
    }

    if (IsClosed()) return;
    // CalcSize reads the window's present size, so earlier resizes are covered; one that ends
    // during the yields below sets the flag again.
    resizeAfterPageDisplay_ = false;
    CalcSize();
    ResizeMoviesDown();
    EndLiveResize();
    BackgroundCanvas().Refresh();
  } while (pageDisplayAgain_ && !IsClosed());
  // A resize that ended while the cells were being placed, or while the message was up, is laid out
  // once they are.
  auto layOutRecordedResize = [this] {
    while (resizeAfterPageDisplay_ && !IsClosed()) {
      resizeAfterPageDisplay_ = false;
      CalcSize();
      ResizeMoviesDown();
      EndLiveResize();
    }
  };
  layOutRecordedResize();
  // The first rollover on the page then finds an engine ready instead of building one.
  if (!IsClosed()) PageMedia::PrewarmPlayer();
  if (Module1.numUnreadableMovs > 0 && !IsClosed()) {
    MsgBox(UnreadableMessage(Module1.numUnreadableMovs));
    layOutRecordedResize();
  }
}

void MainWindow::ResizeMoviesDown() {
  // Asked again from inside its own yields (a resize, a page display), it counts and places the cells
  // once more after this pass, for the geometry of that moment, rather than inside it.
  if (layoutRunning_) {
    layoutAgain_ = true;
    return;
  }
  const ScopedFlag running(layoutRunning_);
  layoutAgain_ = false;
  placeCells();
  while (layoutAgain_ && !IsClosed()) {
    layoutAgain_ = false;
    CalcSize();
    placeCells();
  }
}

void MainWindow::placeCells() {
  Module1.numActualDisplayedMovies = 0;
  const int cells = ThumbMovieArray().Count();
  const int shown = std::clamp(Module1.numDisplayedMovies, 0, cells);
  // These cells are only made invisible, since HideMovies would also release the movies opened in
  // them.
  for (int i = 0; i < shown; ++i) {
    ThumbMovie(i).SetVisible(false);
    ThumbCanvas(i).SetVisible(false);
    ThumbText(i).SetVisible(false);
  }
  for (int i = shown; i < Module1.maxNumPlayers && i < cells; ++i) {
    HideMovies(i);
    YieldToEventLoop();
  }
  for (int r = 0; r < Module1.NumOfRows; ++r) {
    for (int c = 0; c < Module1.NumOfCols; ++c) {
      const int i = c + r * Module1.NumOfCols;
      if (i >= cells) continue;
      // With FirstMovie 40, TotalMovies 45 and 4 columns, row 1 column 0 is cell 4 and is shown,
      // while column 1 is cell 5 and is hidden, as 5 < 5 fails.
      if (i < Module1.TotalMovies - Module1.FirstMovie && i < Module1.numDisplayedMovies) {
        ShowMovies(r, c);
        Module1.numActualDisplayedMovies += 1;
      } else {
        HideMovies(r, c);
      }
      YieldToEventLoop();
    }
    YieldToEventLoop();
  }

  if (Module1.TotalMovies == 0 && folderShown_) {
    // An empty page after a folder was loaded says why it is empty.
    NumDisplayedMoviesText().SetText("No movies were found in this folder");
  } else if (Module1.numDisplayedMovies != 0) {
    // The last page is cut to the total: from FirstMovie 40 with 20 per page, 60 exceeds 45, so
    // the text reads "Movies #41-45 of 45 displayed".
    const int last = Module1.FirstMovie + Module1.numDisplayedMovies <= Module1.TotalMovies
                         ? Module1.FirstMovie + Module1.numDisplayedMovies
                         : Module1.TotalMovies;
    NumDisplayedMoviesText().SetText("Movies #" + QString::number(Module1.FirstMovie + 1) + "-" +
                                     QString::number(last) + " of " + QString::number(Module1.TotalMovies) +
                                     " displayed");
  } else {
    NumDisplayedMoviesText().SetText("Press the Load button above to select a folder of movies");
  }
}

void MainWindow::ShowMovies(int row, int col) {
  try {
    const int i = col + row * Module1.NumOfCols;
    const int w = Module1.thMovieWidth;
    const int h = Module1.thMovieHeight;
    MoviePlayer& player = ThumbMovie(i);
    Canvas& surface = ThumbCanvas(i);
    Label& name = ThumbText(i);
    // With a left border of 160, cells 160 wide and a spacer of 10, column 2 starts at 160 + 2 *
    // 170 = 500.
    player.SetBounds(Module1.leftBorder + col * (w + Module1.xSpacer), Module1.topBorder + row * (h + Module1.ySpacer),
                     w, h);
    // Shorter than the player by the controller's height, the mouse surface leaves the control bar
    // uncovered.
    surface.SetBounds(player.Left(), player.Top() - 1, w, h - MoviePlayer::ControllerHeight);
    name.SetBounds(player.Left(), player.Top() + player.Height() + Module1.TextSpacerPad, w, name.Height());
    player.SetVisible(true);
    surface.SetVisible(true);
    name.SetVisible(true);
    // A sound-only player moves down to the surface's lower edge. The name was placed before the
    // move and stays put, while the frame below takes the moved position.
    if (PageMedia::IsSoundOnly(player)) player.SetTop(surface.Top() + surface.Height());
    player.Refresh();
    Canvas& frame = LabelCanvas(i);
    frame.SetBounds(player.Left() - 3, player.Top() - 3, w + 6, h + 16);
    frame.SetVisible(true);
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("ShowMovies");
  }
}

// Releases the cell's movie and parks its controls 500 pixels past the window's right and bottom
// edges. The name keeps its size because ShowMovies reuses its height; its text is cleared, so
// DisplayMovies sets names after this has run.
void MainWindow::HideMovies(int index) {
  MoviePlayer& player = ThumbMovie(index);
  Canvas& surface = ThumbCanvas(index);
  Canvas& frame = LabelCanvas(index);
  Label& name = ThumbText(index);
  player.SetVisible(false);
  surface.SetVisible(false);
  frame.SetVisible(false);
  name.SetVisible(false);
  PageMedia::Release(player);
  player.Refresh();
  const int parkLeft = Width() + 500;
  const int parkTop = Height() + 500;
  player.SetBounds(parkLeft, parkTop, 30, 30);
  surface.SetBounds(parkLeft, parkTop, 30, 30);
  frame.SetBounds(parkLeft, parkTop, 30, 30);
  name.SetBounds(parkLeft, parkTop, name.Width(), name.Height());
  name.SetText("");
}

void MainWindow::HideMovies(int row, int col) { HideMovies(col + row * Module1.NumOfCols); }
