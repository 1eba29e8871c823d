#include "platform/media/MpvEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mpv/client.h>
#include <mpv/render.h>
#include <vector>

namespace {
std::atomic<int> liveEngines{0};

enum : uint64_t { TimePosId = 1, EofId = 2, SeekReplyId = 3 };

// Runs the call on the receiver's thread, posted at most once until it has run: mpv may call back many
// times before the event thread gets to it.
template <class Call> void postOnce(std::atomic<bool>& posted, QObject* receiver, Call call) {
  if (posted.exchange(true)) return;
  QMetaObject::invokeMethod(
      receiver,
      [&posted, call] {
        posted = false;
        call();
      },
      Qt::QueuedConnection);
}
// Each load's reply carries its own number, so the reply to an earlier one is not taken for it.
constexpr uint64_t LoadReplyBase = uint64_t(1) << 32;

// How far the file asked for by the last Load has come. Until it plays, what the render context
// holds is the previous file's picture.
enum class Opening { Asked, Replied, Started, Opened, Showing };

// Options for files that come from outside: nothing from the user's mpv set-up, no scripts, no
// network helpers, no playlists or references that would open other files.
const char* const safeOptions[][2] = {
    {"config", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"load-unsafe-playlists", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"access-references", "no"},
    {"ordered-chapters", "no"},
    {"autoload-files", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"osc", "no"},
    {"terminal", "no"},
    {"vd-lavc-threads", "1"},
    {"hwdec", "no"},
    {"vo", "libmpv"},
    {"idle", "yes"},
    {"keep-open", "yes"},
    {"pause", "yes"},
    {"video-latency-hacks", "yes"}, // fewer decoded frames in flight: less memory, quicker first frame
    {"demuxer-thread", "no"},
    {"cache", "no"},
    {"keepaspect", "no"}, // the picture is scaled to fill the control
    {"audio-display", "no"},
    {"audio-fallback-to-null", "yes"}, // no audio device: play in silence
    {"osd-level", "0"},
    // mpv's own Matroska reader decodes an H.264 file's first frame once more before playing (for
    // files from old encoders): a second keyframe decode on every rollover. libavformat reads
    // Matroska too, and every other container a movie comes in.
    {"demuxer", "lavf"},
};

// The desktop's sound servers in mpv's own order, without JACK and SDL: each keeps process-wide state
// that its players start and stop with no lock, so players opening and closing audio at once on a
// desktop without sound crash through SDL's cleared driver table, or wait for ever on SDL's hotplug
// thread or JACK's message thread. When none of these opens, audio-fallback-to-null plays in silence.
constexpr char desktopAudioOutputs[] = "pipewire,pulse,alsa";

QString& audioOutput() {
  static QString ao;
  return ao;
}

struct AlignedBuffer {
  void* data = nullptr;
  size_t size = 0;
  ~AlignedBuffer() { std::free(data); }
  bool Ensure(size_t wanted) {
    if (wanted <= size) return true;
    wanted = (wanted + 63) / 64 * 64;
    // The old block stays until the new one exists, so a failure leaves nothing dangling.
    void* fresh = std::aligned_alloc(64, wanted);
    if (!fresh) return false;
    std::free(data);
    data = fresh;
    size = wanted;
    return true;
  }
};
} // namespace

struct MpvEngine::Impl {
  mpv_handle* mpv = nullptr;
  mpv_render_context* render = nullptr;
  QObject* receiver = nullptr; // lives on the event thread; queued calls die with it
  std::atomic<bool> wakePosted{false};
  std::atomic<bool> updatePosted{false};
  bool frameWaiting = false;
  bool loaded = false;
  bool failed = false;
  bool eof = false;
  bool seeking = false;
  bool hasPendingSeek = false;
  double pendingSeek = 0;
  double timePos = 0;
  bool scaledDown = false;
  Opening opening = Opening::Showing;
  uint64_t loadSerial = 0;
  AlignedBuffer buffer;
  QImage frame;
  QSize renderedSize;
};

