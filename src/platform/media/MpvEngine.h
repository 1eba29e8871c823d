#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// One libmpv player rendering into memory through the software render API. It belongs to the event
// thread: mpv's own threads only post wake-ups to it, and every call and callback happens there.
class MpvEngine {
public:
  // nullptr when libmpv cannot be set up (LC_NUMERIC other than "C", no memory).
  static std::unique_ptr<MpvEngine> Create();
  ~MpvEngine();
  MpvEngine(const MpvEngine&) = delete;
  MpvEngine& operator=(const MpvEngine&) = delete;

  // Opens a file paused at the given position; Loaded() turns true once mpv has opened it.
  void Load(const QString& path, double start);
  void Load(const QByteArray& path, double start);
  // Closes the file; the engine stays ready for the next one.
  void Unload();
  bool Loaded() const;
  bool Failed() const; // the last Load ended in an error

  void SetPaused(bool paused);
  void SetSpeed(double speed);
  void SetMuted(bool muted);
  void SetLooping(bool looping);
  // An exact seek; Seeking() stays true until mpv has shown the new position.
  void Seek(double seconds);
  bool Seeking() const;

  double TimePos() const;
  bool EofReached() const;

  // Renders the waiting frame at the given size; false when there was none.
  bool RenderIfNew(const QSize& size);
  // The last rendered frame (null before the first); it is overwritten by the next render.
  const QImage& Frame() const;

  // Runs mpv's pending events; with a timeout, waits that long for the next one.
  void ProcessEvents(double timeoutSeconds = 0);

  // Raised on the event thread: a new frame waits to be rendered; the position or state changed.
  // Without FrameReady, frames are let go undrawn.
  std::function<void()> FrameReady;
  std::function<void()> StateChanged;

  // The number of decode threads for the next file loaded; mpv applies it when it opens a decoder.
  void SetDecodeThreads(int threads);
  // Whether the next file loaded is drawn at a quarter of its size or less.
  void SetScaledDown(bool scaledDown);
  static bool ScaledDown(const QSize& movie, const QSize& shown);
  // The options loadfile gets for a file opened at that position.
  static QByteArray FileOptions(double start, bool scaledDown);

  static int LiveCount();
  // The options every engine starts with, as name and value.
  static std::vector<std::pair<const char*, const char*>> StartOptions();

private:
  struct Impl;
  explicit MpvEngine(std::unique_ptr<Impl> impl);
  void skipFrame();
  std::unique_ptr<Impl> d_;
};

// Engines not playing wait here, so that the next rollover starts without building one.
namespace MpvEnginePool {
// Engines alive at once, idle ones included; a page of playing cells would exhaust memory.
constexpr int MaxLiveEngines = 16;
// The engine that plays alone decodes on up to 8 threads, one per core: a rollover that resumes
// inside a movie decodes from the keyframe before it, and high-bitrate files fall behind on one.
// Idle engines, those showing a still and those playing beside others keep one.
int PlayingDecodeThreads();

std::unique_ptr<MpvEngine> Take();
// Engines taken and not given back.
int InUseCount();
void Give(std::unique_ptr<MpvEngine> engine);
int IdleCount();
// At most this many engines wait idle; the rest are destroyed when given back.
void SetIdleLimit(int limit);
// Builds engines ahead of need, up to the idle limit.
void Prewarm(int count);
// Destroys every engine not taken: the idle ones and those given back beyond the limit. The
// application must still run: a render context freed after it has ended can wait for ever.
void Clear();
// After this long without an engine taken or given back, the memory the allocator keeps for the next
// file goes back to the system; the number of times that happened.
constexpr int RestMs = 2000;
int TrimsAtRest();
// The audio output mpv uses ("null" in tests); empty for the desktop's sound server, or silence
// without one.
void SetAudioOutput(const QString& ao);
QString AudioOutput();
} // namespace MpvEnginePool
