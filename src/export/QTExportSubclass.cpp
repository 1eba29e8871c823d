/*
 * Shows a conversion's progress in the progress window and answers whether to stop: true when that
 * window is gone or Cancel was pressed, otherwise false.
 */
#include "export/QTExportSubclass.h"

#include "export/ProgressWindow.h"
#include "platform/framework/Basics.h"
#include "shell/Module1.h"

bool QTExportSubclass::Event_ProgressUpdatePercent(double fraction) {
  ProgressWindow* window = ProgressWindow::Existing();
  // The window goes only when the program quits: the job ends with it.
  if (!window) return true;
  ProgressBar& movieBar = window->ProgressBar1();
  ProgressBar& jobBar = window->ProgressBar2();
  movieBar.SetMaximum(100);
  jobBar.SetMaximum(Module1.numToExport * 100);
  movieBar.SetValue(CInt(fraction * 100));
  // Each movie is worth 100 units: with 4 to export, 1 completed and the current one at 50%, the
  // bar stands at 150 of 400 and overall is 150 / 4 = 37.50%.
  jobBar.SetValue(Module1.numToExportCompleted * 100 + movieBar.Value());
  window->PBar1Static().SetText("Exporting movie " + QString::number(Module1.numToExportCompleted + 1) + " of " +
                                QString::number(Module1.numToExport) + " (" + QString::number(movieBar.Value()) + "%)");
  const double overall = Module1.numToExport != 0 ? double(jobBar.Value()) / double(Module1.numToExport) : 0.0;
  window->PBar2Static().SetText("Overall Progress: " + QString::number(overall, 'f', 2) + "%");
  window->UpdateNow();
  if (Module1.CancelExport) {
    window->ProgressStatic().SetText("Canceling...");
    return true;
  }
  return false;
}
