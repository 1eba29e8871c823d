/*
 * Shows a movie in a control and borrows a pooled engine either to play it or to decode one frame
 * at a new position. The movie object holds the position: engineState writes it during forward
 * play, backwardTick during reverse play, and seeks pass from the movie on to the engine. When the
 * engine goes back to the pool its last picture is copied to still_, which is painted until
 * another engine frame exists. Releases that follow from an engine's own callback are posted to
 * the event loop, so the engine is not given away while it is still calling.
 */
#include "platform/media/MoviePlayer.h"

#include "platform/framework/ControlFactory.h"
#include "platform/media/MpvEngine.h"
#include "platform/media/PlayerBar.h"
#include "platform/media/StillPicture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
const QColor NoMovieBlue(40, 70, 160);
// Only how often reverse play is checked; the distance of a step comes from the clock, so a late
// tick makes a longer step.
constexpr int BackwardStepMs = 40;
constexpr int StillDeadlineMs = 3000;
constexpr double DefaultFrameRate = 25;

// Players holding an engine, the one that took it longest ago first.
std::vector<MoviePlayer*>& engineHolders() {
  static std::vector<MoviePlayer*> holders;
  return holders;
}

// Harmless for a player that is not in the list, which giveUpEngine relies on.
void forgetHolder(MoviePlayer* player) {
  auto& holders = engineHolders();
  holders.erase(std::remove(holders.begin(), holders.end(), player), holders.end());
}
} // namespace

class PlayerWidget : public QWidget {
public:
  // Qt does not erase the background for this widget, so each case in paintEvent has to cover the
  // picture area itself.
  explicit PlayerWidget(MoviePlayer& owner) : owner_(owner) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect picture = owner_.pictureRect();
    const QRect bar = owner_.barRect();
    // The order matters: a newly loaded engine has no frame yet, so the still stays up until the
    // first one is rendered, and black is the last resort.
    if (!owner_.movie_) {
      p.fillRect(rect(), NoMovieBlue);
    } else if (owner_.movie_->MovieHeight() == 0) {
      p.fillRect(picture, Qt::black);
    } else if (owner_.engine_ && !owner_.engineFrameImage().isNull()) {
      const QImage& frame = owner_.engineFrameImage();
      if (frame.size() == picture.size())
        p.drawImage(picture.topLeft(), frame);
      else
        p.drawImage(picture, frame);
      // Counts a rendered frame once however often it is repainted. Two renders before one paint,
      // serial 7 to 9, add only one.
      if (owner_.paintedSerial_ != owner_.frameSerial_) {
        owner_.paintedSerial_ = owner_.frameSerial_;
        ++owner_.framesPainted_;
      }
    } else if (!owner_.still_.isNull()) {
      p.setRenderHint(QPainter::SmoothPixmapTransform, true);
      p.drawImage(picture, owner_.still_);
    } else {
      p.fillRect(picture, Qt::black);
    }
    if (!bar.isEmpty()) {
      PlayerBarState state;
      state.playing = owner_.playing_;
      state.muted = owner_.muted_;
      state.enabled = owner_.movie_ != nullptr;
      // A still picture or an unknown length has duration 0; the fraction then keeps its default
      // instead of dividing by zero.
      if (owner_.movie_ && owner_.movie_->DurationMBS() > 0)
        state.fraction = owner_.Position() / owner_.movie_->DurationMBS();
      PaintPlayerBar(p, bar, LayoutPlayerBar(bar, owner_.SpeakerVisible, owner_.StepVisible), state);
    }
    if (owner_.HasBorder) {
      p.setPen(QColor(90, 90, 90));
      // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's right and
      // bottom, hence the adjustment.
      p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
  }
  void resizeEvent(QResizeEvent*) override {
    // Renders the current picture again at the new size; a paused engine would send no new frame
    // by itself.
    if (owner_.engine_) owner_.engineFrame();
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    // Ignored presses travel on to the parent widget, so clicks on the picture are not swallowed
    // here.
    if (event->button() != Qt::LeftButton || !owner_.barRect().contains(at)) return event->ignore();
    owner_.barPress(at.x(), at.y());
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // Qt keeps sending moves here while the button is held, so a drag begun on the track goes on
    // outside the bar.
    if (owner_.trackDrag_) owner_.barDrag(event->position().toPoint().x());
  }
  void mouseReleaseEvent(QMouseEvent*) override { owner_.trackDrag_ = false; }
  void enterEvent(QEnterEvent*) override {
    if (owner_.MouseEnter) owner_.MouseEnter();
  }
  void leaveEvent(QEvent*) override {
    if (owner_.MouseExit) owner_.MouseExit();
  }

private:
  MoviePlayer& owner_;
};