std::unique_ptr<MpvEngine> MpvEngine::Create() {
  static const bool fewArenas = [] {
    // Each engine runs several threads; with an allocator arena per thread a player costs twice the
    // memory it uses. The allocator's own thresholds stay: with a fixed one, every large buffer freed
    // goes back to the system and the next file's frames and probes fault their pages in again, 20 ms
    // more to a 1080p rollover's first frame and over 100 ms at 4K. What the heap keeps for the next
    // file goes back once the engines rest.
    return mallopt(M_ARENA_MAX, 2) == 1;
  }();
  (void)fewArenas;
  auto d = std::make_unique<Impl>();
  d->mpv = mpv_create();
  if (!d->mpv) return nullptr;
  for (const auto& option : safeOptions)
    mpv_set_option_string(d->mpv, option[0], option[1]);
  const QByteArray ao = audioOutput().isEmpty() ? QByteArray(desktopAudioOutputs) : audioOutput().toUtf8();
  mpv_set_option_string(d->mpv, "ao", ao.constData());
  if (mpv_initialize(d->mpv) < 0) {
    mpv_terminate_destroy(d->mpv);
    return nullptr;
  }
  mpv_observe_property(d->mpv, TimePosId, "time-pos", MPV_FORMAT_DOUBLE);
  mpv_observe_property(d->mpv, EofId, "eof-reached", MPV_FORMAT_FLAG);
  mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (mpv_render_context_create(&d->render, d->mpv, params) < 0) {
    mpv_terminate_destroy(d->mpv);
    return nullptr;
  }
  return std::unique_ptr<MpvEngine>(new MpvEngine(std::move(d)));
}

