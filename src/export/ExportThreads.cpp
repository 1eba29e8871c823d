/*
 * Runs the two export jobs as coroutines. Each first checks that an exporter opens, then awaits
 * ExportVideo for the marked rows, one after another. The movie job settles its settings in a
 * dialog beforehand, while the iPod job uses the preset in its input. Both reach Finish even after
 * a fault, because the catch block swallows it once reported.
 */
#include "export/ExportThreads.h"

#include "export/ExportSettingsFile.h"
#include "export/ProgressWindow.h"
#include "platform/framework/Dialogs.h"
#include "shell/Module1.h"

ExportThread::ExportThread(ExportJobInput input)
    : ExportJob(Kind{"MooV", "MooV", ".mov", "_conv.mov", "ExportVideo"}, std::move(input)) {}

void ExportThread::ApplySettings(QTExportSubclass& exporter, const MovieRef& movie) {
  // Event_Run has normally stored the dialog's settings by now, so asking again happens only when
  // that text came out empty.
  if (!Module1.ExportSettings.isEmpty()) {
    exporter.SetSettings(Module1.ExportSettings);
  } else if (exporter.SetupDialog(movie)) {
    // The file is written once per job, after the job's own dialog.
    Module1.ExportSettings = exporter.Settings();
  }
}

Thread::Body ExportThread::Event_Run() {
  bool closeWindow = true;
  try {
    // The first marked row's movie stands in for the whole job in the dialog.
    MovieRef sample;
    for (size_t i = 0; i < input_.files.size(); ++i) {
      if (RowMarked(i)) {
        sample = OpenAsMovie(input_.files[i]);
        break;
      }
    }
    QTMovieExporterMBS exporter;
    if (!exporter.OpenExporter("MooV", "appl")) {
      Say("No exporter");
      closeWindow = false;
    } else {
      if (!Module1.ExportSettings.isEmpty()) exporter.SetSettings(Module1.ExportSettings);
      // Declining the dialog skips every conversion but leaves closeWindow true, so the export
      // window still closes.
      if (exporter.SetupDialog(sample)) {
        Module1.ExportSettings = exporter.Settings();
        WriteExportSettings();
        if (BeginConversions()) {
          for (size_t i = 0; i < input_.files.size(); ++i) {
            if (Stopped()) break;
            if (RowMarked(i)) co_await ExportVideo(input_.files[i]);
            co_await Yield();
          }
        }
      }
    }
  } catch (...) {
    ReportFault(std::current_exception());
  }
  Finish(closeWindow);
}

ExportiPodThread::ExportiPodThread(ExportJobInput input)
    : ExportJob(Kind{"mpg4", "mpg4", ".mp4", "_iPod.mp4", "ExportiPod"}, std::move(input)) {}

void ExportiPodThread::ApplySettings(QTExportSubclass& exporter, const MovieRef&) {
  exporter.SetSettings(input_.preset);
}

Thread::Body ExportiPodThread::Event_Run() {
  bool closeWindow = true;
  try {
    QTMovieExporterMBS exporter;
    if (!exporter.OpenExporter("mpg4", "appl")) {
      Say("No exporter");
      // Without an exporter the export window stays open.
      closeWindow = false;
    } else if (BeginConversions()) {
      for (size_t i = 0; i < input_.files.size(); ++i) {
        // Tested before each row, so a stop during one movie keeps the next from starting.
        if (Stopped()) break;
        if (RowMarked(i)) co_await ExportVideo(input_.files[i]);
        co_await Yield();
      }
    }
  } catch (...) {
    ReportFault(std::current_exception());
  }
  Finish(closeWindow);
}