QColor MoviePlayer::NoMovieColor() { return NoMovieBlue; }

MoviePlayer::MoviePlayer(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* widget = new PlayerWidget(*this);
  AttachWidget(widget);
  backward_ = new QTimer(widget);
  backward_->setInterval(BackwardStepMs);
  QObject::connect(backward_, &QTimer::timeout, widget, [this] { backwardTick(); });
}

MoviePlayer::~MoviePlayer() {
  // The callback captures this player, and the shared movie can outlive it.
  if (movie_) movie_->OnSeek = nullptr;
  releaseEngine();
}

QStringList MoviePlayer::DesignKeys() {
  return Control::DesignKeys() + QStringList{"border",   "speaker", "stepControls", "controller",      "autoResize",
                                             "autoPlay", "looping", "palindrome",   "controllerStyle", "playerType"};
}

// A key that is missing or of another type takes the default given here, the same as the member's
// initial value.
void MoviePlayer::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  HasBorder = design.value("border").toBool(true);
  SpeakerVisible = design.value("speaker").toBool(true);
  StepVisible = design.value("stepControls").toBool(true);
  ControllerVisible = design.value("controller").toBool(true);
  AutoResize = design.value("autoResize").toBool(false);
  AutoPlay = design.value("autoPlay").toBool(false);
  Looping = design.value("looping").toBool(true);
  Palindrome = design.value("palindrome").toBool(false);
  ControllerStyle = design.value("controllerStyle").toInt(2);
  PlayerType = design.value("playerType").toInt(0);
}

const QImage& MoviePlayer::engineFrameImage() const {
  // Static, because callers get a reference that has to stay valid when there is no engine.
  static const QImage none;
  return engine_ ? engine_->Frame() : none;
}

// An empty rectangle means no bar, which painting and hit tests rely on. With a movie, a control
// 200 x 150 has its bar at y 134, 16 high, and a picture of 200 x 134.
QRect MoviePlayer::barRect() const {
  if (!ShowsController()) return {};
  const int h = std::min(ControllerHeight, Height());
  // Without a movie the bar sits at the top of the blue box.
  if (!movie_) return QRect(0, 0, Width(), h);
  return QRect(0, Height() - h, Width(), h);
}

QRect MoviePlayer::pictureRect() const {
  const QRect bar = barRect();
  if (bar.isEmpty() || !movie_) return QRect(0, 0, Width(), Height());
  return QRect(0, 0, Width(), Height() - bar.height());
}

void MoviePlayer::SetMovie(MovieRef movie) {
  if (movie == movie_) return;
  // The old movie must still be set here, as Stop stores the position reached in it. Both calls
  // may also copy a last frame to still_, so that is cleared after them.
  Stop();
  releaseEngine();
  if (movie_ && movie_->OnSeek) movie_->OnSeek = nullptr;
  movie_ = std::move(movie);
  still_ = QImage();
  stillPending_ = false;
  const int request = ++posterRequest_;
  if (movie_) {
    movie_->OnSeek = [this] { SetPosition(movie_->Position()); };
    if (movie_->HasVideo() && movie_->Position() > 0 && !movie_->IsStillPicture()) {
      // The poster is the movie's first picture: given elsewhere, the movie shows its own picture there.
      scheduleStill();
    } else if (movie_->HasVideo()) {
      if (PictureRef poster = PosterService::Cached(movie_->File()))
        still_ = poster->Image();
      else
        PosterService::Request(movie_->File(), Widget(), [this, request](PictureRef poster) {
          // Drops a reply meant for an earlier movie, and a poster that comes after a better
          // picture is already in still_.
          if (request != posterRequest_ || !poster || !still_.isNull()) return;
          still_ = poster->Image();
          Refresh();
        });
      // A still is shown as it is, not as its small poster.
      if (movie_->IsStillPicture())
        DecodeStillAsync(movie_->File(), movie_->BaseMovieWidth(), movie_->BaseMovieHeight(), Widget(),
                         [this, request](QImage image) {
                           // Unlike the poster, this replaces whatever still_ holds, so the full
                           // picture wins whichever arrives first.
                           if (request != posterRequest_ || image.isNull()) return;
                           still_ = std::move(image);
                           Refresh();
                         });
    }
    // Sized before AutoPlay starts, because takeEngine judges the scaling from the picture's size.
    if (AutoResize) fitToMovie(movie_->BaseMovieWidth(), movie_->BaseMovieHeight());
    if (AutoPlay) Play();
  }
  Refresh();
}

