#pragma once

#include "export/ExportJob.h"

// The run both exports share: the exporter of their kind opened, their own set-up, then the marked
// rows converted one by one.
class ExportRun : public ExportJob {
protected:
  using ExportJob::ExportJob;
  Body Event_Run() final;
  // With the exporter open, before any conversion; false ends the job with nothing converted.
  virtual bool SetUp(QTMovieExporterMBS& exporter) = 0;
};

// The export with settings chosen once in the exporter's dialog: QuickTime movies named "_conv.mov".
class ExportThread : public ExportRun {
public:
  explicit ExportThread(ExportJobInput input);

protected:
  bool SetUp(QTMovieExporterMBS& exporter) override;
  void ApplySettings(QTExportSubclass& exporter, const MovieRef& movie) override;
};

// The export for the iPod with the window's preset: MPEG-4 files named "_iPod.mp4".
class ExportiPodThread : public ExportRun {
public:
  explicit ExportiPodThread(ExportJobInput input);

protected:
  bool SetUp(QTMovieExporterMBS&) override { return true; }
  void ApplySettings(QTExportSubclass& exporter, const MovieRef& movie) override;
};
