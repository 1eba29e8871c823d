/*
 * Covers the full screen player from opening to closing: how the picture is fitted to the screen,
 * the caption band, moving through the list, pausing, shuttling, and files with no picture or no
 * movie at all. FitPicture is tested alone with fixed numbers and then serves as the yardstick for
 * the real window. Where the timer matters, its action is called directly or the timer is switched
 * off. The last test measures image sharpness to show that a still is not drawn from its poster.
 */
#include "PlaybackHelpers.h"
#include "platform/desktop/Cursor.h"
#include "platform/desktop/KeepAwake.h"
#include "playback/FullScreenFit.h"

#include <QElapsedTimer>

namespace {
TEST(FitPicture, FitsTheScreenAsTheBandAllows) {
  // The usable height is 920 without a caption and 880 with one. At 1920 x 800 the width limits:
  // 1440 * 800 / 1920 = 600 high, top (920 - 600) / 2 = 160, or 140 with the caption. At 720 x 480
  // the height limits: 920 * 720 / 480 = 1380 wide, left (1440 - 1380) / 2 = 30.
  struct Case {
    int bw, bh;
    bool caption;
    int left, top, width, height;
  } cases[] = {
      {1920, 800, false, 0, 160, 1440, 600}, {1920, 800, true, 0, 140, 1440, 600}, {1280, 720, false, 0, 55, 1440, 810},
      {1280, 720, true, 0, 35, 1440, 810},   {720, 480, false, 30, 0, 1380, 920},  {720, 480, true, 60, 0, 1320, 880},
  };
  for (const Case& c : cases) {
    const PictureFit fit = FitPicture(1440, 900, c.bw, c.bh, c.caption);
    EXPECT_TRUE(fit.fitted);
    EXPECT_EQ(fit.left, c.left) << c.bw << "x" << c.bh << " caption " << c.caption;
    EXPECT_EQ(fit.top, c.top) << c.bw << "x" << c.bh << " caption " << c.caption;
    EXPECT_EQ(fit.width, c.width) << c.bw << "x" << c.bh << " caption " << c.caption;
    EXPECT_EQ(fit.height, c.height) << c.bw << "x" << c.bh << " caption " << c.caption;
  }
  // Without a picture nothing is fitted (and nothing divides by zero).
  EXPECT_FALSE(FitPicture(1440, 900, 0, 0, false).fitted);
}

TEST_F(PlaybackTest, OpensOverTheScreenPlayingAndClosesBackToTheBrowser) {
  useMovies({clip("a.mp4", 2, "320x240")});
  FullWindow& w = open(0, 1);
  const ScreenInfo screen = Screen(0);
  EXPECT_TRUE(Module1.FullWindowIsOpen);
  EXPECT_EQ(w.Width(), screen.Width);
  // The window is 20 taller than the screen, the same extra height that the fit uses when there is
  // no caption.
  EXPECT_EQ(w.Height(), screen.Height + 20);
  EXPECT_TRUE(w.IsPlaying);
  EXPECT_TRUE(w.MoviePlayer1().IsPlaying());
  // The movie plays once here; looping belongs to the setting with the slideshow off.
  EXPECT_FALSE(w.MoviePlayer1().Looping);
  const PictureFit fit = FitPicture(screen.Width, screen.Height, 320, 240, false);
  EXPECT_EQ(QRect(w.MoviePlayer1().Left(), w.MoviePlayer1().Top(), w.MoviePlayer1().Width(), w.MoviePlayer1().Height()),
            QRect(fit.left, fit.top, fit.width, fit.height));
  EXPECT_EQ(QRect(w.Canvas1().Left(), w.Canvas1().Top(), w.Canvas1().Width(), w.Canvas1().Height()),
            QRect(0, 0, screen.Width, screen.Height + 20));
  // The caption surface lies beneath the movie.
  const auto& children = w.Content()->children();
  // A lower index among Qt siblings means drawn earlier, hence beneath.
  EXPECT_LT(children.indexOf(w.Canvas1().Widget()), children.indexOf(w.MoviePlayer1().Widget()));
  ASSERT_NE(FullControlWindow::Existing(), nullptr);
  EXPECT_FALSE(FullControlWindow::Existing()->Visible());
  EXPECT_TRUE(CursorHiddenMBS());
  // The second argument of open is the start position in seconds.
  EXPECT_GE(w.MoviePlayer1().Position(), 1.0);
  EXPECT_TRUE(KeepAwake::Active());

  w.CloseMovie();
  EXPECT_FALSE(KeepAwake::Active());
  // The flag, the cursor and the sleep lock are released within CloseMovie itself, but the window
  // objects last until the event loop runs.
  EXPECT_FALSE(Module1.FullWindowIsOpen);
  EXPECT_FALSE(CursorHiddenMBS());
  RunEventLoop(10);
  EXPECT_EQ(FullWindow::Existing(), nullptr);
  EXPECT_EQ(FullControlWindow::Existing(), nullptr);
}

TEST_F(PlaybackTest, CaptionModeLeavesTheBottomBandFree) {
  useMovies({clip("a.mp4", 2, "320x240")});
  FullWindow& w = open(0);
  const ScreenInfo screen = Screen(0);
  const int plainTop = w.MoviePlayer1().Top();
  // InfoMovieDisplay is a toggle, so the second call must bring the picture back to plainTop.
  w.InfoMovieDisplay();
  const PictureFit caption = FitPicture(screen.Width, screen.Height, 320, 240, true);
  EXPECT_EQ(w.MoviePlayer1().Top() + w.MoviePlayer1().Height(), caption.top + caption.height);
  EXPECT_LE(w.MoviePlayer1().Top() + w.MoviePlayer1().Height(), screen.Height - 20);
  w.InfoMovieDisplay();
  EXPECT_EQ(w.MoviePlayer1().Top(), plainTop);

  // The caption's text is white in the band below the picture.
  w.InfoMovieDisplay();
  RunEventLoop(20);
  // Any single pixel with red and green above 200 in the lowest 20 rows proves that text was
  // drawn, because the picture ends above that band and the rest is black.
  const QImage shot = w.Content()->grab().toImage();
  bool white = false;
  for (int y = screen.Height - 20; y < screen.Height && !white; ++y)
    for (int x = 0; x < screen.Width && !white; ++x)
      white = qRed(shot.pixel(x, y)) > 200 && qGreen(shot.pixel(x, y)) > 200;
  EXPECT_TRUE(white);
}

TEST_F(PlaybackTest, ASoundOnlyMoviePlaysOnBlackWithoutAPictureArea) {
  useMovies({fixtures.AudioOnlyM4a()});
  FullWindow& w = open(0);
  EXPECT_TRUE(w.IsPlaying);
  EXPECT_EQ(w.MoviePlayer1().Width(), 0);
  EXPECT_EQ(w.MoviePlayer1().Height(), 0);
  // Neither the caption nor the timer may stumble over a picture of zero size.
  w.InfoMovieDisplay();
  w.DoneTimer_Action();
  EXPECT_TRUE(dialogs->Messages.isEmpty());
}

TEST_F(PlaybackTest, ListEndsDoNotWrap) {
  useMovies({clip("a.mp4", 2), clip("b.mp4", 2)});
  FullWindow& w = open(0);
  // On the first movie the step back is ignored, as is the step forward on the last one.
  w.LastMovie();
  EXPECT_EQ(Module1.CurrentMovie, 0);
  w.NextMovie();
  EXPECT_EQ(Module1.CurrentMovie, 1);
  EXPECT_EQ(w.MoviePlayer1().Movie()->File().Name(), "b.mp4");
  EXPECT_TRUE(w.MoviePlayer1().IsPlaying());
  w.NextMovie();
  EXPECT_EQ(Module1.CurrentMovie, 1);
}

TEST_F(PlaybackTest, PauseRepaintsTheCaptionAndResumeDoesNot) {
  useMovies({clip("a.mp4", 2)});
  FullWindow& w = open(0);
  int paints = 0;
  // The original handler is kept and called from the counting one, so the caption is still drawn
  // as usual.
  auto paint = w.Canvas1().Paint;
  w.Canvas1().Paint = [&](Graphics& g) {
    ++paints;
    paint(g);
  };
  RunEventLoop(30);
  // Paints left over from opening are run off before the count starts.
  paints = 0;
  w.PlayPauseMovie();
  EXPECT_FALSE(w.IsPlaying);
  EXPECT_FALSE(w.MoviePlayer1().IsPlaying());
  RunEventLoop(30);
  // At least one, because the movie above may cause further repaints of the caption.
  EXPECT_GE(paints, 1);
  // The movie's own repaints would repaint the caption beneath it: take the player away first.
  w.MoviePlayer1().SetVisible(false);
  RunEventLoop(30);
  paints = 0;
  w.PlayPauseMovie();
  EXPECT_TRUE(w.IsPlaying);
  RunEventLoop(30);
  EXPECT_EQ(paints, 0);
}

TEST_F(PlaybackTest, ShuttleFromPauseEndsPausedAndRewindFromTheEndStepsBack) {
  useMovies({clip("a.mp4", 2)});
  FullWindow& w = open(0);
  w.PlayPauseMovie();
  // The shuttle starts the player but leaves the paused state remembered, so the timer action,
  // finding no key held, returns to rate 1 and stops.
  w.FastFWDMovie();
  EXPECT_TRUE(w.IsShuttling);
  EXPECT_TRUE(w.MoviePlayer1().IsPlaying());
  EXPECT_EQ(w.MoviePlayer1().Rate(), 3);
  w.DoneTimer_Action(); // no key held
  EXPECT_FALSE(w.IsShuttling);
  EXPECT_FALSE(w.MoviePlayer1().IsPlaying());
  EXPECT_EQ(w.MoviePlayer1().Rate(), 1);

  const double duration = w.MoviePlayer1().Movie()->DurationMBS();
  w.MoviePlayer1().SetPosition(duration);
  w.RewindMovie();
  // A rewind from the very end first steps back a quarter second: with a duration of 2 it starts
  // at 1.75.
  EXPECT_NEAR(w.MoviePlayer1().Position(), duration - 0.25, 1e-9);
  EXPECT_EQ(w.MoviePlayer1().Rate(), -2);
  EXPECT_TRUE(w.IsShuttling);
}

TEST_F(PlaybackTest, EachOpeningStartsFromTheInitialProperties) {
  useMovies({clip("a.mp4", 2)});
  FullWindow& first = open(0);
  // Every field is set to a value a fresh window would not have, so any state carried over to the
  // second opening would show.
  first.DisplayFileName = first.IsShuttling = first.OverideRate = true;
  first.StillStartTime = first.MouseHasMoved = 99;
  first.CloseMovie();
  RunEventLoop(10);
  FullWindow& second = open(0);
  EXPECT_FALSE(second.DisplayFileName || second.IsShuttling || second.OverideRate);
  EXPECT_EQ(second.StillStartTime, 0);
  EXPECT_EQ(second.MouseHasMoved, 0);
  EXPECT_FALSE(FullControlWindow::Instance().MouseIsPresent || FullControlWindow::Instance().timeToClose);
}

TEST_F(PlaybackTest, AFileThatDoesNotOpenLeavesThePlayerEmptyAndPaused) {
  useMovies({fixtures.Text()});
  FullWindow& w = open(0);
  EXPECT_EQ(w.MoviePlayer1().Movie(), nullptr);
  EXPECT_FALSE(w.IsPlaying);
  // Timer, shuttle and controller find nothing to move.
  press(Qt::Key_C);
  w.DoneTimer_Action();
  FullControlWindow::Instance().Timer1_Action();
  EXPECT_EQ(FullControlWindow::Instance().Slider1().Maximum(), 0);
  EXPECT_FALSE(FullControlWindow::Instance().Slider1().Enabled());
  EXPECT_FALSE(w.IsShuttling);
  EXPECT_TRUE(dialogs->Messages.isEmpty());
}
} // namespace