void MoviePlayer::fitToMovie(int width, int height) {
  SetBounds(Left(), Top(), width, height + (ShowsController() ? ControllerHeight : 0));
}

void MoviePlayer::makeRoomForEngine() {
  auto& holders = engineHolders();
  // Every player holding one can give its engine up, so this ends; the bound is only a guard.
  for (int guard = 0; MpvEnginePool::InUseCount() >= MpvEnginePool::MaxLiveEngines && !holders.empty() &&
                      guard < MpvEnginePool::MaxLiveEngines;
       ++guard) {
    // Each pass drops the front holder from the list; one that was playing also raises its
    // StopEvent.
    holders.front()->giveUpEngine();
  }
}

// Needs a movie. An engine already held is returned as it is, without reloading or new settings,
// so Play sets those itself. False when the pool is full or no engine could be made.
bool MoviePlayer::takeEngine() {
  if (engine_) return true;
  makeRoomForEngine();
  engine_ = MpvEnginePool::Take();
  if (!engine_) return false;
  // Threads for the one player that plays alone (a rollover); a still is one frame, and cells
  // playing together would multiply the memory.
  const bool alone = engineHolders().empty();
  engineHolders().push_back(this);
  // Play sets playing_ before it asks for an engine; a still asks with it false and gets one
  // thread.
  engine_->SetDecodeThreads(playing_ && alone ? MpvEnginePool::PlayingDecodeThreads() : 1);
  // Must precede Load, which builds the file's options from this flag. A 1920 x 1080 movie in a
  // 400 x 225 picture counts as scaled down (1920 >= 1600, 1080 >= 900); in 480 x 280 it does not,
  // as 1080 < 1120.
  engine_->SetScaledDown(
      MpvEngine::ScaledDown(QSize(movie_->BaseMovieWidth(), movie_->BaseMovieHeight()), pictureRect().size()));
  engine_->FrameReady = [this] { engineFrame(); };
  engine_->StateChanged = [this] { engineState(); };
  engine_->SetLooping(Looping);
  engineLooping_ = Looping;
  engine_->SetMuted(muted_ || rate_ < 0);
  engine_->SetSpeed(rate_ > 0 ? rate_ : 1);
  // Load leaves the engine paused at the movie's position; playback begins only when applyRate
  // lifts the pause.
  engine_->Load(movie_->File().NativeBytes(), movie_->Position());
  return true;
}

void MoviePlayer::giveUpEngine() {
  if (playing_)
    Stop();
  else
    releaseEngine();
  // Done even if no engine was held: the loops over the front holder end only when it leaves the
  // list.
  forgetHolder(this);
}

void MoviePlayer::releaseEngine() {
  backward_->stop();
  engineForStill_ = false;
  if (!engine_) return;
  forgetHolder(this);
  // The engine's frame wraps a buffer the engine owns, so a deep copy is needed before giving it
  // back. Without a frame the earlier still is kept.
  if (!engine_->Frame().isNull()) still_ = engine_->Frame().copy();
  MpvEnginePool::Give(std::move(engine_));
  engine_.reset();
}

void MoviePlayer::Play() {
  if (!movie_ || playing_) return;
  if (rate_ > 0 && movie_->DurationMBS() > 0 && movie_->Position() >= movie_->DurationMBS()) {
    // A forward run from the end starts again at the beginning.
    movie_->SetPosition(0);
    if (engine_) engine_->Seek(0);
  }
  playing_ = true;
  // A still picture plays without an engine: only the flag and the events change.
  if (!movie_->IsStillPicture()) {
    const bool reuse = engine_ != nullptr;
    // Keeps the release posted for a finished still, or its deadline, from taking the engine away
    // from playback.
    engineForStill_ = false;
    if (!takeEngine()) {
      playing_ = false;
      return;
    }
    // An engine taken for a still may have been set up before looping, muting or rate changed.
    if (reuse) {
      // Started now: the last to be stopped for room.
      forgetHolder(this);
      engineHolders().push_back(this);
      engine_->SetLooping(Looping);
      engineLooping_ = Looping;
      engine_->SetMuted(muted_ || rate_ < 0);
      engine_->SetSpeed(rate_ > 0 ? rate_ : 1);
    }
    applyRate();
  }
  if (PlayEvent) PlayEvent();
  Refresh();
}

