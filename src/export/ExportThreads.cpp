/*
 * Carries an export job from opening the exporter to its closing steps, and gives each of the two
 * kinds its names, endings and settings. Event_Run calls SetUp, then BeginConversions, then awaits
 * ExportVideo for one marked row at a time. The movie export passes its settings on through
 * Module1.ExportSettings, the iPod export reads them from its input's preset.
 */
#include "export/ExportThreads.h"

#include "export/ExportSettingsFile.h"
#include "platform/framework/Dialogs.h"
#include "shell/Module1.h"

Thread::Body ExportRun::Event_Run() {
  bool closeWindow = true;
  try {
    QTMovieExporterMBS exporter;
    if (!exporter.OpenExporter(kind_.subtype, "appl")) {
      Say("No exporter");
      closeWindow = false;
    } else if (SetUp(exporter) && BeginConversions()) {
      for (size_t i = 0; i < input_.files.size(); ++i) {
        // Asked anew before each row, since Cancel or a closing window can come while the body is
        // suspended.
        if (Stopped()) break;
        if (RowMarked(i)) co_await ExportVideo(input_.files[i]);
        co_await Yield();
      }
    }
  } catch (...) {
    ReportFault(std::current_exception());
  }
  // Reached after a fault too, as the catch ends it here; only a missing exporter keeps the export
  // window open.
  Finish(closeWindow);
}

ExportThread::ExportThread(ExportJobInput input)
    : ExportRun(Kind{"MooV", "MooV", ".mov", "_conv.mov", "ExportVideo"}, std::move(input)) {}

bool ExportThread::SetUp(QTMovieExporterMBS& exporter) {
  // The dialog shows the first marked movie.
  MovieRef sample;
  for (size_t i = 0; i < input_.files.size(); ++i) {
    if (RowMarked(i)) {
      sample = OpenAsMovie(input_.files[i]);
      break;
    }
  }
  if (!Module1.ExportSettings.isEmpty()) exporter.SetSettings(Module1.ExportSettings);
  // A dismissed dialog ends the job before BeginConversions, with ExportSettings and the file
  // unchanged.
  if (!exporter.SetupDialog(sample)) return false;
  Module1.ExportSettings = exporter.Settings();
  WriteExportSettings();
  return true;
}

void ExportThread::ApplySettings(QTExportSubclass& exporter, const MovieRef& movie) {
  if (!Module1.ExportSettings.isEmpty()) {
    exporter.SetSettings(Module1.ExportSettings);
  } else if (exporter.SetupDialog(movie)) {
    // The file is written once per job, after the job's own dialog.
    Module1.ExportSettings = exporter.Settings();
  }
}

ExportiPodThread::ExportiPodThread(ExportJobInput input)
    : ExportRun(Kind{"mpg4", "mpg4", ".mp4", "_iPod.mp4", "ExportiPod"}, std::move(input)) {}

void ExportiPodThread::ApplySettings(QTExportSubclass& exporter, const MovieRef&) {
  exporter.SetSettings(input_.preset);
}