namespace {
// Mean difference between neighbouring pixels along the middle row: fine stripes keep it high.
double stripeContrast(const QImage& image, const QRect& area) {
  // One row is enough because the stripes are vertical. The loop compares width - 2 pairs, which
  // is also the divisor, so the area must be more than two pixels wide. Black and white stripes
  // two pixels wide change at every second pair and give about 255 / 2 = 127; blurred ones come
  // near 0.
  const int y = area.center().y();
  double sum = 0;
  for (int x = area.left() + 1; x < area.right(); ++x)
    sum += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x - 1, y)));
  return sum / (area.width() - 2);
}

TEST_F(PlaybackTest, AStillIsShownAtThePlayersSizeNotAsItsSmallPoster) {
  // Stripes four pixels wide: at half size they are two, at the poster's size they blur.
  const QString still =
      fixtures.Make("stripes.png", {"-f", "lavfi", "-i",
                                    "nullsrc=s=1600x1200,geq=lum='if(lt(mod(X,4),2),0,255)':cb=128:cr=128,format=gray",
                                    "-frames:v", "1"});
  useMovies({still});
  FullWindow& w = open(0);
  w.DoneTimer().SetMode(Timer::ModeOff);
  MoviePlayer& player = w.MoviePlayer1();
  ASSERT_EQ(player.Width(), Screen(0).Width);
  // Four rows around the middle of the left half, of which the contrast uses one.
  const QRect area(0, player.Height() / 2 - 2, player.Width() / 2, 4);
  double shown = 0;
  // The sharp picture may arrive after opening, so the test keeps grabbing until the contrast
  // passes 100; the last value is kept outside for the failure message.
  ASSERT_TRUE(WaitUntil([&] {
    shown = stripeContrast(player.Widget()->grab().toImage(), area);
    return shown > 100;
  })) << shown;
  const PictureRef poster = PosterService::Get(FolderItem(still));
  ASSERT_TRUE(poster);
  // Scaled to the player's size so that both contrasts are measured over the same area.
  const QImage fromPoster =
      poster->Image().scaled(player.Width(), player.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  EXPECT_GT(shown, 2 * stripeContrast(fromPoster, area));
}
} // namespace
