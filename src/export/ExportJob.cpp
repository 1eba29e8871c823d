/*
 * Runs one export at a time, converting movies into scratch files that take their final name only
 * when complete. Start registers the job and its counts in Module1, then calls Run. Awaiting a
 * VideoStep calls prepare, which opens the movie and starts the conversion, and on resumption
 * conclude, which commits or removes the scratch file. Finish closes the windows and clears the
 * shared state. A quit in between goes through CancelForQuit, which silences the job and removes
 * its current scratch file.
 */
#include "export/ExportJob.h"

#include "export/ProgressWindow.h"
#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Faults.h"
#include "platform/framework/Runtime.h"
#include "platform/framework/Window.h"
#include "shell/Module1.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Not an owner: the destructor, Finish and CancelForQuit clear it so that it does not outlive the
// job.
ExportJob* runningJob = nullptr;

// The process's umask, read without changing it (other threads may be creating files).
mode_t currentUmask() {
  QFile status("/proc/self/status");
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("Umask:")) {
        bool ok = false;
        // The value is octal: "Umask: 0022" leaves "0022" after the 6 characters of the label,
        // which reads as 18, or 022.
        const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok) return mode_t(mask & 0777);
      }
    }
  }
  // Fallback when the status file gives no mask: umask can be read only by setting it, so the old
  // value is put back at once.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// A rename that never replaces: gives EEXIST when the new name is taken.
int renameNoReplace(int dirFd, const QByteArray& from, const QByteArray& to) {
  return ::renameat2(dirFd, from.constData(), dirFd, to.constData(), RENAME_NOREPLACE);
}

// Links are not followed, so a dangling symbolic link counts as a taken name.
bool nameTaken(int dirFd, const QByteArray& name) {
  struct stat st;
  return ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

} // namespace

// Cuts the last four characters, whatever they are: "clip.mov" gives "clip", and a name of four
// characters or fewer gives an empty stem.
QString ExportStem(const QString& sourceName) {
  return sourceName.size() <= 4 ? QString() : sourceName.left(sourceName.size() - 4);
}

ScratchFile::~ScratchFile() {
  // Must come before the folder is closed, since removal works through its descriptor.
  Remove();
  if (dirFd_ >= 0) ::close(dirFd_);
}

FolderItem ScratchFile::Item() const {
  return name_.isEmpty() ? FolderItem() : FolderItem(folderPath_ + "/" + QFile::decodeName(name_));
}

// Returns 0 or a negative errno. The folder stays open in dirFd_, so later steps act on the same
// folder even if its path changes.
int ScratchFile::Create(const FolderItem& folder, const QString& suffix) {
  folderPath_ = folder.NativePath();
  dirFd_ = ::open(QFile::encodeName(folderPath_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0) return -errno;
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    QByteArray name = ".scratchV_Export-";
    for (int i = 0; i < 6; ++i)
      name += letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)];
    name += QFile::encodeName(suffix);
    // O_EXCL makes the call fail on an existing name instead of opening it; another random name is
    // then tried, up to 100 times. Mode 0600 keeps the unfinished file private to its user.
    const int fd = ::openat(dirFd_, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -errno;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
      const int error = -errno;
      ::close(fd);
      ::unlinkat(dirFd_, name.constData(), 0);
      return error;
    }
    fd_ = fd;
    name_ = name;
    // Device and inode identify the file itself, so Remove can tell it from another one under the
    // same name.
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return 0;
  }
  return -EEXIST;
}

// Returns 0 or a negative errno, and asks names for candidates n = 0, 1, 2 and so on until one is
// free.
int ScratchFile::Commit(const std::function<QByteArray(int)>& names, QByteArray* taken) {
  if (fd_ < 0 || name_.isEmpty()) return -EBADF;
  // Contents are flushed before the rename so that the final name does not appear ahead of its
  // data. The private mode is widened to the usual one: with umask 022, 0666 becomes 0644.
  if (::fsync(fd_) != 0 || ::fchmod(fd_, 0666 & ~currentUmask()) != 0) return -errno;
  ::close(fd_);
  fd_ = -1;
  for (int n = 0;; ++n) {
    const QByteArray name = names(n);
    if (nameTaken(dirFd_, name)) continue;
    if (renameNoReplace(dirFd_, name_, name) == 0) {
      // With no name left, a later Remove or the destructor leaves the finished file in place.
      name_.clear();
      ::fsync(dirFd_);
      if (taken) *taken = name;
      return 0;
    }
    // EEXIST means that the name was taken between the check and the rename, so the next one is
    // tried.
    if (errno != EEXIST) return -errno;
  }
}

void ScratchFile::Remove() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (name_.isEmpty() || dirFd_ < 0) return;
  // Only the file we made: a name that now leads elsewhere stays.
  struct stat st;
  if (::fstatat(dirFd_, name_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == device_ &&
      st.st_ino == inode_)
    ::unlinkat(dirFd_, name_.constData(), 0);
  name_.clear();
}

ExportJob::ExportJob(Kind kind, ExportJobInput input) : kind_(std::move(kind)), input_(std::move(input)) {}

ExportJob::~ExportJob() {
  if (runningJob == this) runningJob = nullptr;
}

