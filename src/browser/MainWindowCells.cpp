#include "browser/MainWindow.h"

#include "browser/PageMedia.h"
#include "platform/desktop/Cursor.h"
#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/DragItem.h"
#include "platform/framework/FaultLog.h"
#include "platform/framework/Runtime.h"
#include "playback/ControlsWindow.h"
#include "playback/FullWindow.h"
#include "playback/MovieInfoText.h"
#include "shell/Module1.h"
#include "shell/Resources.h"

#include <QApplication>

QColor MainWindow::FinderLabel(int label) {
  switch (label) {
  case 1: return QColor(168, 168, 168);
  case 2: return QColor(167, 222, 67);
  case 3: return QColor(203, 132, 218);
  case 4: return QColor(74, 161, 255);
  case 5: return QColor(229, 234, 59);
  case 6: return QColor(255, 91, 89);
  case 7: return QColor(255, 169, 56);
  default: return QColor(0, 0, 0);
  }
}

void MainWindow::LabelCanvas_Paint(int index, Graphics& g) {
  if (IsResizing || Module1.lastFolder.IsNil()) return;
  const int label = Module1.MovieFolderItemLabel(Module1.FirstMovie + index);
  if (label <= 0) return;
  const int w = g.Width(), h = g.Height();
  g.ForeColor = FinderLabel(label);
  g.DrawRect(0, 0, w, h - 3);
  g.DrawRect(1, 1, w - 2, h - 5);
  g.DrawRect(2, 2, w - 4, h - 7);
  g.FillRect(0, h - 16, w, h - 3);
}

namespace {
// A white caption centred across the surface in a size of an eighth of its width; baseline is the
// text's baseline for that size.
void DrawCaption(Graphics& g, const QString& text, const std::function<double(double size)>& baseline) {
  const double size = g.Width() / 8.0;
  g.ForeColor = QColor(255, 255, 255);
  g.TextFont = QStringLiteral("Myrid");
  g.TextSize = CInt(size);
  g.DrawString(text, CInt((g.Width() - g.StringWidth(text)) / 2.0), CInt(baseline(size)));
}
} // namespace

void MainWindow::ThumbCanvas_Paint(int index, Graphics& g) {
  MoviePlayer& player = ThumbMovie(index);
  const double h = g.Height();
  if (!PageMedia::HasMovie(player)) {
    DrawCaption(g, QStringLiteral("Unreadable"), [h](double size) { return h - h / 6 + size / 2; });
  } else if (PageMedia::IsSoundOnly(player)) {
    g.ForeColor = QColor(0, 0, 0);
    g.FillRect(0, 0, g.Width(), g.Height());
    DrawCaption(g, QStringLiteral("No Video Track"), [h](double size) { return h - size / 2; });
  }
}

void MainWindow::ThumbCanvas_MouseExit(int index) {
  if (!Module1.PlayOnRollover) return;
  ThumbMovie(index).Stop();
  if (rolloverCell_ == index) rolloverCell_ = -1;
}

void MainWindow::ThumbCanvas_MouseEnter(int index) {
  // A leave that never came (a menu or window opened over the cell) would leave two cells playing.
  if (rolloverCell_ >= 0 && rolloverCell_ != index && rolloverCell_ < ThumbMovieArray().Count())
    ThumbMovie(rolloverCell_).Stop();
  rolloverCell_ = -1;
  MoviePlayer& player = ThumbMovie(index);
  if (Module1.PlayOnRollover) {
    player.Play();
    rolloverCell_ = index;
  }
  Canvas& surface = ThumbCanvas(index);
  const MovieRef movie = player.Movie();
  if (!Module1.ShowMovieInfo || !movie) return surface.SetHelpTag(QString());
  BusyScope busy(*this);
  try {
    const FolderItem file = Module1.MovieFolderitem(Module1.FirstMovie + index);
    // Moved away or deleted since the page was shown: nothing to tell, and nothing wrong with it.
    if (file.IsNil() || !file.Exists()) return surface.SetHelpTag(QString());
    const QString text = MovieInfoText::Build(file, *movie);
    // The page changed while the text was built: it describes a movie the cell no longer shows.
    if (IsClosed() || player.Movie() != movie) return;
    surface.SetHelpTag(text);
  } catch (const NilObjectException& fault) {
    LogFault("ThumbCanvas MouseEnter", fault);
    const QString cr = Module1.CR;
    MsgBox("Corrupt Movie" + cr + cr +
           "This movie appears to be corrupt and should not be loaded in Kavindo. This file should be deleted in "
           "the Finder." +
           cr + cr + "(Nilobject in ThumbCanvas MouseEnter)");
  } catch (const OutOfBoundsException& fault) {
    LogFault("ThumbCanvas MouseEnter", fault);
    MsgBox("OutOfBounds in ThumbCanvas MouseEnter");
  }
}

void MainWindow::ThumbCanvas_MouseUp(int index, int x, int y) {
  (void)x, (void)y;
  BusyScope busy(*this);
  const int d = Ticks() - MovieDoubleClick;
  if (d <= GetDoubleClickIntervalMBS()) {
    for (int j = 0; j < Module1.numDisplayedMovies; ++j) {
      ThumbMovie(j).Stop();
      YieldToEventLoop();
    }
    if (rolloverCell_ >= 0) rolloverCell_ = -1;
    Module1.CurrentMovie = Module1.FirstMovie + index;
    Module1.CurrentPos = CInt(ThumbMovie(index).Position());
    CloseSingleWindowIfOpen();
    if (!Module1.HideControlsWindow) ControlsWindow::Instance().ShowModalWithin(*this);
    if (!IsClosed()) FullWindow::Instance().Show();
  }
  MovieDoubleClick = Ticks();
}

void MainWindow::popCellMenu(int index) {
  BusyScope busy(*this);
  currentCMMClickIndex = index;
  // The menu's rows are filled as it opens; its chosen row acts on this cell.
  ThumbContextualMenu_Open();
  ThumbContextualMenu().Popup();
}

bool MainWindow::ThumbCanvas_MouseDown(int index, int x, int y) {
  dragPress_ = QPoint(x, y);
  dragStarted_ = false;
  if (Canvas::LastClickWasContextual()) {
    // No drag comes from a contextual press.
    dragStarted_ = true;
    popCellMenu(index);
  }
  return true;
}

bool MainWindow::ThumbText_MouseDown(int index, int x, int y) {
  (void)x, (void)y;
  if (Canvas::LastClickWasContextual()) popCellMenu(index);
  return false;
}

void MainWindow::ThumbCanvas_MouseDrag(int index, int x, int y) {
  // A tremble of the hand is no drag: a drag is modal and would swallow the release of a double click.
  if (dragStarted_ || (QPoint(x, y) - dragPress_).manhattanLength() < QApplication::startDragDistance()) return;
  dragStarted_ = true;
  const Canvas& surface = ThumbCanvas(index);
  DragItem drag(*this, surface.Left(), surface.Top(), surface.Width(), surface.Height());
  drag.SetFile(Module1.MovieFolderitem(Module1.FirstMovie + index).URL());
  drag.SetMouseCursor(AppResources().GetCursor(DragCursorNumber));
  const bool move = Module1.MoveFilesOnDrag && !Module1.iPodIsLoaded && !Module1.iPhotoIsLoaded;
  drag.SetOperation(move ? DragItem::Operation::Move : DragItem::Operation::Copy);
  // The taker of the drop copies or moves the file, and asks about a name clash itself; the list and the
  // cell stay as they are, whatever it did.
  (void)drag.Drag();
}
