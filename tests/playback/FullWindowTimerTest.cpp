/*
 * Checks what the player does as time passes: moving on after clips and stills, shuttling under
 * held keys, fading the controller and passing over files that do not open. Some tests let the
 * real DoneTimer run and wait for the result; others switch it off and call DoneTimer_Action
 * themselves, so that each firing is a separate step. Times are in ticks, sixty to the second, and
 * a wait is cut short by setting its start back. Settings and the movie index are shared through
 * Module1.
 */
#include "PlaybackHelpers.h"
#include "platform/desktop/Cursor.h"

#include <QElapsedTimer>

namespace {
TEST_F(PlaybackTest, SlideshowPlaysEachMovieOnceThenClosesThePlayer) {
  useMovies({clip("a.mp4", 0.6), clip("b.mp4", 0.6), clip("c.mp4", 0.6)});
  open(0);
  QStringList seen;
  ASSERT_TRUE(WaitUntil(
      [&] {
        // The window may be closed or without a movie at a poll, so both are checked before the
        // name is read. Repeated polls of one movie add its name once, while a movie that came
        // back later would be listed again.
        if (FullWindow* w = FullWindow::Existing(); w && !w->IsClosed() && w->MoviePlayer1().Movie()) {
          const QString name = w->MoviePlayer1().Movie()->File().Name();
          if (seen.isEmpty() || seen.last() != name) seen << name;
        }
        return closed();
      },
      20000));
  EXPECT_EQ(seen, QStringList({"a.mp4", "b.mp4", "c.mp4"}));
  EXPECT_FALSE(Module1.FullWindowIsOpen);
  // The player counts as closed at once, but it and its controller are destroyed only when events
  // run.
  RunEventLoop(10);
  EXPECT_EQ(FullWindow::Existing(), nullptr);
  EXPECT_EQ(FullControlWindow::Existing(), nullptr);
}

TEST_F(PlaybackTest, AStillStaysItsSecondsThenTheNextMovieComes) {
  Module1.SlideshowStillDuration = 1;
  useMovies({fixtures.Jpeg(), clip("b.mp4", 2)});
  // Zero in StillStartTime means that no wait has begun, so the tick count must be high enough for
  // the start times set back below to stay above zero.
  waitForTicks(2 * 60);
  FullWindow& w = open(0);
  // Stepped by hand: the wait begins at the first firing and ends at 60 ticks.
  w.DoneTimer().SetMode(Timer::ModeOff);
  w.DoneTimer_Action();
  ASSERT_GT(w.StillStartTime, 0);
  // A duration of 1 makes 60 ticks: after 50 the index stays 0, after 60 it becomes 1 and the
  // start is cleared for the next still.
  w.StillStartTime = Ticks() - 50;
  w.DoneTimer_Action();
  EXPECT_EQ(Module1.CurrentMovie, 0);
  w.StillStartTime = Ticks() - 60;
  w.DoneTimer_Action();
  EXPECT_EQ(Module1.CurrentMovie, 1);
  EXPECT_EQ(w.StillStartTime, 0);

  // And on the real timer, never before its second.
  w.LastMovie();
  // LastMovie has stepped back from index 1 to the still at 0. Had it not, the wait below would
  // end at once.
  w.DoneTimer().SetMode(Timer::ModeMultiple);
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(WaitUntil([&] { return Module1.CurrentMovie == 1; }, 10000));
  EXPECT_GE(clock.elapsed(), 1000 - 250);
}

TEST_F(PlaybackTest, AStillAsTheLastMovieClosesThePlayerAfterItsWait) {
  useMovies({fixtures.Jpeg()});
  waitForTicks(4 * 60);
  FullWindow& w = open(0);
  w.DoneTimer().SetMode(Timer::ModeOff);
  w.DoneTimer_Action();
  w.StillStartTime = Ticks() - 3 * 60;
  w.DoneTimer_Action();
  EXPECT_TRUE(closed());
  EXPECT_FALSE(Module1.FullWindowIsOpen);
}

TEST_F(PlaybackTest, PausedAtTheEndTheSlideshowWaits) {
  useMovies({clip("a.mp4", 0.6), clip("b.mp4", 0.6)});
  FullWindow& w = open(0);
  w.PlayPauseMovie();
  // The pause comes first, then the jump to the full duration, which counts as done. The timer
  // keeps running for 700 ms, yet a paused slideshow must not take that end as its cue.
  w.MoviePlayer1().SetPosition(w.MoviePlayer1().Movie()->DurationMBS());
  ASSERT_TRUE(w.MoviePlayer1().Movie()->IsMovieDoneMBS());
  RunEventLoop(700);
  EXPECT_EQ(Module1.CurrentMovie, 0);
  EXPECT_FALSE(closed());
}

TEST_F(PlaybackTest, SlideshowOffLoopsAndNeverMovesOn) {
  Module1.SlideShowIsAuto = false;
  useMovies({clip("a.mp4", 0.5), clip("b.mp4", 0.5)});
  FullWindow& w = open(0);
  EXPECT_TRUE(w.MoviePlayer1().Looping);
  // Three times the clip's half second, so its end has come round with the timer running and the
  // movie must have started over.
  RunEventLoop(1500);
  EXPECT_EQ(Module1.CurrentMovie, 0);
  EXPECT_FALSE(closed());
  EXPECT_TRUE(w.MoviePlayer1().IsPlaying());
}

TEST_F(PlaybackTest, HeldCRunsBackIntoThePreviousMovieAndEndsPausedAtTheFirst) {
  // The second movie is long enough that a loaded machine cannot let it play to its end before C is held.
  useMovies({clip("a.mp4", 1), clip("b.mp4", 5)});
  FullWindow& w = open(1);
  w.DoneTimer().SetMode(Timer::ModeOff);
  ASSERT_TRUE(WaitUntil([&] { return w.MoviePlayer1().Position() > 0.1; }, 30000));
  press(Qt::Key_C);
  ASSERT_TRUE(Keyboard::AsyncKeyDown(8));
  // Pressing C only marks it as held; the rate changes when a firing of the timer reads the held
  // keys.
  w.DoneTimer_Action();
  EXPECT_EQ(w.MoviePlayer1().Rate(), -2);
  // The backward run reaches the start of the second movie...
  ASSERT_TRUE(WaitUntil([&] { return w.MoviePlayer1().Position() == 0; }, 30000));
  w.DoneTimer_Action();
  // ...and goes on from the end of the first, less a quarter second.
  EXPECT_EQ(Module1.CurrentMovie, 0);
  // The first clip lasts about one second, so the jump lands near 0.75. This is an upper bound and
  // not an exact value because the backward run goes on at once; a position above 0.5 shows that
  // it did not begin at the start.
  EXPECT_LE(w.MoviePlayer1().Position(), w.MoviePlayer1().Movie()->DurationMBS() - 0.25 + 1e-9);
  EXPECT_GT(w.MoviePlayer1().Position(), 0.5);
  EXPECT_EQ(w.MoviePlayer1().Rate(), -2);
  ASSERT_TRUE(WaitUntil([&] { return w.MoviePlayer1().Position() == 0 && !w.MoviePlayer1().IsPlaying(); }, 30000));
  // No movie lies before index 0, so this firing ends playback. IsShuttling stays set until C is
  // let go, and the release must then leave the player paused instead of playing on.
  w.DoneTimer_Action();
  EXPECT_FALSE(w.IsPlaying);
  EXPECT_TRUE(w.IsShuttling);
  release(Qt::Key_C);
  w.DoneTimer_Action();
  EXPECT_FALSE(w.IsShuttling);
  EXPECT_FALSE(w.MoviePlayer1().IsPlaying());
  EXPECT_EQ(Module1.CurrentMovie, 0);
}

TEST_F(PlaybackTest, ShuttleKeysFromPauseRunWhileHeldAndOnlyTheFirstActs) {
  useMovies({clip("a.mp4", 2)});
  FullWindow& w = open(0);
  w.DoneTimer().SetMode(Timer::ModeOff);
  w.PlayPauseMovie();
  // The middle of the two-second clip leaves room to run both backward and forward.
  w.MoviePlayer1().SetPosition(1);
  const struct {
    int key;
    double rate;
  } keys[] = {{Qt::Key_C, -2}, {Qt::Key_V, 3}, {Qt::Key_B, 8}};
  for (const auto& k : keys) {
    press(k.key);
    w.DoneTimer_Action();
    EXPECT_EQ(w.MoviePlayer1().Rate(), k.rate);
    EXPECT_TRUE(w.MoviePlayer1().IsPlaying());
    EXPECT_TRUE(w.IsShuttling);
    release(k.key);
    // The shuttle began from pause, so the release must stop the movie again and not leave it
    // playing at normal speed.
    w.DoneTimer_Action();
    EXPECT_FALSE(w.MoviePlayer1().IsPlaying());
    EXPECT_FALSE(w.IsShuttling);
    EXPECT_FALSE(w.IsPlaying);
  }
  press(Qt::Key_C);
  press(Qt::Key_V);
  w.DoneTimer_Action();
  EXPECT_EQ(w.MoviePlayer1().Rate(), -2);
}

TEST_F(PlaybackTest, AHeldControllerButtonKeepsItsRateUnlessBIsHeld) {
  useMovies({clip("a.mp4", 2)});
  FullWindow& w = open(0);
  w.DoneTimer().SetMode(Timer::ModeOff);
  // While OverideRate is set, the timer leaves the rate of 3 from FastFWDMovie alone, even with C
  // held; only B changes it, to 8. Once the flag is cleared and no key is held, the next firing
  // brings the rate back to 1.
  w.OverideRate = true;
  w.FastFWDMovie();
  w.DoneTimer_Action();
  EXPECT_EQ(w.MoviePlayer1().Rate(), 3);
  press(Qt::Key_C);
  w.DoneTimer_Action();
  EXPECT_EQ(w.MoviePlayer1().Rate(), 3);
  release(Qt::Key_C);
  press(Qt::Key_B);
  w.DoneTimer_Action();
  EXPECT_EQ(w.MoviePlayer1().Rate(), 8);
  release(Qt::Key_B);
  w.OverideRate = false;
  w.DoneTimer_Action();
  EXPECT_EQ(w.MoviePlayer1().Rate(), 1);
}

TEST_F(PlaybackTest, TheControllerFadesAfterFiveIdleSecondsUnlessThePointerRestsOnIt) {
  useMovies({clip("a.mp4", 2)});
  // MouseHasMoved is set back by up to 301 ticks and zero in it means no movement to time, so the
  // tick count has to be beyond that first.
  waitForTicks(310);
  FullWindow& w = open(0);
  w.DoneTimer().SetMode(Timer::ModeOff);
  FullControlWindow& controller = FullControlWindow::Instance();
  w.DoneTimer_Action();
  EXPECT_FALSE(controller.Visible()); // no mouse yet: nothing to fade

  w.Event_MouseMove(10, 10);
  EXPECT_TRUE(controller.Visible());
  EXPECT_FALSE(CursorHiddenMBS());
  controller.MouseIsPresent = true;
  // Five seconds are 300 ticks, so 301 is just past the limit, and only the pointer resting on the
  // controller keeps it visible.
  w.MouseHasMoved = Ticks() - 301;
  w.DoneTimer_Action();
  EXPECT_TRUE(controller.Visible());

  controller.MouseIsPresent = false;
  w.MouseHasMoved = Ticks() - 240; // four seconds: not yet
  w.DoneTimer_Action();
  EXPECT_TRUE(controller.Visible());
  w.MouseHasMoved = Ticks() - 301;
  w.DoneTimer_Action();
  EXPECT_FALSE(controller.Visible());
  EXPECT_EQ(w.MouseHasMoved, 0);
  EXPECT_TRUE(CursorHiddenMBS());
  // The fade runs on its own and keeps the controller's transparency for next time.
  EXPECT_NE(w.Content()->findChild<QWidget*>("WindowFade"), nullptr);
  EXPECT_TRUE(WaitUntil([&] { return w.Content()->findChild<QWidget*>("WindowFade") == nullptr; }));
}
} // namespace

