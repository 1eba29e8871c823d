/*
 * Turns the choice in the two pop-ups into preset text and starts an iPod export job with it.
 */
#include "export/ExportiTunesWindow.h"

#include "export/ExportThreads.h"
#include "export/ProgressWindow.h"
#include "shell/Resources.h"

QString ExportiTunesWindow::SelectiPodExporter() const {
  return iPodPresetText(SizePopup().Text(), QualityPopup().Text());
}

void ExportiTunesWindow::StartJob(ExportJobInput input) {
  iPodMP4Settings = SelectiPodExporter();
  // The job gets its own copy, so changing the pop-ups later does not affect it.
  input.preset = iPodMP4Settings;
  input.window = []() -> Window* { return ExportiTunesWindow::Existing(); };
  input.progress = ProgressWindow::ForJob();
  ExportJob::Start(std::make_shared<ExportiPodThread>(std::move(input)));
}