void MoviePlayer::Stop() {
  if (!playing_) return;
  // Cleared first, so a nested Stop returns at once and StopEvent is raised once.
  playing_ = false;
  backward_->stop();
  if (engine_ && movie_) {
    // At the end the exact duration is stored, since the engine's last time can fall short of it.
    // During a load or seek, and in reverse, the movie's own position is already the right one.
    if (engine_->EofReached() && rate_ > 0 && !Looping)
      movie_->SetPosition(movie_->DurationMBS());
    else if (engine_->Loaded() && !engine_->Seeking() && rate_ > 0)
      movie_->SetPosition(engine_->TimePos());
  }
  releaseEngine();
  if (StopEvent) StopEvent();
  Refresh();
}

double MoviePlayer::Position() const { return movie_ ? movie_->Position() : 0; }

void MoviePlayer::SetPosition(double seconds) {
  if (!movie_) return;
  movie_->SetPosition(seconds);
  if (engine_) {
    // Uses the movie's position, which has been clamped, rather than the argument.
    engine_->Seek(movie_->Position());
    // Reverse play measures its next step from this moment, not from before the jump.
    backwardClock_ = QDateTime::currentMSecsSinceEpoch();
  } else if (!playing_) {
    scheduleStill();
  }
  Refresh();
}

void MoviePlayer::SetRate(double rate) {
  if (rate == rate_) return;
  if (rate == 0) {
    Stop();
    return;
  }
  rate_ = rate;
  if (playing_ && engine_) applyRate();
}

void MoviePlayer::applyRate() {
  if (!engine_) return;
  if (rate_ < 0) {
    // libmpv cannot play backwards reliably: hold the engine paused and step the position back.
    engine_->SetPaused(true);
    engine_->SetMuted(true);
    backwardClock_ = QDateTime::currentMSecsSinceEpoch();
    backward_->start();
  } else {
    backward_->stop();
    engine_->SetSpeed(rate_);
    engine_->SetMuted(muted_);
    engine_->SetPaused(false);
  }
}

void MoviePlayer::backwardTick() {
  if (!engine_ || !movie_ || !playing_ || rate_ >= 0) return backward_->stop();
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // Returns before the clock is updated, so the time spent waiting is included in the next step.
  if (!engine_->Loaded() || engine_->Seeking()) return; // the last step is still being decoded
  const double elapsed = double(now - backwardClock_) / 1000.0;
  backwardClock_ = now;
  // The rate is negative here: from 10 s at rate -2, 40 ms gives 10 - 0.08 = 9.92 s.
  double target = movie_->Position() + rate_ * elapsed;
  if (target <= 0) {
    if (Looping && movie_->DurationMBS() > 0) {
      target = movie_->DurationMBS();
    } else {
      movie_->SetPosition(0);
      engine_->Seek(0);
      // Reached the start: the run ends there, not done.
      QTimer::singleShot(0, Widget(), [this] { Stop(); });
      backward_->stop();
      return;
    }
  }
  movie_->SetPosition(target);
  engine_->Seek(movie_->Position());
  Refresh();
}

void MoviePlayer::StepMBS(int frames) {
  if (!movie_ || frames == 0 || movie_->MovieHeight() == 0) return;
  // Comes before the position is read, because stopping stores the place reached.
  Stop();
  const double fps = movie_->FrameRate() > 0 ? movie_->FrameRate() : DefaultFrameRate;
  // The small addition keeps rounding from losing a frame: 6.9999999 counts as frame 7, not 6.
  const double frame = std::floor(movie_->Position() * fps + 1e-6);
  // Only the sign of frames matters. At 25 fps, 0.30 s lies in frame 7, so forward goes to 0.32 s
  // and back to 0.24 s.
  double target = (frame + (frames > 0 ? 1 : -1)) / fps;
  const double duration = movie_->DurationMBS();
  // Stops at the start of the last frame: 9.96 s for 10 s at 25 fps, and 0 for a movie shorter
  // than one frame.
  if (duration > 0) target = std::min(target, std::max(0.0, duration - 1.0 / fps));
  SetPosition(std::max(0.0, target));
}

void MoviePlayer::SetMuted(bool muted) {
  muted_ = muted;
  // Reverse play stays silent whatever the user's choice, which is kept in muted_ for forward
  // play.
  if (engine_) engine_->SetMuted(muted_ || rate_ < 0);
  Refresh();
}

void MoviePlayer::scheduleStill() {
  // One pending request serves several position changes, as makeStill reads the position only when
  // it runs.
  if (!movie_ || movie_->MovieHeight() == 0 || movie_->IsStillPicture() || stillPending_) return;
  stillPending_ = true;
  // Deferred, so that a Play right after setting the position does not render a still first.
  QTimer::singleShot(0, Widget(), [this] {
    stillPending_ = false;
    makeStill();
  });
}

