/*
 * Shows a running job's progress and passes the user's Cancel back to it. The job gets the
 * callbacks made by ForJob, which look the window up at each call instead of keeping a pointer
 * that could outlive it. Cancel stops nothing by itself: it sets Module1.CancelExport, which
 * ShowPercent answers with true at the exporter's next progress event.
 */
#include "export/ProgressWindow.h"

#include "export/ExportJob.h"
#include "platform/framework/Basics.h"
#include "shell/Module1.h"

void ProgressWindow::BindEvents() {
  Bind<PushButton>("CancelButton", [this](PushButton& button) { button.Action = [this] { CancelButton_Action(); }; });
}

void ProgressWindow::CancelButton_Action() {
  Module1.CancelExport = true;
  CancelButton().SetVisible(false);
}

void ProgressWindow::CloseForJob() {
  // Must be set before Close, because Event_CancelClose refuses to close while a job is running.
  closingForJob_ = true;
  Close();
}

bool ProgressWindow::Event_CancelClose() {
  // A window manager's close request would leave the job without its window; quitting cancels the
  // job itself before the program ends.
  return ExportJob::Running() && !closingForJob_;
}

ExportProgress ProgressWindow::ForJob() {
  ExportProgress progress;
  progress.Show = [] { Instance().Show(); };
  progress.Shown = [] { return Existing() != nullptr; };
  progress.SetStatus = [](const QString& text) {
    if (ProgressWindow* window = Existing()) window->ProgressStatic().SetText(text);
  };
  progress.Close = [] {
    if (ProgressWindow* window = Existing()) window->CloseForJob();
  };
  progress.Percent = &ShowPercent;
  return progress;
}

bool ProgressWindow::ShowPercent(double fraction) {
  ProgressWindow* window = Existing();
  // The window goes only when the program quits: the job ends with it.
  if (!window) return true;
  ProgressBar& movieBar = window->ProgressBar1();
  ProgressBar& jobBar = window->ProgressBar2();
  movieBar.SetMaximum(100);
  jobBar.SetMaximum(Module1.numToExport * 100);
  movieBar.SetValue(CInt(fraction * 100));
  // Each movie is worth 100 steps: with one of four done and the second at 50%, the bar stands at
  // 150 of 400.
  jobBar.SetValue(Module1.numToExportCompleted * 100 + movieBar.Value());
  window->PBar1Static().SetText("Exporting movie " + QString::number(Module1.numToExportCompleted + 1) + " of " +
                                QString::number(Module1.numToExport) + " (" + QString::number(movieBar.Value()) + "%)");
  // Steps divided by movies give the percentage, so 150 / 4 shows as 37.50%; a count of zero gives
  // 0.
  const double overall = Module1.numToExport != 0 ? double(jobBar.Value()) / double(Module1.numToExport) : 0.0;
  window->PBar2Static().SetText("Overall Progress: " + QString::number(overall, 'f', 2) + "%");
  window->UpdateNow();
  if (Module1.CancelExport) {
    window->ProgressStatic().SetText("Canceling...");
    return true;
  }
  return false;
}
