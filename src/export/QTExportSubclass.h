#pragma once

#include "platform/media/QTMovieExporterMBS.h"

#include <functional>

// The exporter of one movie of an export job: its progress events go to the job's progress report,
// whose answer true stops the conversion (the user cancelled, or the report has gone).
class QTExportSubclass : public QTMovieExporterMBS {
public:
  explicit QTExportSubclass(std::function<bool(double fraction)> progress = {}) : progress_(std::move(progress)) {}
  bool Event_ProgressUpdatePercent(double fraction) override;

private:
  std::function<bool(double fraction)> progress_;
};
