#include "export/ProgressWindow.h"

#include "export/ExportJob.h"
#include "shell/Module1.h"

void ProgressWindow::BindEvents() {
  Bind<PushButton>("CancelButton", [this](PushButton& button) { button.Action = [this] { CancelButton_Action(); }; });
}

void ProgressWindow::CancelButton_Action() {
  Module1.CancelExport = true;
  CancelButton().SetVisible(false);
}

void ProgressWindow::CloseForJob() {
  closingForJob_ = true;
  Close();
}

bool ProgressWindow::Event_CancelClose() {
  // A window manager's close request would leave the job without its window; quitting cancels the
  // job itself before the program ends.
  return ExportJob::Running() && !closingForJob_;
}