void MoviePlayer::makeStill() {
  if (!movie_ || playing_) return;
  if (engine_) {
    engine_->Seek(movie_->Position());
    return;
  }
  // Loading already starts at the movie's position, so no seek is needed; on failure the previous
  // still stays.
  if (!takeEngine()) return;
  engineForStill_ = true;
  // Give the engine back even if the file never shows a frame; the pool may hand the same engine to
  // a later still, so the deadline belongs to this request, not to the engine.
  const int request = ++stillRequest_;
  QTimer::singleShot(StillDeadlineMs, Widget(), [this, request] {
    if (engineForStill_ && request == stillRequest_) releaseEngine();
  });
}

void MoviePlayer::engineFrame() {
  if (!engine_) return;
  const QRect picture = pictureRect();
  if (engine_->RenderIfNew(picture.size())) {
    ++frameSerial_;
    Widget()->update();
  }
  // A frame seen during a seek may belong to the old position, so the engine is kept until the
  // seek ends. The release is posted because this can run inside the engine's own callback.
  if (engineForStill_ && engine_->Loaded() && !engine_->Seeking() && !engine_->Frame().isNull()) {
    // The still is on screen; the engine is not needed until the next Play.
    QTimer::singleShot(0, Widget(), [this] {
      // Checked again, since Play may have taken the engine over in the meantime.
      if (engineForStill_ && !playing_) {
        releaseEngine();
        Refresh();
      }
    });
  }
}

void MoviePlayer::engineState() {
  if (!engine_ || !movie_) return;
  if (engine_->Failed()) {
    QTimer::singleShot(0, Widget(), [this] {
      if (playing_)
        Stop();
      else if (engineForStill_)
        releaseEngine();
    });
    return;
  }
  if (!playing_) return;
  // Looping is a plain public field without a setter, so a change made during play is noticed
  // here, at the engine's next state change.
  if (Looping != engineLooping_) {
    engine_->SetLooping(Looping);
    engineLooping_ = Looping;
  }
  // Skipped while seeking, when the engine's time could overwrite the requested position, and in
  // reverse, where backwardTick keeps the position.
  if (rate_ > 0 && !engine_->Seeking() && engine_->Loaded()) {
    if (engine_->EofReached() && !Looping) {
      movie_->SetPosition(movie_->DurationMBS());
      QTimer::singleShot(0, Widget(), [this] { finishAtEnd(); });
    } else {
      movie_->SetPosition(engine_->TimePos());
    }
  }
  Refresh();
}

void MoviePlayer::finishAtEnd() {
  // Several state changes at the end can each post this call: the first stops and the rest find
  // playing_ false. A seek made meanwhile clears the engine's end flag, so play goes on.
  if (!playing_ || !engine_ || !engine_->EofReached() || rate_ <= 0) return;
  Stop();
}

void MoviePlayer::barPress(int x, int y) {
  (void)y;
  const PlayerBarLayout layout = LayoutPlayerBar(barRect(), SpeakerVisible, StepVisible);
  // The height of the press is dropped in favour of the bar's middle row, so a button responds
  // over the bar's full height.
  const QPoint at(x, barRect().center().y());
  if (!movie_) return;
  if (layout.play.contains(at)) {
    if (playing_)
      Stop();
    else
      Play();
  } else if (layout.track.contains(at)) {
    trackDrag_ = true;
    barDrag(x);
  } else if (layout.speaker.contains(at)) {
    SetMuted(!muted_);
  } else if (layout.stepBack.contains(at)) {
    StepMBS(-1);
  } else if (layout.stepForward.contains(at)) {
    StepMBS(1);
  }
}

void MoviePlayer::barDrag(int x) {
  if (!movie_) return;
  const PlayerBarLayout layout = LayoutPlayerBar(barRect(), SpeakerVisible, StepVisible);
  // A fraction of 0.25 in an 80 s movie seeks to 20 s; with an unknown duration the result is 0.
  SetPosition(PlayerBarFraction(layout, x) * movie_->DurationMBS());
}

void MoviePlayer::ReleaseAllEngines() {
  auto& holders = engineHolders();
  // Players return their engines first, so that Clear then destroys those as well as the idle
  // ones.
  while (!holders.empty())
    holders.front()->giveUpEngine();
  MpvEnginePool::Clear();
}

void RegisterMediaControls() {
  RegisterControlClass<MoviePlayer>("MoviePlayer");
  // Becomes null when the application object is destroyed, so repeated calls connect once per
  // application and a later one is connected anew.
  static QPointer<QCoreApplication> hooked;
  if (QCoreApplication* app = QCoreApplication::instance(); app && hooked != app) {
    hooked = app;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { MoviePlayer::ReleaseAllEngines(); });
  }
}
