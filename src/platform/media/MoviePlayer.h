#pragma once

#include "platform/framework/Control.h"
#include "platform/media/Movie.h"

#include <QImage>
#include <functional>
#include <memory>

class MpvEngine;
class QTimer;

// The movie player control: the movie's current frame scaled to the control, with a 16-pixel
// controller bar under it (at the top of the blue box shown without a movie). It holds a libmpv
// engine only while it plays; stopped, it shows a still frame.
class MoviePlayer : public Control {
public:
  MoviePlayer(Window& owner, const QString& name, int index);
  ~MoviePlayer() override;

  static constexpr int ControllerHeight = 16;
  // The blue of a player without a movie, which stands for a missing picture elsewhere too.
  static QColor NoMovieColor();

  bool HasBorder = true;
  bool SpeakerVisible = true;
  bool StepVisible = true;
  bool ControllerVisible = true; // no bar at all when false or with controller style 0
  bool AutoResize = false;       // the control takes the movie's size (plus the bar) when given one
  bool AutoPlay = false;
  bool Looping = true;
  bool Palindrome = false;
  int ControllerStyle = 2;
  int PlayerType = 0;

  // nullptr releases the movie and stops.
  MovieRef Movie() const { return movie_; }
  void SetMovie(MovieRef movie);

  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }

  // Seconds; settable while stopped; exactly the movie's duration at the end of a forward run.
  double Position() const;
  void SetPosition(double seconds);

  // Multiples of normal speed, negative backwards. Changes a running player at once; set while
  // stopped, it is kept for the next Play. Rate 0 stops and keeps the rate.
  double Rate() const { return rate_; }
  void SetRate(double rate);

  // Steps one frame forward (1) or back (-1) and stays paused.
  void StepMBS(int frames);

  void SetMuted(bool muted);

  bool HasEngine() const { return engine_ != nullptr; }
  // Every player gives its engine back and every engine is destroyed, while the application still
  // runs: at the quit (before the event loop returns) and when the program ends.
  static void ReleaseAllEngines();
  // Engine frames painted since the control was made; watched by the benchmark.
  int FramesPainted() const { return framesPainted_; }
  bool ShowsController() const { return ControllerVisible && ControllerStyle != 0; }

  std::function<void()> PlayEvent;
  std::function<void()> StopEvent;
  std::function<void()> MouseEnter;
  std::function<void()> MouseExit;

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();

private:
  friend class PlayerWidget;
  QRect pictureRect() const;
  QRect barRect() const;
  const QImage& engineFrameImage() const;
  void fitToMovie(int width, int height);
  bool takeEngine();
  static void makeRoomForEngine();
  void releaseEngine();
  // Stopped when playing, its engine given back either way; no longer a holder.
  void giveUpEngine();
  void engineFrame();
  void engineState();
  void backwardTick();
  void scheduleStill();
  void makeStill();
  void applyRate();
  void finishAtEnd();
  void barPress(int x, int y);
  void barDrag(int x);

  MovieRef movie_;
  std::unique_ptr<MpvEngine> engine_;
  bool engineLooping_ = true;
  bool engineForStill_ = false; // attached only to render the frame at a new position
  bool stillPending_ = false;
  bool playing_ = false;
  bool muted_ = false;
  bool trackDrag_ = false;
  double rate_ = 1;
  QImage still_;
  int posterRequest_ = 0;
  int stillRequest_ = 0;
  int frameSerial_ = 0;
  int paintedSerial_ = 0;
  int framesPainted_ = 0;
  QTimer* backward_ = nullptr;
  qint64 backwardClock_ = 0;
};

void RegisterMediaControls();
