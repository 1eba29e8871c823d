/*
 * Runs one export job at a time and takes each video through an awaitable step. Start registers
 * the job and sets the counters in Module1 before it calls Run. Within a step, prepare opens the
 * movie and exporter and starts converting into a scratch file; conclude then gives the finished
 * file its name or removes it. A failed conversion is reported inside the step instead of being
 * thrown at the awaiting code. Quitting goes through CancelForQuit, after which the job shows no
 * more messages through Say.
 */
#include "export/ExportJob.h"

#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/FaultLog.h"
#include "platform/framework/Faults.h"
#include "platform/framework/Runtime.h"
#include "platform/framework/Window.h"
#include "shell/Module1.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Does not own the job. Whoever clears it on a job's behalf first checks that it still points to
// that job, so a finished job cannot unregister a newer one.
ExportJob* runningJob = nullptr;

// Where each shown character (grapheme cluster) of text starts, and its end.
std::vector<qsizetype> characterBoundaries(const QString& text) {
  // Holds one entry more than there are characters: "abc" gives 0, 1, 2, 3 and an empty text just
  // 0.
  std::vector<qsizetype> bounds;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  bounds.push_back(0);
  for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
    bounds.push_back(at);
  if (bounds.back() != text.size()) bounds.push_back(text.size());
  return bounds;
}
} // namespace

// Cuts the last four shown characters, whatever they are, without splitting a composed one.
// "clip.mov" has eight, so "clip" is left; a name of four or fewer gives an empty stem.
QString ExportStem(const QString& sourceName) {
  const std::vector<qsizetype> bounds = characterBoundaries(sourceName);
  const qsizetype characters = qsizetype(bounds.size()) - 1;
  return characters <= 4 ? QString() : sourceName.left(bounds[size_t(characters - 4)]);
}

// The limit is in encoded bytes, and only the stem is shortened, never the number or ending. Stem
// "holiday", n = 2, ending ".mov" and a limit of 10 give "holi-2.mov": the tail takes 6 bytes and
// leaves 4.
QByteArray ExportFileName(const QString& stem, int n, const QString& ending, int maxBytes) {
  const QByteArray tail = QFile::encodeName(n == 0 ? ending : "-" + QString::number(n) + ending);
  QByteArray name = QFile::encodeName(stem);
  if (name.size() + tail.size() <= maxBytes) return name + tail;
  // Whole characters only, as many as fit.
  const std::vector<qsizetype> bounds = characterBoundaries(stem);
  for (size_t i = bounds.size(); i-- > 0;) {
    name = QFile::encodeName(stem.left(bounds[i]));
    if (name.size() + tail.size() <= maxBytes) return name + tail;
  }
  // Reached only when the tail alone exceeds the limit, since the loop's last pass tries an empty
  // stem.
  return tail;
}

ExportJob::ExportJob(Kind kind, ExportJobInput input) : kind_(std::move(kind)), input_(std::move(input)) {}

ExportJob::~ExportJob() {
  if (runningJob == this) runningJob = nullptr;
}

bool ExportJob::Start(const std::shared_ptr<ExportJob>& job) {
  if (runningJob || !job) return false;
  static bool watching = false;
  if (!watching && QCoreApplication::instance()) {
    // Connected once for the life of the application; the handler looks up whichever job is
    // running when the quit comes.
    watching = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { CancelForQuit(); });
  }
  // Registered before Run, so a job that finishes at once can still clear it in Finish.
  runningJob = job.get();
  Module1.ExportDestFolder = job->input_.destination;
  Module1.numToExport = int(std::count(job->input_.marks.begin(), job->input_.marks.end(), true));
  Module1.numToExportCompleted = 0;
  job->Run();
  return true;
}

bool ExportJob::Running() { return runningJob != nullptr; }

void ExportJob::CancelForQuit() {
  if (!runningJob) return;
  ExportJob* job = runningJob;
  // From here on the job only winds down: its windows may close and it shows nothing more.
  runningJob = nullptr;
  // Set before the exporters are cancelled, so a step that resumes because of it stays silent.
  job->quitting_ = true;
  Module1.CancelExport = true;
  QTMovieExporterMBS::CancelAll();
  // Removed here because conclude may not get to run once the application is ending.
  if (job->currentScratch_) job->currentScratch_->Remove();
}

void ExportJob::Say(const QString& text) const {
  if (!quitting_ && !Runtime::QuitRequested()) MsgBox(text);
}

// Rethrows the fault to sort it by type, so it must be given a real exception, not a null pointer.
// The two framework faults get a short message; anything else goes to the Runtime's report.
void ExportJob::ReportFault(std::exception_ptr caught) const {
  try {
    std::rethrow_exception(caught);
  } catch (const NilObjectException& fault) {
    LogFault("ExportOK", fault);
    Say("NilObject in ExportOK");
  } catch (const OutOfBoundsException& fault) {
    LogFault("ExportOK", fault);
    Say("OutOfBounds in ExportOK");
  } catch (const std::exception& other) {
    Runtime::ReportUnhandledFault(other, "ExportOK");
  } catch (...) {
    Runtime::ReportUnhandledFault(RuntimeException("unknown fault"), "ExportOK");
  }
}

// A missing export or progress window counts as a cancel, so this is meant to be asked once
// BeginConversions has shown the progress.
bool ExportJob::Stopped() const { return Module1.CancelExport || !ExportWindow() || !progressShown(); }

bool ExportJob::progressShown() const { return input_.progress.Shown && input_.progress.Shown(); }

bool ExportJob::BeginConversions() {
  Window* window = ExportWindow();
  if (!window) return false;
  // Hidden, not closed, because Stopped takes a missing export window as the end of the job.
  window->Hide();
  if (input_.progress.Show) input_.progress.Show();
  return true;
}

