#pragma once

#include "platform/media/QTMovieExporterMBS.h"

// The exporter of one movie of an export job: its progress events move the progress window's bars
// and stop the conversion once the user has cancelled.
class QTExportSubclass : public QTMovieExporterMBS {
public:
  bool Event_ProgressUpdatePercent(double fraction) override;
};
