#include "platform/media/QTMovieExporterMBS.h"

#include "platform/media/Transcoder.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavutil/error.h>
}

struct QTMovieExporterMBS::Conversion {
  Transcoder::Progress progress;
  std::atomic<bool> exited{false}; // the worker has returned
  int ownFd = -1;                  // opened here; the worker closes it, or Join when none started
  std::thread worker;

  ~Conversion() { Join(); }
  void Join() {
    if (worker.joinable()) {
      worker.join();
      ownFd = -1; // closed by the worker
    }
    if (ownFd >= 0) {
      ::close(ownFd);
      ownFd = -1;
    }
  }
};

namespace {
// Exporters with a conversion running, for quitting; touched on the event thread only.
std::vector<QTMovieExporterMBS*>& running() {
  static std::vector<QTMovieExporterMBS*> list;
  return list;
}

// Conversions whose result is in but whose worker is still freeing its encoders, so that a Cancel
// ends the call without waiting for that.
std::vector<std::shared_ptr<void>>& finishing() {
  // Conversion is a private type that this function cannot name. A shared_ptr<void> still
  // remembers the real deleter, so erasing an entry joins the worker and closes its descriptor.
  static std::vector<std::shared_ptr<void>> list;
  return list;
}

// Connects once per process. Without an application object it leaves the flag unset, so the next
// conversion tries again.
void watchQuit() {
  static bool connected = false;
  if (connected || !QCoreApplication::instance()) return;
  connected = true;
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                   [] { QTMovieExporterMBS::CancelAll(); });
}
} // namespace

QTMovieExporterMBS::QTMovieExporterMBS() = default;

QTMovieExporterMBS::~QTMovieExporterMBS() { stopConversion(); }

void QTMovieExporterMBS::stopConversion() {
  if (conversion_) {
    // Stopped, and let wind down on its own descriptor without holding up the event thread.
    conversion_->progress.cancel = true;
    // The move leaves conversion_ null, which raiseProgress and finishConversion take as no
    // conversion.
    finishing().push_back(std::move(conversion_));
  }
  ticker_.reset();
  auto& list = running();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void QTMovieExporterMBS::CancelAll() {
  const std::vector<QTMovieExporterMBS*> list = running();
  // All flags are set before the first join, so the workers wind down side by side and not one
  // after another.
  for (QTMovieExporterMBS* exporter : list)
    if (exporter->conversion_) exporter->conversion_->progress.cancel = true;
  for (QTMovieExporterMBS* exporter : list)
    if (exporter->conversion_) exporter->conversion_->Join();
  finishing().clear(); // each joins as it goes
}

void QTMovieExporterMBS::sweepFinished() {
  auto& list = finishing();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const std::shared_ptr<void>& held) {
                              // Once exited is set, the join made by erasing the entry has next to
                              // nothing left to wait for, so sweeping does not hold up the event
                              // thread.
                              return static_cast<Conversion*>(held.get())->exited.load(std::memory_order_acquire);
                            }),
             list.end());
}

bool QTMovieExporterMBS::OpenExporter(const QString& subtype, const QString& manufacturer) {
  // Cleared first, so a refused call leaves the exporter closed even if it was open before.
  container_.clear();
  if (manufacturer != "appl" || (subtype != "MooV" && subtype != "mpg4")) {
    lastError_ = AVERROR(ENOSYS);
    return false;
  }
  // Both exporters' defaults write H.264 and AAC.
  if (!Transcoder::EncoderAvailable("libx264") || !Transcoder::EncoderAvailable("aac")) {
    lastError_ = AVERROR_ENCODER_NOT_FOUND;
    return false;
  }
  container_ = subtype == "MooV" ? "mov" : "mp4";
  settings_ = container_ == "mov" ? ExporterSettings::MovieDefaults() : ExporterSettings::Mpeg4Defaults();
  settingsTaken_ = true;
  lastError_ = 0;
  return true;
}

QString QTMovieExporterMBS::Settings() const {
  if (container_.isEmpty()) return QString();
  return QString::fromLatin1(settings_.Write());
}

// The outcome goes into settingsTaken_ and not into lastError_: SetProgress reports it later, and
// ConvertMovieToFile refuses to start while it is false.
void QTMovieExporterMBS::SetSettings(const QString& text) {
  if (container_.isEmpty()) {
    settingsTaken_ = false;
    return;
  }
  if (text.isEmpty()) {
    settings_ = container_ == "mov" ? ExporterSettings::MovieDefaults() : ExporterSettings::Mpeg4Defaults();
    settingsTaken_ = true;
    return;
  }
  // A character above 0xFF is no byte, so no settings text.
  for (QChar c : text)
    if (c.unicode() > 0xff) {
      settingsTaken_ = false;
      return;
    }
  settingsTaken_ = ExporterSettings::Read(text.toLatin1(), container_, settings_);
}

void QTMovieExporterMBS::SetProgress(int mode) {
  progress_ = mode;
  lastError_ = container_.isEmpty() ? AVERROR(EINVAL) : settingsTaken_ ? 0 : SettingsNotTaken;
}

