#pragma once

#include "platform/framework/FolderItem.h"
#include "platform/framework/Thread.h"
#include "platform/media/ExporterSettings.h"
#include "platform/media/Movie.h"

#include <QString>
#include <memory>

class QTimer;

// The movie exporter: "MooV" writes a QuickTime movie, "mpg4" an MPEG-4 file. A conversion runs on a
// worker thread; the cooperative thread that asked for it awaits ConvertMovieToFile while the event
// loop runs, and Event_ProgressUpdatePercent is raised on the event thread meanwhile.
class QTMovieExporterMBS {
public:
  QTMovieExporterMBS();
  virtual ~QTMovieExporterMBS(); // cancels a conversion still running; CancelAll waits for its worker
  QTMovieExporterMBS(const QTMovieExporterMBS&) = delete;
  QTMovieExporterMBS& operator=(const QTMovieExporterMBS&) = delete;

  // True for ("MooV", "appl") and ("mpg4", "appl") when their encoders are present.
  bool OpenExporter(const QString& subtype, const QString& manufacturer);

  // The settings as one string of bytes (one character per byte). Reading gives the canonical text;
  // writing an empty string restores the defaults, a text not taken leaves them and makes the next
  // Progress assignment report SettingsNotTaken.
  QString Settings() const;
  void SetSettings(const QString& text);

  // Non-zero raises progress events while converting. Setting it reports in Lasterror whether the
  // settings were taken.
  int Progress() const { return progress_; }
  void SetProgress(int mode);

  // 0 after success, Cancelled after a conversion stopped by a progress event, otherwise negative.
  int Lasterror() const { return lastError_; }

  // The settings dialog, starting from Settings; True for OK. The movie is not needed.
  bool SetupDialog(const MovieRef& movie);

  struct ConvertAwaiter {
    QTMovieExporterMBS* exporter;
    Thread::ConditionAwaiter wait;
    bool await_ready() { return wait.await_ready(); }
    void await_suspend(Thread::Body::Handle handle) { wait.await_suspend(handle); }
    bool await_resume() { return exporter->finishConversion(); }
  };
  // Converts movie into file (created or replaced) or, when outputFd is given, into the empty
  // regular file open on it, which stays open. File type, creator and flags are kept for callers and
  // have no effect on a file system without them. co_await it from a thread's body.
  ConvertAwaiter ConvertMovieToFile(const MovieRef& movie, const FolderItem& file, const QString& filetype,
                                    const QString& filecreator, int flags, int outputFd = -1);

  // True cancels the conversion; the call then ends at once, False with Lasterror Cancelled, while the
  // worker stops on its own descriptor in the background.
  virtual bool Event_ProgressUpdatePercent(double fraction) {
    (void)fraction;
    return false;
  }

  static constexpr int Cancelled = 1;
  static constexpr int SettingsNotTaken = -50;
  static constexpr int ProgressIntervalMs = 50;

  // Cancels every conversion and waits for every worker, also those winding down; for quitting.
  static void CancelAll();

  // What the exporter will write, for tests and the dialog.
  const ExporterSettings& CurrentSettings() const { return settings_; }
  QString Container() const { return container_; }

private:
  struct Conversion;
  bool finishConversion();
  void raiseProgress();
  void stopConversion();
  static void sweepFinished();

  QString container_; // "mov" or "mp4" once open
  ExporterSettings settings_;
  bool settingsTaken_ = true;
  int progress_ = 0;
  int lastError_ = 0;
  std::shared_ptr<Conversion> conversion_;
  std::unique_ptr<QTimer> ticker_;
};

// The dialog on its own, for the exporter: edits settings of the given container; True for OK.
bool ShowExporterSetupDialog(ExporterSettings& settings);
