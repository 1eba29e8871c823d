/*
 * Loads the stored settings as the window opens, and on OK hands the input to a new ExportThread.
 */
#include "export/ExportWindow.h"

#include "export/ExportSettingsFile.h"
#include "export/ExportThreads.h"

void ExportWindow::OpenFirstSteps() { ReadExportSettings(); }

void ExportWindow::StartJob(ExportJobInput input) {
  input.window = []() -> Window* { return ExportWindow::Existing(); };
  ExportJob::Start(std::make_shared<ExportThread>(std::move(input)));
}
