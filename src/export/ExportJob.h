#pragma once

#include "export/QTExportSubclass.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/ScratchFile.h"
#include "platform/framework/Thread.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Window;

// How a job shows its progress; the window that starts the job connects these to its progress window.
struct ExportProgress {
  std::function<void()> Show;
  // False once the progress window has gone, which ends the job.
  std::function<bool()> Shown;
  std::function<void(const QString& text)> SetStatus;
  std::function<void()> Close;
  // The exporter's progress event for the movie in hand; true stops its conversion.
  std::function<bool(double fraction)> Percent;
};

// What a rows window gives the job its OK starts: the page as it was then, so that paging or a new
// load during the job changes nothing of it.
struct ExportJobInput {
  std::vector<FolderItem> files; // row i's movie
  std::vector<bool> marks;       // row i's "Export" box
  FolderItem destination;        // the chosen folder
  QString preset;                // the iPod preset's text; unused by the movie export
  // The export window, through its Existing(); nullptr once it has gone, which ends the job.
  std::function<Window*()> window;
  ExportProgress progress;
};

// The stem an exported file is named after: the source's name without its last four characters
// (as shown: an accent or an emoji with its modifiers is one), empty for a name of four or fewer.
QString ExportStem(const QString& sourceName);

// The exported file's name for try n: stem + ending, or stem + "-" + n + ending from n = 1, with
// the stem shortened on a character boundary so that the name's bytes fit within maxBytes.
QByteArray ExportFileName(const QString& stem, int n, const QString& ending, int maxBytes);

// The shared plan of the two export jobs; one job runs at a time.
class ExportJob : public Thread {
public:
  // Starts the job unless one is running; false (and nothing started) when one is.
  static bool Start(const std::shared_ptr<ExportJob>& job);
  static bool Running();
  // Quitting: cancels the conversion, waits for it and removes its scratch file.
  static void CancelForQuit();

  ~ExportJob() override;

protected:
  struct Kind {
    QString subtype;       // "MooV", "mpg4"
    QString fileType;      // given to the exporter
    QString scratchSuffix; // ".mov", ".mp4"
    QString ending;        // "_conv.mov", "_iPod.mp4"
    QString videoPlace;    // where a fault in one movie is reported
  };
  ExportJob(Kind kind, ExportJobInput input);

  // One movie: co_await ExportVideo(source).
  struct VideoStep {
    ExportJob* job;
    FolderItem source;
    MovieRef movie;
    std::unique_ptr<QTExportSubclass> exporter;
    std::unique_ptr<ScratchFile> scratch;
    std::optional<QTMovieExporterMBS::ConvertAwaiter> conversion;
    bool counted = true;
    bool await_ready();
    void await_suspend(Body::Handle handle);
    void await_resume();
  };
  VideoStep ExportVideo(const FolderItem& source) { return VideoStep{this, source, nullptr, nullptr, nullptr, {}}; }

  // The conversion loop over the marked rows, between showing and closing the progress window.
  // Gives false when the export window or the progress window went meanwhile.
  bool BeginConversions();
  // The export loop ends: Cancel pressed, or the export or progress window gone.
  bool Stopped() const;
  bool RowMarked(size_t row) const { return row < input_.marks.size() && input_.marks[row]; }
  Window* ExportWindow() const { return input_.window ? input_.window() : nullptr; }
  // The closing steps, however the job ended; the export window closes unless it is to stay.
  void Finish(bool closeExportWindow);

  // Gives one movie's exporter its settings.
  virtual void ApplySettings(QTExportSubclass& exporter, const MovieRef& movie) = 0;

  Kind kind_;
  ExportJobInput input_;
  ScratchFile* currentScratch_ = nullptr;
  bool quitting_ = false; // the program is ending: no more messages

  // A message of the job's; none once the program is quitting.
  void Say(const QString& text) const;
  // A fault outside one movie's export ends the job, which then takes its closing steps.
  void ReportFault(std::exception_ptr fault) const;

private:
  bool progressShown() const;
  void prepare(VideoStep& step);
  void conclude(VideoStep& step);
};