void ExportJob::Finish(bool closeExportWindow) {
  if (progressShown() && input_.progress.Close) input_.progress.Close();
  Module1.numToExport = 0;
  Module1.numToExportCompleted = 0;
  if (closeExportWindow)
    if (Window* window = ExportWindow()) window->Close();
  // Cleared after the windows have closed, so a cancel set while they close does not reach the
  // next job.
  Module1.CancelExport = false;
  if (runningJob == this) runningJob = nullptr;
}

// An early return leaves step.conversion empty, which keeps the step from suspending and makes
// conclude do only its cleanup. The caught faults also clear counted; the plain failures leave it
// as it was.
void ExportJob::prepare(VideoStep& step) {
  try {
    step.movie = OpenAsMovie(step.source);
    if (!step.movie) {
      Say("No movie?");
      return;
    }
    step.exporter = std::make_unique<QTExportSubclass>(input_.progress.Percent);
    if (!step.exporter->OpenExporter(kind_.subtype, "appl")) {
      Say("Can't open the exporter. (" + QString::number(step.exporter->Lasterror()) + ")");
      return;
    }
    ApplySettings(*step.exporter, step.movie);
    step.exporter->SetProgress(3);
    if (step.exporter->Lasterror() != 0) {
      Say("Can't set settings: " + QString::number(step.exporter->Lasterror()));
      return;
    }
    if (!progressShown()) throw NilObjectException("no progress window");
    input_.progress.SetStatus("Processing: " + step.source.Name());
    step.scratch = std::make_unique<ScratchFile>();
    if (const int error = step.scratch->Create(input_.destination, kind_.scratchSuffix); error < 0) {
      LogFault(kind_.videoPlace, "no scratch file for " + step.source.Name(), -error);
      Say("Error on converting movie: " + QString::number(error));
      step.scratch.reset();
      return;
    }
    // Noted before the conversion starts, so a quit during it can find and remove the file.
    currentScratch_ = step.scratch.get();
    step.conversion.emplace(step.exporter->ConvertMovieToFile(step.movie, step.scratch->Item(), kind_.fileType, "TVOD",
                                                              0, step.scratch->Descriptor()));
  } catch (const NilObjectException& fault) {
    LogFault(kind_.videoPlace, fault);
    Say("NilObject in " + kind_.videoPlace);
    step.counted = false;
    step.conversion.reset();
  } catch (const OutOfBoundsException& fault) {
    LogFault(kind_.videoPlace, fault);
    Say("OutOfBounds in " + kind_.videoPlace);
    step.counted = false;
    step.conversion.reset();
  }
}

void ExportJob::conclude(VideoStep& step) {
  try {
    if (step.conversion) {
      const bool converted = step.conversion->await_resume();
      step.conversion.reset();
      const int code = step.exporter->Lasterror();
      if (converted) {
        const QString stem = ExportStem(step.source.Name());
        // Offers "clip.mov" first, then "clip-1.mov", "clip-2.mov" and so on. Each retry yields
        // first, so a Cancel or quit can come in between; the empty name then offers nothing
        // further to try.
        const auto names = [&](int n, int maxBytes) -> QByteArray {
          if (n > 0) YieldToEventLoop();
          if (Module1.CancelExport || quitting_ || Runtime::QuitRequested()) return QByteArray();
          return ExportFileName(stem, n, kind_.ending, maxBytes);
        };
        if (const int error = step.scratch->Commit(names, nullptr); error == -ECANCELED) {
          Say("Movie Export canceled.");
          step.scratch->Remove();
        } else if (error == -EEXIST) {
          LogFault(kind_.videoPlace, "no free name for " + stem, EEXIST);
          // Every numbered name was tried; a bare errno would tell the user nothing.
          Say("Error on converting movie: no free name was left for it in the chosen folder.");
          step.scratch->Remove();
        } else if (error < 0) {
          LogFault(kind_.videoPlace, "the finished movie of " + step.source.Name() + " could not take its name",
                   -error);
          Say("Error on converting movie: " + QString::number(error));
          step.scratch->Remove();
        }
      } else if (code == QTMovieExporterMBS::Cancelled) {
        Say("Movie Export canceled.");
        step.scratch->Remove();
      } else {
        LogFault(kind_.videoPlace, "converting " + step.source.Name() + " failed with code " + QString::number(code));
        Say("Error on converting movie: " + QString::number(code));
        step.scratch->Remove();
      }
    }
  } catch (const NilObjectException& fault) {
    LogFault(kind_.videoPlace, fault);
    Say("NilObject in " + kind_.videoPlace);
    step.counted = false;
  } catch (const OutOfBoundsException& fault) {
    LogFault(kind_.videoPlace, fault);
    Say("OutOfBounds in " + kind_.videoPlace);
    step.counted = false;
  }
  // Cleared before the scratch file object is destroyed, or CancelForQuit could reach a dangling
  // pointer.
  currentScratch_ = nullptr;
  step.scratch.reset();
  step.exporter.reset();
  // A conversion that failed with a message still counts as completed; a step whose counted was
  // cleared by a fault does not.
  if (step.counted) Module1.numToExportCompleted += 1;
}

// With no conversion under way it answers true, so the coroutine goes straight on to await_resume.
// That is why await_suspend may use conversion without testing it.
bool ExportJob::VideoStep::await_ready() {
  job->prepare(*this);
  return !conversion || conversion->await_ready();
}

void ExportJob::VideoStep::await_suspend(Body::Handle handle) { conversion->await_suspend(handle); }

void ExportJob::VideoStep::await_resume() { job->conclude(*this); }
