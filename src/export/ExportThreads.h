#pragma once

#include "export/ExportJob.h"

// The export with settings chosen once in the exporter's dialog: QuickTime movies named "_conv.mov".
class ExportThread : public ExportJob {
public:
  explicit ExportThread(ExportJobInput input);

protected:
  Body Event_Run() override;
  void ApplySettings(QTExportSubclass& exporter, const MovieRef& movie) override;
};

// The export for the iPod with the window's preset: MPEG-4 files named "_iPod.mp4".
class ExportiPodThread : public ExportJob {
public:
  explicit ExportiPodThread(ExportJobInput input);

protected:
  Body Event_Run() override;
  void ApplySettings(QTExportSubclass& exporter, const MovieRef& movie) override;
};