namespace {
// Counts the pixels in the no-movie colour, looking at every fourth one in each direction, that is
// one in sixteen. Zero therefore rules out a box of any real size, not a stray pixel.
int noMovieBoxPixels(FullWindow& w) {
  const QImage image = w.Native()->grab().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4)
      if (QColor(image.pixel(x, y)) == MoviePlayer::NoMovieColor()) ++count;
  return count;
}

TEST_F(PlaybackTest, TheSlideshowPassesOverFilesThatDoNotOpenShowingNothingForThem) {
  Module1.SlideshowStillDuration = 1;
  useMovies({fixtures.Text("first.mov"), clip("a.mp4", 1), fixtures.Text("third.mov"), clip("b.mp4", 1)});
  FullWindow& w = open(0);
  // The window gets time to paint, so that the grab shows what a user would see.
  RunEventLoop(50);
  EXPECT_EQ(noMovieBoxPixels(w), 0);
  ASSERT_TRUE(WaitUntil([&] { return Module1.CurrentMovie == 1 && w.MoviePlayer1().IsPlaying(); }, 30000));
  EXPECT_TRUE(w.IsPlaying);
  ASSERT_TRUE(WaitUntil([&] { return Module1.CurrentMovie == 2; }, 30000));
  RunEventLoop(50);
  EXPECT_EQ(noMovieBoxPixels(w), 0);
  ASSERT_TRUE(WaitUntil([&] { return Module1.CurrentMovie == 3 && w.MoviePlayer1().IsPlaying(); }, 30000));
  ASSERT_TRUE(WaitUntil([&] { return closed(); }, 30000)) << "the end of the list closes the player";
  // The slideshow passes over both text files without a word; the corrupt-movie message belongs to
  // the keys.
  EXPECT_TRUE(dialogs->Messages.isEmpty());
}

TEST_F(PlaybackTest, PausedOnAFileThatDoesNotOpenTheSlideshowWaits) {
  Module1.SlideshowStillDuration = 1;
  useMovies({clip("a.mp4", 2), fixtures.Text("second.mov"), clip("b.mp4", 1)});
  FullWindow& w = open(0);
  w.PlayPauseMovie();
  // The step keeps the pause, so the player now rests on the file that does not open.
  w.NextMovie();
  ASSERT_EQ(Module1.CurrentMovie, 1);
  const int from = Ticks();
  // 150 ticks are two and a half seconds, well past the one second set for stills. Only the second
  // PlayPauseMovie lets the slideshow go on to index 2.
  ASSERT_TRUE(WaitUntil([&] { return Ticks() - from > 150; }, 30000));
  EXPECT_EQ(Module1.CurrentMovie, 1);
  EXPECT_FALSE(closed());
  w.PlayPauseMovie();
  ASSERT_TRUE(WaitUntil([&] { return Module1.CurrentMovie == 2 && w.MoviePlayer1().IsPlaying(); }, 30000));
}
} // namespace
