/*
 * Opens the two export windows, unless a job is running or the page shows no movie. Both buttons
 * first give PageRowsWindow callbacks, through which it reaches this window's cells and its folder
 * loading.
 */
#include "browser/MainWindow.h"

#include "browser/PageMedia.h"
#include "export/ExportJob.h"
#include "export/ExportWindow.h"
#include "export/ExportiTunesWindow.h"
#include "export/PageRowsWindow.h"
#include "shell/Module1.h"

void MainWindow::ConnectPageRows() {
  PageRowsWindow::Host host;
  // Each callback looks the browser window up when it is called, so none holds a pointer to it.
  host.Browser = []() -> Window* { return Existing(); };
  host.Cell = [](int cell) -> MoviePlayer& { return Existing()->ThumbMovie(cell); };
  host.ReleaseCell = [](int cell) { PageMedia::Release(Existing()->ThumbMovie(cell)); };
  host.LoadNewMovies = [](const FolderItem& folder) { Existing()->LoadNewMovies(folder); };
  PageRowsWindow::SetHost(std::move(host));
}

// While a job runs its window is hidden, not gone: opening it again would hand the job's rows over.
void MainWindow::ExportButton_Action() {
  if (ExportJob::Running()) return;
  if (Module1.numDisplayedMovies <= 0) return;
  ConnectPageRows();
  ExportWindow::Instance().ShowWithin(*this);
}

void MainWindow::ExportiTunesButton_Action() {
  if (ExportJob::Running()) return;
  if (Module1.numDisplayedMovies <= 0) return;
  ConnectPageRows();
  ExportiTunesWindow::Instance().ShowWithin(*this);
}
