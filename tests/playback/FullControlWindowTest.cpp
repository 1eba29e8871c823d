/*
 * Tests the controller that floats over the full screen player, with real clips and mouse events
 * sent to its widgets. Most tests open the player through openStill, which turns off the timers of
 * both windows, and then call the timer actions by hand, so state changes at known points. The
 * player and the controller share the playing state, the rate override and the time of the last
 * mouse movement, and the checks look at both sides of each.
 */
#include "PlaybackHelpers.h"
#include "platform/framework/PictureMask.h"
#include "shell/Resources.h"

namespace {
QWidget* widgetOf(Control& control) { return control.Widget(); }

// Both images are brought to one format first, so a difference in storage alone does not count. A
// null picture never matches, not even another null.
bool samePixels(const PictureRef& a, const PictureRef& b) {
  return a && b &&
         a->Image().convertToFormat(QImage::Format_ARGB32) == b->Image().convertToFormat(QImage::Format_ARGB32);
}

class ControllerTest : public PlaybackTest {
protected:
  // Only the timers are stopped: the movie is left playing, and tests that want it paused call
  // PlayPauseMovie themselves.
  FullWindow& openStill() {
    useMovies({clip("a.mp4", 2.5, "320x240"), clip("b.mp4", 2.5, "320x240")});
    FullWindow& w = open(0);
    w.DoneTimer().SetMode(Timer::ModeOff);
    FullControlWindow::Instance().Timer1().SetMode(Timer::ModeOff);
    return w;
  }
};

TEST_F(ControllerTest, OpensHiddenCentredAboveTheBottomWithThePausePicture) {
  FullWindow& w = openStill();
  FullControlWindow& c = FullControlWindow::Instance();
  const ScreenInfo screen = Screen(0);
  EXPECT_FALSE(c.Visible());
  EXPECT_EQ(c.Native()->parentWidget(), w.Content());
  // On a screen 801 wide and 600 high this gives left 400.5 - 190.5 = 210 and top 600 - 118 = 482.
  EXPECT_EQ(c.Left(), CInt(screen.Width / 2.0 - 381 / 2.0));
  EXPECT_EQ(c.Top(), screen.Height - 68 - 50);
  EXPECT_FALSE(c.lastIsPlaying);
  // A button of the same size, given the expected picture, derives its own standby picture.
  // Comparing the two results avoids repeating the centring and mask rules here.
  canvasbutton probe(c, "probe", -1);
  probe.SetBounds(0, 0, 32, 32);
  probe.Initialize(pause_32(), pause_32_mask(), false);
  EXPECT_TRUE(samePixels(c.PlayPauseButton().standbyPicture(), probe.standbyPicture()));
  // lastIsPlaying starts false although the movie plays, so the first tick only catches up and the
  // pause picture stays.
  c.Timer1_Action();
  EXPECT_TRUE(c.lastIsPlaying);
  EXPECT_TRUE(samePixels(c.PlayPauseButton().standbyPicture(), probe.standbyPicture()));
  // Within a tick of a pause the play picture shows, and back.
  w.PlayPauseMovie();
  c.Timer1_Action();
  // The play picture is expected together with the pause mask.
  probe.Initialize(play_32(), pause_32_mask(), false);
  EXPECT_TRUE(samePixels(c.PlayPauseButton().standbyPicture(), probe.standbyPicture()));
  EXPECT_FALSE(c.lastIsPlaying);
  // The floating controller never takes the focus and lies above the player.
  w.Event_MouseMove(5, 5);
  EXPECT_TRUE(c.Visible());
  EXPECT_EQ(c.Native()->focusPolicy(), Qt::NoFocus);
  // Qt keeps child widgets in stacking order, so the last child is the topmost one.
  EXPECT_EQ(w.Content()->children().last(), c.Native());
}

TEST_F(ControllerTest, AShuttleButtonSetsTheRateWhileHeldAndReleasedOutside) {
  FullWindow& w = openStill();
  FullControlWindow& c = FullControlWindow::Instance();
  w.Event_MouseMove(5, 5);
  // Paused first, to show at the end that shuttling does not leave a paused movie running.
  w.PlayPauseMovie();
  mouse(widgetOf(c.FWDButton()), QEvent::MouseButtonPress, {16, 16});
  EXPECT_TRUE(w.OverideRate);
  EXPECT_EQ(w.MoviePlayer1().Rate(), 3);
  EXPECT_TRUE(w.IsShuttling);
  // This tick would put the rate back to 1, as the one after the release does; the override holds
  // it at 3 while the button is down.
  w.DoneTimer_Action();
  EXPECT_EQ(w.MoviePlayer1().Rate(), 3);
  // Released well outside the button, which must still end the override, or the movie would stay
  // at the fast rate.
  mouse(widgetOf(c.FWDButton()), QEvent::MouseButtonRelease, {-40, 16});
  EXPECT_FALSE(w.OverideRate);
  w.DoneTimer_Action();
  EXPECT_EQ(w.MoviePlayer1().Rate(), 1);
  EXPECT_FALSE(w.MoviePlayer1().IsPlaying());
}

TEST_F(ControllerTest, CloseClosesOnlyWhenReleasedOverTheButtonAndRaisesNoNewPlayer) {
  FullWindow& w = openStill();
  FullControlWindow& c = FullControlWindow::Instance();
  w.Event_MouseMove(5, 5);
  click(widgetOf(c.CloseFullButton()), {16, 16}, {50, 16});
  EXPECT_FALSE(closed());
  EXPECT_FALSE(c.timeToClose);
  click(widgetOf(c.CloseFullButton()), {16, 16}, {16, 16});
  EXPECT_TRUE(closed());
  // The close is known at once, but both windows are looked up only after the event loop has run.
  RunEventLoop(20);
  EXPECT_EQ(FullWindow::Existing(), nullptr);
  EXPECT_EQ(FullControlWindow::Existing(), nullptr);
}

TEST_F(ControllerTest, ClickButtonsActOnRelease) {
  FullWindow& w = openStill();
  FullControlWindow& c = FullControlWindow::Instance();
  w.Event_MouseMove(5, 5);
  click(widgetOf(c.NextButton()), {16, 16}, {16, 16});
  EXPECT_EQ(Module1.CurrentMovie, 1);
  // LastButton means the previous movie: it goes from index 1 to 0, whereas the end of this list
  // of two would be 1.
  click(widgetOf(c.LastButton()), {16, 16}, {16, 16});
  EXPECT_EQ(Module1.CurrentMovie, 0);
  click(widgetOf(c.InfoButton()), {16, 16}, {16, 16});
  EXPECT_TRUE(w.DisplayFileName);
  click(widgetOf(c.PlayPauseButton()), {16, 16}, {16, 16});
  EXPECT_FALSE(w.IsPlaying);
}

TEST_F(ControllerTest, SliderShowsMillisecondsAndMovesTheMovieOnlyWhenDragged) {
  FullWindow& w = openStill();
  FullControlWindow& c = FullControlWindow::Instance();
  Slider& slider = c.Slider1();
  w.PlayPauseMovie();
  // The slider counts in milliseconds, so 1.234 s must show as 1234, and the 2.5 s clip gives a
  // maximum near 2500.
  w.MoviePlayer1().SetPosition(1.234);
  c.Timer1_Action();
  EXPECT_EQ(slider.Maximum(), CInt(w.MoviePlayer1().Movie()->DurationMBS() * 1000));
  EXPECT_NEAR(slider.Maximum(), 2500, 40);
  EXPECT_EQ(slider.Value(), 1234);
  // The timer's own assignments never move the movie.
  w.MoviePlayer1().SetPosition(0.5);
  c.Timer1_Action();
  EXPECT_DOUBLE_EQ(w.MoviePlayer1().Position(), 0.5);

  // A click without moving: nothing moves, to the millisecond.
  click(widgetOf(slider), {300, 8}, {300, 8});
  EXPECT_EQ(slider.Value(), 500);
  EXPECT_DOUBLE_EQ(w.MoviePlayer1().Position(), 0.5);

  // Drags to the ends, and past them, clamped.
  const struct {
    int x;
    int value;
  } drags[] = {{5, 0}, {346, slider.Maximum()}, {-50, 0}, {400, slider.Maximum()}};
  for (const auto& d : drags) {
    mouse(widgetOf(slider), QEvent::MouseButtonPress, {100, 8});
    mouse(widgetOf(slider), QEvent::MouseMove, {d.x, 8});
    EXPECT_EQ(slider.Value(), d.value) << d.x;
    // Seeking is checked before the release, so the movie has to follow during the drag.
    EXPECT_NEAR(w.MoviePlayer1().Position(), d.value / 1000.0, 1e-9) << d.x;
    mouse(widgetOf(slider), QEvent::MouseButtonRelease, {d.x, 8});
    EXPECT_FALSE(w.MoviePlayer1().IsPlaying()); // paused stays paused
  }
}

TEST_F(ControllerTest, ADragOnAPlayingMovieStopsItAndPlaysOnAtTheRelease) {
  FullWindow& w = openStill();
  FullControlWindow& c = FullControlWindow::Instance();
  c.Timer1_Action();
  mouse(widgetOf(c.Slider1()), QEvent::MouseButtonPress, {100, 8});
  EXPECT_FALSE(w.MoviePlayer1().IsPlaying());
  // The window's IsPlaying keeps the wish to play while the player itself is stopped; the two
  // differ until the release.
  EXPECT_TRUE(w.IsPlaying);
  mouse(widgetOf(c.Slider1()), QEvent::MouseButtonRelease, {100, 8});
  EXPECT_TRUE(w.MoviePlayer1().IsPlaying());
}

TEST_F(ControllerTest, PointerOverTheControllerIsPresentAndStamps) {
  FullWindow& w = openStill();
  FullControlWindow& c = FullControlWindow::Instance();
  w.Event_MouseMove(5, 5);
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(c.Native(), &enter);
  EXPECT_TRUE(c.MouseIsPresent);
  // Zeroed so that any positive value must come from the next event. The move carries no button,
  // so mere hovering has to stamp.
  w.MouseHasMoved = 0;
  mouse(c.Native(), QEvent::MouseMove, {3, 3}, Qt::NoButton);
  EXPECT_GT(w.MouseHasMoved, 0);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(c.Native(), &leave);
  EXPECT_FALSE(c.MouseIsPresent);
}

TEST_F(ControllerTest, PressAndReleaseOnAButtonStamp) {
  FullWindow& w = openStill();
  FullControlWindow& c = FullControlWindow::Instance();
  w.MouseHasMoved = 0;
  mouse(c.InfoButton().Widget(), QEvent::MouseButtonPress, {5, 5});
  EXPECT_GT(w.MouseHasMoved, 0);
  w.MouseHasMoved = 0;
  // The release is outside the button and raises no click, but it still counts as pointer
  // activity.
  mouse(c.InfoButton().Widget(), QEvent::MouseButtonRelease, {-1, 5});
  EXPECT_GT(w.MouseHasMoved, 0);
}

TEST_F(ControllerTest, TheBarIsHalfBlendedOverTheMovie) {
  useMovies({fixtures.Make("white.mp4", {"-f", "lavfi", "-i", "color=c=white:size=320x240:rate=25:duration=3", "-c:v",
                                         "libx264", "-pix_fmt", "yuv420p", "-preset", "ultrafast"})});
  FullWindow& w = open(0);
  w.DoneTimer().SetMode(Timer::ModeOff);
  FullControlWindow& c = FullControlWindow::Instance();
  // Grabbing forces the content to paint; without a painted frame the probe would read the
  // background instead of the white clip.
  ASSERT_TRUE(WaitUntil([&] {
    w.Content()->grab();
    return w.MoviePlayer1().FramesPainted() > 0;
  }));
  // A point of the bar's black background between two buttons, over the picture.
  const QPoint probe(c.Left() + 58, c.Top() + 4);
  // Guards the measurement: outside the movie's rectangle there would be no white to blend with.
  ASSERT_TRUE(
      QRect(w.MoviePlayer1().Left(), w.MoviePlayer1().Top(), w.MoviePlayer1().Width(), w.MoviePlayer1().Height())
          .contains(probe));
  const int before = qRed(w.Content()->grab().toImage().pixel(probe));
  EXPECT_GT(before, 230);
  // Brings the bar up; the grab before it saw the movie alone.
  w.Event_MouseMove(5, 5);
  const int blended = qRed(w.Content()->grab().toImage().pixel(probe));
  // Black at half strength over 250 gives 125. An opaque bar would give 0 and an invisible one
  // 250, both far beyond the tolerance of 12.
  EXPECT_NEAR(blended, before / 2, 12);
}
} // namespace
