/*
 * Sets up the browser window's toolbar and answers its clicks, together with the controls that
 * govern how many movies a page shows. The Open handlers number the items from 1 to 12, spacers
 * included, in the order they are written here. Paging works on state shared through Module1: a
 * handler moves FirstMovie, the list index at which the page starts, and then has DisplayMovies
 * redraw from there. A BusyScope covers that work until the handler returns.
 */
#include "browser/LoadingProgress.h"
#include "browser/MainWindow.h"

#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "shell/Module1.h"
#include "shell/Resources.h"

#include <algorithm>

namespace {
void OpenButton(ESToolbarButton& b, int index, const PictureRef& icon, const PictureRef& mask, const QString& caption) {
  b.itemIndex = index;
  b.icon = icon;
  b.iconMask = mask;
  b.caption = caption;
}

// A page change with the loading progress window shown around it.
void RedisplayPage(MainWindow& w) {
  const LoadingProgressShown progress(w);
  w.DisplayMovies();
}
} // namespace

void MainWindow::LoadButton_Open() { OpenButton(LoadButton(), 1, ref32(), ref32mask(), "Load"); }
void MainWindow::AddButton_Open() { OpenButton(AddButton(), 2, add32(), add32mask(), "Add to Favorites"); }
void MainWindow::SpaceButton_Open() { SpaceButton().itemIndex = 3; }
void MainWindow::LastPageButton_Open() { OpenButton(LastPageButton(), 4, back32(), back32mask(), "Last Page"); }
void MainWindow::NextPageButton_Open() { OpenButton(NextPageButton(), 5, forwd32(), forwd32mask(), "Next Page"); }
void MainWindow::SpaceButton2_Open() { SpaceButton2().itemIndex = 6; }

void MainWindow::RenameButton_Open() { OpenButton(RenameButton(), 7, edit32(), edit32mask(), "Rename"); }
void MainWindow::ExportButton_Open() { OpenButton(ExportButton(), 8, open32(), open32mask(), "Export"); }
void MainWindow::ExportiTunesButton_Open() {
  OpenButton(ExportiTunesButton(), 9, encoding_32(), encoding_32_mask(), "Export for iPod");
}
void MainWindow::SpaceButton3_Open() { SpaceButton3().itemIndex = 10; }
void MainWindow::OpeniPodButton_Open() { OpenButton(OpeniPodButton(), 11, iPodicon(), iPodicon_mask(), "iPod Movies"); }
void MainWindow::OpeniPhotoButton_Open() {
  OpenButton(OpeniPhotoButton(), 12, iPhoto(), iPhoto_mask(), "iPhoto Movies");
}

void MainWindow::LoadFolderCommand() {
  // A load request while one runs changes nothing, the favorites included.
  if (LoadRunning()) return;
  const BusyScope busy(*this);
  ClearFavoritesSelection();
  LoadNewMovies();
}

void MainWindow::AddToFavoritesCommand() {
  // The two flags tell what the list was last loaded from. A folder is the case left over, and it
  // alone gets an alias.
  if (Module1.iPodIsLoaded)
    MsgBox("An iPod cannot be added to the favorites list.");
  else if (Module1.iPhotoIsLoaded)
    MsgBox("Your iPhoto Library can not be added to the favorites list.");
  else
    CreateFavsAlias();
}

void MainWindow::LoadButton_Action() { LoadFolderCommand(); }
void MainWindow::AddButton_Action() { AddToFavoritesCommand(); }

void MainWindow::LastPageButton_Action() {
  // Already on the first page, so there is nothing to redraw.
  if (Module1.FirstMovie <= 0) return;
  const BusyScope busy(*this);
  // A short step back stops at the start: from 10 with 25 to a page, max(-15, 0) gives 0, which
  // keeps the list index from going negative.
  Module1.FirstMovie = std::max(Module1.FirstMovie - Module1.numDisplayedMovies, 0);
  RedisplayPage(*this);
}

void MainWindow::NextPageButton_Action() {
  // Stops once the page reaches the end of the list: with 50 movies and 25 to a page, 0 + 25 lets
  // the click through, while 25 + 25 >= 50 returns.
  if (Module1.FirstMovie + Module1.numDisplayedMovies >= Module1.TotalMovies) return;
  const BusyScope busy(*this);
  const LoadingProgressShown progress(*this);
  Module1.FirstMovie += Module1.numDisplayedMovies;
  DisplayMovies();
}

void MainWindow::AutoNumMovies_Action() {
  if (!AutoNumMovies().Value()) {
    NumDisplayedMoviesField().SetEnabled(true);
    return;
  }
  const BusyScope busy(*this);
  // Up to 100 movies, the display restarts at the first one; a longer list keeps its place.
  if (Module1.TotalMovies <= 100) Module1.FirstMovie = 0;
  RedisplayPage(*this);
  NumDisplayedMoviesField().SetEnabled(false);
}

bool MainWindow::NumDisplayedMoviesField_KeyDown(const QString& key) {
  // Return sends Chr(13) and the keypad's Enter sends Chr(3); both redraw the page.
  if (key == Chr(13) || key == Chr(3)) {
    const BusyScope busy(*this);
    RedisplayPage(*this);
  }
  return false;
}
