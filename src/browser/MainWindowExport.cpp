#include "browser/MainWindow.h"

#include "export/ExportJob.h"
#include "export/ExportWindow.h"
#include "export/ExportiTunesWindow.h"
#include "shell/Module1.h"

// While a job runs its window is hidden, not gone: opening it again would hand the job's rows over.
void MainWindow::ExportButton_Action() {
  if (ExportJob::Running()) return;
  if (Module1.numDisplayedMovies > 0) ExportWindow::Instance().ShowWithin(*this);
}

void MainWindow::ExportiTunesButton_Action() {
  if (ExportJob::Running()) return;
  if (Module1.numDisplayedMovies > 0) ExportiTunesWindow::Instance().ShowWithin(*this);
}
