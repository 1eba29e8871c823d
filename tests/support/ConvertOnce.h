/*
 * Runs one conversion on a cooperative thread and keeps its outcome for a test to read.
 */
#pragma once

#include "platform/framework/FolderItem.h"
#include "platform/framework/Thread.h"
#include "platform/media/QTMovieExporterMBS.h"

// A cooperative thread that awaits one conversion, as the export jobs do.
class ConvertOnce : public Thread {
public:
  // The exporter is only referenced and must outlive the thread's run; the movie and the file are
  // held as members.
  ConvertOnce(QTMovieExporterMBS& exporter, MovieRef movie, FolderItem file)
      : exporter_(exporter), movie_(std::move(movie)), file_(std::move(file)) {}
  bool finished = false;
  bool result = false;

protected:
  Body Event_Run() override {
    result = co_await exporter_.ConvertMovieToFile(movie_, file_, "MooV", "TVOD", 0);
    // Set last, so whoever waits for it finds result settled.
    finished = true;
  }

private:
  QTMovieExporterMBS& exporter_;
  MovieRef movie_;
  FolderItem file_;
};