MpvEngine::MpvEngine(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {
  ++liveEngines;
  d_->receiver = new QObject;
  Impl* d = d_.get();
  // mpv calls these on its own threads: they only post to the event thread, once per burst.
  mpv_set_wakeup_callback(
      d->mpv,
      [](void* ctx) {
        auto* self = static_cast<MpvEngine*>(ctx);
        postOnce(self->d_->wakePosted, self->d_->receiver, [self] { self->ProcessEvents(); });
      },
      this);
  mpv_render_context_set_update_callback(
      d->render,
      [](void* ctx) {
        auto* self = static_cast<MpvEngine*>(ctx);
        postOnce(self->d_->updatePosted, self->d_->receiver, [self] {
          if (!(mpv_render_context_update(self->d_->render) & MPV_RENDER_UPDATE_FRAME)) return;
          // Before the file asked for has opened, the picture is the previous file's; an engine at
          // rest in the pool has nobody to draw it.
          if (!self->FrameReady || self->d_->opening < Opening::Opened) return self->skipFrame();
          self->d_->frameWaiting = true;
          self->FrameReady();
        });
      },
      this);
}

MpvEngine::~MpvEngine() {
  mpv_render_context_set_update_callback(d_->render, nullptr, nullptr);
  mpv_set_wakeup_callback(d_->mpv, nullptr, nullptr);
  mpv_render_context_free(d_->render);
  mpv_terminate_destroy(d_->mpv);
  // No mpv thread is left to post, so the receiver and its queued calls can go.
  delete d_->receiver;
  --liveEngines;
}

int MpvEngine::LiveCount() { return liveEngines; }

std::vector<std::pair<const char*, const char*>> MpvEngine::StartOptions() {
  std::vector<std::pair<const char*, const char*>> options;
  for (const auto& option : safeOptions)
    options.emplace_back(option[0], option[1]);
  return options;
}

void MpvEngine::SetDecodeThreads(int threads) {
  int64_t value = std::max(1, threads);
  mpv_set_property_async(d_->mpv, 0, "vd-lavc-threads", MPV_FORMAT_INT64, &value);
}

QByteArray MpvEngine::FileOptions(double start, bool scaledDown) {
  QByteArray options = "start=" + QByteArray::number(std::max(0.0, start), 'f', 6);
  // Drawn at a quarter of its size or less, the deblocked edges cannot be seen: the decoder skips
  // that pass (a tenth of its time on H.264), so a high-bitrate movie starts sooner in a cell.
  if (scaledDown) options += ",vd-lavc-skiploopfilter=all";
  return options;
}

void MpvEngine::SetScaledDown(bool scaledDown) { d_->scaledDown = scaledDown; }

bool MpvEngine::ScaledDown(const QSize& movie, const QSize& shown) {
  return !shown.isEmpty() && movie.width() >= 4 * shown.width() && movie.height() >= 4 * shown.height();
}

void MpvEngine::Load(const QString& path, double start) { Load(QFile::encodeName(path), start); }

void MpvEngine::Load(const QByteArray& path, double start) {
  if (d_->frameWaiting) skipFrame();
  d_->loaded = false;
  d_->failed = false;
  d_->eof = false;
  d_->seeking = false;
  d_->hasPendingSeek = false;
  d_->timePos = start;
  d_->frameWaiting = false;
  d_->frame = QImage();
  d_->renderedSize = QSize();
  d_->opening = Opening::Asked;
  ++d_->loadSerial;
  SetPaused(true);
  // An absolute path can never be taken for a URL or an option.
  // Bytes as the file system holds them, so a name that is not UTF-8 plays too.
  const QByteArray file = path.startsWith('/') ? path : QFile::encodeName(QDir::currentPath()) + '/' + path;
  const QByteArray options = FileOptions(start, d_->scaledDown);
  const char* cmd[] = {"loadfile", file.constData(), "replace", options.constData(), nullptr};
  if (mpv_command_async(d_->mpv, LoadReplyBase + d_->loadSerial, cmd) < 0) d_->failed = true;
}

void MpvEngine::Unload() {
  const char* cmd[] = {"stop", nullptr};
  mpv_command_async(d_->mpv, 0, cmd);
  d_->loaded = false;
  d_->eof = false;
  d_->seeking = false;
  d_->hasPendingSeek = false;
  if (d_->frameWaiting) skipFrame();
}

bool MpvEngine::Loaded() const { return d_->loaded; }
bool MpvEngine::Failed() const { return d_->failed; }

// Every request to the core is asynchronous: while the core closes a file it waits for the render
// context's owner, the event thread, which must therefore never block on the core.
void MpvEngine::SetPaused(bool paused) {
  int flag = paused ? 1 : 0;
  mpv_set_property_async(d_->mpv, 0, "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvEngine::SetSpeed(double speed) { mpv_set_property_async(d_->mpv, 0, "speed", MPV_FORMAT_DOUBLE, &speed); }

void MpvEngine::SetMuted(bool muted) {
  int flag = muted ? 1 : 0;
  mpv_set_property_async(d_->mpv, 0, "mute", MPV_FORMAT_FLAG, &flag);
}

void MpvEngine::SetLooping(bool looping) {
  const char* value = looping ? "inf" : "no";
  mpv_set_property_async(d_->mpv, 0, "loop-file", MPV_FORMAT_STRING, &value);
}

void MpvEngine::Seek(double seconds) {
  seconds = std::max(0.0, seconds);
  d_->timePos = seconds;
  d_->eof = false;
  d_->seeking = true;
  if (!d_->loaded) {
    // Applied once the file is open.
    d_->hasPendingSeek = true;
    d_->pendingSeek = seconds;
    return;
  }
  const QByteArray target = QByteArray::number(seconds, 'f', 6);
  const char* cmd[] = {"seek", target.constData(), "absolute+exact", nullptr};
  if (mpv_command_async(d_->mpv, SeekReplyId, cmd) < 0) d_->seeking = false;
}

bool MpvEngine::Seeking() const { return d_->seeking; }

double MpvEngine::TimePos() const { return d_->timePos; }
bool MpvEngine::EofReached() const { return d_->eof; }

bool MpvEngine::RenderIfNew(const QSize& size) {
  if (size.width() <= 0 || size.height() <= 0) return false;
  if (d_->opening != Opening::Showing) return false;
  if (!d_->frameWaiting && size == d_->renderedSize) return false;
  if (!d_->frameWaiting && d_->frame.isNull()) return false;
  const size_t stride = (static_cast<size_t>(size.width()) * 4 + 63) / 64 * 64;
  const size_t bytes = stride * static_cast<size_t>(size.height()) + 64;
  // The frame wraps the buffer without copying: it must not outlive a buffer about to be replaced.
  if (bytes > d_->buffer.size) d_->frame = QImage();
  if (!d_->buffer.Ensure(bytes)) return false;
  int dims[2] = {size.width(), size.height()};
  size_t pitch = stride;
  int noWait = 0; // render the frame now, not at its display time
  mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, dims},
                               {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noWait},
                               {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
                               {MPV_RENDER_PARAM_SW_STRIDE, &pitch},
                               {MPV_RENDER_PARAM_SW_POINTER, d_->buffer.data},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (mpv_render_context_render(d_->render, params) < 0) {
    d_->frame = QImage();
    d_->renderedSize = QSize();
    return false;
  }
  d_->frameWaiting = false;
  d_->renderedSize = size;
  d_->frame = QImage(static_cast<uchar*>(d_->buffer.data), size.width(), size.height(), static_cast<qsizetype>(stride),
                     QImage::Format_RGB32);
  return true;
}

const QImage& MpvEngine::Frame() const { return d_->frame; }

// mpv's output holds a picture until it is drawn, and before it opens the next file's decoders it waits
// 0.2 s for that: a picture nobody will show is let go undrawn, so the next rollover starts at once.
void MpvEngine::skipFrame() {
  d_->frameWaiting = false;
  int skip = 1;
  int noWait = 0;
  mpv_render_param params[] = {{MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                               {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noWait},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  mpv_render_context_render(d_->render, params);
}

void MpvEngine::ProcessEvents(double timeoutSeconds) {
  bool changed = false;
  bool showFrame = false;
  for (bool first = true;; first = false) {
    mpv_event* event = mpv_wait_event(d_->mpv, first ? timeoutSeconds : 0);
    if (event->event_id == MPV_EVENT_NONE) break;
    switch (event->event_id) {
    case MPV_EVENT_START_FILE:
      d_->loaded = false;
      d_->failed = false;
      // Events of an earlier file may still be queued; this one comes after the reply to our load.
      if (d_->opening == Opening::Replied) d_->opening = Opening::Started;
      break;
    case MPV_EVENT_FILE_LOADED:
      d_->loaded = true;
      if (d_->opening == Opening::Started) d_->opening = Opening::Opened;
      changed = true;
      if (d_->hasPendingSeek) {
        d_->hasPendingSeek = false;
        Seek(d_->pendingSeek);
      }
      break;
    case MPV_EVENT_END_FILE: {
      const auto* end = static_cast<mpv_event_end_file*>(event->data);
      d_->loaded = false;
      if (end && end->reason == MPV_END_FILE_REASON_ERROR) d_->failed = true;
      changed = true;
      break;
    }
    case MPV_EVENT_COMMAND_REPLY:
      // A seek or step that mpv refused leaves nothing to wait for.
      if (event->reply_userdata == SeekReplyId && event->error < 0) {
        d_->seeking = false;
        changed = true;
      } else if (event->reply_userdata == LoadReplyBase + d_->loadSerial && event->error < 0) {
        d_->failed = true;
        changed = true;
      } else if (event->reply_userdata == LoadReplyBase + d_->loadSerial && d_->opening == Opening::Asked) {
        d_->opening = Opening::Replied;
      }
      break;
    case MPV_EVENT_VIDEO_RECONFIG:
      // The output now takes the new file's pictures: the first of them may be drawn, without waiting
      // for the playback to start. A frame that came in meanwhile is drawn now.
      if (d_->opening == Opening::Opened) {
        d_->opening = Opening::Showing;
        showFrame = d_->frameWaiting;
      }
      break;
    case MPV_EVENT_PLAYBACK_RESTART:
      d_->seeking = false;
      changed = true;
      if (d_->opening == Opening::Opened) {
        // A file without pictures reconfigures no video.
        d_->opening = Opening::Showing;
        showFrame = d_->frameWaiting;
      }
      break;
    case MPV_EVENT_PROPERTY_CHANGE: {
      const auto* property = static_cast<mpv_event_property*>(event->data);
      if (event->reply_userdata == TimePosId && property->format == MPV_FORMAT_DOUBLE) {
        d_->timePos = *static_cast<double*>(property->data);
        changed = true;
      } else if (event->reply_userdata == EofId) {
        d_->eof = property->format == MPV_FORMAT_FLAG && *static_cast<int*>(property->data) != 0;
        changed = true;
      }
      break;
    }
    default: break;
    }
  }
  if (changed && StateChanged) StateChanged();
  if (showFrame && d_->frameWaiting && FrameReady) FrameReady();
}

namespace {
int idleLimit = 2;
int inUse = 0;

std::vector<std::unique_ptr<MpvEngine>>& idleEngines() {
  static std::vector<std::unique_ptr<MpvEngine>> engines;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    // Engines go before the application object that their receivers belong to.
    qAddPostRoutine(MpvEnginePool::Clear);
  }
  return engines;
}

std::atomic<int> restTrims{0};

// Once no engine has been taken or given back for a while (no rollover under way), the frames the
// heap keeps for the next file are given back to the system. A large heap takes tens of milliseconds
// to trim: off the event thread, so that playing cells go on painting.
void restartRestTimer() {
  static QTimer* timer = nullptr;
  if (!timer) {
    timer = new QTimer(qApp);
    timer->setSingleShot(true);
    timer->setInterval(MpvEnginePool::RestMs);
    QObject::connect(timer, &QTimer::timeout, [] {
      QThreadPool::globalInstance()->start([] {
        malloc_trim(0);
        ++restTrims;
      });
    });
  }
  timer->start();
}

// Engines given back beyond the limit, waiting to be destroyed.
std::vector<MpvEngine*>& doomedEngines() {
  static std::vector<MpvEngine*> engines;
  return engines;
}

void destroyLater(std::unique_ptr<MpvEngine> engine) {
  // Never inside a callback of the engine itself.
  auto* raw = engine.release();
  doomedEngines().push_back(raw);
  QTimer::singleShot(0, qApp, [raw] {
    auto& doomed = doomedEngines();
    const auto at = std::find(doomed.begin(), doomed.end(), raw);
    if (at == doomed.end()) return; // the pool was cleared first
    doomed.erase(at);
    delete raw;
  });
}
} // namespace

namespace MpvEnginePool {
std::unique_ptr<MpvEngine> Take() {
  if (inUse >= MaxLiveEngines) return nullptr; // a player must be stopped first
  restartRestTimer();
  auto& idle = idleEngines();
  if (!idle.empty()) {
    std::unique_ptr<MpvEngine> engine = std::move(idle.back());
    idle.pop_back();
    ++inUse;
    return engine;
  }
  std::unique_ptr<MpvEngine> engine = MpvEngine::Create();
  if (engine) ++inUse;
  return engine;
}

int InUseCount() { return inUse; }

int PlayingDecodeThreads() { return std::clamp(QThread::idealThreadCount(), 1, 8); }

void Give(std::unique_ptr<MpvEngine> engine) {
  if (!engine) return;
  inUse = std::max(0, inUse - 1);
  restartRestTimer();
  engine->FrameReady = nullptr;
  engine->StateChanged = nullptr;
  engine->Unload();
  engine->SetSpeed(1);
  engine->SetMuted(false);
  engine->SetDecodeThreads(1);
  engine->SetScaledDown(false);
  auto& idle = idleEngines();
  if (static_cast<int>(idle.size()) < idleLimit && inUse + static_cast<int>(idle.size()) < MaxLiveEngines)
    idle.push_back(std::move(engine));
  else
    destroyLater(std::move(engine));
}

int IdleCount() { return static_cast<int>(idleEngines().size()); }

void SetIdleLimit(int limit) {
  idleLimit = std::max(0, limit);
  auto& idle = idleEngines();
  while (static_cast<int>(idle.size()) > idleLimit) {
    destroyLater(std::move(idle.back()));
    idle.pop_back();
  }
}

void Prewarm(int count) {
  auto& idle = idleEngines();
  while (static_cast<int>(idle.size()) < std::min(count, idleLimit) &&
         inUse + static_cast<int>(idle.size()) < MaxLiveEngines) {
    std::unique_ptr<MpvEngine> engine = MpvEngine::Create();
    if (!engine) return;
    idle.push_back(std::move(engine));
  }
}

void Clear() {
  idleEngines().clear();
  std::vector<MpvEngine*> doomed;
  doomed.swap(doomedEngines());
  for (MpvEngine* engine : doomed)
    delete engine;
}

int TrimsAtRest() { return restTrims.load(); }

void SetAudioOutput(const QString& ao) { audioOutput() = ao; }
QString AudioOutput() { return audioOutput(); }
} // namespace MpvEnginePool
