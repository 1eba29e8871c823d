/*
 * Loads the saved settings before the rows are built, and on OK hands the completed input to a new
 * ExportThread.
 */
#include "export/ExportWindow.h"

#include "export/ExportSettingsFile.h"
#include "export/ExportThreads.h"
#include "export/ProgressWindow.h"

void ExportWindow::OpenFirstSteps() { ReadExportSettings(); }

void ExportWindow::StartJob(ExportJobInput input) {
  input.window = []() -> Window* { return ExportWindow::Existing(); };
  input.progress = ProgressWindow::ForJob();
  ExportJob::Start(std::make_shared<ExportThread>(std::move(input)));
}