bool QTMovieExporterMBS::SetupDialog(const MovieRef&) {
  if (container_.isEmpty()) {
    lastError_ = AVERROR(EINVAL);
    return false;
  }
  // The dialog works on a copy, so leaving it without OK changes neither the settings nor
  // lastError_.
  ExporterSettings edited = settings_;
  if (!ShowExporterSetupDialog(edited)) return false;
  settings_ = edited;
  settingsTaken_ = true;
  lastError_ = 0;
  return true;
}

QTMovieExporterMBS::ConvertAwaiter QTMovieExporterMBS::ConvertMovieToFile(const MovieRef& movie, const FolderItem& file,
                                                                          const QString&, const QString&, int,
                                                                          int outputFd) {
  stopConversion();
  watchQuit();
  auto conversion = std::make_shared<Conversion>();
  conversion_ = conversion;
  const auto failNow = [&](int code) {
    conversion->progress.result = code;
    conversion->progress.resultReady = true;
    conversion->exited = true;
    return ConvertAwaiter{this, Thread::WaitUntil([] { return true; })};
  };
  if (container_.isEmpty() || !settingsTaken_)
    return failNow(container_.isEmpty() ? AVERROR(EINVAL) : SettingsNotTaken);
  if (!movie || (file.IsNil() && outputFd < 0)) return failNow(AVERROR(EINVAL));
  // The worker writes through a descriptor of its own, so a cancelled call can end before the worker
  // has wound down: the caller may close and remove its file meanwhile.
  int fd;
  if (outputFd >= 0) {
    fd = ::fcntl(outputFd, F_DUPFD_CLOEXEC, 0);
  } else {
    fd = ::open(file.NativeBytes().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  }
  if (fd < 0) return failNow(AVERROR(errno));
  conversion->ownFd = fd;
  // The path's own bytes: a folder or file name need not be UTF-8.
  const QByteArray source = movie->File().NativeBytes();
  const ExporterSettings settings = settings_;
  sweepFinished();
  // The worker holds no reference: whoever drops the last one joins it first.
  Conversion* raw = conversion.get();
  conversion->worker = std::thread([raw, source, fd, settings] {
    Transcoder::Run(source, fd, settings, raw->progress);
    // Closed as soon as the worker is done, so that a removed scratch file gives its space back.
    ::close(fd);
    raw->exited.store(true, std::memory_order_release);
  });
  running().push_back(this);
  if (progress_ != 0) {
    raiseProgress();
    ticker_ = std::make_unique<QTimer>();
    ticker_->setInterval(ProgressIntervalMs);
    QObject::connect(ticker_.get(), &QTimer::timeout, [this] { raiseProgress(); });
    ticker_->start();
  }
  std::weak_ptr<Conversion> weak = conversion;
  return ConvertAwaiter{this, Thread::WaitUntil([weak] {
                          auto c = weak.lock();
                          return !c || c->progress.resultReady.load(std::memory_order_acquire) ||
                                 c->progress.cancel.load();
                        })};
}

// Uses output time over duration where the duration is known, otherwise bytes read over file size:
// 3 s written of 12 s gives 0.25. The clamp is needed because the last packet may end past the
// stated duration.
void QTMovieExporterMBS::raiseProgress() {
  if (!conversion_ || conversion_->progress.resultReady.load()) return;
  const Transcoder::Progress& p = conversion_->progress;
  double fraction = 0;
  if (const int64_t duration = p.durationUs.load(); duration > 0)
    fraction = double(p.outputUs.load()) / double(duration);
  else if (const int64_t size = p.sizeBytes.load(); size > 0)
    fraction = double(p.bytesRead.load()) / double(size);
  fraction = std::clamp(fraction, 0.0, 1.0);
  // The handler may start or stop a conversion on this exporter. Holding this one keeps it alive
  // and makes the cancel land on the conversion the event was about.
  std::shared_ptr<Conversion> keep = conversion_;
  if (Event_ProgressUpdatePercent(fraction)) keep->progress.cancel = true;
}

bool QTMovieExporterMBS::finishConversion() {
  ticker_.reset();
  std::shared_ptr<Conversion> conversion = std::move(conversion_);
  auto& list = running();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (!conversion) {
    lastError_ = AVERROR(EINVAL);
    return false;
  }
  const bool ready = conversion->progress.resultReady.load(std::memory_order_acquire);
  // No result yet means that the wait ended through a cancel, with the worker still busy.
  const int result = ready ? conversion->progress.result.load() : Transcoder::Cancelled;
  // A cancel that came after the last packet still wins: the caller asked to stop.
  lastError_ =
      result == Transcoder::Cancelled || (result == 0 && conversion->progress.cancel.load()) ? Cancelled : result;
  // The worker may still be freeing its encoders, so the Conversion is parked; the sweep drops it
  // right away if the worker has already left.
  finishing().push_back(std::move(conversion));
  sweepFinished();
  return lastError_ == 0;
}