bool ExportJob::Start(const std::shared_ptr<ExportJob>& job) {
  if (runningJob || !job) return false;
  static bool watching = false;
  // Connected once per process, however many jobs are started.
  if (!watching && QCoreApplication::instance()) {
    watching = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { CancelForQuit(); });
  }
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
  // Set before the conversions are cancelled, so that the messages this leads to in conclude are
  // not shown.
  job->quitting_ = true;
  Module1.CancelExport = true;
  QTMovieExporterMBS::CancelAll();
  // Removed here because the process may end before the job resumes. The pointer stays valid, as
  // conclude clears it before freeing the file.
  if (job->currentScratch_) job->currentScratch_->Remove();
}

void ExportJob::Say(const QString& text) const {
  if (!quitting_) MsgBox(text);
}

// Rethrows the stored fault so that the handlers can sort it by type.
void ExportJob::ReportFault(std::exception_ptr fault) const {
  try {
    std::rethrow_exception(fault);
  } catch (const NilObjectException&) {
    Say("NilObject in ExportOK");
  } catch (const OutOfBoundsException&) {
    Say("OutOfBounds in ExportOK");
  } catch (const std::exception& other) {
    Runtime::ReportUnhandledFault(other);
  } catch (...) {
    Runtime::ReportUnhandledFault(RuntimeException("unknown fault"));
  }
}

// A closed export or progress window stops the job just as a cancel does.
bool ExportJob::Stopped() const { return Module1.CancelExport || !ExportWindow() || !ProgressWindow::Existing(); }

bool ExportJob::BeginConversions() {
  Window* window = ExportWindow();
  if (!window) return false;
  // Hidden and not closed, because Stopped takes a missing export window as a reason to end.
  window->Hide();
  ProgressWindow::Instance().Show();
  return true;
}

void ExportJob::Finish(bool closeExportWindow) {
  if (ProgressWindow* progress = ProgressWindow::Existing()) progress->CloseForJob();
  Module1.numToExport = 0;
  Module1.numToExportCompleted = 0;
  if (closeExportWindow)
    if (Window* window = ExportWindow()) window->Close();
  Module1.CancelExport = false;
  if (runningJob == this) runningJob = nullptr;
}

// A failure here leaves conversion empty, which await_ready takes as nothing to wait for. Failures
// reported by a return still count as completed; the two exceptions clear counted.
void ExportJob::prepare(VideoStep& step) {
  try {
    step.movie = OpenAsMovie(step.source);
    if (!step.movie) {
      Say("No movie?");
      return;
    }
    step.exporter = std::make_unique<QTExportSubclass>();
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
    ProgressWindow* progress = ProgressWindow::Existing();
    if (!progress) throw NilObjectException("no progress window");
    progress->ProgressStatic().SetText("Processing: " + step.source.Name());
    step.scratch = std::make_unique<ScratchFile>();
    if (const int error = step.scratch->Create(input_.destination, kind_.scratchSuffix); error < 0) {
      Say("Error on converting movie: " + QString::number(error));
      step.scratch.reset();
      return;
    }
    // Lets CancelForQuit reach the file while the conversion is suspended.
    currentScratch_ = step.scratch.get();
    step.conversion.emplace(step.exporter->ConvertMovieToFile(step.movie, step.scratch->Item(), kind_.fileType, "TVOD",
                                                              0, step.scratch->Descriptor()));
  } catch (const NilObjectException&) {
    Say("NilObject in " + kind_.videoPlace);
    step.counted = false;
    step.conversion.reset();
  } catch (const OutOfBoundsException&) {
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
        const auto names = [&](int n) {
          // Yields between tries, so a long run of taken names does not freeze the windows.
          if (n > 0) YieldToEventLoop();
          // With the stem "clip" and an ending of ".mp4", the names tried are "clip.mp4",
          // "clip-1.mp4", "clip-2.mp4".
          return QFile::encodeName(n == 0 ? stem + kind_.ending : stem + "-" + QString::number(n) + kind_.ending);
        };
        if (const int error = step.scratch->Commit(names, nullptr); error < 0) {
          Say("Error on converting movie: " + QString::number(error));
          step.scratch->Remove();
        }
      } else if (code == QTMovieExporterMBS::Cancelled) {
        Say("Movie Export canceled.");
        step.scratch->Remove();
      } else {
        Say("Error on converting movie: " + QString::number(code));
        step.scratch->Remove();
      }
    }
  } catch (const NilObjectException&) {
    Say("NilObject in " + kind_.videoPlace);
    step.counted = false;
  } catch (const OutOfBoundsException&) {
    Say("OutOfBounds in " + kind_.videoPlace);
    step.counted = false;
  }
  // Cleared before the scratch file is freed, or a quit would follow a dangling pointer. Freeing
  // it also removes a file left by a fault.
  currentScratch_ = nullptr;
  step.scratch.reset();
  step.exporter.reset();
  if (step.counted) Module1.numToExportCompleted += 1;
}

bool ExportJob::VideoStep::await_ready() {
  job->prepare(*this);
  // True without a conversion, so the coroutine goes straight on to await_resume and await_suspend
  // is not called with an empty conversion.
  return !conversion || conversion->await_ready();
}

void ExportJob::VideoStep::await_suspend(Body::Handle handle) { conversion->await_suspend(handle); }

void ExportJob::VideoStep::await_resume() { job->conclude(*this); }
